// Number literals must fit 32 bits; wider ones are errors, not cut.
#pragma rational Fixed(3)
#pragma rational Fixed(4294967297)                       // message: 1
public decimal() { return 4294967297; }                  // message: 1
public hexadecimal() { return 0x1_0000_0000; }           // message: 1
public binary() { return 0b1_0000_0000_0000_0000_0000_0000_0000_0000; } // message: 1
public long_run() { return 123456789012345678901234567890; } // message: 1
public fixed() { return _:4294967.296; }                 // message: 1
