// "break" inside two nested blocks of a loop drops the cells of both blocks
// (one cell and two cells: "stack c") before it jumps out.
main()
{
    new total = 0;
    for (;;) {
        new a = 1;
        {
            new b[2];
            b[0] = a;
            total += b[0];
            break;
        }
    }
    return total;
}
// run: main => 0 1
// asm: has stack c
