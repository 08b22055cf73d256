// Functions called only by unused functions are unused too, however long the
// chain and in whichever order it is declared; what a used function calls
// stays. Only used() and main() leave code.
c3() { return 3; }              // message: 203 @ 13
c2() { return c3() + 1; }       // message: 203 @ 13
c1() { return c2() + 1; }       // message: 203 @ 13
d1() { return d2() + 1; }       // message: 203 @ 13
d2() { return d3() + 1; }       // message: 203 @ 13
d3() { return 4; }              // message: 203 @ 13
used() { return 5; }
main() { return used(); }
// asm: count proc 2
// run: main => 0 5
