/*
 * Turns a message number and its variadic values into text, passes it to the report hook and keeps
 * the warning and error counts. Both entry points share one delivery routine, which can leave by
 * throwing CompileStop. A separate helper turns a token value into printable text.
 */
#include "script/compiler/Diagnostics.h"

#include "script/compiler/Context.h"
#include "script/compiler/Messages.h"
#include "script/compiler/Tokens.h"

#include <cstdarg>
#include <cstdio>

namespace script::compiler {

namespace {

void Deliver(Context& c, int number, const char* file, int firstLine, int lastLine, va_list values)
{
    const MessageClass cls = ClassOf(number);
    // Dropped messages are not counted either; a fatal one gets through regardless.
    if (cls != MessageClass::Fatal && (c.pass == 1 || c.layoutPass || c.errorInStatement))
        return;
    if (cls == MessageClass::Warning) {
        ++c.warnings;
    } else {
        ++c.errors;
        // Warnings leave this flag alone, so they cannot hide a later error in the statement.
        c.errorInStatement = true;
    }

    char format[MESSAGE_TEXT_SIZE];
    MessageText(number, format, sizeof format);
    char text[1024];
    std::vsnprintf(text, sizeof text, format, values);
    if (firstLine <= 0 || firstLine >= lastLine)
        firstLine = -1;

    c.hooks.Report(number, ClassWord(cls), text, file, firstLine, lastLine);

    // The count already includes this error, so error MAX_ERRORS + 1 stops compilation.
    if (cls == MessageClass::Fatal || (cls == MessageClass::Error && c.errors > MAX_ERRORS)) {
        c.hooks.Report(0, "", "\nCompilation aborted.", file, -1, lastLine);
        throw CompileStop{ 2 };
    }
}

} // namespace

void Error(Context& c, int number, ...)
{
    va_list values;
    va_start(values, number);
    const char* file = c.fe.fileName.empty() ? c.options.sourceName.c_str() : c.fe.fileName.c_str();
    try {
        Deliver(c, number, file, c.statementLine, c.fe.lineNumber, values);
    } catch (...) {
        va_end(values);
        throw;
    }
    va_end(values);
}

void ErrorAt(Context& c, int number, const char* file, int line, ...)
{
    va_list values;
    va_start(values, line);
    try {
        Deliver(c, number, file, -1, line, values);
    } catch (...) {
        va_end(values);
        throw;
    }
    va_end(values);
}

// The result may point into buffer, which must then outlive it.
const char* TokenName(int token, char buffer[8])
{
    if (token >= FIRST_TOKEN && token < TK_END_OF_INPUT)
        return TOKEN_TEXT[token - FIRST_TOKEN];
    if (token == TK_END_OF_INPUT)
        return "-end of file-";
    if (token == TK_END_OF_LINE)
        return "-end of line-";
    if (token > 32 && token < 127) {
        buffer[0] = char(token);
        buffer[1] = '\0';
    } else {
        // The mask limits output to two hex digits: 7 gives \x07, five bytes with the terminator.
        std::snprintf(buffer, 8, "\\x%02x", unsigned(token) & 0xFF);
    }
    return buffer;
}

} // namespace script::compiler
