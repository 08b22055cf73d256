// Number, character and string literals, escapes and continuation lines.

public numbers() { return 0b1010 + 0x1F * 100 + 1_000 * 10000; }
// run: numbers => 0 10003110

public hex_digits() { return 0xfF + 0x7fffffff; }
// run: hex_digits => 0 -2147483394

public characters() { return 'a' * 1000 + '^n' * 10 + '^^' - '^''; }
// run: characters => 0 97139

public escapes()
{
    new s[] = "^n^65;^a^e^""
    return s[0] * 100000000 + s[1] * 1000000 + s[2] * 10000 + s[3] * 100 + s[4];
}
// run: escapes => 0 1065072734

public packing()
{
    new s[] = !"abcd";              // four characters fill a cell: a zero cell follows
    new t[] = !"abcde";
    return sizeof s * 10 + sizeof t + s[1] - t[1];
}
// run: packing => 0 22

// a line ending in a backslash goes on with the next line, without its indent
public continued() { return 1 + \
   2; }
// run: continued => 0 3

public message() \
{ \
    return 42; \
}
// run: message => 0 42

public bad_escape() { return '^q'; }                       // message: 27
public not_number() { return 12abc; }                      // message: 29
// the prefixes are lower-case only: 0X1F is 0 and then the name X1F
public upper_hex() { return 0X1F; }                        // message: 1
// message: 17 @ 41
