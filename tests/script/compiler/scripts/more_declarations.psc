// Less common declarations: "char" sizes, enumeration sizes with ":",
// default arrays and references, statics of an included file.
// file: statics.inc
#include "statics.inc"

new text[10 char];                                       // 10 characters: 3 cells
enum { first: 4, second, third[2], fourth };             // 0, 4, 5, 7
new shared = 40;

public sizes() { return sizeof text * 1000 + second * 100 + third * 10 + fourth + text[0]; }
// run: sizes => 0 3457

total(const values[] = { 1, 2, 3 }, count = 3)
{
    new sum = 0;
    for (new i = 0; i < count; i++)
        sum += values[i];
    return sum;
}
public default_array() { new two[2] = { 5, 5 }; return total() * 100 + total(two, 2); }
// run: default_array => 0 610

bump(&target = shared) { target++; }
public default_reference() { bump(); bump(); return shared; }
// run: default_reference => 0 42

public include_statics() { return visible(); }
// run: include_statics => 0 7
public not_visible() { return hidden; }                  // message: 17

// "#emit" names a variable or a label defined before it
public emitted(x)
{
    new n = 0;
    again:
    n++;
    #emit load.s.pri n
    #emit load.s.alt x
    #emit jsless again
    return n;
}
// run: emitted 3 => 0 3
// run: emitted 0 => 0 1
public forward_label()
{
    #emit jump later                                     // message: 17
    later:
    return 0;
}
