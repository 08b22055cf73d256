// The optimiser turns "a - 1" into a load and a decrement.
main() { new a = 5; return a - 1; }
// run: main => 0 4
// asm: lacks pop.alt
// asm: lacks sub.alt
// asm: has dec.pri
