// The case table is sorted by value whatever the order of the cases.
main()
{
    new x = 2;
    switch (x) {
        case 3: x = 30;
        case 1: x = 10;
        case 2: x = 20;
    }
    return x;
}
// run: main => 0 20
// The table: 3 cases, default the exit (label 2), then 1, 2 and 3 in order.
// asm: has case 3 2
// asm: has case 1 4
// asm: has case 2 5
// asm: has case 3 3
