// Operators of every level, their precedence and the machine's rounding.

public precedence() { return 2 + 3 * 4; }              // run: precedence => 0 14

public division(a, b) { return a / b * 1000 + a % b; }
// run: division 7 2 => 0 3001
// run: division -7 2 => 0 -3999
// run: division 7 -2 => 0 -4001
// run: division 1 0 => 11 0

public folded() { return -7 / 2 * 100 + -7 % 2 * 10 + 7 % -2; }
// run: folded => 0 -389

public shifts(x) { return (x << 4) + (x >> 1) + (x >>> 28); }
// run: shifts 3 => 0 49
// run: shifts -16 => 0 -248

public bits(a, b) { return (a & b) * 10000 + (a | b) * 100 + (a ^ b) + ~a * 1000000; }
// run: bits 12 10 => 0 -11871394

public unary(x) { return -x * 100 + _:!x * 10 + _:!!x; }
// run: unary 5 => 0 -499
// run: unary 0 => 0 10

public assignments()
{
    new x, y;
    x = y = 3;
    x += 4;
    y *= x;
    y -= 1;
    y <<= 1;
    y |= 1;
    y %= 100;
    return x * 1000 + y;
}
// run: assignments => 0 7041

public increments()
{
    new a = 5;
    new b = a++;
    new c = ++a;
    new d = a--;
    --a;
    return a * 1000 + b * 100 + c * 10 + d;
}
// run: increments => 0 5577

// a - 1 with a variable: the left value is saved while the constant is loaded
public minus(a) { return a - 1; }
// run: minus 10 => 0 9

new counter;
public globals()
{
    counter = 1;
    counter += 10;
    counter++;
    ++counter;
    return counter * counter;
}
// run: globals => 0 169

// wrapping arithmetic, in the compiler and in the machine
public wrap(x) { return x + cellmax; }
// run: wrap 1 => 0 -2147483648
public wrapped() { return cellmax + 1 == cellmin; }
// run: wrapped => 0 1
public floordiv() { return cellmin / -1; }
// run: floordiv => 0 -2147483648

public divide_by_zero() { return 5 / (2 - 2); }        // message: 41
public remainder_by_zero() { return 5 % 0; }           // message: 41
