// Comparisons, chains and the short-circuit operators.

public chain(a, b, c) { return a < b < c; }
// run: chain 1 2 3 => 0 1
// run: chain 1 3 2 => 0 0
// run: chain 3 2 1 => 0 0
// run: chain 1 1 2 => 0 0

public chain3(a, b, c, d) { return a <= b <= c <= d; }
// run: chain3 1 1 2 2 => 0 1
// run: chain3 1 2 1 2 => 0 0

public relations(a, b)
{
    return _:(a < b) + _:(a <= b) * 10 + _:(a > b) * 100 + _:(a >= b) * 1000 + _:(a == b) * 10000 + _:(a != b) * 100000;
}
// run: relations 1 2 => 0 100011
// run: relations 2 2 => 0 11010
// run: relations -3 -5 => 0 101100

new calls;
touch(result) { calls = calls * 10 + 1; return result; }

public shortand(a, b) { calls = 0; new r = touch(a) && touch(b); return calls * 10 + r; }
// run: shortand 0 1 => 0 10
// run: shortand 1 0 => 0 110
// run: shortand 1 1 => 0 111

public shortor(a, b) { calls = 0; new r = touch(a) || touch(b); return calls * 10 + r; }
// run: shortor 1 0 => 0 11
// run: shortor 0 0 => 0 110
// run: shortor 0 1 => 0 111

public mixed(a, b, c) { return a && b || c; }
// run: mixed 1 1 0 => 0 1
// run: mixed 1 0 0 => 0 0
// run: mixed 0 0 1 => 0 1

public folded() { return _:(1 < 2 < 3) + _:(3 > 2 > 2) * 2 + _:(1 && 2) * 4 + _:(0 || 0) * 8; }
// run: folded => 0 5

// the result of a comparison is a "bool"
public tagged(a, b) { return (a < b) + 1; }      // message: 213
