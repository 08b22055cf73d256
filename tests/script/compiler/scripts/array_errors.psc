// Errors in declaring and indexing arrays.
new zeros[10];

public constant_index() { return zeros[10]; }            // message: 32
public negative_index() { return zeros[-1]; }            // message: 32

new scalar;
public not_an_array() { return scalar[1]; }               // message: 28
public not_packed() { return scalar{1}; }                 // message: 51
public unindexed() { return zeros + 1; }                  // message: 33

stock bad[0];                                             // message: 9
stock three[2][2][2];                                     // message: 53
stock empty_first[][2];                                   // message: 52
stock unsized[];                                          // message: 46
stock overfull[2] = { 1, 2, 3 };                          // message: 18
stock huge[0x400001];                                     // message: 11

// a constant index far beyond an array of unknown size is left to the machine
first(values[]) { return values[0x20000000]; }
public far() { new a[2]; return first(a); }
// run: far => 5 0
huge_parameter(values[4000000][4000000]) { return values[0][0]; }   // message: 11
// message: 203 @ 24
