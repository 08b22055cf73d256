// Sieve of Eratosthenes up to 2,000,000, five times; returns the number of
// primes. The flags are a local array of 2,000,001 cells on the stack.
#pragma dynamic 2100000

const N = 2000000;

sieve(flags[N + 1], n)
{
    for (new i = 0; i <= n; i++)
        flags[i] = true;
    new count = 0;
    for (new i = 2; i <= n; i++) {
        if (flags[i]) {
            count++;
            if (i <= 1414) {
                for (new j = i * i; j <= n; j += i)
                    flags[j] = false;
            }
        }
    }
    return count;
}

main()
{
    new flags[N + 1];
    new count = 0;
    for (new round = 0; round < 5; round++)
        count = sieve(flags, N);
    return count;
}
