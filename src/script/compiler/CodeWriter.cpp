#include "script/compiler/CodeWriter.h"

#include "script/compiler/Diagnostics.h"
#include "script/compiler/Optimiser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace script::compiler {

namespace {

// Instructions that change memory, call out or stop: code with any of them
// cannot be moved past a load of a variable.
bool HasSideEffect(const char* m)
{
    switch (m[0]) {
    case 's':
        return std::strncmp(m, "stor", 4) == 0 || std::strncmp(m, "sref", 4) == 0 ||
               std::strncmp(m, "strb", 4) == 0 || std::strncmp(m, "sysreq", 6) == 0 ||
               std::strcmp(m, "sctrl") == 0;
    case 'i':
        return std::strcmp(m, "inc") == 0 || std::strcmp(m, "inc.s") == 0 || std::strcmp(m, "inc.i") == 0;
    case 'd':
        return std::strcmp(m, "dec") == 0 || std::strcmp(m, "dec.s") == 0 || std::strcmp(m, "dec.i") == 0;
    case 'z':
        return std::strcmp(m, "zero") == 0 || std::strcmp(m, "zero.s") == 0;
    case 'c':
        return std::strncmp(m, "call", 4) == 0;
    case 'm':
        return std::strcmp(m, "movs") == 0;
    case 'f':
        return std::strcmp(m, "fill") == 0;
    case 'h':
        return std::strcmp(m, "halt") == 0 || std::strcmp(m, "heap") == 0;
    default:
        return false;
    }
}

// Lower-case hexadecimal without leading zeros.
int Hex(char* out, cell value)
{
    ucell v = ucell(value);
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return n;
}

void WriteInstruction(Context& c, const char* mnemonic, const cell* operands, int count, const char* comment)
{
    if (c.pass != 2 || c.code.silent) {
        // nothing is written: only count
        c.code.codeSize += 4 + 4 * count;
        if (HasSideEffect(mnemonic))
            ++c.code.sideEffects;
        return;
    }
    char line[96];
    int n = 0;
    line[n++] = '\t';
    const size_t length = std::strlen(mnemonic);
    std::memcpy(line + n, mnemonic, length);
    n += int(length);
    for (int i = 0; i < count; ++i) {
        line[n++] = ' ';
        n += Hex(line + n, operands[i]);
    }
    if (comment)
        n += std::snprintf(line + n, sizeof line - size_t(n), "\t; %s", comment);
    line[n++] = '\n';
    WriteLine(c, std::string_view(line, size_t(n)), 4 + 4 * count, HasSideEffect(mnemonic));
}

bool IsLocal(const Symbol* s)
{
    return s->scope == Scope::Local;
}

} // namespace

// ---- lines ----

void WriteLine(Context& c, std::string_view line, cell size, bool sideEffect)
{
    c.code.codeSize += size;
    if (sideEffect)
        ++c.code.sideEffects;
    if (c.pass != 2 || c.code.silent)
        return;
    if (c.staging.depth > 0) {
        c.staging.text.append(line);
        if (c.staging.text.size() > size_t(STAGING_LIMIT))
            Error(c, 102, "staging buffer");
        return;
    }
    Optimise(c, line);
}

void WriteAssembly(Context& c, std::string_view text)
{
    if (text.empty())
        return;
    if (!c.hooks.WriteText(c.assembly, text.data(), text.size()))
        c.writeFailed = true;
    auto& sources = c.assemblyLineSource;
    if (sources.empty() || sources.back().file != c.fe.fileNumber || sources.back().line != c.fe.lineNumber)
        sources.push_back({ c.assemblyLines, c.fe.fileNumber, c.fe.lineNumber });
    c.assemblyLines += uint32_t(std::count(text.begin(), text.end(), '\n'));
}

void Instruction(Context& c, const char* mnemonic)
{
    WriteInstruction(c, mnemonic, nullptr, 0, nullptr);
}

void Instruction(Context& c, const char* mnemonic, cell operand)
{
    WriteInstruction(c, mnemonic, &operand, 1, nullptr);
}

void Instruction(Context& c, const char* mnemonic, cell first, cell second)
{
    const cell operands[2] = { first, second };
    WriteInstruction(c, mnemonic, operands, 2, nullptr);
}

void Instruction(Context& c, const char* mnemonic, const std::string& name)
{
    std::string line = "\t";
    line += mnemonic;
    line += ' ';
    line += name;
    line += '\n';
    WriteLine(c, line, 8, HasSideEffect(mnemonic));
}

