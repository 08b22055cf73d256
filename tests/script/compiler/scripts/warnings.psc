// Warnings leave an image; each is reported once.

helper() { return 1; }                                   // message: 203 @ 49
stock quiet() { return 2; }

new spare;                                               // message: 203 @ 49
new written;                                             // message: 204 @ 49
stock new_quiet;

public tests(a)
{
    written = 3;
    if (1)                                               // message: 206
        a++;
    while (0)                                            // message: 205
        a++;
    if (a = 2)                                           // message: 211
        a++;
    a + 1;                                               // message: 215
    new unused;                                          // message: 203 @ 26
    new assigned = 4;                                    // message: 204 @ 26
    new a;                                               // message: 219
    // message: 204 @ 26
    a = true + 1;                                        // message: 213
    return 0;
}

public mixed(x)
{
    if (x)
        return 1;
    return;                                              // message: 209
}

public mixed_other(x)
{
    if (x)
        return;
    return 1;                                            // message: 208
}

public indentation()
{
    new x = 1;
      x++;                                               // message: 217
    return x;
}
// run: tests 5 => 0 0
// run: indentation => 0 2
