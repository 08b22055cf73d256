// Without run-time checks there is no "bounds" instruction.
// options: -d0
new cells[10];
main() { new i = 3; return cells[i]; }
// run: main => 0 0
// asm: lacks bounds
// asm: lacks line
