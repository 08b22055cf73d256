// The preprocessor: logical lines (continuations joined), comments, the "#"
// directives, conditional compilation and the include stack.
#include "script/compiler/Assembler.h"
#include "script/compiler/CodeWriter.h"
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/Parser.h"
#include "script/runtime/Opcodes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace script::compiler {

namespace {

// NextCodeLine drives everything here: it has a logical line read into c.fe.line, blanks its
// comments, and either hands a "#" line to Directive or returns with c.fe.pos at the first code
// character. Directives are read with the same lexer and the same line buffer as ordinary code, so
// Directive saves the token state of the statement it interrupts and puts it back. Include files
// sit on a stack in c.fe that Include pushes and the line reader pops when a file runs out.
// StartInput must come first, as it resets that state; CloseInput closes the includes still open.
constexpr char CONTINUATION = 7;
constexpr cell MAX_STACK_CELLS = 1 << 24;
constexpr int MAX_MNEMONIC = 40;

// Tells the assembler text which file the following code comes from. The "curfile" line is written
// in each pass with size 0; the "file" record only in pass 2 and when symbolic records are asked
// for.
void WriteFileRecords(Context& c)
{
    if (c.options.SymbolicRecords() && c.pass == 2) {
        // the name without blanks and short enough for one assembler line
        std::string name = c.fe.fileName.substr(0, 200);
        for (char& ch : name)
            if (ch == ' ' || ch == '\t' || ch == ';')
                ch = '_';
        char line[256];
        // n is used as the length of the text, so the line must fit: 200 name characters, 8 hex
        // digits and 8 others make 216, below the 256 of the buffer.
        const int n = std::snprintf(line, sizeof line, "\tfile %x %s\n", unsigned(c.code.codeSize), name.c_str());
        // The name's share of the size leaves room for at least one byte more, rounded up to a
        // multiple of 4: a name of 5 characters gives (5 + 4) & ~3 = 8, so 20 in all.
        WriteLine(c, std::string_view(line, size_t(n)), cell(12 + ((name.size() + 4) & ~size_t(3))), false);
    }
    char line[32];
    const int n = std::snprintf(line, sizeof line, "curfile %x\n", unsigned(c.fe.fileNumber));
    WriteLine(c, std::string_view(line, size_t(n)), 0, false);
}

// Suspends the current file and makes `file` the one that is read. It takes over the handle:
// PopInclude or CloseInput closes it later. The library and the conditional level are not reset,
// so the include starts with those of its includer.
void PushInclude(Context& c, HookFile file, const std::string& name)
{
    Frontend& f = c.fe;
    if ((f.includes.size() + 1) * INCLUDE_STATE_CELLS > size_t(INCLUDE_CELLS)) {
        // The handle is not on the stack yet, so nothing else would close it.
        c.hooks.CloseSource(file);
        Error(c, 102, "parser stack");
    }
    // The position goes with the state: a file that includes itself shares
    // its handle with the include (the memory file store opens one file per
    // name), and must go on where it was.
    f.includes.push_back({ f.file, c.hooks.GetPosition(f.file), f.fileName, f.library, f.ifLevel, f.commentOpen,
                           f.fileNumber, f.lineNumber });
    f.file = file;
    f.fileName = name;
    // ReadLogicalLine counts up before a line is used, so the first line of the include is number
    // 1.
    f.lineNumber = 0;
    f.commentOpen = false;
    f.fileEnded = false;
    // Each opening takes a new number and none is given back, so a file included twice has two
    // entries in c.fileNames. The source is 0 and the first include 1.
    f.fileNumber = f.fileCount++;
    if (c.fileNames.size() <= size_t(f.fileNumber))
        c.fileNames.resize(size_t(f.fileNumber) + 1);
    c.fileNames[size_t(f.fileNumber)] = name;
    f.haveLine = false;
    WriteFileRecords(c);
}

// Ends the current include and resumes its includer. Unclosed "#if"s and comments are reported
// before the name and line number are restored, while c.fe still describes the include.
void PopInclude(Context& c)
{
    Frontend& f = c.fe;
    c.hooks.CloseSource(f.file);
    // This must be a copy: pop_back destroys the element, and its fields are needed below.
    const IncludeState state = f.includes.back();
    f.includes.pop_back();
    // an include leaves the conditional levels and comments as it found them
    if (f.ifLevel != state.ifLevel) {
        Error(c, 1, "#endif", "-end of file-");
        f.ifLevel = state.ifLevel;
        // The vector keeps one entry per open level. It usually shrinks here; if the include
        // closed a level of its includer, it grows again with a cleared "#else" mark.
        f.elseSeen.resize(size_t(f.ifLevel));
        // Skipping that began at a level which is now gone could meet no "#endif" of its own. With
        // skipLevel 3 and ifLevel back at 2, the rest of the includer would be skipped.
        if (f.skipLevel > f.ifLevel)
            f.skipLevel = 0;
    }
    if (f.commentOpen)
        Error(c, 1, "*/", "-end of file-");
    f.file = state.file;
    c.hooks.SetPosition(f.file, state.position);
    f.fileName = state.name;
    f.library = state.library;
    // A comment can be open already on the line of the "#include", since comments are stripped
    // before the directive runs; it goes on after the include.
    f.commentOpen = state.commentOpen;
    f.fileNumber = state.fileNumber;
    f.lineNumber = state.line;
    // An "#endinput" in the include ends that file alone, not the one that included it.
    f.fileEnded = false;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "curfile %x\n", unsigned(f.fileNumber));
    WriteLine(c, std::string_view(line, size_t(n)), 0, false);
}

