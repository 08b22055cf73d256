// Reporting numbered messages (texts in Messages.h).
//
//   Error(c, 17, name);          // error 17 with the name as its value
//
// Errors and warnings are dropped in the declaration pass and after the
// first error of a statement; fatal errors always count. A message goes to
// the report hook. A fatal error, or
// the 26th error, ends the compile: Error throws CompileStop, which the
// compile entry catches (it never leaves the compiler).
#pragma once

namespace script::compiler {

struct Context;

struct CompileStop {
    int code;
};

constexpr int MAX_ERRORS = 25;

void Error(Context& c, int number, ...);
// The same for a message about another place than the current line (the
// assembler's messages, which name the source line of an instruction).
void ErrorAt(Context& c, int number, const char* file, int line, ...);

// The text of a token code for messages ("-identifier-", "while", ";").
const char* TokenName(int token, char buffer[8]);

} // namespace script::compiler
