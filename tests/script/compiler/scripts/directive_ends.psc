// A directive line ends a statement left without its ";" when the statement
// could end there (after a name, a literal or "]"): the code line after the
// directive starts a statement of its own. After "(" .. ")" of an "if" the
// statement goes on, so its body may stand inside "#if".
new g = 1;
new a[2] = { 5, 6 };
public block_after() { g = 1; g = g
#if 1
{ g = g + 2; }
#endif
return g; }                                              // run: block_after => 0 3
public skipped_part() { new n = a[1]
#if 0
+ 100
#else
n = n * 2
#endif
return n; }                                              // run: skipped_part => 0 12
public index_ends() { new n = 1; n = a[0]
#define D 4
(n) += D
return n; }                                              // run: index_ends => 0 9
public body_inside(x) { new n = 0; if (x)
#if 1
n = 7
#endif
return n; }                                              // run: body_inside 0 => 0 0
// run: body_inside 1 => 0 7
public else_after(x) { new n; if (x) n = 1
#if 1
else n = 2
#endif
return n; }                                              // run: else_after 0 => 0 2
// run: else_after 1 => 0 1