bool IsLineEnd(char ch)
{
    return ch == '\n' || ch == '\r';
}

// After a read of `piece` into a room that it filled: the rest of the
// physical line is read and dropped, and when it held more than the line's
// end the line is an error. A line is never split into two.
void DropLongLine(Context& c, const char* piece, size_t room)
{
    Frontend& f = c.fe;
    const size_t length = std::strlen(piece);
    // Nothing is left to drop when the piece did not fill its room, when the newline still fitted,
    // or when the file ends right there. With a room of 10, a piece of 9 characters counts as
    // full.
    if (length + 1 < room || (length > 0 && piece[length - 1] == '\n') || c.hooks.AtEnd(f.file))
        return;
    char rest[LINE_SIZE];
    bool more = true, text = false;
    while (more && c.hooks.ReadLine(f.file, rest, sizeof rest)) {
        const size_t n = std::strlen(rest);
        // An empty piece, such as one that starts with a zero byte, does not prove that the line
        // has ended, so reading goes on.
        more = n == 0 || rest[n - 1] != '\n';
        text = text || std::strspn(rest, "\r\n") < n; // more than the line's end
    }
    if (text) // at the line itself, not the statement it is part of
        ErrorAt(c, 73, f.fileName.empty() ? c.options.sourceName.c_str() : f.fileName.c_str(), f.lineNumber,
                LINE_SIZE - 1);
}

