// Globals used by functions above their declaration get their storage and
// their own address, also when unused globals and string literals before
// them are left out of the image.
new dropped[5];                                          // message: 203 @ *
stock unused_text() { new s[] = "text that is left out"; return s[0]; }

public scalar() { return later; }                        // run: scalar => 0 7
public array() { grid[1] = 9; return grid[0] * 100 + grid[1]; } // run: array => 0 409
public two_dims() { return table[1][0] * 10 + table[0][1]; } // run: two_dims => 0 32
public public_variable() { return shown; }               // run: public_variable => 0 11
public literal_before() { new t[] = "xyz"; return t[1] + far; } // run: literal_before => 0 1121
public default_ahead() { set_target(); return target; }   // run: default_ahead => 0 99
public static_ahead() { return hidden + 1; }             // run: static_ahead => 0 43
public written_only() { assigned = 5; return 1; }        // run: written_only => 0 1

set_target(&v = target) { v = 99; }

new later = 7;
new dropped2 = 3;                                        // message: 203 @ *
new grid[2] = { 4, 5 };
new table[2][2] = { { 1, 2 }, { 3, 4 } };
public shown = 11;
new target = 1;
new far = 1000;
static hidden = 42;
new assigned;                                            // message: 204 @ *

// the same globals from below their declaration, after the ones above
public below() { static n = 5; n++; return n + later + target; } // run: below => 0 112
