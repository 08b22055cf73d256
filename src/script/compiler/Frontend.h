// The front end: source lines, the preprocessor and the lexer.
//
// StartInput begins a pass at the remembered start of the source (after the
// prefix file, when one is given). Lex returns the next token and leaves its
// value and text in c.fe (value: numbers, characters, the literal-queue
// position of a string; text: identifiers and labels). Reading runs the
// preprocessor: comments are removed, continuation lines joined, directives
// executed, and lines of an untaken "#if" skipped. At the end of the input
// Lex returns TK_END_OF_INPUT for ever.
#pragma once

#include "script/compiler/Tokens.h"

namespace script::compiler {

struct Context;

// Begins reading the input of a pass (resets the front end).
void StartInput(Context& c);
// Closes any include files still open (after an early stop).
void CloseInput(Context& c);

int Lex(Context& c);
// Makes the next Lex return the current token again (one level).
void PushBack(Context& c);
// Lex; consumes and returns true when it is `token`, else pushes it back.
// TK_END_STATEMENT also accepts ";" forced by a directive and, when
// semicolons are optional, a token that starts a new line (not consumed).
bool Match(Context& c, int token);
// Match, or error 1 naming the expected and the found token.
bool Need(Context& c, int token);
// The next token without consuming it.
int Peek(Context& c);
bool InputEnded(const Context& c);

// Between the lexer and the preprocessor: fills c.fe.line with the next
// line of code, executing directives and skipping what "#if" leaves out;
// false when the input has ended.
bool NextCodeLine(Context& c);
// Reads an escape-processed character at c.fe.line[c.fe.pos] (the lexer's
// rule for literals); -1 after an invalid escape (error 27 reported).
int LiteralCharacter(Context& c);

} // namespace script::compiler