// The next logical line of the input into c.fe.line; false when the input
// has ended.
bool ReadLogicalLine(Context& c)
{
    Frontend& f = c.fe;
    for (;;) {
        // The flag stays set, so later calls return at once and do not report an unclosed "#if" or
        // comment again.
        if (f.inputEnded)
            return false;
        // A file ended by "#endinput" takes the same way out as one with no lines left.
        if (!f.fileEnded && c.hooks.ReadLine(f.file, f.line, LINE_SIZE)) {
            ++f.lineNumber;
            DropLongLine(c, f.line, LINE_SIZE);
            size_t length = std::strlen(f.line);
            for (;;) {
                while (length > 0 && IsLineEnd(f.line[length - 1]))
                    --length;
                f.line[length] = '\0';
                // Blanks after a backslash do not stop it from continuing the line. Without a
                // backslash they stay in the line, since only `end` moves.
                size_t end = length;
                while (end > 0 && (f.line[end - 1] == ' ' || f.line[end - 1] == '\t'))
                    --end;
                if (end == 0 || f.line[end - 1] != '\\')
                    break;
                // a continuation: the next line goes on here, without its indent
                f.line[end - 1] = CONTINUATION;
                // The marker stays where the backslash was, so that StripComments can tell a
                // joined line from a single one.
                f.line[end] = '\0';
                length = end;
                // The next piece needs room for one character and the closing zero at least.
                if (length + 1 >= size_t(LINE_SIZE)) {
                    Error(c, 73, LINE_SIZE - 1); // no room left for the line it continues on
                    break;
                }
                char* rest = f.line + length;
                if (!c.hooks.ReadLine(f.file, rest, LINE_SIZE - length)) {
                    Error(c, 49);
                    break;
                }
                // Each physical line counts, so after a join lineNumber is that of the last line
                // joined.
                ++f.lineNumber;
                DropLongLine(c, rest, LINE_SIZE - length);
                size_t skip = 0;
                while (rest[skip] == ' ' || rest[skip] == '\t')
                    ++skip;
                // The + 1 moves the closing zero along with the text.
                std::memmove(rest, rest + skip, std::strlen(rest + skip) + 1);
                length = std::strlen(f.line);
            }
            f.pos = 0;
            return true;
        }
        // Only the end of the outermost file ends the input. After an include, the loop goes on
        // reading in its includer.
        if (f.includes.empty()) {
            if (f.ifLevel > 0)
                Error(c, 1, "#endif", "-end of file-");
            else if (f.commentOpen)
                Error(c, 1, "*/", "-end of file-");
            f.inputEnded = true;
            return false;
        }
        PopInclude(c);
    }
}

// Blanks comments out of the line; a "//" comment ends it.
void StripComments(Context& c)
{
    // Works in place and writes blanks over comments, so the columns of the code after them do not
    // shift. An open comment carries over to the next line through c.fe.commentOpen; an open quote
    // does not, as `quote` is local.
    Frontend& f = c.fe;
    char* line = f.line;
    char quote = 0;
    for (size_t i = 0; line[i]; ++i) {
        const char ch = line[i];
        const char next = line[i + 1];
        if (f.commentOpen) {
            if (ch == '*' && next == '/') {
                line[i] = line[i + 1] = ' ';
                f.commentOpen = false;
                ++i;
            } else {
                if (ch == '/' && next == '*') {
                    const int statementLine = c.statementLine;
                    // Error 216 belongs to this line, not to the statement being read, so the
                    // statement line is swapped for the one call.
                    c.statementLine = f.lineNumber;
                    Error(c, 216);
                    c.statementLine = statementLine;
                    line[i + 1] = ' ';
                }
                line[i] = ' ';
            }
        } else if (quote) {
            // the lexer's rule: the control character escapes what follows
            if (ch == c.options.controlChar && next)
                ++i;
            else if (ch == quote)
                quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '/' && next == '*') {
            line[i] = line[i + 1] = ' ';
            f.commentOpen = true;
            ++i;
        } else if (ch == '/' && next == '/') {
            // A "//" may not stand on a joined line, whether the join is after it (strchr) or
            // before it (memchr over the first i characters). A join inside an earlier block
            // comment does not count, because its marker is blanked by now.
            if (std::strchr(line + i, CONTINUATION) || std::memchr(line, CONTINUATION, i))
                Error(c, 49);
            line[i] = '\0';
            return;
        }
    }
}

// Anything but blanks left on a directive's line is error 38.
void CheckEndOfLine(Context& c)
{
    if (Lex(c) != TK_END_OF_LINE)
        Error(c, 38);
}

