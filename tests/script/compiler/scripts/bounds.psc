// A computed index into a 10-cell array is checked with "bounds 9".
new cells[10];
main() { new i = 3; return cells[i]; }
// run: main => 0 0
// asm: has bounds 9
