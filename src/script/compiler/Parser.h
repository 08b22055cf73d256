// The parser: declarations at file level and in functions (Declarations.cpp),
// statements (Statements.cpp) and expressions (Expressions.cpp), writing
// assembler text through CodeWriter.h as it goes. The same parse runs in
// both passes; the first only collects symbols and their use.
#pragma once

#include "script/compiler/CodeWriter.h"

namespace script::compiler {

// ---- file level ----

// Parses the whole input of a pass.
void ParseFile(Context& c);

// ---- statements ----

// One statement (a block recursively). `inBlock`: declarations may appear.
void Statement(Context& c, bool inBlock);
// The body of a block whose "{" was read.
void Block(Context& c);
// Local declarations after "new" or "static".
void LocalVariables(Context& c, bool isStatic);
// "const" and "enum" declarations, at file level or in a function.
void ConstantDeclaration(Context& c, bool local);
void EnumDeclaration(Context& c, bool local);
// Defines a constant, global or local to the current block; a global one
// that is `redefinable` ("#define") may change its value (warning 201).
void DefineConstant(Context& c, const std::string& name, cell value, int tag, bool local, bool redefinable);

// ---- expressions ----

// An expression that may assign; leaves an unloaded lvalue, a constant or a
// value in PRI in `v`.
void Expression(Context& c, Value& v);
// A constant expression; false (error 8) when it is not constant. Its code
// is discarded.
bool ConstantExpression(Context& c, cell* value, int* tag = nullptr);
// An expression statement, a test or an argument: a complete expression with
// its code staged and optimised. `discard`: the value is not used.
void FullExpression(Context& c, Value& v, bool discard);
// "(" test ")" that jumps to `label` when the value is false (or, with
// `whenTrue`, true). Returns the constant value of a constant test (then no
// conditional jump is written) or -1.
int Test(Context& c, int label, bool whenTrue);
// Writes the test's code and jump for a value already in the staging buffer.
void TestJump(Context& c, Value& v, int label, bool whenTrue);

// Tag rule for assignments, arguments and returned values: warning 213 when
// `valueTag` may not go where `destinationTag` is expected.
void CheckTag(Context& c, int destinationTag, int valueTag);
// Records that the current function uses `s` (for the removal of unused
// functions and globals between the passes).
void NoteUse(Context& c, Symbol* s);

// Guards recursion: a fatal error instead of an overflowing stack.
struct NestingGuard {
    explicit NestingGuard(Context& c);
    ~NestingGuard();
    Context& context;
};

} // namespace script::compiler
