// Assembling a hand-written assembler text file, for tools and tests.
//
// Besides the assembler's own lines such a file declares what the compiler's
// symbol table would otherwise provide, one directive per line:
//   .public NAME        a public function starts here
//   .function NAME      a function that is not public starts here
//   .native NAME        the next native slot
//   .pubvar NAME ADDR   a public variable at data address ADDR
//   .library NAME COUNT a library used COUNT times
//   .tag NAME NUMBER    an exported tag
// Numbers are hexadecimal as everywhere in assembler text. "STKSIZE n" sets
// the stack and heap size in cells.
#pragma once

#include "script/compiler/Assembler.h"

namespace script {

// Assembles `text` into `image` with `options` (its stack size replaced by a
// STKSIZE line). Returns false with the errors in `messages`.
bool AssembleSource(std::string_view text, AsmOptions options, std::vector<uint8_t>& image,
                    std::vector<AsmMessage>& messages);

} // namespace script