// A name in "..." or <...> at the read position of the line; false (error
// 37) without its closing character.
bool QuotedName(Context& c, std::string& name, bool* angle)
{
    // Reads the raw characters of the line, not tokens, so a backslash or blank in a name is taken
    // as it stands. On success the read position is just past the closing character. `angle` may
    // be null when the caller accepts both forms alike.
    Frontend& f = c.fe;
    while (f.line[f.pos] == ' ' || f.line[f.pos] == '\t')
        ++f.pos;
    const char open = f.line[f.pos];
    if (open != '"' && open != '<') {
        Error(c, 37);
        return false;
    }
    const char close = open == '<' ? '>' : '"';
    if (angle)
        *angle = open == '<';
    const char* start = f.line + f.pos + 1;
    const char* end = std::strchr(start, close);
    if (!end) {
        Error(c, 37);
        f.pos += int(std::strlen(f.line + f.pos));
        return false;
    }
    name.assign(start, size_t(end - start));
    f.pos = int(end - f.line) + 1;
    return true;
}

// include -> "#include" ("<" name ">" | '"' name '"')
void Include(Context& c)
{
    std::string name;
    bool angle = false;
    if (!QuotedName(c, name, &angle))
        return;
    // The line is checked before the file is pushed, while c.fe still holds the name and line
    // number of the includer.
    CheckEndOfLine(c);
    // Only the <...> form is looked up under the include path; a "..." name goes to the hooks as
    // written.
    if (angle)
        name = c.options.includePath + name;
    // The first name that opens wins, so "defs.inc" is taken before "defs.psc". The name that
    // worked, suffix included, becomes the file name in messages.
    for (const char* suffix : { "", ".inc", ".psc" }) {
        const std::string tried = name + suffix;
        if (HookFile file = c.hooks.OpenSource(tried.c_str())) {
            PushInclude(c, file, tried);
            return;
        }
    }
    Error(c, 100, name.c_str());
}

bool IsMnemonicChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.';
}

// emit -> "#emit" mnemonic {operand}; an operand is a number or the name of
// a variable, function or label
void Emit(Context& c)
{
    // Builds the whole assembler line in `line` and writes it only once the mnemonic, each operand
    // and their number have been accepted, so a refused directive leaves no partial instruction.
    Frontend& f = c.fe;
    while (f.line[f.pos] == ' ' || f.line[f.pos] == '\t')
        ++f.pos;
    std::string mnemonic;
    // Mnemonics are matched in lower case, so "#emit LOAD.pri" and "#emit load.pri" ask for the
    // same one.
    while (IsMnemonicChar(f.line[f.pos]) && mnemonic.size() < size_t(MAX_MNEMONIC))
        mnemonic += char(std::tolower(static_cast<unsigned char>(f.line[f.pos++])));
    const AsmMnemonic* m = FindMnemonic(mnemonic);
    // CaseTable stands in when there is no usable opcode. It is among the refused kinds below, and
    // it keeps OPCODE_INFO from being indexed through a null pointer.
    const OperandKind kind = m && m->opcode ? OPCODE_INFO[m->opcode].kind : OperandKind::CaseTable;
    if (!m || m->segment != 1 || m->opcode == 0 || kind == OperandKind::CaseTable || kind == OperandKind::Record) {
        Error(c, 104, mnemonic.c_str());
        return;
    }
    const int wanted = kind == OperandKind::None ? 0 : kind == OperandKind::TwoValues ? 2 : 1;
    std::string line = "\t" + mnemonic;
    int operands = 0;
    char text[16];
    for (;;) {
        int token = Lex(c);
        if (token == TK_END_OF_LINE)
            break;
        bool negative = false;
        // A minus is accepted before a number only; before a name it ends in error 1.
        if (token == '-') {
            negative = true;
            token = Lex(c);
        }
        if (token == TK_NUMBER) {
            // Negating as unsigned is defined for the lowest cell value too; -1 is written as
            // ffffffff.
            std::snprintf(text, sizeof text, " %x", unsigned(negative ? 0u - ucell(f.value) : ucell(f.value)));
            line += text;
        } else if (token == TK_SYMBOL && !negative) {
            // A label must already be placed and a function already defined in this pass, natives
            // excluded, before its address can be used. Constants are refused by name; variables
            // pass.
            Symbol* s = c.symbols.Find(f.text, f.fileNumber);
            if (s && s->kind == Kind::Label)
                s = s->Is(U_DEFINED) ? s : nullptr;
            else if (s && s->kind == Kind::Function)
                s = s->definedPass == c.pass && !s->Is(U_NATIVE) ? s : nullptr;
            else if (s && s->kind == Kind::Constant)
                s = nullptr;
            if (!s) {
                Error(c, 17, f.text);
                return;
            }
            // The instruction may read or write the variable, so both are marked. Otherwise
            // EndLocals would report a local used only here as unused.
            if (s->scope != Scope::Global || c.pass == 1)
                s->usage |= U_READ | U_WRITTEN;
            NoteUse(c, s);
            if (kind == OperandKind::Call) {
                line += ' ';
                line += s->name;
            } else {
                std::snprintf(text, sizeof text, " %x", unsigned(s->address));
                line += text;
            }
        } else {
            char found[8];
            Error(c, 1, "-identifier-", TokenName(token, found));
            return;
        }
        ++operands;
    }
    if (operands != wanted) {
        Error(c, 1, "-integer value-", operands < wanted ? "-end of line-" : "-integer value-");
        return;
    }
    // The size passed below is one cell for the opcode and one for each operand: two operands make
    // 12 bytes.
    line += '\n';
    // code written by hand may change anything: count it as a side effect
    WriteLine(c, line, 4 + 4 * operands, true);
}

