/*
 * Replaces short runs of assembler lines by smaller equivalents from a packed rule table. Load
 * must come first: it expands the rules, numbers the first words of their find lines and lists the
 * rules to try for each word. Rewrite cuts its text into views, looks up the candidates for each
 * line, lets MatchLine bind the parameters and has Expand write the new lines into blocks. Lines,
 * blocks and result text belong to the object and are reused by the next call, so one object works
 * on one text at a time.
 */
#include "script/compiler/Optimiser.h"

#include "script/compiler/Assembler.h"
#include "script/compiler/PackedText.h"
#include "script/compiler/PeepholeRules.h"

#include <algorithm>
#include <map>

namespace script::compiler {

namespace {

// Both pointers lead to static constants, so a rule can be copied freely and owns nothing.
struct PackedRule {
    const uint8_t* find;
    const uint8_t* replace;
};

// Each text is packed into a constant of its own while the program is built.
#define SCRIPT_RULE_TEXTS(find, replace)                                                   \
    []() -> PackedRule {                                                                   \
        static constexpr auto packedFind = PackText(find, RULE_PAIRS);                     \
        static constexpr auto packedReplace = PackText(replace, RULE_PAIRS);               \
        return { packedFind.bytes, packedReplace.bytes };                                  \
    }(),

const PackedRule* PackedRules()
{
    static const PackedRule rules[] = { SCRIPT_PEEPHOLE_RULES(SCRIPT_RULE_TEXTS) };
    return rules;
}

// Each rule adds "+1" to the expression, so a table of three rules gives 0 +1 +1 +1 = 3.
constexpr int RULES = 0
#define SCRIPT_COUNT_RULE(find, replace) +1
    SCRIPT_PEEPHOLE_RULES(SCRIPT_COUNT_RULE)
#undef SCRIPT_COUNT_RULE
    ;

// These are the characters a parameter can take. Minus and dot are not among them, so "%1" cannot
// bind "-4".
bool IsNameChar(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '@';
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

char Lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

// A closing "!" adds no empty line: "a!b" and "a!b!" both give two lines, while "a!!b" gives three
// with an empty one in the middle. Lower case is set here once, so that MatchLine has to convert
// only the text side.
std::vector<std::string> SplitAtBang(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '!') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    for (std::string& line : lines)
        for (char& ch : line)
            ch = Lower(ch);
    return lines;
}

// The size of the code of a rule's lines, with every parameter taken as 0.
cell CodeSize(const std::vector<std::string>& lines)
{
    cell total = 0;
    for (const std::string& line : lines) {
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '%' && i + 1 < line.size() && line[i + 1] >= '1' && line[i + 1] <= '4') {
                plain += '0';
                ++i;
            } else {
                plain += line[i];
            }
        }
        uint32_t size = 0;
        CodeSizeOfLine(plain, &size);
        total += cell(size);
    }
    return total;
}

// Whether the pattern line (lower case) matches the whole text line.
bool MatchLine(std::string_view pattern, std::string_view line, std::array<std::string_view, 5>& bound)
{
    // One pass without going back: `p` walks the pattern and `t` the line. Pattern " x %1" against
    // a tab, "X", two blanks and "7" takes the tab for the first space, "X" for "x", both blanks
    // for the second space, and binds 7 to "%1".
    size_t p = 0, t = 0;
    while (p < pattern.size()) {
        const char ch = pattern[p];
        if (ch == ' ') {
            if (t >= line.size() || !IsBlank(line[t]))
                return false;
            while (t < line.size() && IsBlank(line[t]))
                ++t;
            ++p;
        } else if (ch == '%' && p + 1 < pattern.size() && pattern[p + 1] >= '1' && pattern[p + 1] <= '4') {
            const int index = pattern[p + 1] - '0';
            size_t end = t;
            // The longest run is taken, up to ten characters. The eleventh character of a longer
            // name has to match whatever follows in the pattern.
            while (end < line.size() && IsNameChar(line[end]) && end - t < 10)
                ++end;
            if (end == t)
                return false;
            const std::string_view run = line.substr(t, end - t);
            // An empty view means not bound yet, which works because a run has at least one
            // character. Repeated parameters are compared with regard to case.
            if (bound[size_t(index)].empty())
                bound[size_t(index)] = run;
            else if (bound[size_t(index)] != run)
                return false;
            t = end;
            p += 2;
        } else {
            if (t >= line.size() || Lower(line[t]) != ch)
                return false;
            ++t;
            ++p;
        }
    }
    // Leftover text, even a trailing blank, means that the line does not match.
    return t == line.size();
}

// A replacement line is not split between blocks, so one line has to fit into this size.
constexpr size_t BLOCK_SIZE = 4096;

