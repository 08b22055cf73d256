// A "for" whose test is always false runs neither its body nor its step;
// what the test computes before its last value still runs once.
new calls;
count() { calls++; return calls; }

public empty_step() { new n = 0; for (;0;) n++; return n; }          // message: 205
// run: empty_step => 0 0
public with_step() { new n = 0, s = 0; for (;0;s++) n++; return n * 10 + s; } // message: 205
// run: with_step => 0 0
public declared() { new n = 0; for (new i = 5; count(), 0; i++) n += i; return n * 100 + calls; } // message: 205
// run: declared => 0 1
public true_test() { new n = 0; for (;1;) { if (++n == 4) break; } return n; } // message: 206
// run: true_test => 0 4
// An always-true test runs what it computes before its last value each time
// round, before the body, also after a "continue".
new ticks;
tick() { ticks++; return ticks; }
public true_effect() { new n = 0; for (;tick(), 1;) { if (++n == 3) break; } return n * 10 + ticks; } // message: 206
// run: true_effect => 0 33
public true_continue() { new n = 0; ticks = 0; for (new i = 0; tick(), 1; i++) { if (i < 2) continue; n = i; break; } return n * 10 + ticks; } // message: 206
// run: true_continue => 0 23
