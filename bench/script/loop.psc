// Sums (i * i) % 7 for i below 50,000,000 (i * i wraps at 32 bits).
main()
{
    new sum = 0;
    for (new i = 0; i < 50000000; i++)
        sum += (i * i) % 7;
    return sum;
}
