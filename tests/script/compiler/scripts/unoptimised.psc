// -d3: the text stays as the generator wrote it; a - 1 saves the variable
// while the constant is loaded.
// options: -d3
main() { new a = 5; return a - 1; }
// run: main => 0 4
// asm: has push.pri
// asm: has pop.alt
// asm: has sub.alt
// asm: has const.pri 1
