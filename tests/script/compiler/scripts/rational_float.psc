// Floating-point rational numbers: the cell holds the float's bits.
#pragma rational Float

public one() { return _:1.0; }
// run: one => 0 1065353216
public minus() { return _:-2.5; }
// run: minus => 0 -1071644672
#pragma rational Fixed(2)                                // message: 69
#pragma rational Other(12)                               // message: 68
