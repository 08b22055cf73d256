// Fixed-point rational numbers with three decimals.
#pragma rational Fixed(3)

public values() { return _:1.5 + _:0.25 * 10000; }
// run: values => 0 2501500
public exponent() { return _:1.5e2 + _:25.0e-1 * 1000; }
// run: exponent => 0 2650000
public extra() { return _:1.2345; }                      // message: 222
// run: extra => 0 1234
