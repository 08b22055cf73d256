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
#include <unordered_map>
#include <vector>

namespace script::compiler {

class PeepholeOptimiser {
public:
    enum class LoadResult { Ok, OutOfMemory, RuleSavesNothing };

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
        std::vector<std::string> words; // the first word of each find line ("l." for a label; empty: a parameter)
        cell saving = 0;
    };
    // A hash of short texts that also finds std::string keys by std::string_view.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            uint64_t hash = 14695981039346656037ull; // FNV-1a
            for (char ch : text)
                hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
            return size_t(hash);
        }
    };
    using Bindings = std::array<std::string_view, 5>;

    const std::vector<int>& Candidates(std::string_view word);
    std::string_view Expand(const std::string& pattern, const Bindings& bound);

    std::vector<Rule> rules_;
    // rules by the first word of their first find line, in table order;
    // anyWord_: rules whose first line starts with a parameter
    std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>> byWord_;
    std::vector<int> anyWord_;
    size_t longest_ = 1; // find lines of the longest rule
    // kept between calls so their room is reused: the lines being rewritten,
    // their first words, blocks holding the lines made by replacements, the
    // candidates of a line and the text given back
    std::vector<std::string_view> lines_, words_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t block_ = 0, used_ = 0; // the block being filled and the bytes used in it
    std::vector<int> scratch_;
    std::string result_;
};

} // namespace script::compiler
