// A definition that repeats its prototype may name the parameters anew;
// kinds, tags, dimensions and defaults must match. Parameters that are never
// used are reported like other locals; one passed by address is used by
// writing to it.
forward scaled(value, factor = 3);
forward Tagged:tagged(Tagged:v);
forward filled(cells[2], &count);

public calls()
{
    new cells[2] = { 4, 5 }, count = 0;
    return scaled(2) * 1000 + _:tagged(Tagged:7) * 100 + filled(cells, count) * 10 + count;
}
// run: calls => 0 6752

scaled(n, times = 3) { return n * times; }
Tagged:tagged(Tagged:t) { return t; }
filled(a[2], &n) { n = 2; return a[1]; }

unused_value(a, b) { return a; }                         // message: 203
written_value(a) { a = 1; return 0; }                    // message: 204
written_reference(&r) { r = 1; }
unused_reference(&r) { return 0; }                       // message: 203
unused_array(v[]) { return 0; }                          // message: 203
public uses() { new x; return unused_value(1, 2) + written_value(1) + written_reference(x) + unused_reference(x) + unused_array("a"); }
// run: uses => 0 1