// Options set here hold from this line on, and returning from an include does not undo them. The
// library is the exception, as PopInclude restores it.
void Pragma(Context& c)
{
    Frontend& f = c.fe;
    if (Lex(c) != TK_SYMBOL) {
        Error(c, 207);
        return;
    }
    const std::string name = f.text;
    cell value = 0;
    if (name == "ctrlchar") {
        // The value must be written as a character literal; a plain number gives error 27.
        if (Lex(c) != TK_NUMBER || !f.charLiteral)
            Error(c, 27);
        else
            c.options.controlChar = char(f.value);
    } else if (name == "dynamic") {
        if (ConstantExpression(c, &value)) {
            if (value < 65 || value > MAX_STACK_CELLS)
                Error(c, 11, value, 65, MAX_STACK_CELLS);
            else
                c.options.stackCells = value;
        }
    } else if (name == "library") {
        while (f.line[f.pos] == ' ' || f.line[f.pos] == '\t')
            ++f.pos;
        if (f.line[f.pos] == '\0') {
            f.library = -1;
        } else {
            std::string library;
            if (!QuotedName(c, library, nullptr))
                return;
            if (library.size() > size_t(IMAGE_NAME_MAX)) {
                Error(c, 220, library.c_str());
                library.resize(size_t(IMAGE_NAME_MAX));
            }
            f.library = c.symbols.AddLibrary(library);
        }
    } else if (name == "pack") {
        if (ConstantExpression(c, &value))
            c.options.packedDefault = value != 0;
    } else if (name == "rational") {
        int tag = 0;
        int digits = 0;
        if (Lex(c) != TK_SYMBOL) {
            Error(c, 20, f.text);
            return;
        }
        tag = c.symbols.AddTag(f.text);
        if (Match(c, '(')) {
            if (Lex(c) != TK_NUMBER || f.value < 1 || f.value > 9)
                Error(c, 68);
            else
                digits = f.value;
            Need(c, ')');
        }
        if (c.options.rationalTag >= 0 && (c.options.rationalTag != tag || c.options.rationalDigits != digits)) {
            Error(c, 69);
        } else {
            c.options.rationalTag = tag;
            c.options.rationalDigits = digits;
        }
    } else if (name == "semicolon") {
        if (ConstantExpression(c, &value))
            c.options.needSemicolons = value != 0;
    } else if (name == "tabsize") {
        if (ConstantExpression(c, &value)) {
            // Zero is allowed: it switches the indentation checks of the statement parser off.
            if (value < 0 || value > 64)
                Error(c, 11, value, 0, 64);
            else
                c.options.tabSize = value;
        }
    } else {
        Error(c, 207);
        return;
    }
    CheckEndOfLine(c);
}