void PlaceLabel(Context& c, int label)
{
    char line[24];
    const int n = std::snprintf(line, sizeof line, "l.%x\n", unsigned(label));
    WriteLine(c, std::string_view(line, size_t(n)), 0, false);
}

int NewLabel(Context& c)
{
    return c.code.nextLabel++;
}

// Data lines for `count` cells, from `cells` or, when it is null, zeros.
void WriteCells(Context& c, const cell* cells, size_t count)
{
    if (c.pass == 2 && !c.code.silent) {
        char line[200];
        int n = std::snprintf(line, sizeof line, "DATA\t; %x\n", unsigned(c.code.dataSize * 4));
        WriteLine(c, std::string_view(line, size_t(n)), 0, false);
        for (size_t at = 0; at < count; at += 16) {
            n = std::snprintf(line, sizeof line, "dump");
            for (size_t i = at; i < at + 16 && i < count; ++i) {
                line[n++] = ' ';
                n += Hex(line + n, cells ? cells[i] : 0);
            }
            line[n++] = '\n';
            WriteLine(c, std::string_view(line, size_t(n)), 0, false);
        }
    }
    c.code.dataSize += cell(count);
}

void WriteData(Context& c, const std::vector<cell>& cells)
{
    WriteCells(c, cells.data(), cells.size());
}

void WriteZeroData(Context& c, cell count)
{
    WriteCells(c, nullptr, size_t(count));
}

cell DataAddress(const Context& c, cell position)
{
    return cell((ucell(c.code.dataSize) + ucell(position)) * 4u);
}

void FlushLiterals(Context& c)
{
    if (c.code.literals.empty())
        return;
    WriteData(c, c.code.literals);
    c.code.literals.clear();
}

// ---- staging ----

StageMark StageBegin(Context& c)
{
    ++c.staging.depth;
    return Mark(c);
}

void StageEnd(Context& c)
{
    if (c.staging.depth <= 0)
        return;
    if (--c.staging.depth > 0)
        return;
    if (!c.staging.text.empty()) {
        std::string text;
        text.swap(c.staging.text);
        Optimise(c, text);
    }
}

StageMark Mark(const Context& c)
{
    return { c.staging.text.size(), c.code.codeSize };
}

void CutBack(Context& c, const StageMark& mark)
{
    if (mark.text <= c.staging.text.size())
        c.staging.text.resize(mark.text);
    c.code.codeSize = mark.codeSize;
}

StagedPiece Cut(Context& c, const StageMark& mark)
{
    StagedPiece piece;
    if (mark.text <= c.staging.text.size()) {
        piece.text = c.staging.text.substr(mark.text);
        c.staging.text.resize(mark.text);
    }
    piece.size = c.code.codeSize - mark.codeSize;
    c.code.codeSize = mark.codeSize;
    return piece;
}

void Paste(Context& c, const StagedPiece& piece)
{
    c.code.codeSize += piece.size;
    if (c.pass == 2 && !c.code.silent)
        c.staging.text += piece.text;
}

bool CodeSince(const Context& c, const StageMark& mark)
{
    return c.code.codeSize != mark.codeSize;
}

// ---- primitives ----

void LoadValue(Context& c, Value& v)
{
    switch (v.kind) {
    case Kind::Constant:
        ConstToPri(c, v.constant);
        break;
    case Kind::Variable:
        Instruction(c, IsLocal(v.sym) ? "load.s.pri" : "load.pri", v.sym->address);
        break;
    case Kind::Reference:
        Instruction(c, IsLocal(v.sym) ? "lref.s.pri" : "lref.pri", v.sym->address);
        break;
    case Kind::ArrayCell:
        Instruction(c, "load.i");
        break;
    case Kind::ArrayChar:
        Instruction(c, "lodb.i", c.options.CharBytes());
        break;
    case Kind::Array:
    case Kind::RefArray:
        LoadAddress(c, v);
        break;
    case Kind::Expression:
        break;
    default:
        Instruction(c, "zero.pri");
        break;
    }
    v.kind = Kind::Expression;
    v.addressInPri = false;
}

void LoadValueToAlt(Context& c, const Value& v)
{
    switch (v.kind) {
    case Kind::Constant:
        ConstToAlt(c, v.constant);
        break;
    case Kind::Variable:
        Instruction(c, IsLocal(v.sym) ? "load.s.alt" : "load.alt", v.sym->address);
        break;
    case Kind::Reference:
        Instruction(c, IsLocal(v.sym) ? "lref.s.alt" : "lref.alt", v.sym->address);
        break;
    default:
        break;
    }
}

