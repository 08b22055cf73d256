// The peephole optimiser: rewrites generated assembler text with the rule
// table of PeepholeRules.h. It takes whole lines of text and gives back
// whole lines, with the bytes of code the rewrite saved; it knows nothing of
// the code writer that calls it.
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
// matches replaces the lines it matched and counts the code its replacement
// saves. Passes repeat until no rule matches, so a replacement
// can take part in a further match.
#pragma once

#include "script/runtime/ProgramImage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script::compiler {

class PeepholeOptimiser {
public:
    enum class LoadResult { Ok, OutOfMemory, RuleSavesNothing };

    PeepholeOptimiser();

    // Expands the packed rule table (once per compile).
    LoadResult Load();
    // Whole lines of text, rewritten; `text` itself when no rule matched,
    // otherwise text that stays valid until the next call. The bytes of code
    // the rules removed are added to `saved`.
    std::string_view Rewrite(std::string_view text, cell& saved);

    // The number of rules in the table.
    static int RuleCount();

private:
    // One rule after expansion: find lines and replacement lines.
    struct Rule {
        std::vector<std::string> find;
        std::vector<std::string> replace;
        std::vector<int> words; // the number of each find line's first word ("l." for a label; ANY_WORD: a parameter)
        cell saving = 0;
    };
    using Bindings = std::array<std::string_view, 5>;

    static constexpr int ANY_WORD = -1, NO_WORD = -2;
    // The number of a first word of the rules' find lines, or NO_WORD.
    int WordNumber(std::string_view word) const;
    int AddWord(std::string_view word);
    const std::vector<int>& Candidates(int word) const;
    std::string_view Expand(const std::string& pattern, const Bindings& bound);

    std::vector<Rule> rules_;
    // The first words of the find lines, numbered, each with the rules to try
    // at a line that starts with it: those whose first find line starts with
    // it and those that start with a parameter (anyWord_, also for every
    // other word), in table order. The words are found through a small
    // open-addressed table of their numbers.
    struct Word {
        std::string text;
        std::vector<int> rules;
    };
    static constexpr size_t WORD_SLOTS = 256;
    std::vector<Word> words_;
    std::array<int16_t, WORD_SLOTS> wordSlots_{};
    std::vector<int> anyWord_;
    size_t longest_ = 1; // find lines of the longest rule
    // kept between calls so their room is reused: the lines being rewritten,
    // their first words, blocks holding the lines made by replacements and
    // the text given back
    std::vector<std::string_view> lines_;
    std::vector<int> lineWords_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t block_ = 0, used_ = 0; // the block being filled and the bytes used in it
    std::string result_;
};

} // namespace script::compiler
