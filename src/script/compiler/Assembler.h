// The assembler: assembler text in, program image out.
//
// The text has one instruction per line (a tab, the mnemonic, operands in
// lower-case hexadecimal, negative values as their 32-bit two's complement),
// label lines "l.N", and the directives "CODE", "DATA", "dump", "curfile",
// "line", "file", "symbol", "srange" and "STKSIZE"; ";" starts a comment.
// Pass 0 records every label's code address and the code size; pass 1 writes
// the code, pass 2 the data, each in text order. The header and the name
// tables come from AsmSymbols, which the compiler fills from its symbol table
// (or AssembleSource, AssemblerSource.h, from directives in the text).
//
// Messages use the compiler's numbers: 104 unknown mnemonic, 19 undefined
// label, 17 undefined function, 21 a label defined twice, 1 a malformed or
// missing operand ("expected ..., but found ..."), 220 a name cut to 19
// characters (a warning). When the caller states where it placed its
// functions and how much code and data it wrote, a disagreement with the
// text is 105, an internal error: the compiler's addresses would be wrong.
// An image its loader would refuse (a name table of more than 65535 records,
// more memory than IMAGE_MEMORY_MAX with the stack and heap) is 101, with
// the reason.
#pragma once

#include "script/runtime/ProgramImage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct AsmName {
    std::string name;
    cell value = 0;
};

struct AsmFunction {
    std::string name;
    ucell address = 0; // code address
    bool isPublic = false;
    int label = -1;    // a label placed at the function's start, checked against address; -1: none
};

struct AsmSymbols {
    std::vector<AsmFunction> functions; // every function "call" may name; publics among them
    std::vector<std::string> natives;   // in slot order
    std::vector<AsmName> publicVariables; // value: data address
    std::vector<AsmName> libraries;       // value: use count; only positive counts are written
    std::vector<AsmName> tags;            // value: tag number without the export bit
    int64_t expectedCodeSize = -1;        // bytes the caller counted; -1: not checked
    int64_t expectedDataSize = -1;
};

struct AsmOptions {
    bool compact = true;        // compact-encode code and data
    bool symbolicRecords = false; // the code holds "file"/"symbol" records (header flag)
    bool char16 = false;          // characters are 16 bits (header flag)
    uint32_t stackCells = 4096; // stack and heap size in cells
};

struct AsmMessage {
    int number;   // compiler message number
    int line;     // 1-based line of the text, 0 when not tied to a line
    bool warning;
    std::string text;
    std::string value;  // what the message is about (mnemonic, label, name; error 1: the expected token)
    std::string found;  // error 1: what stood there instead
};

// Assembles `text` into `image`. Returns false, with at least one error in
// `messages`, when the text cannot be assembled; warnings do not fail.
bool Assemble(std::string_view text, const AsmSymbols& symbols, const AsmOptions& options,
              std::vector<uint8_t>& image, std::vector<AsmMessage>& messages);

// The bytes one line adds to the code section (0 for labels, data and
// directives); false when its mnemonic is unknown.
bool CodeSizeOfLine(std::string_view line, uint32_t* size);

// The mnemonic table: every instruction plus the directives, sorted by name.
struct AsmMnemonic {
    const char* name;
    uint8_t opcode;  // 0 for directives
    uint8_t segment; // 0 no output, 1 code, 2 data
    uint8_t handler; // see Assembler.cpp
};
const AsmMnemonic* FindMnemonic(std::string_view name);
int MnemonicCount();

} // namespace script
