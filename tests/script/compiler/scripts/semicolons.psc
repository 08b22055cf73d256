// With "#pragma semicolon 1" every statement needs its ";".
#pragma semicolon 1
main()
{
    new x = 1
    return x;                                            // message: 1
}
