// A "switch" on a cell of an array declared further on keeps the rest of the
// file in step: the declaration pass reads the indexes of a name it does not
// know yet, so the functions and globals after it are still found.
f(&x = g)
{
    switch (a[0]) { default: {} }
    return x;
}
public default_ahead() { return f(); }                   // run: default_ahead => 0 5
public switch_cell() { switch (a[1]) { case 2: return later(); default: {} } return 0; }
// run: switch_cell => 0 7
public nested() { switch (t[a[0] + 1][a[1] - 1] + a[a[0]]) { case 4: return 1; } return later(); }
// run: nested => 0 1
public after_switch() { switch (a[1]) { default: {} } return later(); } // run: after_switch => 0 7
later() { return 7; }
new g = 5;
new a[2] = { 0, 2 };
new t[2][2] = { { 1, 2 }, { 3, 4 } };
