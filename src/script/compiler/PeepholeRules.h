// The peephole rules, in the order they are tried: X(find, replacement).
// Syntax in Optimiser.h. Every rule keeps the meaning of the code; where a
// rule changes a register besides the result, the comment says why that
// register holds nothing of use there.
#pragma once

#include "script/compiler/PackedText.h"

namespace script::compiler {

#define SCRIPT_PEEPHOLE_RULES(X)                                                                  \
    /* a value saved and restored at once: a move */                                              \
    X(" push.pri! pop.alt!", "move.alt!")                                                         \
    X(" push.pri! pop.pri!", "")                                                                  \
    X(" push.alt! pop.alt!", "")

// Fragments that recur in the rules; each is two earlier pieces.
inline constexpr auto RULE_PAIRS = MakePairTable(std::array{
    "pu", "sh", "push", "push.", "pr", "pri", "al", "alt", ".pri", ".alt", " p", "op", "pop", "pop.",
});

} // namespace script::compiler