// Runs one "#" line, possibly in the middle of a statement. skipLevel is 0 while code is compiled,
// and otherwise the conditional level whose false branch started the skipping.
void Directive(Context& c)
{
    Frontend& f = c.fe;
    // the token around which the line was read belongs to the statement
    const int token = f.token;
    const cell value = f.value;
    char text[SYMBOL_NAME_MAX + 1];
    std::memcpy(text, f.text, sizeof text);
    const int lastToken = f.lastToken;
    const bool firstOnLine = f.tokenFirstOnLine;
    const int tokenLine = f.tokenLine, tokenColumn = f.tokenColumn;
    const bool charLiteral = f.charLiteral;
    // a directive is a statement of its own for its messages
    const int statementLine = c.statementLine;
    const bool errorInStatement = c.errorInStatement;
    c.statementLine = f.lineNumber;
    c.errorInStatement = false;

    f.inDirective = true;
    f.haveLine = true;
    // A token pushed back by the statement would otherwise be read as the first token of the
    // directive.
    f.pushedBack = false;
    // The indentation check takes a new column for the first statement after a directive.
    f.directiveSeen = true;
    const bool skipping = f.skipLevel > 0;
    const int directive = Lex(c);
    switch (directive) {
    case TK_D_IF: {
        // Levels are counted in skipped text as well, so that an inner "#endif" does not close the
        // outer "#if".
        ++f.ifLevel;
        f.elseSeen.push_back(0);
        // In skipped text the condition is not evaluated, and skipLevel keeps pointing at the
        // outer level.
        if (!skipping) {
            cell v = 0;
            ConstantExpression(c, &v);
            if (v == 0)
                f.skipLevel = f.ifLevel;
        }
        break;
    }
    case TK_D_ELSE:
        if (f.ifLevel == 0) {
            Error(c, 26, "#else");
        } else if (f.elseSeen.back()) {
            Error(c, 60);
        } else {
            f.elseSeen.back() = 1;
            // After "#if 0" at level 1, skipLevel is 1 and becomes 0; after "#if 1" it is 0 and
            // becomes 1. An "#else" at level 2 inside text skipped since level 1 changes nothing.
            if (f.skipLevel == f.ifLevel)
                f.skipLevel = 0;
            else if (f.skipLevel == 0)
                f.skipLevel = f.ifLevel;
        }
        CheckEndOfLine(c);
        break;
    case TK_D_ENDIF:
        if (f.ifLevel == 0) {
            Error(c, 26, "#endif");
        } else {
            if (f.skipLevel == f.ifLevel)
                f.skipLevel = 0;
            --f.ifLevel;
            f.elseSeen.pop_back();
        }
        CheckEndOfLine(c);
        break;
    default:
        // In skipped text the other directives have no effect, and unknown ones are not reported.
        if (skipping)
            break;
        switch (directive) {
        case TK_D_ASSERT:
            // Without runtime checks the expression is not even parsed, so mistakes in it go
            // unreported.
            if (c.options.RuntimeChecks()) {
                cell v = 0;
                if (ConstantExpression(c, &v) && v == 0)
                    Error(c, 7);
                CheckEndOfLine(c);
            }
            break;
        case TK_D_DEFINE: {
            if (Lex(c) != TK_SYMBOL) {
                Error(c, 20, f.text);
                break;
            }
            const std::string name = f.text;
            cell v = 0;
            int tag = 0;
            // A name without a value is defined as 0.
            if (Peek(c) != TK_END_OF_LINE) {
                c.definingConstant = name;
                ConstantExpression(c, &v, &tag);
                c.definingConstant.clear();
            }
            DefineConstant(c, name, v, tag, false, true);
            CheckEndOfLine(c);
            break;
        }
        case TK_D_EMIT:
            Emit(c);
            // code written in the middle of a statement cuts it off
            if (lastToken != TK_END_STATEMENT && lastToken != '{' && lastToken != '}' &&
                lastToken != TK_FORCED_END && lastToken != 0)
                f.forceEnd = true;
            break;
        case TK_D_ENDINPUT:
        case TK_D_ENDSCRIPT:
            // Takes effect at the next read: the rest of an include is dropped and its includer
            // goes on, while in the source itself the input ends.
            f.fileEnded = true;
            break;
        case TK_D_INCLUDE:
            Include(c);
            break;
        case TK_D_PRAGMA:
            Pragma(c);
            break;
        default:
            Error(c, 31);
            break;
        }
        break;
    }
    // a directive after a name, a literal or "]" ends the statement left
    // without its ";": the next code line does not go on with it
    if (lastToken == TK_SYMBOL || lastToken == TK_NUMBER || lastToken == TK_RATIONAL || lastToken == TK_STRING ||
        lastToken == ']')
        f.forceEnd = true;

    f.inDirective = false;
    // The directive has used up its line, so the statement goes on with the next one.
    f.haveLine = false;
    f.pushedBack = false;
    f.token = token;
    f.value = value;
    std::memcpy(f.text, text, sizeof text);
    f.lastToken = lastToken;
    f.tokenFirstOnLine = firstOnLine;
    f.tokenLine = tokenLine;
    f.tokenColumn = tokenColumn;
    f.charLiteral = charLiteral;
    c.statementLine = statementLine;
    c.errorInStatement = errorInStatement;
}

} // namespace

