// The peephole optimiser: rewrites generated assembler text with the rule
// table of PeepholeRules.h before it reaches the assembler text file.
//
// A rule is a find text and a replacement. In a find text a space matches
// one or more blanks, "!" the end of a line (the match goes on with the next
// line), "%1".."%4" a run of letters, digits, "_" and "@" of at most 10
// characters, bound the first time and required to be equal after that;
// every other character matches itself without regard to case. In a
// replacement "!" ends a line (each written with a leading tab) and "%1".."%4"
// insert what was bound.
//
// For each line in order the rules are tried in table order; the first that
// matches replaces the lines it matched and lowers the code size by what the
// replacement saves. Passes repeat until no rule matches, so a replacement
// can take part in a further match. With the debug level's "no
// optimisation" bit the text passes unchanged.
#pragma once

#include <string_view>

namespace script::compiler {

struct Context;

// Expands the packed rule table into c.rules (once per compile).
void LoadRules(Context& c);
// Writes whole lines of generated text to the assembler text, optimised.
void Optimise(Context& c, std::string_view text);
// The number of rules in the table.
int RuleCount();

} // namespace script::compiler
