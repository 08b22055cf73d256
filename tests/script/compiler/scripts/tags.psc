// Tags, tag overrides and user-defined operators.

Fixed:fixed(value) { return Fixed:(value * 1000); }
Fixed:operator*(Fixed:x, Fixed:y) { return Fixed:(_:x * _:y / 1000); }
Fixed:operator+(Fixed:x, Fixed:y) { return Fixed:(_:x + _:y); }
Fixed:operator-(Fixed:x) { return Fixed:(-_:x); }
bool:operator!(Fixed:x) { return _:x == 0; }
bool:operator<(Fixed:x, Fixed:y) { return _:x < _:y; }

public products()
{
    new Fixed:x = fixed(3), Fixed:y = fixed(4);
    return _:(x * y + -x);
}
// run: products => 0 9000

public tests(v)
{
    new Fixed:x = Fixed:v;
    if (x)
        return 1;
    return 0;
}
// run: tests 0 => 0 0
// run: tests 5 => 0 1

public compare(a, b) { return Fixed:a < Fixed:b; }
// run: compare 1 2 => 0 1
// run: compare 2 1 => 0 0

public mismatch() { new Fixed:x = 5; return _:x; }      // message: 213
// lower-case tags go where untagged values are expected
public lower() { new x = flag:1; return x; }
// run: lower => 0 1
