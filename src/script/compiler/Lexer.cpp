// The lexer: tokens from the preprocessed lines.
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/Context.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace script::compiler {

namespace {

// Marks a join in the line buffer. StringLiteral skips it, so a literal can run across joined
// lines without gaining a character; elsewhere Lex passes over it as white space, since its code
// is below that of a space.
constexpr char CONTINUATION = 7;

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// above 127 may have.
bool IsNameStart(char ch)
{
    return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_' || ch == '@';
}

bool IsNameChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '@';
}

// Leaves out "_" and "@", unlike IsNameChar, so Number reads "5@" as 5 followed by "@".
bool IsAlnum(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) != 0;
}

int Set(Frontend& f, int token)
{
    f.token = token;
    f.lastToken = token;
    return token;
}

// std::strlen is not constexpr, and TOKEN_LENGTH is built at compile time.
constexpr size_t Length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// The length of each token's text, by code - FIRST_TOKEN.
constexpr auto TOKEN_LENGTH = [] {
    std::array<uint8_t, TK_END_OF_INPUT - FIRST_TOKEN> lengths{};
    for (size_t i = 0; i < lengths.size(); ++i)
        lengths[i] = uint8_t(Length(TOKEN_TEXT[i]));
    return lengths;
}();

// The keyword or directive spelt by `word` (directives with their "#"), or 0.
int Keyword(const char* word, size_t length)
{
    // keywords are 2 to 8 lower-case letters; directives start with "#"
    if (length < 2 || length > 10 || !((word[0] >= 'a' && word[0] <= 'z') || word[0] == '#'))
        return 0;
    // The word is a slice of the line with no terminator at its end, so the lengths must agree
    // before memcmp; this also keeps the comparison inside the shorter text.
    for (int t = FIRST_KEYWORD; t <= LAST_DIRECTIVE; ++t) {
        const char* text = TOKEN_TEXT[t - FIRST_TOKEN];
        if (TOKEN_LENGTH[size_t(t - FIRST_TOKEN)] == length && text[0] == word[0] &&
            std::memcmp(text, word, length) == 0)
            return t;
    }
    return 0;
}

// The zero-based screen column of a position. A tab moves to the next multiple of the tab size: at
// column 3 with size 8 it adds 8 - 3 and gives 8. With a tab size of 0 a tab counts as one column,
// which avoids dividing by zero.
int Column(const Context& c, int pos)
{
    int column = 0;
    for (int i = 0; i < pos; ++i) {
        if (c.fe.line[i] == '\t' && c.options.tabSize > 0)
            column += c.options.tabSize - column % c.options.tabSize;
        else
            ++column;
    }
    return column;
}

// Appends a string literal's characters to the literal queue; the position
// of its first cell.
cell QueueLiteral(Context& c, const std::vector<cell>& characters, bool packed)
{
    std::vector<cell>& queue = c.code.literals;
    const cell start = cell(queue.size());
    // Unpacked strings take one cell per character and a zero cell as the end mark.
    if (!packed) {
        queue.insert(queue.end(), characters.begin(), characters.end());
        queue.push_back(0);
        return start;
    }
    const int perCell = 32 / c.options.charBits;
    const cell limit = c.options.charBits == 8 ? 0xFF : 0xFFFF;
    // With 8-bit characters the first of four goes to bits 24 to 31, so "abc" becomes 0x61626300.
    // "abcd" fills its cell as 0x61626364 and gets a further zero cell, so a packed string has a
    // terminator too.
    ucell word = 0;
    int filled = 0;
    for (cell ch : characters) {
        if (ch < 0 || ch > limit) {
            // The character is reported and then masked to its low bits, because a wider value
            // would spill into its neighbours in the word.
            Error(c, 43, ch);
            ch &= limit;
        }
        // most significant character first
        word |= ucell(ch) << (c.options.charBits * (perCell - 1 - filled));
        if (++filled == perCell) {
            queue.push_back(cell(word));
            word = 0;
            filled = 0;
        }
    }
    queue.push_back(cell(word)); // the zero-padded rest, or a zero cell
    return start;
}

