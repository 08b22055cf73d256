// Calls: recursion, positional, named and default arguments, "_",
// references, arrays, variable arguments, natives and the argument order.

native add2(a, b);
native argbytes(...);

fib(n)
{
    if (n < 2)
        return n;
    return fib(n - 1) + fib(n - 2);
}
public fibonacci(n) { return fib(n); }
// run: fibonacci 20 => 0 6765

digits(a, b = 5, c = 7) { return a * 100 + b * 10 + c; }
public defaults() { return digits(1); }                     // run: defaults => 0 157
public named() { return digits(2, .c = 1); }                // run: named => 0 251
public named_only() { return digits(.c = 3, .a = 4); }      // run: named_only => 0 453
public placeholder() { return digits(9, _, 2); }            // run: placeholder => 0 952

swap(&a, &b)
{
    new t = a;
    a = b;
    b = t;
}
public references()
{
    new x = 1, y = 2;
    swap(x, y);
    new cells[2] = { 3, 4 };
    swap(cells[0], cells[1]);
    return x * 1000 + y * 100 + cells[0] * 10 + cells[1];
}
// run: references => 0 2143

total(const values[], count)
{
    new s = 0;
    for (new i = 0; i < count; i++)
        s += values[i];
    return s;
}
new primes[5] = { 2, 3, 5, 7, 11 };
public arrays()
{
    new local[3] = { 100, 200, 300 };
    return total(primes, sizeof primes) + total(local, 3);
}
// run: arrays => 0 628

fill(values[], count, value)
{
    for (new i = 0; i < count; i++)
        values[i] = value;
}
public array_out()
{
    new a[4];
    fill(a, 4, 9);
    return a[0] + a[3];
}
// run: array_out => 0 18

// f(g(), h()) computes h before g: the last argument is pushed first
new trail;
g() { trail = trail * 10 + 1; return 1; }
h() { trail = trail * 10 + 2; return 2; }
pair(a, b) { return a * 10 + b; }
public order() { trail = 0; new r = pair(g(), h()); return trail * 100 + r; }
// run: order => 0 2112

public natives() { return add2(40, 2) * 100 + argbytes(1, 2, 3); }
// run: natives => 0 4212

// variable arguments are passed by address; values get a heap cell
count_args(...)
{
    new bytes;
    #emit load.s.pri 8
    #emit stor.s.pri bytes
    return bytes / 4;
}
public varargs() { new x = 5; return count_args(x, 1 + 2, "text") * 10 + count_args(); }
// run: varargs => 0 30

// a function called before its definition
public early() { return late(3); }
late(x) { return x * x; }
// run: early => 0 9

// main takes no parameters and is the entry point
main() { return fib(10); }
// run: main => 0 55
