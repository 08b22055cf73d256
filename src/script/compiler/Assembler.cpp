// Assembler passes and the image writer.
#include "script/compiler/Assembler.h"

#include "script/runtime/Opcodes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace script {

namespace {

// Selects how a line's operands are laid out. HandlerSize and Emit both switch on it and must
// agree on the number of cells for each value, or label addresses no longer match the written
// code.
enum Handler : uint8_t {
    H_NONE,    // opcode
    H_VALUE,   // opcode, value
    H_TWO,     // opcode, value, value
    H_CALL,    // opcode, code address of a function named by the operand
    H_JUMP,    // opcode, code address of a label
    H_CASE,    // value, code address of a label (no opcode)
    H_DUMP,    // one data cell per value
    H_FILE,    // opcode, size, offset, padded name
    H_SYMBOL,  // opcode, size, address, (class << 8) + type, padded name
    H_SKIP,    // nothing
    H_SETFILE, // nothing
};

// Maps the operand kind of an instruction to its layout. Record covers two layouts, which is why
// the opcode is needed as well.
constexpr Handler HandlerOf(int opcode, OperandKind kind)
{
    switch (kind) {
    case OperandKind::None: return H_NONE;
    case OperandKind::CaseTable: return H_NONE; // the "case" lines that follow hold the table
    case OperandKind::Value: return H_VALUE;
    case OperandKind::TwoValues: return H_TWO;
    case OperandKind::Code: return H_JUMP;
    case OperandKind::Call: return H_CALL;
    case OperandKind::Record: return opcode == OP_SYMBOL ? H_SYMBOL : H_FILE;
    }
    return H_NONE;
}

// The 6 stands for the directives added by hand in BuildTable. Adding one there without raising
// this makes the table write run past the array, which stops compilation because the table is a
// constant.
constexpr int MNEMONIC_COUNT = OPCODE_COUNT + 6;

// A string comparison usable in constant expressions, which std::strcmp is not. Where one name is
// the start of another, the shorter sorts first, since its terminating zero is the lowest byte.
constexpr bool NameLess(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// Generated from the instruction list, plus the directives.
constexpr std::array<AsmMnemonic, MNEMONIC_COUNT> BuildTable()
{
    std::array<AsmMnemonic, MNEMONIC_COUNT> table{};
    int n = 0;
// The third field is the segment: 1 adds to the code, 2 to the data, and 0 produces no bytes.
// Instructions from the list belong to the code.
#define SCRIPT_OPCODE_MNEMONIC(number, id, mnemonic, kind, effect) \
    table[n++] = { mnemonic, number, 1, HandlerOf(number, OperandKind::kind) };
    SCRIPT_OPCODES(SCRIPT_OPCODE_MNEMONIC)
#undef SCRIPT_OPCODE_MNEMONIC
    table[n++] = { "case", 0, 1, H_CASE };
    // The lines with segment 0 are accepted and otherwise ignored: a "code" or "data" line does
    // not switch segments, because each mnemonic carries its own.
    table[n++] = { "code", 0, 0, H_SKIP };
    table[n++] = { "curfile", 0, 0, H_SETFILE };
    table[n++] = { "data", 0, 0, H_SKIP };
    table[n++] = { "dump", 0, 2, H_DUMP };
    table[n++] = { "stksize", 0, 0, H_SKIP };
    // Sorting here lets entries be added above in any order.
    std::sort(table.begin(), table.end(), [](const AsmMnemonic& a, const AsmMnemonic& b) { return NameLess(a.name, b.name); });
    return table;
}

constexpr std::array<AsmMnemonic, MNEMONIC_COUNT> MNEMONICS = BuildTable();

// ---- line scanning ----

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The text before the first ";", without surrounding blanks.
std::string_view StripLine(std::string_view line)
{
    // Cuts at the first semicolon wherever it stands, so no operand or name can contain one.
    if (size_t semicolon = line.find(';'); semicolon != std::string_view::npos)
        line = line.substr(0, semicolon);
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// Takes the next blank-separated word off the front of `rest`. An empty result means the line is
// used up, which callers use as the end test. From " 1f 2" it returns "1f" and leaves " 2".
std::string_view NextWord(std::string_view& rest)
{
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// A hexadecimal number, optionally negative; false when `word` is not one.
bool ParseNumber(std::string_view word, cell* value)
{
    bool negative = false;
    if (!word.empty() && word.front() == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    // Eight digits fill a 32-bit cell, so a longer word is refused, even one with leading zeros. A
    // lone "-" fails here too.
    if (word.empty() || word.size() > 8)
        return false;
    // Shifting and negating are done unsigned, where wrapping is defined. "1f" gives 31, and both
    // "-1" and "ffffffff" give -1.
    ucell v = 0;
    for (char c : word) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = (v << 4) | ucell(digit);
    }
    *value = cell(negative ? 0u - v : v);
    return true;
}

// Tests only the "l." prefix and that something follows; whether the rest is a number is checked
// in Assemble. A bare "l." is no label and is looked up as an instruction.
bool IsLabel(std::string_view line) { return line.size() > 2 && line[0] == 'l' && line[1] == '.'; }

// Bytes of a name with its terminating zero, padded to whole cells.
uint32_t PaddedNameSize(std::string_view name) { return (uint32_t(name.size()) + 1 + 3) & ~3u; }

// The size a handler produces for the operands in `rest`, without writing.
uint32_t HandlerSize(const AsmMnemonic& m, std::string_view rest)
{
    // Sizes are in full four-byte cells even for a compact image, because code addresses count
    // uncompressed bytes. Operands are not validated here; a bad one is reported when Emit reaches
    // it.
    switch (m.handler) {
    case H_NONE: return 4;
    case H_VALUE: case H_CALL: case H_JUMP: case H_CASE: return 8;
    case H_TWO: return 12;
    case H_DUMP: {
        uint32_t size = 0;
        while (!NextWord(rest).empty())
            size += 4;
        return size;
    }
    // The number comes first and the name second, so one word is skipped. The 12 bytes are opcode,
    // size and number; for "main" the padded name adds 8, giving 20.
    case H_FILE: {
        NextWord(rest);
        return 12 + PaddedNameSize(NextWord(rest));
    }
    // Here the name is the first operand. The 16 bytes before it are opcode, size, address and the
    // packed class and type.
    case H_SYMBOL:
        return 16 + PaddedNameSize(NextWord(rest));
    default: return 0;
    }
}

// ---- image writing ----

class ImageWriter {
public:
    ImageWriter(std::vector<uint8_t>& out, bool compact) : out_(out), compact_(compact) {}

    // Copies bytes as they are, in compact images too. The header and name records go through here
    // and keep their fixed size, while code and data go through Cell.
    void Plain(const void* bytes, size_t size)
    {
        const auto* b = static_cast<const uint8_t*>(bytes);
        out_.insert(out_.end(), b, b + size);
    }
    void Cell(cell value)
    {
        if (compact_) {
            // A compact cell has a varying length, with room for up to five bytes; only the bytes
            // the encoder reports are kept.
            uint8_t bytes[5];
            Plain(bytes, size_t(EncodeCompactCell(ucell(value), bytes)));
        } else {
            Plain(&value, 4);
        }
    }
    // A name zero-terminated and zero-padded to whole cells, as cells.
    void PaddedName(std::string_view name)
    {
        // The zero fill supplies both terminator and padding: "abc" fills 4 bytes exactly, while
        // "main" needs 8. Going through Cell lets the name be compacted like other code.
        std::vector<uint8_t> bytes(PaddedNameSize(name), 0);
        std::memcpy(bytes.data(), name.data(), name.size());
        for (size_t i = 0; i < bytes.size(); i += 4) {
            cell value;
            std::memcpy(&value, bytes.data() + i, 4);
            Cell(value);
        }
    }

private:
    std::vector<uint8_t>& out_;
    bool compact_;
};

// Label addresses by label number: a vector for the small numbers a compiler
// hands out, a map for any others.
class LabelTable {
public:
    // Records a label once; false means that number already has an address, and the first one
    // stays.
    bool Add(cell label, ucell address)
    {
        if (label >= 0 && label < DENSE) {
            // Grows just far enough for this label, marking the gaps as -1. If label 5 comes
            // first, the vector gets six entries and 0 to 4 stay undefined.
            if (dense_.size() <= size_t(label))
                dense_.resize(size_t(label) + 1, -1);
            if (dense_[size_t(label)] >= 0)
                return false;
            dense_[size_t(label)] = address;
            return true;
        }
        return sparse_.emplace(label, address).second;
    }
    // The address, or -1.
    int64_t Find(cell label) const
    {
        // Must split the numbers exactly as Add does, or a stored label would not be found.
        // Negative numbers go to the map.
        if (label >= 0 && label < DENSE)
            return size_t(label) < dense_.size() ? dense_[size_t(label)] : -1;
        auto it = sparse_.find(label);
        return it == sparse_.end() ? -1 : int64_t(it->second);
    }

private:
    // Caps the vector at 1048576 entries, so one huge label number cannot make it allocate memory
    // for all the numbers below.
    static constexpr cell DENSE = 1 << 20;
    // 64-bit entries keep -1 apart from every 32-bit address.
    std::vector<int64_t> dense_;
    std::unordered_map<cell, ucell> sparse_;
};

// State shared by the passes. It refers to the caller's symbols and messages, and the function
// map's keys are views into the symbols' names, so those must stay unchanged while it lives.
struct Assembly {
    const AsmSymbols& symbols;
    std::vector<AsmMessage>& messages;
    LabelTable labels;
    std::unordered_map<std::string_view, ucell> functions;
    int errors = 0;

    // Adds a message and raises the count that Assemble tests between its stages. Warnings are
    // pushed straight into messages and so do not stop the work.
    void Error(int number, int line, std::string text, std::string value = {}, std::string found = {})
    {
        messages.push_back({ number, line, false, std::move(text), std::move(value), std::move(found) });
        ++errors;
    }
};

// Reads one number from the line and reports a missing or malformed one. On failure the value
// keeps what the caller put there, so Emit can carry on and report further errors in the same run.
bool Operand(Assembly& a, int line, std::string_view& rest, cell* value)
{
    std::string_view word = NextWord(rest);
    if (ParseNumber(word, value))
        return true;
    const std::string found = word.empty() ? "-end of line-" : std::string(word);
    a.Error(1, line, "invalid operand \"" + std::string(word) + "\"", "-integer value-", found);
    return false;
}

// Resolves a label operand, written as the bare number without the "l." prefix: operand "1a"
// refers to the line "l.1a". Needs the complete table from pass 0, so jumps forward work like
// jumps back.
bool LabelAddress(Assembly& a, int line, std::string_view& rest, cell* address)
{
    cell label;
    if (!Operand(a, line, rest, &label))
        return false;
    const int64_t found = a.labels.Find(label);
    if (found < 0) {
        char name[16];
        std::snprintf(name, sizeof name, "l.%x", unsigned(label));
        a.Error(19, line, std::string("undefined label ") + name, name);
        return false;
    }
    *address = cell(found);
    return true;
}

// Writes the cells of one line, in the same number that HandlerSize counted. Errors do not stop
// it; they make Assemble fail at the end.
void Emit(Assembly& a, ImageWriter& w, const AsmMnemonic& m, int line, std::string_view rest)
{
    // Starting at zero gives a failed operand a defined cell to write.
    cell v1 = 0, v2 = 0, v3 = 0;
    switch (m.handler) {
    case H_NONE:
        w.Cell(m.opcode);
        break;
    case H_VALUE:
        Operand(a, line, rest, &v1);
        w.Cell(m.opcode);
        w.Cell(v1);
        break;
    case H_TWO:
        Operand(a, line, rest, &v1);
        Operand(a, line, rest, &v2);
        w.Cell(m.opcode);
        w.Cell(v1);
        w.Cell(v2);
        break;
    case H_CALL: {
        const std::string_view name = NextWord(rest);
        // Calls are resolved by name through the caller's function addresses, not through labels,
        // so a function can be called before its code appears.
        auto it = a.functions.find(name);
        if (it == a.functions.end())
            a.Error(17, line, "undefined function \"" + std::string(name) + "\"", std::string(name));
        w.Cell(m.opcode);
        w.Cell(it == a.functions.end() ? 0 : cell(it->second));
        break;
    }
    case H_JUMP:
        LabelAddress(a, line, rest, &v1);
        w.Cell(m.opcode);
        w.Cell(v1);
        break;
    case H_CASE:
        Operand(a, line, rest, &v1);
        LabelAddress(a, line, rest, &v2);
        w.Cell(v1);
        w.Cell(v2);
        break;
    case H_DUMP:
        for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
            if (!ParseNumber(word, &v1))
                a.Error(1, line, "invalid operand \"" + std::string(word) + "\"", "-integer value-", std::string(word));
            w.Cell(v1);
        }
        break;
    case H_FILE: {
        Operand(a, line, rest, &v1);
        const std::string_view name = NextWord(rest);
        w.Cell(m.opcode);
        // The size cell counts the bytes after itself: 4 for the number plus the padded name, so
        // "main" gives 4 + 8 = 12.
        w.Cell(cell(4 + PaddedNameSize(name)));
        w.Cell(v1);
        w.PaddedName(name);
        break;
    }
    case H_SYMBOL: {
        const std::string_view name = NextWord(rest);
        Operand(a, line, rest, &v1);
        Operand(a, line, rest, &v2);
        Operand(a, line, rest, &v3);
        w.Cell(m.opcode);
        // Counts the address, the packed cell and the name, leaving out the opcode and this cell:
        // 8 + 8 = 16 for "main".
        w.Cell(cell(8 + PaddedNameSize(name)));
        w.Cell(v1);
        // Packs two operands in one cell: class 1 and type 2 give (1 << 8) + 2 = 258.
        w.Cell(cell((ucell(v2) << 8) + ucell(v3)));
        w.PaddedName(name);
        break;
    }
    default:
        break;
    }
}

// Calls f with the line number, from 1, and each line without its newline. Blank lines are passed
// on and counted, which keeps message numbers right. A last line without a newline is included,
// and a final newline adds no empty line.
template <typename F>
void ForEachLine(std::string_view text, F&& f)
{
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        f(++number, line);
    }
}

void WriteRecord(ImageWriter& w, Assembly& a, cell value, const std::string& name)
{
    // Cleared first, so the bytes behind a short name are zeros and the image does not depend on
    // leftover memory.
    NameRecord record{};
    record.value = value;
    if (name.size() > size_t(IMAGE_NAME_MAX))
        a.messages.push_back({ 220, 0, true, "name \"" + name + "\" is cut to 19 characters", name, {} });
    std::memcpy(record.name, name.data(), std::min(name.size(), size_t(IMAGE_NAME_MAX)));
    w.Plain(&record, sizeof record);
}

} // namespace

// Finds a mnemonic without regard to the case of A to Z, or returns null. The key is lowered but
// the table is not, so table names have to be in lower case to match.
const AsmMnemonic* FindMnemonic(std::string_view name)
{
    // An empty name would make slotOf read before its first letter, and 29 letters are what the
    // buffer below is sized for.
    if (name.empty() || name.size() > 29)
        return nullptr;
    // the table sorted by name is the definition; an open-addressed table of
    // it, at most a quarter full and keyed by the length and three letters,
    // serves the many lookups of an assembly
    constexpr size_t SLOTS = 1024;
    const auto slotOf = [](std::string_view text) {
        const auto byte = [&](size_t i) { return size_t(static_cast<unsigned char>(text[i])); };
        // For "dump": 4 * 151 + 100 * 37 + 112 * 11 + 109 * 3 = 5863, which modulo 1024 is slot
        // 743.
        return (text.size() * 151 + byte(0) * 37 + byte(text.size() - 1) * 11 + byte(text.size() / 2) * 3) % SLOTS;
    };
    // Built once, on the first call, and shared by later ones.
    static const std::array<int16_t, SLOTS> bySlot = [&] {
        static_assert(MNEMONIC_COUNT <= int(SLOTS) / 4);
        std::array<int16_t, SLOTS> table;
        table.fill(-1);
        for (size_t i = 0; i < MNEMONICS.size(); ++i) {
            size_t slot = slotOf(MNEMONICS[i].name);
            // A taken slot moves the entry on to the next free one, wrapping at the end. The
            // lookup below steps the same way and stops at the first empty slot, which must exist
            // because the table is never full.
            while (table[slot] >= 0)
                slot = (slot + 1) % SLOTS;
            table[slot] = int16_t(i);
        }
        return table;
    }();
    char lower[30];
    for (size_t i = 0; i < name.size(); ++i)
        lower[i] = (name[i] >= 'A' && name[i] <= 'Z') ? char(name[i] - 'A' + 'a') : name[i];
    const std::string_view key(lower, name.size());
    for (size_t slot = slotOf(key); bySlot[slot] >= 0; slot = (slot + 1) % SLOTS)
        if (MNEMONICS[size_t(bySlot[slot])].name == key)
            return &MNEMONICS[size_t(bySlot[slot])];
    return nullptr;
}

int MnemonicCount()
{
    return MNEMONIC_COUNT;
}

// Lets a caller count code addresses with the same sizes Assemble uses. Blank lines, labels, data
// and directives succeed with size 0; false means an unknown mnemonic. Operands are not checked.
bool CodeSizeOfLine(std::string_view line, uint32_t* size)
{
    *size = 0;
    std::string_view rest = StripLine(line);
    if (rest.empty() || IsLabel(rest))
        return true;
    const AsmMnemonic* m = FindMnemonic(NextWord(rest));
    if (!m)
        return false;
    if (m->segment == 1)
        *size = HandlerSize(*m, rest);
    return true;
}

// Works in stages, each ending early if errors were counted: sizes and labels, agreement with the
// caller's counts, loader limits, then writing. The caller's image is left untouched until writing
// starts; after a failure in that last stage it holds a partial result, so use it only when this
// returns true.
bool Assemble(std::string_view text, const AsmSymbols& symbols, const AsmOptions& options,
              std::vector<uint8_t>& image, std::vector<AsmMessage>& messages)
{
    Assembly a{ symbols, messages, {}, {}, 0 };
    // If a name occurs twice, emplace keeps the first address.
    for (const AsmFunction& f : symbols.functions)
        a.functions.emplace(f.name, f.address);

    // Pass 0: label addresses, code and data sizes.
    uint32_t codeSize = 0, dataSize = 0;
    ForEachLine(text, [&](int number, std::string_view line) {
        std::string_view rest = StripLine(line);
        if (rest.empty())
            return;
        if (IsLabel(rest)) {
            cell label;
            if (!ParseNumber(rest.substr(2), &label))
                a.Error(1, number, "invalid label \"" + std::string(rest) + "\"", "-integer value-", std::string(rest.substr(2)));
            else if (!a.labels.Add(label, codeSize))
                a.Error(21, number, "label " + std::string(rest) + " defined twice", std::string(rest));
            return;
        }
        const std::string_view word = NextWord(rest);
        const AsmMnemonic* m = FindMnemonic(word);
        if (!m) {
            a.Error(104, number, "invalid assembler instruction \"" + std::string(word) + "\"", std::string(word));
            return;
        }
        if (m->segment == 1)
            codeSize += HandlerSize(*m, rest);
        else if (m->segment == 2)
            dataSize += HandlerSize(*m, rest);
    });
    // Stopping here means the later passes can rely on every mnemonic being known and every label
    // being unique.
    if (a.errors)
        return false;

    // What the caller counted must be what the text holds.
    for (const AsmFunction& f : symbols.functions) {
        // A negative label means there is no label in the text to compare with.
        if (f.label < 0)
            continue;
        const int64_t found = a.labels.Find(f.label);
        // A missing label gives -1, which no address equals, so one test catches both missing and
        // misplaced functions.
        if (found != int64_t(f.address)) {
            const std::string what = "function \"" + f.name + "\" placed at " + std::to_string(f.address) +
                                     " but its code starts at " +
                                     (found < 0 ? std::string("no label") : std::to_string(found));
            a.Error(105, 0, what, what);
        }
    }
    // A negative expectation switches the check off, here and for the data size.
    if (symbols.expectedCodeSize >= 0 && symbols.expectedCodeSize != int64_t(codeSize)) {
        const std::string what = "code size counted as " + std::to_string(symbols.expectedCodeSize) +
                                 " bytes, assembled as " + std::to_string(codeSize);
        a.Error(105, 0, what, what);
    }
    if (symbols.expectedDataSize >= 0 && symbols.expectedDataSize != int64_t(dataSize)) {
        const std::string what = "data size counted as " + std::to_string(symbols.expectedDataSize) +
                                 " bytes, assembled as " + std::to_string(dataSize);
        a.Error(105, 0, what, what);
    }
    if (a.errors)
        return false;

    // Header and tables.
    std::vector<const AsmFunction*> publics;
    // Stays -1 when no function is called "main"; the function need not be public to be recorded.
    cell mainEntry = -1;
    for (const AsmFunction& f : symbols.functions) {
        if (f.isPublic)
            publics.push_back(&f);
        if (f.name == "main")
            mainEntry = cell(f.address);
    }
    // Compares only the part of the name that WriteRecord stores, so the table is in order as
    // written, even where long names are cut. Natives, libraries and tags keep the caller's order.
    std::sort(publics.begin(), publics.end(), [](const AsmFunction* x, const AsmFunction* y) {
        return std::strncmp(x->name.c_str(), y->name.c_str(), IMAGE_NAME_MAX) < 0;
    });
    std::vector<const AsmName*> pubvars;
    for (const AsmName& v : symbols.publicVariables)
        pubvars.push_back(&v);
    std::sort(pubvars.begin(), pubvars.end(), [](const AsmName* x, const AsmName* y) {
        return std::strncmp(x->name.c_str(), y->name.c_str(), IMAGE_NAME_MAX) < 0;
    });
    std::vector<const AsmName*> libraries;
    for (const AsmName& l : symbols.libraries)
        if (l.value > 0)
            libraries.push_back(&l);

    // What the loader would refuse is not written: a table of more records
    // than its 16-bit count holds, or more memory than IMAGE_MEMORY_MAX.
    const std::pair<const char*, size_t> tables[] = { { "public functions", publics.size() },
                                                      { "natives", symbols.natives.size() },
                                                      { "libraries", libraries.size() },
                                                      { "public variables", pubvars.size() },
                                                      { "exported tags", symbols.tags.size() } };
    uint64_t records = 0;
    for (const auto& [what, count] : tables) {
        records += count;
        // Without this test a count of 65536 would be stored as 0 in the header's 16-bit field.
        if (count > UINT16_MAX) {
            const std::string reason =
                std::to_string(count) + " " + what + ", more than the " + std::to_string(UINT16_MAX) + " an image holds";
            a.Error(101, 0, reason, reason);
        }
    }
    // Added up in 64 bits, because a stack of 0x40000000 cells times 4 would wrap to 0 in 32 bits
    // and pass the limit.
    const uint64_t memory = IMAGE_HEADER_SIZE + records * IMAGE_RECORD_SIZE + codeSize + dataSize +
                            4 * uint64_t(options.stackCells);
    if (memory > IMAGE_MEMORY_MAX) {
        const std::string reason = "the program needs " + std::to_string(memory) +
                                   " bytes of memory with its stack and heap of " + std::to_string(options.stackCells) +
                                   " cells, more than the " + std::to_string(IMAGE_MEMORY_MAX) +
                                   " bytes the loader accepts";
        a.Error(101, 0, reason, reason);
    }
    if (a.errors)
        return false;

    ImageHeader h{};
    h.magic = IMAGE_MAGIC;
    h.fileVersion = IMAGE_FILE_VERSION;
    h.machineVersion = IMAGE_MACHINE_VERSION;
    h.flags = uint16_t((options.symbolicRecords ? IMAGE_FLAG_DEBUG : 0) | (options.compact ? IMAGE_FLAG_COMPACT : 0) |
                       (options.char16 ? IMAGE_FLAG_CHAR16 : 0));
    h.recordSize = IMAGE_RECORD_SIZE;
    h.publicCount = uint16_t(publics.size());
    // Each table starts where the one before ends, so with 2 publics and 1 native the libraries
    // begin 3 records after publicsOffset. The write calls below must keep this order of tables.
    h.publicsOffset = IMAGE_HEADER_SIZE;
    h.nativeCount = uint16_t(symbols.natives.size());
    h.nativesOffset = h.publicsOffset + h.publicCount * IMAGE_RECORD_SIZE;
    h.libraryCount = uint16_t(libraries.size());
    h.librariesOffset = h.nativesOffset + h.nativeCount * IMAGE_RECORD_SIZE;
    h.pubvarCount = uint16_t(pubvars.size());
    h.pubvarsOffset = h.librariesOffset + h.libraryCount * IMAGE_RECORD_SIZE;
    h.tagCount = uint16_t(symbols.tags.size());
    h.tagsOffset = h.pubvarsOffset + h.pubvarCount * IMAGE_RECORD_SIZE;
    h.codeOffset = h.tagsOffset + h.tagCount * IMAGE_RECORD_SIZE;
    // This and the heap offset describe the uncompacted layout, also when the cells in the file
    // are compact.
    h.dataOffset = h.codeOffset + codeSize;
    h.heapOffset = h.dataOffset + dataSize;
    h.memorySize = h.heapOffset + 4 * options.stackCells;
    h.mainEntry = mainEntry;
    // Provisional; the real length is known only after the cells are written and is put in at the
    // end.
    h.imageSize = h.heapOffset;

    image.clear();
    image.reserve(h.heapOffset + 64);
    ImageWriter w(image, options.compact);
    w.Plain(&h, sizeof h);
    for (const AsmFunction* f : publics)
        WriteRecord(w, a, cell(f->address), f->name);
    // Natives have no address at this point, so their records carry the value 0.
    for (const std::string& name : symbols.natives)
        WriteRecord(w, a, 0, name);
    for (const AsmName* l : libraries)
        WriteRecord(w, a, l->value, l->name);
    for (const AsmName* v : pubvars)
        WriteRecord(w, a, v->value, v->name);
    for (const AsmName& t : symbols.tags)
        WriteRecord(w, a, t.value, t.name);

    // Pass 1 writes the code and keeps the data lines, which pass 2 writes:
    // all code first, then all data, each in text order.
    struct DataLine {
        int number;
        const AsmMnemonic* mnemonic;
        // A view into the caller's text, not a copy; the line number is kept so that errors in
        // pass 2 still name the right line.
        std::string_view operands;
    };
    std::vector<DataLine> data;
    ForEachLine(text, [&](int number, std::string_view line) {
        std::string_view rest = StripLine(line);
        if (rest.empty() || IsLabel(rest))
            return;
        const AsmMnemonic* m = FindMnemonic(NextWord(rest));
        // Lines of segment 0 fall through both tests and write nothing.
        if (m && m->segment == 1)
            Emit(a, w, *m, number, rest);
        else if (m && m->segment == 2)
            data.push_back({ number, m, rest });
    });
    for (const DataLine& line : data)
        Emit(a, w, *line.mnemonic, line.number, line.operands);
    // Malformed operands, undefined labels and unknown functions come to light only while
    // emitting, so this last check is needed.
    if (a.errors)
        return false;

    const uint32_t size = uint32_t(image.size());
    // Overwrites the provisional size in the header already written. In a compact image the byte
    // count generally differs from heapOffset, since the cells vary in length.
    std::memcpy(image.data() + offsetof(ImageHeader, imageSize), &size, 4);
    return true;
}

} // namespace script