// A number: binary, hexadecimal, decimal or rational.
constexpr uint64_t CELL_OVERFLOW = uint64_t(1) << 32; // a literal's value that does not fit a cell

// A number literal from `start` to `end` that does not fit 32 bits: an error
// naming it, and the value 0.
void TooLarge(Context& c, const char* start, const char* end)
{
    const std::string literal(start, size_t(std::min<ptrdiff_t>(end - start, 60)));
    c.fe.value = 0;
    Error(c, 1, "a number of at most 32 bits", literal.c_str());
}

// Accumulates in 64 bits and clamps at CELL_OVERFLOW after each digit, so a long literal cannot
// wrap round to a small value. 4294967295 still passes and fills all bits of the cell; 4294967296
// reaches the clamp and is reported.
int Number(Context& c)
{
    Frontend& f = c.fe;
    const char* p = f.line + f.pos;
    const char* start = p;
    uint64_t value = 0; // beyond 32 bits it stops growing: too large
    bool decimal = false;
    // A prefix counts only with a valid digit behind it. "0b2" goes to the decimal branch, stops
    // at "b" and ends below as a token that is not a number.
    if (p[0] == '0' && p[1] == 'b' && (p[2] == '0' || p[2] == '1')) {
        for (p += 2; *p == '0' || *p == '1' || *p == '_'; ++p)
            if (*p != '_')
                value = std::min<uint64_t>((value << 1) | uint64_t(*p - '0'), CELL_OVERFLOW);
    } else if (p[0] == '0' && p[1] == 'x' && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)) || *p == '_'; ++p) {
            if (*p == '_')
                continue;
            const int digit = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
            value = std::min<uint64_t>((value << 4) | uint64_t(digit), CELL_OVERFLOW);
        }
    } else {
        decimal = true;
        for (; std::isdigit(static_cast<unsigned char>(*p)) || *p == '_'; ++p)
            if (*p != '_')
                value = std::min<uint64_t>(value * 10 + uint64_t(*p - '0'), CELL_OVERFLOW);
    }

    // A digit must follow the dot; otherwise the dot stays on the line for the next token.
    if (decimal && p[0] == '.' && std::isdigit(static_cast<unsigned char>(p[1]))) {
        // a rational number: digits "." digits ["e" ["-"] digits]
        std::string integer, fraction, exponent;
        for (const char* q = start; q < p; ++q)
            if (*q != '_')
                integer += *q;
        for (++p; std::isdigit(static_cast<unsigned char>(*p)) || *p == '_'; ++p)
            if (*p != '_')
                fraction += *p;
        // The "e" is taken only when exponent digits follow, so "1.5e" gives the rational 1.5 and
        // then the name "e".
        if (*p == 'e' && (std::isdigit(static_cast<unsigned char>(p[1])) ||
                          (p[1] == '-' && std::isdigit(static_cast<unsigned char>(p[2]))))) {
            ++p;
            if (*p == '-')
                exponent += *p++;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                exponent += *p++;
        }
        f.pos = int(p - f.line);
        // A negative tag means rationals are not enabled. The token is still TK_RATIONAL with
        // value 0, so the caller sees a complete literal after the error.
        if (c.options.rationalTag < 0) {
            Error(c, 70);
            f.value = 0;
        } else if (c.options.rationalDigits == 0) {
            // With no fixed precision the cell holds the bit pattern of a 32-bit float: 1.5 is
            // stored as 0x3FC00000, not as a converted integer.
            const std::string text = integer + "." + fraction + (exponent.empty() ? "" : "e" + exponent);
            const float number = std::strtof(text.c_str(), nullptr);
            uint32_t bits;
            std::memcpy(&bits, &number, 4);
            f.value = cell(bits);
        } else {
            // fixed point: the digits shifted by the precision and the
            // exponent, the rest cut off
            const int digits = c.options.rationalDigits;
            // The clamp keeps the shift below well inside int, however long the exponent is.
            const int exp = exponent.empty() ? 0 : int(std::max(-99L, std::min(99L, std::strtol(exponent.c_str(), nullptr, 10))));
            if (int(fraction.size()) > digits + std::max(0, exp))
                Error(c, 222);
            std::string all = integer + fraction;
            // With a precision of 3, "1.5" has shift 2 and becomes 1500. "1.2345" has shift -1,
            // loses its last digit and becomes 1234, after the report of 222 above.
            int shift = digits + exp - int(fraction.size()); // decimal places to add (or drop)
            // Forty zeros are enough: a nonzero digit followed by that many is far beyond 32 bits
            // and hits the clamp, while zero stays zero.
            if (shift >= 0)
                all.append(size_t(std::min(shift, 40)), '0');
            else
                all.resize(all.size() > size_t(-shift) ? all.size() - size_t(-shift) : 0);
            uint64_t fixed = 0;
            for (char d : all)
                fixed = std::min<uint64_t>(fixed * 10 + uint64_t(d - '0'), CELL_OVERFLOW);
            f.value = cell(ucell(fixed));
            if (fixed == CELL_OVERFLOW)
                TooLarge(c, start, p);
        }
        return Set(f, TK_RATIONAL);
    }

    // a literal directly followed by a letter or digit is not a number; but
    // the prefixes are lower-case only, so "0X1F" is 0 and then "X1F"
    const bool upperPrefix = p - start == 1 && start[0] == '0' && (*p == 'X' || *p == 'B');
    // "12ab" is consumed as a whole and returned as the character code of "1", so the parser meets
    // one unexpected token instead of a number and a stray name.
    if (IsAlnum(*p) && !upperPrefix) {
        // the whole run is one token that is not a number
        while (IsNameChar(*p))
            ++p;
        f.pos = int(p - f.line);
        return Set(f, static_cast<unsigned char>(start[0]));
    }
    f.pos = int(p - f.line);
    f.value = cell(ucell(value));
    if (value == CELL_OVERFLOW)
        TooLarge(c, start, p);
    return Set(f, TK_NUMBER);
}

