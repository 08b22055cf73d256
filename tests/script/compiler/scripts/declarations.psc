// Constants, enumerations, tags and global variables.

const SIZE = 4;
const Fixed:ONE = Fixed:1000;
enum { a, b[3], c };                         // a = 0, b = 1, c = 4
enum Item { first = 10, second, third[5], fourth };
new const limit = 7;
public exposed = 9;
static hidden = 11;

public enumeration() { return a + b * 10 + c * 100; }
// run: enumeration => 0 410
public enum_size() { return Item + _:fourth * 100; }
// run: enum_size => 0 1717
public tagged() { return _:ONE + SIZE; }
// run: tagged => 0 1004
public constants() { return limit * 100 + exposed * 10 + hidden; }
// run: constants => 0 801
public predefined() { return _:true + cellbits * 10 + charbits * 1000 + _:(cellmax == 0x7fffffff) * 100000; }

// run: predefined => 0 108321
public local_constants()
{
    const LOCAL = 3;
    enum { x = 5, y };
    return LOCAL * 100 + x * 10 + y;
}
// run: local_constants => 0 356
public change_const() { limit = 1; return 0; }          // message: 22
const SIZE = 5;                                          // message: 21
public version() { return __Script; }
// run: version => 0 183
