// An unknown instruction in "#emit" is fatal: the compile stops at once.
main()
{
    #emit frobnicate                                // message: 104
    return 0;
}
