// The widest literals that fit 32 bits, and the fixed-point rational that
// still fits; the next one up is an error (literal_range.psc).
#pragma rational Fixed(3)
public widest()
{
    return 4294967295 == -1 && 0xFFFF_FFFF == -1 && 0b1111_1111_1111_1111_1111_1111_1111_1111 == -1 &&
           -2147483648 == cellmin && _:4294967.295 == -1;
}
// run: widest => 0 1
