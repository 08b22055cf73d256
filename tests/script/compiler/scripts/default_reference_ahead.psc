// A default reference argument names a global declared after a caller and
// before the function: the call takes the global's final address (the unused
// array before it has no storage, which moves the global).
new unused[4];                                           // message: 203 @ *
new seen;
public m() { f(); return seen; }                         // run: m => 0 5
new h = 5;
f(&x = h) { seen = x; }
