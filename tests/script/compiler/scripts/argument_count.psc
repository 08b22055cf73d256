// A call with an argument missing (and no default for it) or with too many
// arguments is an error: the compile writes no image.
// compile: 2
new first;
native add2(a, b);
setr(&r) { r = 99; }
pair(a, b = 2) { return a * 10 + b; }
g() { return first; }

public missing_reference() { setr(); return first; }     // message: 202
public missing_value() { return pair(); }                  // message: 202
public both_given() { return pair(1, g()); }
public one_too_many() { return pair(1, 2, g()); }          // message: 202
public native_short() { return add2(1); }                  // message: 202
public native_long() { return add2(1, 2, 3); }             // message: 202