// The first word of a line, without leading blanks; a label is "l.".
std::string_view FirstWord(std::string_view line)
{
    // A label such as "l.1f" gives just "l.", so that labels share one word number whatever
    // follows the dot. A blank line gives an empty word.
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (i + 1 < line.size() && line[i] == 'l' && line[i + 1] == '.')
        return line.substr(i, 2);
    size_t j = i;
    while (j < line.size() && !IsBlank(line[j]))
        ++j;
    return line.substr(i, j - i);
}

} // namespace

int PeepholeOptimiser::RuleCount()
{
    return RULES;
}

namespace {

// A cheap hash of a first word, for the table of rule heads.
size_t HeadHash(std::string_view word)
{
    if (word.empty())
        return 0;
    const auto byte = [&](size_t i) { return size_t(static_cast<unsigned char>(word[i])); };
    // For "l." this is 2 * 131 + 108 * 31 + 46 * 7 + 46 = 3978, which is slot 138 of 256.
    return word.size() * 131 + byte(0) * 31 + byte(word.size() - 1) * 7 + byte(word.size() / 2);
}

} // namespace

PeepholeOptimiser::PeepholeOptimiser()
{
    // -1 marks a free slot; 0 would stand for the first word.
    wordSlots_.fill(-1);
}

// Collisions move on to the next slot, so the search may stop at the first free one. It ends for
// unknown words because AddWord keeps at least half of the slots free.
int PeepholeOptimiser::WordNumber(std::string_view word) const
{
    for (size_t slot = HeadHash(word) % WORD_SLOTS; wordSlots_[slot] >= 0; slot = (slot + 1) % WORD_SLOTS)
        if (words_[size_t(wordSlots_[slot])].text == word)
            return wordSlots_[slot];
    return NO_WORD;
}

// Returns the number of a known word or gives a new one the next index in words_. With 128 words
// stored, a new word yields NO_WORD, which Load reports as OutOfMemory.
int PeepholeOptimiser::AddWord(std::string_view word)
{
    const int found = WordNumber(word);
    if (found >= 0 || words_.size() >= WORD_SLOTS / 2) // the table stays at most half full
        return found;
    size_t slot = HeadHash(word) % WORD_SLOTS;
    while (wordSlots_[slot] >= 0)
        slot = (slot + 1) % WORD_SLOTS;
    wordSlots_[slot] = int16_t(words_.size());
    words_.push_back({ std::string(word), {} });
    return int(words_.size() - 1);
}

// Starts from empty tables, so it can be called again. A result other than Ok can leave them
// partly filled; check it before calling Rewrite.
PeepholeOptimiser::LoadResult PeepholeOptimiser::Load()
{
    rules_.clear();
    words_.clear();
    wordSlots_.fill(-1);
    anyWord_.clear();
    longest_ = 1;
    const PackedRule* packed = PackedRules();
    rules_.reserve(size_t(RULES));
    char buffer[256];
    for (int i = 0; i < RULES; ++i) {
        Rule rule;
        // A result above the buffer size means that the text and its closing null did not fit.
        if (UnpackText(packed[i].find, RULE_PAIRS.pairs.data(), buffer, sizeof buffer) > sizeof buffer)
            return LoadResult::OutOfMemory;
        rule.find = SplitAtBang(buffer);
        if (UnpackText(packed[i].replace, RULE_PAIRS.pairs.data(), buffer, sizeof buffer) > sizeof buffer)
            return LoadResult::OutOfMemory;
        rule.replace = SplitAtBang(buffer);
        rule.saving = CodeSize(rule.find) - CodeSize(rule.replace);
        for (const std::string& line : rule.find) {
            const std::string_view word = FirstWord(line);
            // A line that starts with a parameter can have any first word, so its number must not
            // rule out a match.
            const int number = word.empty() || word[0] == '%' ? ANY_WORD : AddWord(word);
            if (number == NO_WORD)
                return LoadResult::OutOfMemory;
            rule.words.push_back(number);
        }
        longest_ = std::max(longest_, rule.find.size());
        // Rewrite depends on all three limits: words[0] needs a find line, a positive saving makes
        // its loop end, and its replacement arrays hold four lines.
        if (rule.find.empty() || rule.saving <= 0 || rule.replace.size() > 4)
            return LoadResult::RuleSavesNothing;
        rules_.push_back(std::move(rule));
    }
    // rules are looked up by the first word of their first line
    for (int i = 0; i < RULES; ++i)
        if (rules_[size_t(i)].words[0] == ANY_WORD)
            anyWord_.push_back(i);
    // Rules headed by a parameter may match at any line, so each word's list starts with them. Its
    // own rules are then appended and the sort restores table order, which matters because the
    // first match wins: {2, 7} followed by 1 and 5 becomes {1, 2, 5, 7}.
    for (Word& word : words_)
        word.rules = anyWord_;
    for (int i = 0; i < RULES; ++i)
        if (rules_[size_t(i)].words[0] >= 0)
            words_[size_t(rules_[size_t(i)].words[0])].rules.push_back(i);
    for (Word& word : words_)
        std::sort(word.rules.begin(), word.rules.end());
    return LoadResult::Ok;
}

