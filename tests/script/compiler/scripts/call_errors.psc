// Errors and warnings in calls and function declarations.

three(a, b, c) { return a + b + c; }
values(v[3]) { return v[0]; }
flat(v[]) { return v[0]; }
swap(&a, &b) { new t = a; a = b; b = t; }
forward later(x);
forward declared_only();
stated(a, b);                                            // message: 218

public calls()
{
    new x = 1, y = 2, grid[2][2], small[2];
    three(.a = 1, 2, 3);                                 // message: 44
    three(1, .a = 2, .c = 3);                            // message: 58
    three(1, _, 3);                                      // message: 34
    three(1, 2);                                         // message: 202
    three(1, 2, 3, 4);                                   // message: 202
    swap(x, 5);                                          // message: 35
    flat(x);                                             // message: 35
    flat(grid);                                          // message: 48
    values(small);                                       // message: 47
    x = y(1);                                            // message: 12
    x = nothing(1);                                      // message: 17
    x = three(.d = 1);                                   // message: 17
    declared_only();
    return later(x) + y;
}
// message: 4 @ *

later(x, y) { return x + y; }                            // message: 25
stated(a, b) { return a * b; }
public stated_twice() { return stated(1, 2); }
public stated(a, b) { return a + b; }                    // message: 21

// a definition may rename its prototype's parameters, but not change them
forward defaulted(a = 1);
forward kinded(a);
defaulted(b = 2) { return b; }                           // message: 25
kinded(&b) { b = 1; }                                    // message: 25
public renamed() { new x; kinded(x); return defaulted(); }