void LoadAddress(Context& c, const Value& v)
{
    if (v.literal) {
        ConstToPri(c, v.constant);
        return;
    }
    if (v.addressInPri || v.kind == Kind::ArrayCell || v.kind == Kind::ArrayChar || !v.sym)
        return;
    const Symbol* s = v.sym;
    if (s->kind == Kind::Reference || s->kind == Kind::RefArray)
        Instruction(c, IsLocal(s) ? "load.s.pri" : "load.pri", s->address);
    else if (IsLocal(s))
        Instruction(c, "addr.pri", s->address);
    else
        ConstToPri(c, s->address);
}

void LoadArrayAddressToAlt(Context& c, const Value& v)
{
    if (v.literal) {
        ConstToAlt(c, v.constant);
        return;
    }
    if (!v.sym)
        return;
    const Symbol* s = v.sym;
    if (s->kind == Kind::Reference || s->kind == Kind::RefArray)
        Instruction(c, IsLocal(s) ? "load.s.alt" : "load.alt", s->address);
    else if (IsLocal(s))
        Instruction(c, "addr.alt", s->address);
    else
        ConstToAlt(c, s->address);
}

void Store(Context& c, const Value& v)
{
    switch (v.kind) {
    case Kind::Variable:
        Instruction(c, IsLocal(v.sym) ? "stor.s.pri" : "stor.pri", v.sym->address);
        break;
    case Kind::Reference:
        Instruction(c, IsLocal(v.sym) ? "sref.s.pri" : "sref.pri", v.sym->address);
        break;
    case Kind::ArrayCell:
        Instruction(c, "stor.i");
        break;
    case Kind::ArrayChar:
        Instruction(c, "strb.i", c.options.CharBytes());
        break;
    default:
        break;
    }
}

void ConstToPri(Context& c, cell value)
{
    if (value == 0)
        Instruction(c, "zero.pri");
    else
        Instruction(c, "const.pri", value);
}

void ConstToAlt(Context& c, cell value)
{
    if (value == 0)
        Instruction(c, "zero.alt");
    else
        Instruction(c, "const.alt", value);
}

void PushConst(Context& c, cell value)
{
    Instruction(c, "push.c", value);
}

void AdjustStack(Context& c, cell bytes)
{
    if (bytes != 0)
        Instruction(c, "stack", bytes);
}

void AdjustHeap(Context& c, cell bytes)
{
    if (bytes != 0)
        Instruction(c, "heap", bytes);
}

void ValueToHeap(Context& c)
{
    Instruction(c, "heap", 4);
    Instruction(c, "stor.i");
    Instruction(c, "move.pri");
}

void SetStackToFrame(Context& c, int declared)
{
    Instruction(c, "lctrl", 5);
    Instruction(c, "add.c", -4 * declared);
    Instruction(c, "sctrl", 4);
}

void CallSymbol(Context& c, Symbol* function, int args)
{
    const bool writing = c.pass == 2 && !c.code.silent;
    if (function->Is(U_NATIVE)) {
        if (writing && function->nativeSlot < 0) {
            // the first call written gives the native its slot
            bool taken = true;
            while (taken) {
                taken = false;
                c.symbols.ForEachGlobal([&](const Symbol& s) {
                    if (s.Is(U_NATIVE) && s.nativeSlot == c.code.nextNativeSlot)
                        taken = true;
                });
                if (taken)
                    ++c.code.nextNativeSlot;
            }
            function->nativeSlot = c.code.nextNativeSlot++;
        }
        if (writing && function->library >= 0 && size_t(function->library) < c.symbols.Libraries().size())
            ++c.symbols.Libraries()[size_t(function->library)].uses;
        const cell slot = function->nativeSlot < 0 ? 0 : function->nativeSlot;
        const cell operand[1] = { slot };
        WriteInstruction(c, "sysreq.c", operand, 1, c.options.assemblerOnly ? function->name.c_str() : nullptr);
        Instruction(c, "stack", 4 * args + 4);
    } else {
        Instruction(c, "call", function->name);
    }
}

void IncrementLvalue(Context& c, const Value& v, bool increment)
{
    switch (v.kind) {
    case Kind::Variable:
        if (IsLocal(v.sym))
            Instruction(c, increment ? "inc.s" : "dec.s", v.sym->address);
        else
            Instruction(c, increment ? "inc" : "dec", v.sym->address);
        break;
    case Kind::ArrayCell:
        Instruction(c, increment ? "inc.i" : "dec.i");
        break;
    default:
        break;
    }
}

void LineRecord(Context& c, int line)
{
    if (c.options.RuntimeChecks() || c.options.SymbolicRecords())
        Instruction(c, "line", line, c.fe.fileNumber);
}

} // namespace script::compiler