const std::vector<int>& PeepholeOptimiser::Candidates(int word) const
{
    // ANY_WORD and NO_WORD are both negative: a line whose first word is in no rule can still
    // match those headed by a parameter.
    return word >= 0 ? words_[size_t(word)].rules : anyWord_;
}

// Writes a replacement line with its parameters into the blocks and returns
// it (a line is at most a few dozen characters).
std::string_view PeepholeOptimiser::Expand(const std::string& pattern, const Bindings& bound)
{
    size_t length = pattern.size() + 1;
    for (const std::string_view& b : bound)
        length += b.size();
    // Only the vector of pointers may grow here. The character arrays stay where they are, so
    // views of lines written earlier remain valid.
    if (block_ >= blocks_.size() || used_ + length > BLOCK_SIZE) {
        if (block_ < blocks_.size())
            ++block_; // on from a full block
        if (block_ >= blocks_.size())
            blocks_.push_back(std::make_unique<char[]>(BLOCK_SIZE));
        used_ = 0;
    }
    char* start = blocks_[block_].get() + used_;
    char* out = start;
    if (pattern.compare(0, 2, "l.") != 0)
        *out++ = '\t';
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '4') {
            const std::string_view value = bound[size_t(pattern[i + 1] - '0')];
            std::copy(value.begin(), value.end(), out);
            out += value.size();
            ++i;
        } else {
            *out++ = pattern[i];
        }
    }
    used_ += size_t(out - start);
    return std::string_view(start, size_t(out - start));
}

// `text` must stay alive during the call and must not be the view returned by the previous one,
// since the lines still point into it when result_ is cleared.
std::string_view PeepholeOptimiser::Rewrite(std::string_view text, cell& saved)
{
    // a single line: every rule reads two or more
    const size_t newline = text.find('\n');
    if (rules_.empty() || newline == std::string_view::npos || newline + 1 >= text.size())
        return text;
    // whole lines, without their newlines; replaced lines live in `blocks_`
    lines_.clear();
    lineWords_.clear();
    block_ = 0; // the blocks are free again
    used_ = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines_.push_back(text.substr(start, end - start));
        lineWords_.push_back(WordNumber(FirstWord(lines_.back())));
        // Empty lines inside the text are kept, but a final newline does not add one.
        start = end + 1;
    }

    // After a replacement the lines before it are tried again, so that the
    // new lines can complete a match that starts a little earlier. Every
    // rule saves code, so this ends.
    bool changed = false;
    for (size_t i = 0; i < lines_.size();) {
        bool replaced = false;
        for (int r : Candidates(lineWords_[i])) {
            const Rule& rule = rules_[size_t(r)];
            if (i + rule.find.size() > lines_.size())
                continue;
            bool match = true;
            for (size_t k = 1; k < rule.find.size() && match; ++k)
                match = rule.words[k] == ANY_WORD || rule.words[k] == lineWords_[i + k];
            // Fresh for each rule, so that parameters bound by a failed attempt do not carry over.
            Bindings bound{};
            for (size_t k = 0; k < rule.find.size() && match; ++k)
                match = MatchLine(rule.find[k], lines_[i + k], bound);
            if (!match)
                continue;
            std::string_view replacement[4];
            int replacementWords[4];
            size_t count = 0;
            for (const std::string& line : rule.replace) {
                replacement[count] = Expand(line, bound);
                replacementWords[count] = WordNumber(FirstWord(replacement[count]));
                ++count;
            }
            const auto at = std::ptrdiff_t(i), end = std::ptrdiff_t(i + rule.find.size());
            // lines_ and lineWords_ must change in step, because the same index is used for both.
            // The bound views point into the text or the blocks, not into lines_, so erasing does
            // not harm them.
            lines_.erase(lines_.begin() + at, lines_.begin() + end);
            lines_.insert(lines_.begin() + at, replacement, replacement + count);
            lineWords_.erase(lineWords_.begin() + at, lineWords_.begin() + end);
            lineWords_.insert(lineWords_.begin() + at, replacementWords, replacementWords + count);
            saved += rule.saving;
            replaced = changed = true;
            // A match that includes the new line can start at most longest_ - 1 lines earlier.
            // With a longest rule of 4 lines, a replacement at 10 goes back to 7, and one at 2
            // goes back to 0.
            i = i >= longest_ - 1 ? i - (longest_ - 1) : 0;
            break;
        }
        if (!replaced)
            ++i;
    }
    if (!changed)
        return text;
    result_.clear();
    // Each line gets a newline, including a last line that had none in `text`.
    for (std::string_view line : lines_) {
        result_ += line;
        result_ += '\n';
    }
    return result_;
}

} // namespace script::compiler
