// The image writer: after the code pass, the assembler text is read back
// through the hooks and assembled (Assembler.h) with the tables the symbol
// table provides; the image goes to the image file.
//
// The assembler's own messages are reported at the source line that wrote
// the instruction. A function whose address the compiler counted differently
// from where the assembler placed it, or a code or data size that differs,
// is an internal error (fatal 105) rather than a wrong jump.
#pragma once

namespace script::compiler {

struct Context;

void WriteImage(Context& c);

} // namespace script::compiler
