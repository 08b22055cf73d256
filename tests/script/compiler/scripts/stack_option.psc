// "-S" sets the stack and heap; a deep recursion overflows a small one.
// options: -S100
depth(n) { if (n == 0) return 0; return depth(n - 1) + 1; }
public shallow() { return depth(5); }
// run: shallow => 0 5
public deep() { return depth(1000); }
// run: deep => 3 0
