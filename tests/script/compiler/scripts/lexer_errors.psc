// Errors of the lexer and the line reader.
#pragma pack 1
main()
{
    new a[] = "open string;                                      // message: 37
    new b[] = "^300;";                                   // message: 43
    new c = 'xy';                                        // message: 1
    return a[0] + b[0] + c;
}
#if 1
public last() { return 1; } // at the end, "#endif" is missing
// message: 1 @ 12