// Expects the position at the quote or at a "!" directly before it. The "!" inverts the default
// packing, so it asks for an unpacked string when packed is the default.
int StringLiteral(Context& c)
{
    Frontend& f = c.fe;
    bool packed = c.options.packedDefault;
    if (f.line[f.pos] == '!') {
        packed = !packed;
        ++f.pos;
    }
    ++f.pos; // the opening quote
    std::vector<cell> characters;
    for (;;) {
        const char ch = f.line[f.pos];
        if (ch == '\0') {
            // The position stays on the terminator, so the next Lex finds the end of the line.
            // What was read so far is still queued, which gives the token a valid queue position.
            Error(c, 37);
            break;
        }
        if (ch == '"') {
            ++f.pos;
            break;
        }
        if (ch == CONTINUATION) {
            ++f.pos;
            continue;
        }
        // LiteralCharacter moves the position itself. A negative result is an invalid escape that
        // has already been reported, and it adds no character.
        const int value = LiteralCharacter(c);
        if (value >= 0)
            characters.push_back(value);
    }
    f.value = QueueLiteral(c, characters, packed);
    return Set(f, TK_STRING);
}

// Starts at the opening quote and reads at most one character. An empty literal gives 0, as does
// an invalid escape; the token is a TK_NUMBER that only charLiteral tells apart from a written
// number.
int CharacterLiteral(Context& c)
{
    Frontend& f = c.fe;
    ++f.pos;
    int value = 0;
    if (f.line[f.pos] != '\0' && f.line[f.pos] != '\'')
        value = LiteralCharacter(c);
    if (f.line[f.pos] == '\'') {
        ++f.pos;
    } else {
        char found[8];
        const char at = f.line[f.pos];
        Error(c, 1, "'", at ? TokenName(static_cast<unsigned char>(at), found) : "-end of line-");
        // the literal ends at the next quote on the line, if there is one
        if (const char* close = std::strchr(f.line + f.pos, '\''))
            f.pos = int(close - f.line) + 1;
    }
    f.value = value < 0 ? 0 : value;
    f.charLiteral = true;
    return Set(f, TK_NUMBER);
}

} // namespace

