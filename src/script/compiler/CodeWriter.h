// Writing assembler text: instructions, labels and data, the staging buffer
// that holds expression code until it is complete, and the code-writing
// primitives the parser builds everything from.
//
// Every line goes through WriteLine, which counts the code it adds. In the
// declaration pass, and while an unused function is compiled, nothing is
// written; the counters still run. While staging is on (StageBegin ..
// StageEnd, nested requests keep the outermost in charge) lines collect in
// the staging buffer, where the parser may cut code out again (CutBack,
// Cut) and put pieces back in another order (Paste); at the end the staged
// text passes through the optimiser into the assembler text.
//
// The machine's convention: an expression leaves its value in PRI; ALT holds
// a left operand or an address.
#pragma once

#include "script/compiler/Context.h"
#include "script/runtime/Opcodes.h"

#include <string>
#include <string_view>

namespace script::compiler {

// ---- lines ----

// Makes the optimiser ready for a compile (its rules expanded once).
void LoadRules(Context& c);

// An instruction with as many operands as its kind takes (Opcodes.h); its
// text is the mnemonic and the operands in hexadecimal.
void Instruction(Context& c, Opcode op);
void Instruction(Context& c, Opcode op, cell operand);
void Instruction(Context& c, Opcode op, cell first, cell second);
// An instruction whose operand is a function name (OP_CALL).
void Instruction(Context& c, Opcode op, const std::string& name);
// A line as it stands (the caller provides the leading tab of an
// instruction and the newline); `size` is the code it adds.
void WriteLine(Context& c, std::string_view line, cell size, bool sideEffect);
void PlaceLabel(Context& c, int label);
int NewLabel(Context& c);
// The data address of cell `position` of the literal queue, which goes to
// the data section at the current data size (0: the next data cell).
cell DataAddress(const Context& c, cell position);
// Writes the literal queue to the data section and empties it.
void FlushLiterals(Context& c);
// Data cells of a variable: "DATA" and "dump" lines of at most 16 cells.
void WriteData(Context& c, const std::vector<cell>& cells);
void WriteZeroData(Context& c, cell count);
// Text that goes to the assembler text now, whatever the staging state.
void WriteAssembly(Context& c, std::string_view text);

// ---- staging ----

StageMark StageBegin(Context& c);
void StageEnd(Context& c);
StageMark Mark(const Context& c);
// Drops the code written since `mark`.
void CutBack(Context& c, const StageMark& mark);

struct StagedPiece {
    std::string text;
    cell size = 0;
};
// Takes the code written since `mark` out of the staging buffer.
StagedPiece Cut(Context& c, const StageMark& mark);
// Puts a piece back at the end of the staging buffer.
void Paste(Context& c, const StagedPiece& piece);
// Whether code was written since `mark` (in either pass).
bool CodeSince(const Context& c, const StageMark& mark);

// ---- primitives ----

// What an expression or operand is, as the parser sees it.
struct Value {
    Kind kind = Kind::Expression;
    Symbol* sym = nullptr;       // the variable or array it names
    cell constant = 0;           // Constant: the value; literal arrays: the address
    int tag = 0;
    bool boolResult = false;     // the result of a comparison
    int dims = 0;                // arrays: dimensions left to index
    cell length = 0;             // arrays: cells of this dimension (0: unknown)
    cell subLength = 0;          // two-dimensional arrays: cells of a row
    bool addressInPri = false;   // an array whose address is already in PRI
    bool literal = false;        // an array in the data section at `constant`
    bool isConst = false;        // may not be changed

    bool IsArray() const { return kind == Kind::Array || kind == Kind::RefArray; }
    bool IsLvalue() const
    {
        return kind == Kind::Variable || kind == Kind::Reference || kind == Kind::ArrayCell ||
               kind == Kind::ArrayChar;
    }
    static Value Const(cell v, int tag = 0)
    {
        Value value;
        value.kind = Kind::Constant;
        value.constant = v;
        value.tag = tag;
        return value;
    }
};

// PRI = the value (loads variables, array cells and characters, constants).
void LoadValue(Context& c, Value& v);
// ALT = the value of a plain variable or reference (no code in PRI).
void LoadValueToAlt(Context& c, const Value& v);
// PRI = the address of an array, a variable or a reference's target.
void LoadAddress(Context& c, const Value& v);
// ALT = the address of an array (not one whose address is in PRI).
void LoadArrayAddressToAlt(Context& c, const Value& v);
// Stores PRI into the lvalue; array cells and characters take their address
// from ALT.
void Store(Context& c, const Value& v);
void ConstToPri(Context& c, cell value);
void ConstToAlt(Context& c, cell value);
void PushConst(Context& c, cell value);
void AdjustStack(Context& c, cell bytes);
void AdjustHeap(Context& c, cell bytes);
// PRI becomes the address of a new heap cell holding the old PRI.
void ValueToHeap(Context& c);
// STACK = FRAME - 4 x declared cells.
void SetStackToFrame(Context& c, int declared);
// Calls a function or a native with `args` cells already pushed (and their
// byte count pushed after them).
void CallSymbol(Context& c, Symbol* function, int args);
// Increments or decrements an lvalue in place (PRI keeps an address held
// there).
void IncrementLvalue(Context& c, const Value& v, bool increment);
// "line" record of the current line (run-time checks or symbolic records).
void LineRecord(Context& c, int line);

} // namespace script::compiler
