// A global that only a native's default argument names keeps its storage
// while the native is called, declared before the native or after it.
new early;
new watch = 5;
native poke(&cell = early, value = 66);
native add2(&a = late, b = 0);
public m() { poke(); return watch; }                     // run: m => 0 5
public late_address() { return add2(); }                 // run: late_address => 0 8
new late;