void StartInput(Context& c)
{
    Frontend& f = c.fe;
    f = Frontend{};
    f.file = c.source;
    f.fileName = c.options.sourceName;
    f.fileNumber = 0;
    f.fileCount = 1;
    // The first line read counts as skipLines + 1.
    f.lineNumber = c.options.skipLines;
    c.fileNames.assign(1, c.options.sourceName);
    // Must come before the prefix file is pushed, because PushInclude saves the position to which
    // the source returns afterwards.
    c.hooks.SetPosition(c.source, c.sourceStart);
    if (!c.options.prefixFile.empty()) {
        HookFile prefix = c.hooks.OpenSource(c.options.prefixFile.c_str());
        if (!prefix)
            Error(c, 100, c.options.prefixFile.c_str());
        // Pushed on top of the source, the prefix file is read to its end before the source's
        // first line.
        PushInclude(c, prefix, c.options.prefixFile);
    }
}

// Closes the includes from the innermost outwards. The source at the bottom of the stack becomes
// current again but is not closed here.
void CloseInput(Context& c)
{
    Frontend& f = c.fe;
    while (!f.includes.empty()) {
        if (f.file)
            c.hooks.CloseSource(f.file);
        f.file = f.includes.back().file;
        f.includes.pop_back();
    }
}

bool NextCodeLine(Context& c)
{
    Frontend& f = c.fe;
    for (;;) {
        if (!ReadLogicalLine(c))
            return false;
        StripComments(c);
        int i = 0;
        // Control characters count as blanks, the continuation marker among them, so a "#" may
        // stand on the line after a lone backslash.
        while (f.line[i] && static_cast<unsigned char>(f.line[i]) <= ' ')
            ++i;
        // Tested before skipLevel, since the "#else" or "#endif" that ends the skipping must still
        // be seen.
        if (f.line[i] == '#') {
            f.pos = i;
            Directive(c);
            continue;
        }
        if (f.skipLevel > 0 || f.line[i] == '\0')
            continue;
        f.pos = i;
        return true;
    }
}

} // namespace script::compiler