// Characters are returned unsigned, so a byte such as 0xE9 gives 233 and cannot be mistaken for
// the -1 of an invalid escape. The position ends after the last character used.
int LiteralCharacter(Context& c)
{
    Frontend& f = c.fe;
    const char ch = f.line[f.pos];
    if (ch != c.options.controlChar) {
        ++f.pos;
        return static_cast<unsigned char>(ch);
    }
    const char e = f.line[++f.pos];
    if (e == c.options.controlChar || e == '"' || e == '\'') {
        ++f.pos;
        return static_cast<unsigned char>(e);
    }
    // Pairs of an escape letter and the code it stands for, hence the step of 2. The octal forms
    // end before the next letter, whereas "\x1B" followed by "f" would read on as a longer
    // hexadecimal number.
    static const char ESCAPES[] = "a\7b\be\33f\fn\nr\rt\tv\v";
    for (int i = 0; ESCAPES[i]; i += 2) {
        if (e == ESCAPES[i]) {
            ++f.pos;
            return static_cast<unsigned char>(ESCAPES[i + 1]);
        }
    }
    if (std::isdigit(static_cast<unsigned char>(e))) {
        // A decimal character code. The clamp keeps the next multiplication by 10 within int, and
        // an optional ";" ends the number so that a digit can follow: after the control character,
        // "65;1" gives 65 and then the character "1".
        int value = 0;
        while (std::isdigit(static_cast<unsigned char>(f.line[f.pos]))) {
            value = std::min(value * 10 + (f.line[f.pos] - '0'), 0x7FFFFF);
            ++f.pos;
        }
        if (f.line[f.pos] == ';')
            ++f.pos;
        return value;
    }
    Error(c, 27);
    // At the end of the line the position must not move past the terminator, or the caller would
    // read beyond the line.
    if (e)
        ++f.pos;
    return -1;
}

