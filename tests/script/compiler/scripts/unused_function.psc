// A function nobody calls leaves no code: only main's "proc" is written.
helper() { return 1; }                                   // message: 203 @ 6
stock quiet() { return 2; }
main() { return 3; }
// run: main => 0 3
// asm: count proc 1
