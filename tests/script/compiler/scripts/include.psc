// "#include" reads another file; the angle form puts the include path first.
// (In the memory file store every name opens, so the name is written whole.)
// file: helper.inc
// file: dir/angled.inc
// options: -idir
#include "helper.inc"
#include <angled.inc>
main() { return helper() * 10 + angled(); }
// run: main => 0 42
