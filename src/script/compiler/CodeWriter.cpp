/*
 * Turns instructions, labels and data into lines of assembler text and keeps the running sizes,
 * code in bytes and data in cells. Sizes are counted in every pass, but text is produced only in
 * pass 2 and when the code is not silent. Such a line waits in the staging buffer while a stage is
 * open, where it can still be cut or moved; otherwise it goes through the optimiser, if enabled,
 * to the hooks. Loads and stores choose their instruction by the kind of value and by whether its
 * symbol is local.
 */
#include "script/compiler/CodeWriter.h"

#include "script/compiler/Diagnostics.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace script::compiler {

namespace {

// Code that changes memory, calls out or stops cannot be dropped or moved
// past a load of a variable.
bool HasSideEffect(Opcode op)
{
    return OPCODE_INFO[op].effect != Effect::None;
}

// Lower-case hexadecimal without leading zeros.
int Hex(char* out, cell value)
{
    // The unsigned copy shifts in zeros, so a negative value ends after eight digits: -4 gives
    // fffffffc.
    ucell v = ucell(value);
    char digits[8];
    int n = 0;
    // Runs at least once, so that zero gives "0". The digits come out lowest first and are
    // reversed below.
    do {
        digits[n++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return n;
}

// The operands an instruction's text carries ("casetbl" has none: its
// entries follow as "case" lines).
constexpr int OperandCount(Opcode op)
{
    switch (OPCODE_INFO[op].kind) {
    case OperandKind::None:
    case OperandKind::CaseTable:
        return 0;
    case OperandKind::TwoValues:
        return 2;
    default:
        return 1;
    }
}

// An instruction counts one cell for the opcode and one for each operand, so 12 bytes with two
// operands. The early return must count exactly as WriteLine does, or the passes would disagree on
// sizes; it only saves the formatting.
void WriteInstruction(Context& c, Opcode op, const cell* operands, int count, const char* comment)
{
    assert(op != OP_NONE && count == OperandCount(op));
    if (c.pass != 2 || c.code.silent) {
        // nothing is written: only count
        c.code.codeSize += 4 + 4 * count;
        if (HasSideEffect(op))
            ++c.code.sideEffects;
        return;
    }
    char line[96];
    int n = 0;
    line[n++] = '\t';
    const char* mnemonic = OPCODE_INFO[op].mnemonic;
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
    WriteLine(c, std::string_view(line, size_t(n)), 4 + 4 * count, HasSideEffect(op));
}

bool IsLocal(const Symbol* s)
{
    return s->scope == Scope::Local;
}

// Whole lines of generated text to the assembler text, through the
// optimiser unless the debug level turns it off.
void Emit(Context& c, std::string_view text)
{
    // The lines were counted when they were written, so the bytes the optimiser saves are taken
    // off afterwards. This happens only with no stage open, so it cannot upset the code size held
    // by a mark inside one.
    if (c.options.Optimise()) {
        cell saved = 0;
        text = c.optimiser.Rewrite(text, saved);
        c.code.codeSize -= saved;
    }
    WriteAssembly(c, text);
}

} // namespace

void LoadRules(Context& c)
{
    switch (c.optimiser.Load()) {
    case PeepholeOptimiser::LoadResult::Ok:
        break;
    case PeepholeOptimiser::LoadResult::OutOfMemory:
        Error(c, 103);
        break;
    case PeepholeOptimiser::LoadResult::RuleSavesNothing:
        Error(c, 105, "a peephole rule that saves nothing");
        break;
    }
}

// ---- lines ----

void WriteLine(Context& c, std::string_view line, cell size, bool sideEffect)
{
    // Counted before the tests below, so that passes without text arrive at a size too.
    c.code.codeSize += size;
    if (sideEffect)
        ++c.code.sideEffects;
    if (c.pass != 2 || c.code.silent)
        return;
    // Held back so that CutBack and Cut can still remove it, and so that the optimiser later sees
    // the whole stage as one text.
    if (c.staging.depth > 0) {
        c.staging.text.append(line);
        if (c.staging.text.size() > size_t(STAGING_LIMIT))
            Error(c, 102, "staging buffer");
        return;
    }
    Emit(c, line);
}

void WriteAssembly(Context& c, std::string_view text)
{
    if (text.empty())
        return;
    // A failed write is only noted here; the line counts go on as usual.
    if (!c.hooks.WriteText(c.assembly, text.data(), text.size()))
        c.writeFailed = true;
    auto& sources = c.assemblyLineSource;
    if (sources.empty() || sources.back().file != c.fe.fileNumber || sources.back().line != c.fe.lineNumber)
        sources.push_back({ c.assemblyLines, c.fe.fileNumber, c.fe.lineNumber });
    // Lines are counted by their newlines, so text must arrive in whole lines.
    c.assemblyLines += uint32_t(std::count(text.begin(), text.end(), '\n'));
}

void Instruction(Context& c, Opcode op)
{
    WriteInstruction(c, op, nullptr, 0, nullptr);
}

void Instruction(Context& c, Opcode op, cell operand)
{
    WriteInstruction(c, op, &operand, 1, nullptr);
}

void Instruction(Context& c, Opcode op, cell first, cell second)
{
    const cell operands[2] = { first, second };
    WriteInstruction(c, op, operands, 2, nullptr);
}

// The operand is the function's name, which the assembler resolves to an address. It still takes
// one cell, hence 8 bytes.
void Instruction(Context& c, Opcode op, const std::string& name)
{
    assert(OPCODE_INFO[op].kind == OperandKind::Call);
    std::string line = "\t";
    line += OPCODE_INFO[op].mnemonic;
    line += ' ';
    line += name;
    line += '\n';
    WriteLine(c, line, 8, HasSideEffect(op));
}

// A label takes no code bytes. Its number is written in hexadecimal: 26 becomes "l.1a".
void PlaceLabel(Context& c, int label)
{
    char line[24];
    const int n = std::snprintf(line, sizeof line, "l.%x\n", unsigned(label));
    WriteLine(c, std::string_view(line, size_t(n)), 0, false);
}

// Only reserves the number, so a jump can name the label before PlaceLabel writes it.
int NewLabel(Context& c)
{
    return c.code.nextLabel++;
}

// Data lines for `count` cells, from `cells` or, when it is null, zeros.
void WriteCells(Context& c, const cell* cells, size_t count)
{
    if (c.pass == 2 && !c.code.silent) {
        char line[200];
        // The comment shows the byte address at which the block starts, so it must be built before
        // dataSize moves on.
        int n = std::snprintf(line, sizeof line, "DATA\t; %x\n", unsigned(c.code.dataSize * 4));
        WriteLine(c, std::string_view(line, size_t(n)), 0, false);
        // Sixteen cells a line need at most 4 + 16 * 9 + 1 = 149 characters, which `line` can
        // hold; a longer row needs a larger buffer. Twenty cells give a row of 16 and one of 4.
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

// The byte address of the cell at `position` in the block that will be written next: with 10 cells
// of data so far, position 3 gives 52. It holds only if no other data is written before that
// block.
cell DataAddress(const Context& c, cell position)
{
    return cell((ucell(c.code.dataSize) + ucell(position)) * 4u);
}

// Clearing the queue keeps the same literals from being written again by the next flush.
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
    // Stages nest by count alone and share one buffer; the mark tells the caller where its own
    // part begins.
    ++c.staging.depth;
    return Mark(c);
}

void StageEnd(Context& c)
{
    if (c.staging.depth <= 0)
        return;
    // An inner stage leaves its text to the outermost one, which may still cut it.
    if (--c.staging.depth > 0)
        return;
    if (!c.staging.text.empty()) {
        std::string text;
        // The swap leaves the buffer empty for the next stage.
        text.swap(c.staging.text);
        Emit(c, text);
    }
}

StageMark Mark(const Context& c)
{
    return { c.staging.text.size(), c.code.codeSize };
}

// Drops everything staged since the mark and takes its bytes off the count. When only sizes are
// counted there is no text to drop, and the code size alone goes back.
void CutBack(Context& c, const StageMark& mark)
{
    // Without this test, resize would pad a text already shorter than the mark with null
    // characters.
    if (mark.text <= c.staging.text.size())
        c.staging.text.resize(mark.text);
    c.code.codeSize = mark.codeSize;
}

// Like CutBack, but keeps the removed code so that Paste can put it elsewhere. With a mark at 40
// bytes and 52 now, the piece has size 12 and the count returns to 40.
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

// The text goes straight into the staging buffer, so this belongs inside an open stage. Side
// effects are not counted again, since they were counted when the piece was first written.
void Paste(Context& c, const StagedPiece& piece)
{
    c.code.codeSize += piece.size;
    if (c.pass == 2 && !c.code.silent)
        c.staging.text += piece.text;
}

bool CodeSince(const Context& c, const StageMark& mark)
{
    // Sizes are compared because the text stays empty when only counting. A label alone has no
    // size and does not show up here.
    return c.code.codeSize != mark.codeSize;
}

// ---- primitives ----

void LoadValue(Context& c, Value& v)
{
    // A local symbol's address is relative to the frame and a global's is a data address, hence
    // the two forms of each load. Array elements expect their address in PRI already.
    switch (v.kind) {
    case Kind::Constant:
        ConstToPri(c, v.constant);
        break;
    case Kind::Variable:
        Instruction(c, IsLocal(v.sym) ? OP_LOAD_S_PRI : OP_LOAD_PRI, v.sym->address);
        break;
    case Kind::Reference:
        Instruction(c, IsLocal(v.sym) ? OP_LREF_S_PRI : OP_LREF_PRI, v.sym->address);
        break;
    case Kind::ArrayCell:
        Instruction(c, OP_LOAD_I);
        break;
    case Kind::ArrayChar:
        Instruction(c, OP_LODB_I, c.options.CharBytes());
        break;
    case Kind::Array:
    case Kind::RefArray:
        LoadAddress(c, v);
        break;
    case Kind::Expression:
        break;
    default:
        Instruction(c, OP_ZERO_PRI);
        break;
    }
    // The value now sits in PRI, so loading it a second time writes nothing.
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
        Instruction(c, IsLocal(v.sym) ? OP_LOAD_S_ALT : OP_LOAD_ALT, v.sym->address);
        break;
    case Kind::Reference:
        Instruction(c, IsLocal(v.sym) ? OP_LREF_S_ALT : OP_LREF_ALT, v.sym->address);
        break;
    // Other kinds write nothing, so the caller has to bring those into ALT itself.
    default:
        break;
    }
}

void LoadAddress(Context& c, const Value& v)
{
    // For a literal, `constant` holds its data address.
    if (v.literal) {
        ConstToPri(c, v.constant);
        return;
    }
    // An element's address has already been computed into PRI, and without a symbol there is
    // nothing to load.
    if (v.addressInPri || v.kind == Kind::ArrayCell || v.kind == Kind::ArrayChar || !v.sym)
        return;
    const Symbol* s = v.sym;
    // A reference's own cell holds the address wanted, so it is loaded like a plain variable.
    // Otherwise a local's address depends on the frame and is computed at run time, while a
    // global's is a constant.
    if (s->kind == Kind::Reference || s->kind == Kind::RefArray)
        Instruction(c, IsLocal(s) ? OP_LOAD_S_PRI : OP_LOAD_PRI, s->address);
    else if (IsLocal(s))
        Instruction(c, OP_ADDR_PRI, s->address);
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
        Instruction(c, IsLocal(s) ? OP_LOAD_S_ALT : OP_LOAD_ALT, s->address);
    else if (IsLocal(s))
        Instruction(c, OP_ADDR_ALT, s->address);
    else
        ConstToAlt(c, s->address);
}

// The value to store is in PRI; for array elements the address must be in ALT. Kinds that cannot
// be stored to write nothing.
void Store(Context& c, const Value& v)
{
    switch (v.kind) {
    case Kind::Variable:
        Instruction(c, IsLocal(v.sym) ? OP_STOR_S_PRI : OP_STOR_PRI, v.sym->address);
        break;
    case Kind::Reference:
        Instruction(c, IsLocal(v.sym) ? OP_SREF_S_PRI : OP_SREF_PRI, v.sym->address);
        break;
    case Kind::ArrayCell:
        Instruction(c, OP_STOR_I);
        break;
    case Kind::ArrayChar:
        Instruction(c, OP_STRB_I, c.options.CharBytes());
        break;
    default:
        break;
    }
}

void ConstToPri(Context& c, cell value)
{
    // The zero form has no operand and takes 4 bytes instead of 8.
    if (value == 0)
        Instruction(c, OP_ZERO_PRI);
    else
        Instruction(c, OP_CONST_PRI, value);
}

void ConstToAlt(Context& c, cell value)
{
    if (value == 0)
        Instruction(c, OP_ZERO_ALT);
    else
        Instruction(c, OP_CONST_ALT, value);
}

void PushConst(Context& c, cell value)
{
    Instruction(c, OP_PUSH_C, value);
}

void AdjustStack(Context& c, cell bytes)
{
    if (bytes != 0)
        Instruction(c, OP_STACK, bytes);
}

void AdjustHeap(Context& c, cell bytes)
{
    if (bytes != 0)
        Instruction(c, OP_HEAP, bytes);
}

void ValueToHeap(Context& c)
{
    Instruction(c, OP_HEAP, 4);
    Instruction(c, OP_STOR_I);
    Instruction(c, OP_MOVE_PRI);
}

void SetStackToFrame(Context& c, int declared)
{
    // Computes the stack position from the frame, not from the current stack as AdjustStack does.
    // `declared` counts cells, so 3 gives an offset of -12. PRI is overwritten on the way.
    Instruction(c, OP_LCTRL, 5);
    Instruction(c, OP_ADD_C, -4 * declared);
    Instruction(c, OP_SCTRL, 4);
}

void CallSymbol(Context& c, Symbol* function, int args)
{
    // Slots and library uses change only when text is written, so counting passes and silent code
    // use up none.
    const bool writing = c.pass == 2 && !c.code.silent;
    if (function->Is(U_NATIVE)) {
        if (writing && function->nativeSlot < 0) {
            // the first call written gives the native its slot
            bool taken = true;
            // The next number may already belong to another native, so the search repeats until a
            // full round finds it free. With 2 and 3 taken and the counter at 2, the native gets 4
            // and the counter ends at 5.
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
        // Each call written counts as a use; a library whose count stays at zero is left out of
        // the image.
        if (writing && function->library >= 0 && size_t(function->library) < c.symbols.Libraries().size())
            ++c.symbols.Libraries()[size_t(function->library)].uses;
        // Zero fills in while no slot is assigned; the instruction has the same size with any
        // slot.
        const cell slot = function->nativeSlot < 0 ? 0 : function->nativeSlot;
        const cell operand[1] = { slot };
        WriteInstruction(c, OP_SYSREQ_C, operand, 1, c.options.assemblerOnly ? function->name.c_str() : nullptr);
        // Removes the arguments and one further cell after a native call: 12 bytes for two
        // arguments. A call to a script function gets no such instruction here.
        Instruction(c, OP_STACK, 4 * args + 4);
    } else {
        Instruction(c, OP_CALL, function->name);
    }
}

void IncrementLvalue(Context& c, const Value& v, bool increment)
{
    switch (v.kind) {
    case Kind::Variable:
        if (IsLocal(v.sym))
            Instruction(c, increment ? OP_INC_S : OP_DEC_S, v.sym->address);
        else
            Instruction(c, increment ? OP_INC : OP_DEC, v.sym->address);
        break;
    case Kind::ArrayCell:
        Instruction(c, increment ? OP_INC_I : OP_DEC_I);
        break;
    // References and characters write nothing here, so the caller must load, change and store
    // those itself.
    default:
        break;
    }
}

void LineRecord(Context& c, int line)
{
    // The record is a real instruction with two operands, so it adds 12 bytes and CodeSince sees
    // it as code.
    if (c.options.RuntimeChecks() || c.options.SymbolicRecords())
        Instruction(c, OP_LINE, line, c.fe.fileNumber);
}

} // namespace script::compiler
