// Errors in statements; each statement reports at most one error.

public f(x)
{
    ;                                   // message: 36
    break;                              // message: 24
    continue;                           // message: 24
    case 1:                             // message: 14
    x = undefined + 1;                  // message: 17
    x = 1 +;                            // message: 29
    5 = x;                              // message: 22
    goto nowhere;                       // message: 19 @ 29
    if (x) new y;                       // message: 3
    new x;                              // message: 219
    new z = 1, z = 2;                   // message: 21
    // message: 204 @ 29
    switch (x) {
        case 1: x = 2;
        case 1: x = 3;                  // message: 40
        default: x = 4;
        case 4: x = 5;                  // message: 15
    }
    switch (x) {
        case 5..2: x = 1;               // message: 50
        default: x = 2;
        default: x = 3;                 // message: 16
    }
    return x;
}

const LIMIT = 4;
public g() { LIMIT = 5; return 0; }     // message: 22

// the look-ahead for "(" after a name reads the ";" of the statement
public h() { unknown_left = unknown_right; return 0; }   // message: 17
x = 5;                                  // message: 10
