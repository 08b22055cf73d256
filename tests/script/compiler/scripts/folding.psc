// Constant expressions leave no code: 2 + 3 * 4 is the constant 14, and
// comparisons and logical operators of constants fold too.
main()
{
    return 2 + 3 * 4 + _:(1 < 2 < 3) * 100 + _:(0 || 3 && 4) * 1000;
}
// run: main => 0 1114
// asm: has const.pri 45a
// asm: lacks smul
// asm: lacks add
// asm: lacks jzer
// asm: lacks jnz
// asm: lacks sless