// Returns a pushed-back token first; otherwise it finds a line with something on it and classifies
// by the first character. The order of the tests matters: operators come before strings so that
// "!=" is found, and keywords before names so that a reserved word never becomes a symbol.
int Lex(Context& c)
{
    Frontend& f = c.fe;
    // Value and text are still in c.fe from the first reading. Only the error flag, which PushBack
    // restored, has to be cleared again.
    if (f.pushedBack) {
        f.pushedBack = false;
        if (f.clearedError)
            c.errorInStatement = false;
        return f.token;
    }
    f.clearedError = false;
    ++f.tokenCount;
    f.charLiteral = false;
    for (;;) {
        if (!f.haveLine) {
            // A directive ends with its line, so no further line may be fetched while one is being
            // read.
            if (f.inDirective)
                return Set(f, TK_END_OF_LINE);
            if (f.inputEnded || !NextCodeLine(c))
                return Set(f, TK_END_OF_INPUT);
            f.haveLine = true;
            f.lineStart = true;
            // The forced end comes before the first token of the new line. The line is kept, and
            // the next call reads it from its start.
            if (f.forceEnd) {
                f.forceEnd = false;
                return Set(f, TK_FORCED_END);
            }
        }
        while (f.line[f.pos] != '\0' && static_cast<unsigned char>(f.line[f.pos]) <= ' ')
            ++f.pos;
        if (f.line[f.pos] != '\0')
            break;
        if (f.inDirective)
            return Set(f, TK_END_OF_LINE);
        f.haveLine = false;
    }

    f.tokenLine = f.lineNumber;
    // Match uses this to let a line break end a statement; tokens inside a directive never count
    // as first on a line.
    f.tokenFirstOnLine = f.lineStart && !f.inDirective;
    if (f.tokenFirstOnLine)
        f.tokenColumn = Column(c, f.pos);
    f.lineStart = false;
    const char* p = f.line + f.pos;

    // operators, longer ones first
    if (std::strchr("*/%+-<>&^|=!.", *p)) {
        // The first match wins, so an operator listed after its own prefix would never be found. A
        // single character that matches nothing here falls through to the tests below.
        for (int t = TK_MULT_ASSIGN; t <= LAST_OPERATOR; ++t) {
            const char* text = TOKEN_TEXT[t - FIRST_TOKEN];
            const size_t length = TOKEN_LENGTH[size_t(t - FIRST_TOKEN)];
            if (text[0] == p[0] && std::strncmp(p, text, length) == 0) {
                f.pos += int(length);
                return Set(f, t);
            }
        }
    }

    // keywords and directives: whole words
    if (std::isalpha(static_cast<unsigned char>(*p)) || *p == '#') {
        size_t length = 1;
        while (IsNameChar(p[length]))
            ++length;
        if (const int keyword = Keyword(p, length)) {
            f.pos += int(length);
            // A keyword or ";" ends the error state of a statement. The old flag is kept in
            // clearedError so that PushBack can put it back; directives leave it alone.
            if (keyword <= LAST_KEYWORD) {
                f.clearedError = c.errorInStatement;
                c.errorInStatement = false;
            }
            return Set(f, keyword);
        }
    }

    if (std::isdigit(static_cast<unsigned char>(*p)))
        return Number(c);

    if (IsNameStart(*p)) {
        size_t length = 1;
        while (IsNameChar(p[length]))
            ++length;
        f.pos += int(length);
        if (length == 1 && (*p == '@' || *p == '_')) {
            // a lone "@" or "_"; "_:" is the untagged tag
            if (*p == '_' && f.labelsAllowed && f.line[f.pos] == ':' && f.line[f.pos + 1] != ':') {
                ++f.pos;
                std::strcpy(f.text, "_");
                return Set(f, TK_LABEL);
            }
            return Set(f, static_cast<unsigned char>(*p));
        }
        // The position is already past the whole name, so the cut-off part is not read as another
        // token. Names that differ only beyond the limit become the same symbol.
        if (length > size_t(SYMBOL_NAME_MAX)) {
            const std::string full(p, length);
            Error(c, 200, full.c_str());
            length = size_t(SYMBOL_NAME_MAX);
        }
        std::memcpy(f.text, p, length);
        f.text[length] = '\0';
        // A single ":" directly after the name makes it a label and is consumed. With "::" the
        // name stays a symbol and the operator is left for the next call.
        if (f.labelsAllowed && f.line[f.pos] == ':' && f.line[f.pos + 1] != ':' && std::strcmp(f.text, "@") != 0) {
            ++f.pos;
            return Set(f, TK_LABEL);
        }
        return Set(f, TK_SYMBOL);
    }

    if (*p == '"' || (*p == '!' && p[1] == '"'))
        return StringLiteral(c);
    if (*p == '\'')
        return CharacterLiteral(c);
    ++f.pos;
    if (*p == ';') {
        f.clearedError = c.errorInStatement;
        c.errorInStatement = false;
        return Set(f, TK_END_STATEMENT);
    }
    // Any other character is its own token code, unsigned so that it cannot be negative.
    return Set(f, static_cast<unsigned char>(*p));
}

// Sets a flag and keeps the token where it is, so a second call before the next Lex changes
// nothing and cannot go back two tokens.
void PushBack(Context& c)
{
    c.fe.pushedBack = true;
    // a token that is read again has not ended the statement yet
    if (c.fe.clearedError)
        c.errorInStatement = true;
}

// Overwrites the value and text of the current token with those of the next one, so a caller that
// still needs them must save them first.
int Peek(Context& c)
{
    const int token = Lex(c);
    PushBack(c);
    return token;
}

bool Match(Context& c, int token)
{
    const int found = Lex(c);
    if (found == token)
        return true;
    if (token == TK_END_STATEMENT) {
        if (found == TK_FORCED_END)
            return true;
        // The token that shows the statement is over belongs to the next one, so it goes back. The
        // end of the input counts as a line break here.
        if (!c.options.needSemicolons && (c.fe.tokenFirstOnLine || found == TK_END_OF_INPUT)) {
            PushBack(c);
            return true;
        }
    }
    PushBack(c);
    return false;
}

// After a failed Match the found token is pushed back but still in c.fe.token, where the message
// takes it from.
bool Need(Context& c, int token)
{
    if (Match(c, token))
        return true;
    char expected[8], found[8];
    Error(c, 1, TokenName(token, expected), TokenName(c.fe.token, found));
    return false;
}

// Stays false while a line is held, so the last line is read to its end after the source has run
// out.
bool InputEnded(const Context& c)
{
    return c.fe.inputEnded && !c.fe.haveLine;
}

} // namespace script::compiler
