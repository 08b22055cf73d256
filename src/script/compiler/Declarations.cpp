// Declarations: the file level, constants, enumerations, variables and
// arrays (global and local), functions, their parameters, natives and
// user-defined operators.
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/Parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace script::compiler {

namespace {

// Limits that keep a hostile script from asking for gigabytes.
constexpr cell MAX_ARRAY_CELLS = 1 << 22;  // one array
constexpr cell MAX_DATA_CELLS = 1 << 24;   // the data section
constexpr cell MAX_LOCAL_CELLS = 1 << 24;  // the locals of one function

// Dimensions fills this in, and Initialiser or ZeroCells completes a length that was left empty
// before ApplyShape copies it to the symbol. With dims 0 it is a scalar; length[0] is the outer
// dimension and length[1] the cells of a row.
struct Shape {
    int dims = 0;
    cell length[2] = { 0, 0 }; // 0: left empty
};

// The next token is ";" (never a new line standing for one).
bool MatchSemicolon(Context& c)
{
    // One token is read and, unless it ends the statement, pushed back, so the caller sees it
    // again as its next token. TK_FORCED_END counts as an end just like the semicolon.
    const int token = Lex(c);
    if (token == TK_END_STATEMENT || token == TK_FORCED_END)
        return true;
    PushBack(c);
    return false;
}

// The cells of a two-dimensional shape, for messages (at most cellmax).
cell Product(const Shape& shape)
{
    // Multiplied in 64 bits because two accepted lengths can exceed a cell: 4194304 x 4194304 is
    // 2^44, which is reported as 2147483647.
    return cell(std::min<int64_t>(int64_t(shape.length[0]) * shape.length[1], 0x7FFFFFFF));
}

// tagged-name -> [tag ":"] name, the next token on from `token`; false after
// error 20 when no name follows.
bool TaggedName(Context& c, int token, int* tag, std::string* name)
{
    *tag = 0;
    // The tag was reset to 0 just before, so each name in a comma list carries its own tag or
    // none: in "new A:x, y" the tag belongs to x alone. The tag's text has to be registered before
    // the next Lex, which overwrites c.fe.text.
    if (token == TK_LABEL) {
        *tag = c.symbols.AddTag(c.fe.text);
        token = Lex(c);
    }
    if (token != TK_SYMBOL) {
        Error(c, 20, c.fe.text);
        return false;
    }
    *name = c.fe.text;
    return true;
}

// dimensions -> {"[" [constant] "]"}
void Dimensions(Context& c, Shape& shape, bool parameter, const std::string& name)
{
    // Each round reads one pair of brackets. An empty pair keeps size 0, meaning that the length
    // is still to be found. A refused size becomes 1, so the rest of the declaration goes on with
    // a usable shape.
    while (Match(c, '[')) {
        cell size = 0;
        if (!Match(c, ']')) {
            ConstantExpression(c, &size);
            Need(c, ']');
            if (size <= 0) {
                Error(c, 9, name.c_str());
                size = 1;
            } else if (size > MAX_ARRAY_CELLS) {
                Error(c, 11, size, 1, MAX_ARRAY_CELLS);
                size = 1;
            }
        }
        // The brackets of a third dimension are read to the end before they are dropped; storing
        // their size would write past length[1].
        if (shape.dims == 2) {
            Error(c, 53);
            continue;
        }
        shape.length[shape.dims++] = size;
    }
    // Only the last dimension of a variable may be left empty. Initialiser takes the number of
    // rows from length[0] and does not count the rows it was given.
    if (!parameter && shape.dims == 2 && shape.length[0] == 0)
        Error(c, 52);
    // A two-dimensional array also holds one offset cell per row (see Layout), hence the + 1. For
    // [1000][5000] that is 1000 x 5001 = 5001000 cells, above the limit of 4194304, so the shape
    // falls back to 1 x 1.
    if (shape.dims == 2 && int64_t(shape.length[0]) * (shape.length[1] + 1) > MAX_ARRAY_CELLS) {
        Error(c, 11, Product(shape), 1, MAX_ARRAY_CELLS);
        shape.length[0] = shape.length[1] = 1;
    }
}

// The string literal just lexed, taken back out of the literal queue.
std::vector<cell> TakeLiteral(Context& c)
{
    // For a string token c.fe.value is the position in the queue where the literal starts, and the
    // literal reaches to the end of the queue. With 5 cells queued before it, value is 5: the
    // cells from 5 on are copied and the queue shrinks to 5 again, so FlushLiterals does not write
    // the string a second time. Call it before reading another token, which may change c.fe.value.
    std::vector<cell>& queue = c.code.literals;
    const size_t start = std::min(size_t(c.fe.value), queue.size());
    std::vector<cell> cells(queue.begin() + std::ptrdiff_t(start), queue.end());
    queue.resize(start);
    return cells;
}

// row -> string | "{" [constant {"," constant}] "}"
void Row(Context& c, std::vector<cell>& row, int tag)
{
    // Reads the values as they are written, with no regard to the declared length; Initialiser
    // compares, cuts and pads afterwards. After a wrong first token the row stays empty and the
    // token goes back to the caller.
    const int token = Lex(c);
    if (token == TK_STRING) {
        row = TakeLiteral(c);
        return;
    }
    if (token != '{') {
        char found[8];
        Error(c, 1, "{", TokenName(token, found));
        PushBack(c);
        return;
    }
    if (Match(c, '}'))
        return;
    do {
        // A closing brace straight after a comma ends the list, so "{1, 2,}" gives two values.
        if (Peek(c) == '}')
            break;
        cell value = 0;
        int valueTag = 0;
        ConstantExpression(c, &value, &valueTag);
        CheckTag(c, tag, valueTag);
        row.push_back(value);
        // Checked after each value, so an endless list stops one cell above the limit instead of
        // growing on.
        if (row.size() > size_t(MAX_ARRAY_CELLS)) {
            Error(c, 11, cell(row.size()), 1, MAX_ARRAY_CELLS);
            break;
        }
    } while (Match(c, ','));
    Need(c, '}');
}

// The cells of a two-dimensional array: one cell per row holding the byte
// offset from that cell to the row, then the rows.
std::vector<cell> Layout(const std::vector<std::vector<cell>>& rows, cell count, cell rowLength)
{
    // The caller must have limited count and rowLength, and no row may be longer than rowLength,
    // or the copy would run into the next row or past the end. Rows that are missing from the
    // list, or all of them when it is empty, stay zero.
    std::vector<cell> cells(size_t(count + count * rowLength), 0);
    for (cell i = 0; i < count; ++i) {
        // The offset counts from the offset cell itself, not from the start of the array, hence
        // the - i. With 2 rows of 3 cells, cell 0 holds (2 + 0 - 0) * 4 = 8 and cell 1 holds (2 +
        // 3 - 1) * 4 = 16: from byte 4 that leads to byte 20, which is cell 5, the first cell of
        // row 1.
        cells[size_t(i)] = (count + i * rowLength - i) * 4;
        if (size_t(i) < rows.size())
            std::copy(rows[size_t(i)].begin(), rows[size_t(i)].end(), cells.begin() + (count + i * rowLength));
    }
    return cells;
}

// The first cells of a variable: the values, or, when they are all zero,
// only their number (a large array needs no list of zeros).
struct Cells {
    std::vector<cell> values; // empty when every cell is zero
    cell count = 0;

    // Keeps the list as it is, even if its values happen to be zero; the short form with a count
    // alone is made by ZeroCells. The count has to be taken before the move empties the vector.
    static Cells Of(std::vector<cell> values)
    {
        Cells c;
        c.count = cell(values.size());
        c.values = std::move(values);
        return c;
    }
};

// The cells of a variable without initialiser.
Cells ZeroCells(Context& c, Shape& shape, const std::string& name)
{
    // Also completes the shape, which is passed by reference, so that the symbol later gets the
    // lengths the cells were made for.
    Cells zeros;
    if (shape.dims == 0) {
        zeros.count = 1;
        return zeros;
    }
    // Without an initialiser there is nothing to take an empty length from, so after error 46 it
    // becomes 1.
    if (shape.length[shape.dims - 1] == 0) {
        Error(c, 46, name.c_str());
        shape.length[shape.dims - 1] = 1;
    }
    if (shape.dims == 1) {
        zeros.count = shape.length[0];
        return zeros;
    }
    // Dimensions made the same check while the last length could still be 0. For [3000000][] it
    // saw 3000000 x 1 cells, which fits; with the length now 1 the array needs 3000000 x 2, which
    // does not.
    if (int64_t(shape.length[0]) * (shape.length[1] + 1) > MAX_ARRAY_CELLS) {
        Error(c, 11, Product(shape), 1, MAX_ARRAY_CELLS);
        shape.length[0] = shape.length[1] = 1;
    }
    // A two-dimensional array cannot use the short form, because its row offsets are not zero.
    return Cells::Of(Layout({}, shape.length[0], shape.length[1]));
}

void WriteCells(Context& c, const Cells& cells)
{
    // The empty list is what selects the short form, so count is what matters then; otherwise the
    // list itself gives the number of cells.
    if (cells.values.empty())
        WriteZeroData(c, cells.count);
    else
        WriteData(c, cells.values);
}

// initialiser -> constant | row | "{" row {"," row} "}"
std::vector<cell> Initialiser(Context& c, Shape& shape, int tag, const std::string& name)
{
    // Returns exactly the cells the finished shape needs and fills in a length that was left
    // empty. Callers must therefore apply the shape to the symbol only after this call.
    if (shape.dims == 0) {
        cell value = 0;
        int valueTag = 0;
        ConstantExpression(c, &value, &valueTag);
        CheckTag(c, tag, valueTag);
        return { value };
    }
    if (shape.dims == 1) {
        std::vector<cell> row;
        Row(c, row, tag);
        // An empty length takes the number of values: "a[] = {1, 2, 3}" becomes a[3]. With no
        // values at all there is no length to take, so error 9 is given and one cell kept.
        if (shape.length[0] == 0) {
            shape.length[0] = cell(row.size());
            if (shape.length[0] == 0) {
                Error(c, 9, name.c_str());
                shape.length[0] = 1;
            }
        } else if (row.size() > size_t(shape.length[0])) {
            Error(c, 18, name.c_str());
        }
        // Cuts the surplus that error 18 reported and pads a short list with zeros: a[4] = {1, 2}
        // gives 1, 2, 0, 0.
        row.resize(size_t(shape.length[0]), 0);
        return row;
    }
    std::vector<std::vector<cell>> rows;
    Need(c, '{');
    if (!Match(c, '}')) {
        do {
            if (Peek(c) == '}')
                break;
            rows.emplace_back();
            Row(c, rows.back(), tag);
        } while (Match(c, ','));
        Need(c, '}');
    }
    if (rows.size() > size_t(shape.length[0]))
        Error(c, 18, name.c_str());
    // Brings the list to the declared number of rows, adding empty rows or dropping surplus ones.
    // This comes before the row length is worked out, so a dropped row does not widen the others.
    rows.resize(size_t(shape.length[0]));
    // An empty row length becomes that of the longest row: for a[2][] = {{1}, {1, 2, 3}} it is 3,
    // and the first row is padded to 1, 0, 0.
    if (shape.length[1] == 0) {
        for (const auto& row : rows)
            shape.length[1] = std::max(shape.length[1], cell(row.size()));
        if (shape.length[1] == 0)
            shape.length[1] = 1;
    }
    for (auto& row : rows) {
        if (row.size() > size_t(shape.length[1]))
            Error(c, 18, name.c_str());
        row.resize(size_t(shape.length[1]), 0);
    }
    // Checked again because a row length taken from the values was still 0 when Dimensions looked.
    // The rows shrink together with the shape, since Layout copies each row whole and counts on it
    // fitting.
    if (int64_t(shape.length[0]) * (shape.length[1] + 1) > MAX_ARRAY_CELLS) {
        Error(c, 11, Product(shape), 1, MAX_ARRAY_CELLS);
        shape.length[0] = shape.length[1] = 1;
        rows.resize(1);
        rows[0].resize(1);
    }
    return Layout(rows, shape.length[0], shape.length[1]);
}

void ApplyShape(Symbol* s, const Shape& shape)
{
    // Records the finished dimensions on the symbol. A scalar keeps the kind it has; subLength is
    // 0 unless there are two dimensions.
    s->dims = shape.dims;
    s->length = shape.length[0];
    s->subLength = shape.dims == 2 ? shape.length[1] : 0;
    if (shape.dims > 0)
        s->kind = s->kind == Kind::Reference ? Kind::RefArray : Kind::Array;
}

// Symbolic records of a variable: its symbol and the size of each dimension.
void SymbolRecords(Context& c, const Symbol* s)
{
    // Address, scope and kind must be set before the call, as they are written into the record,
    // and the dimensions too, since they decide how many OP_SRANGE records follow.
    if (!c.options.SymbolicRecords() || c.pass != 2)
        return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "\tsymbol %s %x %x %x\n", s->name.c_str(), unsigned(s->address),
                                unsigned(s->scope), unsigned(s->kind));
    // The record counts as 16 bytes plus the name with its terminating zero, rounded up to a
    // multiple of 4: a name of 3 characters takes 4 bytes and one of 4 characters takes 8, so the
    // sizes are 20 and 24.
    uint32_t size = 16 + ((uint32_t(s->name.size()) + 4) & ~3u);
    WriteLine(c, std::string_view(line, size_t(n)), cell(size), false);
    if (s->dims >= 1)
        Instruction(c, OP_SRANGE, 1, s->length);
    if (s->dims == 2)
        Instruction(c, OP_SRANGE, 2, s->subLength);
}

// An empty list gives true without front() being evaluated, because the predicate is then never
// called.
bool AllEqual(const std::vector<cell>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [&](cell v) { return v == cells.front(); });
}

// The declaration pass found global `s` after uses of its name: each
// function that used it refers to it, so the global gets storage when one
// of them is used.
void ResolveLaterUses(Context& c, Symbol* s)
{
    // The uses were noted by name, when no symbol existed yet. Here they are moved to the symbol
    // and its users, and the whole entry is removed, including uses that did not match.
    const auto uses = c.laterUses.find(s->name);
    if (uses == c.laterUses.end())
        return;
    for (const Context::LaterUse& use : uses->second) {
        // A static global is visible in its own file only, so a use of the same name in another
        // file does not mean this one. A fileNumber of -1 matches uses in all files.
        if (s->fileNumber >= 0 && use.fileNumber != s->fileNumber)
            continue;
        s->usage |= use.usage;
        // The function is null while the use came from a parameter list whose function is not
        // known yet; then only the usage bits are merged. The search keeps a global from being
        // listed twice for a function that names it several times.
        if (use.function && std::find(use.function->refers.begin(), use.function->refers.end(), s) ==
                                use.function->refers.end())
            use.function->refers.push_back(s);
        // At least one function was compiled before this global had an address, so the extra
        // layout pass is needed.
        c.usedAhead = true;
    }
    c.laterUses.erase(uses);
}

// A global variable whose class words, tag and name are read.
void GlobalVariable(Context& c, const std::string& name, int tag, uint32_t flags, bool isStatic)
{
    // The name is reported but the declaration is still read and entered, so the tokens after it
    // are consumed as usual.
    if (name[0] == '@')
        Error(c, 56, name.c_str());
    Shape shape;
    Dimensions(c, shape, false, name);
    // The initialiser is read before the name is checked, so a refused declaration leaves the
    // input at the comma or the end of the statement, where ClassedDeclaration goes on.
    const Cells cells = Match(c, '=') ? Cells::Of(Initialiser(c, shape, tag, name)) : ZeroCells(c, shape, name);

    Symbol* s = c.symbols.FindGlobal(name, c.fe.fileNumber);
    // Symbols stay in the table from pass to pass. One whose definedPass is an earlier pass is
    // this same declaration met again and is reused; one already defined in the current pass is a
    // duplicate.
    if (s && (s->kind == Kind::Function || s->kind == Kind::Constant || s->definedPass == c.pass)) {
        Error(c, 21, name.c_str());
        return;
    }
    if (!s)
        s = c.symbols.Add(name, Kind::Variable, Scope::Global, tag, 0, 0);
    // ApplyShape made an array's kind Array in the earlier pass, so the kind starts over as
    // Variable and is worked out again from the shape.
    s->kind = Kind::Variable;
    s->tag = tag;
    s->usage |= flags | U_DEFINED;
    s->fileNumber = isStatic ? c.fe.fileNumber : -1;
    s->definedPass = c.pass;
    s->line = c.fe.lineNumber;
    ApplyShape(s, shape);
    if (c.pass == 1)
        ResolveLaterUses(c, s);
    // the code pass gives storage only to what a used function refers to
    if (c.pass == 2 && !s->Is(U_PUBLIC) && !s->Is(U_READ) && !s->Is(U_WRITTEN))
        return;
    // In the declaration pass unused globals get here too and take up data cells, so the addresses
    // given there can differ from those of the code pass.
    if (c.code.dataSize + cells.count > MAX_DATA_CELLS) {
        Error(c, 11, c.code.dataSize + cells.count, 0, MAX_DATA_CELLS);
        return;
    }
    // The address is that of the next data cell, so it has to be taken before WriteCells moves the
    // data size on. The symbol record needs it as well.
    s->address = DataAddress(c, 0);
    SymbolRecords(c, s);
    WriteCells(c, cells);
}

// parameter -> ["const"] ["&"] [tag ":" | "{" tag {"," tag} "}" ":"]
//              (name dimensions ["=" default] | "...")
bool Parameter(Context& c, std::vector<Arg>& args)
{
    // The result tells Parameters whether another parameter may follow: false comes only after
    // "...", while an error still gives true, so the list is read on. A parameter without a usable
    // name is not added.
    Arg arg;
    arg.isConst = Match(c, TK_CONST);
    const bool reference = Match(c, '&');
    if (Match(c, '{')) {
        do {
            // Inside the braces "_" stands for tag 0, so a parameter can accept untagged values
            // beside tagged ones. Each tag is added in the order it is written, and the first one
            // is the tag the parameter has inside the body.
            const int token = Lex(c);
            if (token == TK_SYMBOL)
                arg.tags.push_back(c.symbols.AddTag(c.fe.text));
            else if (token == '_')
                arg.tags.push_back(0);
            else
                Error(c, 63);
        } while (Match(c, ','));
        Need(c, '}');
        Need(c, ':');
    } else if (Peek(c) == TK_LABEL) {
        Lex(c);
        arg.tags.push_back(c.symbols.AddTag(c.fe.text));
    }
    if (Match(c, TK_ELLIPSIS)) {
        arg.kind = ArgKind::VarArgs;
        args.push_back(arg);
        return false; // nothing may follow
    }
    if (Lex(c) != TK_SYMBOL) {
        Error(c, 63);
        return true;
    }
    arg.name = c.fe.text;
    for (const Arg& other : args)
        if (other.name == arg.name)
            Error(c, 21, arg.name.c_str());
    Shape shape;
    Dimensions(c, shape, true, arg.name);
    if (shape.dims > 0) {
        if (reference)
            Error(c, 63);
        arg.kind = ArgKind::Array;
        arg.dims = shape.dims;
        arg.length[0] = shape.length[0];
        arg.length[1] = shape.length[1];
    } else {
        arg.kind = reference ? ArgKind::Reference : ArgKind::Value;
    }
    if (Match(c, '=')) {
        // The form of a default follows the kind of the parameter: a constant for a value, the
        // name of a global variable for a reference, and a list or string for an array.
        if (arg.kind == ArgKind::Value) {
            arg.def.type = ArgDefault::Type::Constant;
            ConstantExpression(c, &arg.def.value, &arg.def.tag);
        } else if (arg.kind == ArgKind::Reference) {
            const bool named = Lex(c) == TK_SYMBOL;
            Symbol* s = named ? c.symbols.FindGlobal(c.fe.text, c.fe.fileNumber) : nullptr;
            if (!s && named && c.pass == 1) {
                // a global declared further on; the function is not known yet
                c.laterUses[c.fe.text].push_back({ nullptr, c.fe.fileNumber, U_READ | U_WRITTEN });
                c.headingUses.push_back(c.fe.text);
            }
            if (!s || s->kind != Kind::Variable) {
                Error(c, 65, arg.name.c_str());
            } else {
                arg.def.type = ArgDefault::Type::Variable;
                arg.def.variable = s;
                // The function can both read and change the global through the reference, so both
                // uses are noted, in the declaration pass only.
                s->usage |= c.pass == 1 ? U_READ | U_WRITTEN : 0;
                // a call above the global's declaration takes its address
                // before the code pass has given it: learn the addresses first
                if (c.pass == 1)
                    c.usedAhead = true;
            }
        } else {
            arg.def.type = ArgDefault::Type::Array;
            // Initialiser completes a copy. For "a[] = {1, 2}" the copy's length becomes 2 and the
            // default has two cells, while arg.length[0] keeps the 0 that means any length.
            Shape given = shape;
            arg.def.cells = Initialiser(c, given, arg.tags.empty() ? 0 : arg.tags[0], arg.name);
        }
    }
    args.push_back(std::move(arg));
    return true;
}

// parameters -> "(" [parameter {"," parameter}] ")"
std::vector<Arg> Parameters(Context& c)
{
    std::vector<Arg> args;
    // The list belongs to one heading: Parameter adds names to it and HeadAfterTag uses it once
    // the function's symbol exists. Names left from a heading that failed must not reach this
    // function.
    c.headingUses.clear();
    Need(c, '(');
    if (Match(c, ')'))
        return args;
    do {
        if (!Parameter(c, args)) {
            if (!Match(c, ')')) {
                Error(c, 45);
                // skip to the closing parenthesis
                for (int token = Lex(c); token != ')' && token != TK_END_OF_INPUT && token != '{';)
                    token = Lex(c);
            }
            return args;
        }
    } while (Match(c, ','));
    Need(c, ')');
    return args;
}

// The name of a user-defined operator from its parameters' tags.
std::string OperatorName(Context& c, int op, const std::vector<Arg>& args)
{
    // The text is also what goes into the name, so every heading of the same operator on the same
    // tags leads to the same symbol. An empty result means that an error was reported.
    const char* text = nullptr;
    switch (op) {
    case '*': text = "*"; break;
    case '/': text = "/"; break;
    case '%': text = "%"; break;
    case '+': text = "+"; break;
    case '-': text = "-"; break;
    case TK_SHL: text = "<<"; break;
    case TK_SHR: text = ">>"; break;
    case TK_SHRU: text = ">>>"; break;
    case '&': text = "&"; break;
    case '^': text = "^"; break;
    case '|': text = "|"; break;
    case TK_EQ: text = "=="; break;
    case TK_NE: text = "!="; break;
    case '<': text = "<"; break;
    case '>': text = ">"; break;
    case TK_LE: text = "<="; break;
    case TK_GE: text = ">="; break;
    case '!': text = "!"; break;
    case '~': text = "~"; break;
    default: {
        char found[8];
        Error(c, 61, TokenName(op, found));
        return {};
    }
    }
    const bool unaryOnly = op == '!' || op == '~';
    // Minus is the one operator with both forms, so the number of parameters decides: one makes it
    // a negation, any other number is held against 2.
    const size_t wanted = unaryOnly ? 1 : (op == '-' && args.size() == 1 ? 1 : 2);
    if (args.size() != wanted) {
        Error(c, 62, text, int(wanted));
        return {};
    }
    // The name has room for one tag per operand, so each operand must be passed by value and have
    // at most one tag.
    for (const Arg& arg : args)
        if (arg.kind != ArgKind::Value || arg.tags.size() > 1) {
            Error(c, 66);
            return {};
        }
    const int left = args[0].tags.empty() ? 0 : args[0].tags[0];
    const int right = wanted == 2 && !args[1].tags.empty() ? args[1].tags[0] : 0;
    // At least one operand needs a tag; an operator on two untagged values is refused.
    if (left == 0 && right == 0) {
        Error(c, 64);
        return {};
    }
    // Tags 3 and 5 with "+" give "3+5", and a negation of tag 3 gives "-3". That differs from the
    // subtraction of an untagged value, "3-0", so both can exist. Two numbers and three characters
    // stay well below 64.
    char name[64];
    if (wanted == 2)
        std::snprintf(name, sizeof name, "%d%s%d", left, text, right);
    else
        std::snprintf(name, sizeof name, "%s%d", text, left);
    return name;
}

// The head of a function, prototype or native after its tag:
// (name | "operator" op) parameters. Returns the symbol (null after an error).
Symbol* HeadAfterTag(Context& c, int tag, int token, uint32_t flags, bool isStatic, bool* isOperator)
{
    std::string name;
    // An operator's token is kept until the parameters are read, because its name depends on their
    // tags.
    int op = 0;
    *isOperator = token == TK_OPERATOR;
    if (*isOperator) {
        op = Lex(c);
    } else if (token == TK_SYMBOL) {
        name = c.fe.text;
    } else {
        Error(c, 10);
        return nullptr;
    }
    // The parameters come before the symbol is looked up or added. That is why uses in default
    // values are first noted without a function and are given their function further down.
    const std::vector<Arg> args = Parameters(c);
    if (*isOperator) {
        name = OperatorName(c, op, args);
        if (name.empty())
            return nullptr;
        flags |= U_OPERATOR;
    }
    if (name[0] == '@')
        flags |= U_PUBLIC;

    Symbol* s = c.symbols.FindGlobal(name, c.fe.fileNumber);
    // A function may already be in the table from a prototype, a use or the earlier pass; any
    // other kind of symbol under this name is a clash.
    if (s && s->kind != Kind::Function) {
        Error(c, 21, name.c_str());
        return nullptr;
    }
    if (!s)
        s = c.symbols.Add(name, Kind::Function, Scope::Global, tag, 0, 0);
    // globals further on that its default arguments name: the function uses them
    for (const std::string& used : c.headingUses)
        for (Context::LaterUse& use : c.laterUses[used])
            if (!use.function)
                use.function = s;
    c.headingUses.clear();
    // Headings are compared only within one pass, such as a prototype against the definition after
    // it. The heading of the earlier pass is simply replaced.
    if (s->argsPass == c.pass && (!(s->args == args) || s->tag != tag))
        Error(c, 25, name.c_str());
    // the latest heading holds (after an error, so that its body compiles)
    s->args = args;
    s->argsPass = c.pass;
    s->tag = tag;
    // Clears U_MISSING now that a heading exists and adds to the other bits, so uses noted before
    // the heading are kept.
    s->usage = (s->usage & ~U_MISSING) | flags | U_PROTOTYPED;
    if (isStatic)
        s->fileNumber = c.fe.fileNumber;
    if (s->line == 0)
        s->line = c.fe.lineNumber;
    // Nothing in the script needs to call main, so it is marked as read here; otherwise
    // FunctionBody would compile it without output in the code pass.
    if (name == "main") {
        if (!args.empty())
            Error(c, 5);
        s->usage |= U_READ;
    }
    return s;
}

// head -> [tag ":"] (name | "operator" op) parameters
Symbol* FunctionHead(Context& c, uint32_t flags, bool isStatic, bool* isOperator)
{
    int tag = 0;
    int token = Lex(c);
    if (token == TK_LABEL) {
        tag = c.symbols.AddTag(c.fe.text);
        token = Lex(c);
    }
    return HeadAfterTag(c, tag, token, flags, isStatic, isOperator);
}

// The body of function `f`: from "{" to "}", with the code around it.
void FunctionBody(Context& c, Symbol* f)
{
    // A native, or a function that already has a body in this pass, is reported, but the body is
    // still compiled, so the input is consumed up to its closing brace.
    if (f->Is(U_NATIVE) || f->definedPass == c.pass)
        Error(c, 21, f->name.c_str());
    // in the code pass, a function nobody uses is compiled without output
    const bool unused = c.pass == 2 && !f->Is(U_READ) && !f->Is(U_PUBLIC);
    // Both counters are kept because they go on running while nothing is written; an unused
    // function sets them back at the end.
    const cell codeStart = c.code.codeSize;
    const cell dataStart = c.code.dataSize;
    c.code.silent = unused || c.layoutPass;
    c.parse = ParseState{};
    c.parse.function = f;
    f->definedPass = c.pass;
    f->usage |= U_DEFINED;
    if (c.pass == 1)
        f->refers.clear();
    // The address is the code size before the first instruction, so it must be taken before
    // OP_PROC adds to it.
    f->address = c.code.codeSize;
    f->functionLabel = NewLabel(c);

    char line[64];
    int n = std::snprintf(line, sizeof line, "\nCODE\t; %x\n", unsigned(c.code.codeSize));
    WriteLine(c, std::string_view(line, size_t(n)), 0, false);
    PlaceLabel(c, f->functionLabel);
    if (c.options.SymbolicRecords() && c.pass == 2) {
        n = std::snprintf(line, sizeof line, "\tsymbol %s %x %x %x\n", f->name.c_str(), unsigned(f->address),
                          unsigned(Scope::Global), unsigned(Kind::Function));
        WriteLine(c, std::string_view(line, size_t(n)), cell(16 + ((f->name.size() + 4) & ~size_t(3))), false);
    }
    Instruction(c, OP_PROC);
    if (c.options.SymbolicRecords())
        LineRecord(c, c.fe.lineNumber);

    // the parameters: FRAME + 12 and up
    for (size_t i = 0; i < f->args.size(); ++i) {
        // The offset follows from the position in the list, counting skipped entries too:
        // parameter 0 is at 12, parameter 1 at 16 and parameter 2 at 20. Arrays are passed by
        // address, hence RefArray.
        const Arg& arg = f->args[i];
        if (arg.kind == ArgKind::VarArgs || arg.name.empty())
            continue;
        const Kind kind = arg.kind == ArgKind::Value ? Kind::Variable
                          : arg.kind == ArgKind::Reference ? Kind::Reference
                                                           : Kind::RefArray;
        Symbol* p = c.symbols.Add(arg.name, kind, Scope::Local, arg.tags.empty() ? 0 : arg.tags[0],
                                  cell(12 + 4 * i), U_DEFINED | (arg.isConst ? uint32_t(U_CONST) : 0u));
        p->compound = 0;
        p->dims = arg.dims;
        p->length = arg.length[0];
        p->subLength = arg.length[1];
    }

    if (Need(c, '{'))
        Block(c);
    // Control can reach the closing brace, so the function returns 0 there. Warning 209 follows if
    // another path returned a value, because this one does not.
    if (c.parse.lastStatement != TK_RETURN && c.parse.lastStatement != TK_GOTO) {
        Instruction(c, OP_ZERO_PRI);
        Instruction(c, OP_RETN);
        if (c.parse.returnedValue)
            Error(c, 209, f->name.c_str());
    }
    // The literals have to be flushed before the data size is set back below, or the strings of an
    // unused function would stay in the queue and go out with the next one.
    FlushLiterals(c);
    c.statementLine = -1;
    for (const auto& local : c.symbols.Locals()) {
        // A label that was named but never placed is an error. Labels are left out of the check
        // for unused names.
        if (local->kind == Kind::Label) {
            if (!local->Is(U_DEFINED))
                Error(c, 19, local->name.c_str());
        } else if (!local->Is(U_READ) && !(local->Is(U_WRITTEN) && local->kind != Kind::Variable)) {
            // an unused parameter; one passed by address is used by writing to it
            Error(c, local->Is(U_WRITTEN) ? 204 : 203, local->name.c_str());
        }
    }
    c.symbols.ClearLocals();
    c.parse = ParseState{};
    // Takes back the code and data counted for the function, so the next one gets the addresses it
    // would have without it. If the code size was 0x120 before and 0x180 after the body, it is
    // 0x120 again.
    if (unused) {
        c.code.codeSize = codeStart;
        c.code.dataSize = dataStart;
        c.code.silent = c.layoutPass;
    }
}

void SkipBlock(Context& c);

// After a function head: ";" for a prototype, else the body.
void FunctionRest(Context& c, Symbol* f)
{
    // A null symbol means the heading had an error that is already reported. The prototype's
    // semicolon or the body is still consumed, so parsing goes on behind it.
    if (MatchSemicolon(c)) {
        if (!c.options.needSemicolons)
            Error(c, 218);
        return;
    }
    if (f) {
        FunctionBody(c, f);
    } else if (Match(c, '{')) {
        SkipBlock(c); // the head was wrong; its body has no function to go to
    }
}

// function -> head (block | ";")
void Function(Context& c, uint32_t flags, bool isStatic)
{
    bool isOperator = false;
    FunctionRest(c, FunctionHead(c, flags, isStatic, &isOperator));
}

// forward -> "forward" head end
void Forward(Context& c)
{
    bool isOperator = false;
    FunctionHead(c, 0, false, &isOperator);
    Need(c, TK_END_STATEMENT);
}

// native -> "native" head ["=" (name | "name" | slot)] end
void Native(Context& c)
{
    bool isOperator = false;
    // U_NATIVE is what makes FunctionBody refuse a body for this name later.
    Symbol* f = FunctionHead(c, U_NATIVE | U_RETVALUE | U_DEFINED, false, &isOperator);
    if (f)
        f->library = c.fe.library;
    // A name or string gives the external name, a number gives a fixed slot. Without "=" an
    // ordinary native needs neither, but an operator is refused, as its own name is only the one
    // built from tags.
    if (Match(c, '=')) {
        const int token = Lex(c);
        std::string external;
        if (token == TK_SYMBOL) {
            external = c.fe.text;
        } else if (token == TK_STRING) {
            // Each cell of the string is one character; zeros and values above 255 have no place
            // in a name and are left out.
            for (cell ch : TakeLiteral(c))
                if (ch > 0 && ch < 256)
                    external += char(ch);
        } else if (token == TK_NUMBER && f) {
            f->nativeSlot = c.fe.value;
            f->fixedSlot = true;
            // the image's natives table has at most 65535 slots
            if (c.fe.value < 0 || c.fe.value > 0xFFFE) {
                Error(c, 11, c.fe.value, 0, 0xFFFE);
                f->nativeSlot = -1;
                f->fixedSlot = false;
            }
        } else {
            Error(c, 20, c.fe.text);
        }
        // A name that is too long is reported and then cut, so what is stored never exceeds
        // IMAGE_NAME_MAX characters.
        if (external.size() > size_t(IMAGE_NAME_MAX)) {
            Error(c, 220, external.c_str());
            external.resize(size_t(IMAGE_NAME_MAX));
        }
        if (f && !external.empty())
            f->externalName = external;
    } else if (isOperator) {
        Error(c, 67);
    }
    Need(c, TK_END_STATEMENT);
}

// After the class words (or "new"): a function, or global variables.
void ClassedDeclaration(Context& c, uint32_t flags, bool isStatic, bool variablesOnly)
{
    const bool isConst = Match(c, TK_CONST);
    int token = Lex(c);
    int tag = 0;
    if (token == TK_LABEL) {
        tag = c.symbols.AddTag(c.fe.text);
        token = Lex(c);
    }
    // a name followed by "(" is a function (Peek leaves the name in c.fe.text)
    if (!variablesOnly && (token == TK_OPERATOR || (token == TK_SYMBOL && Peek(c) == '('))) {
        bool isOperator = false;
        FunctionRest(c, HeadAfterTag(c, tag, token, flags, isStatic, &isOperator));
        return;
    }
    if (token != TK_SYMBOL) {
        Error(c, 20, c.fe.text);
        return;
    }
    // Copied, because reading the dimensions and the initialiser overwrites c.fe.text.
    std::string name = c.fe.text;
    const uint32_t variableFlags = flags | (isConst ? uint32_t(U_CONST) : 0u);
    // The class words and "const" hold for every name in the list, while TaggedName reads a tag
    // anew for each one after a comma.
    for (;;) {
        GlobalVariable(c, name, tag, variableFlags, isStatic);
        if (!Match(c, ',') || !TaggedName(c, Lex(c), &tag, &name))
            break;
    }
    Need(c, TK_END_STATEMENT);
}

// class -> ("public" | "static" | "stock") {"static" | "stock"} declaration
void ClassWords(Context& c, int first)
{
    // Collects the words until another token comes, which is pushed back for ClassedDeclaration.
    // "static" and "stock" go together in either order; "public" goes with neither and may not be
    // repeated.
    uint32_t flags = 0;
    bool isStatic = false;
    int token = first;
    for (;;) {
        if (token == TK_PUBLIC) {
            if (isStatic || (flags & (U_STOCK | U_PUBLIC)))
                Error(c, 42);
            flags |= U_PUBLIC;
        } else if (token == TK_STATIC) {
            if (flags & U_PUBLIC)
                Error(c, 42);
            isStatic = true;
        } else if (token == TK_STOCK) {
            if (flags & U_PUBLIC)
                Error(c, 42);
            flags |= U_STOCK;
        } else if (token == TK_NATIVE) {
            // The native is still read as one after the error, so its heading and end do not cause
            // further messages.
            Error(c, 42);
            Native(c);
            return;
        } else {
            PushBack(c);
            break;
        }
        token = Lex(c);
    }
    ClassedDeclaration(c, flags, isStatic, false);
}

// Skips a block that stands where no function head came before it.
void SkipBlock(Context& c)
{
    // The opening brace is already consumed, so the count starts at 1. Reading tokens to the
    // matching brace also stops at the end of the input, where a missing brace would otherwise
    // keep the loop going.
    int depth = 1;
    while (depth > 0) {
        const int token = Lex(c);
        if (token == TK_END_OF_INPUT)
            return;
        if (token == '{')
            ++depth;
        else if (token == '}')
            --depth;
    }
}

} // namespace

void DefineConstant(Context& c, const std::string& name, cell value, int tag, bool local, bool redefinable)
{
    if (local) {
        Symbol* same = c.symbols.FindLocal(name);
        // Only a name of the same block is a clash; an inner block may define the name again and
        // hide the outer one.
        if (same && same->compound == c.parse.compound) {
            Error(c, 21, name.c_str());
            return;
        }
        Symbol* s = c.symbols.Add(name, Kind::Constant, Scope::Local, tag, value, U_DEFINED);
        s->compound = c.parse.compound;
        return;
    }
    Symbol* s = c.symbols.FindGlobal(name, c.fe.fileNumber);
    if (s) {
        // A constant of an earlier pass is overwritten without a message. Within one pass only a
        // redefinable one may be set again, with message 201 if the value differs. A negative
        // definedPass refuses the definition in every pass.
        if (s->kind != Kind::Constant || s->definedPass < 0 || (s->definedPass == c.pass && !redefinable)) {
            Error(c, 21, name.c_str());
            return;
        }
        if (s->definedPass == c.pass && s->address != value)
            Error(c, 201, name.c_str());
    } else {
        s = c.symbols.Add(name, Kind::Constant, Scope::Global, tag, value, U_DEFINED);
    }
    // A constant keeps its value in the address field.
    s->address = value;
    s->tag = tag;
    s->definedPass = c.pass;
}

// const -> "const" [tag ":"] name "=" constant end
void ConstantDeclaration(Context& c, bool local)
{
    int tag = 0;
    std::string name;
    if (!TaggedName(c, Lex(c), &tag, &name))
        return;
    Need(c, '=');
    cell value = 0;
    int valueTag = 0;
    // Set only while the expression is read, so just the names in it are noted as uses of this
    // constant. A local constant is left out.
    if (!local)
        c.definingConstant = name;
    ConstantExpression(c, &value, &valueTag);
    c.definingConstant.clear();
    CheckTag(c, tag, valueTag);
    DefineConstant(c, name, value, tag, local, false);
    Need(c, TK_END_STATEMENT);
}

// enum -> "enum" [name] "{" item {"," item} "}" [";"]
// item -> name ["[" size "]" | ":" size] ["=" value]
void EnumDeclaration(Context& c, bool local)
{
    std::string enumName;
    int tag = 0;
    int token = Lex(c);
    if (token == TK_SYMBOL) {
        enumName = c.fe.text;
        tag = c.symbols.AddTag(enumName);
        token = Lex(c);
    }
    if (token != '{') {
        char found[8];
        Error(c, 1, "{", TokenName(token, found));
        return;
    }
    // Inside an enumeration "name:" gives a size, so the lexer must not join the two into a label.
    // All ways out of the loop lead to the line that puts the old setting back.
    const bool labels = c.fe.labelsAllowed;
    c.fe.labelsAllowed = false;
    cell value = 0;
    if (!Match(c, '}')) {
        do {
            if (Peek(c) == '}')
                break;
            if (Lex(c) != TK_SYMBOL) {
                Error(c, 20, c.fe.text);
                break;
            }
            const std::string item = c.fe.text;
            cell size = 1;
            if (Match(c, '[')) {
                ConstantExpression(c, &size);
                Need(c, ']');
            } else if (Match(c, ':')) {
                ConstantExpression(c, &size);
            }
            if (Match(c, '=')) {
                if (!local)
                    c.definingConstant = item;
                ConstantExpression(c, &value);
                c.definingConstant.clear();
            }
            DefineConstant(c, item, value, tag, local, false);
            // An item's size is the distance to the next value: "{ a, b[4], c, d = 10, e }" gives
            // a 0, b 1, c 5, d 10 and e 11. The sum is made unsigned so that it wraps instead of
            // being a signed overflow.
            value = cell(ucell(value) + ucell(size));
        } while (Match(c, ','));
        Need(c, '}');
    }
    c.fe.labelsAllowed = labels;
    // The name of the enumeration becomes a constant one step past the last item, 12 in the
    // example above. Its own tag is 0; the items carry the tag of that name.
    if (!enumName.empty())
        DefineConstant(c, enumName, value, 0, local, false);
    MatchSemicolon(c);
}

// local-declaration -> ("new" | "static") ["const"] variable {"," variable} end
// variable -> [tag ":"] name dimensions ["=" initialiser]
void LocalVariables(Context& c, bool isStatic)
{
    const bool isConst = Match(c, TK_CONST);
    do {
        int tag = 0;
        std::string name;
        if (!TaggedName(c, Lex(c), &tag, &name))
            break;
        if (name[0] == '@')
            Error(c, 56, name.c_str());
        // A quiet variable is entered as already read, so a declaration that had an error does not
        // also bring a message that it is unused.
        bool quiet = c.parse.quietDeclarations;
        if (Symbol* same = c.symbols.FindLocal(name)) {
            if (same->compound == c.parse.compound && same->kind != Kind::Label) {
                Error(c, 21, name.c_str());
                quiet = true;
            } else {
                Error(c, 219, name.c_str());
            }
        } else if (c.symbols.FindGlobal(name, c.fe.fileNumber)) {
            Error(c, 219, name.c_str());
        }
        Shape shape;
        Dimensions(c, shape, false, name);
        const uint32_t flags = U_DEFINED | (isConst ? uint32_t(U_CONST) : 0u) | (quiet ? uint32_t(U_READ) : 0u);

        // The symbol is added only after the expression is compiled, so in "new x = x" the second
        // x means an outer one.
        if (shape.dims == 0 && !isStatic) {
            // a scalar: its first value is computed and pushed in its place
            StageBegin(c);
            uint32_t written = 0;
            if (Match(c, '=')) {
                Value v;
                Expression(c, v);
                if (v.IsArray())
                    Error(c, 6);
                LoadValue(c, v);
                CheckTag(c, tag, v.tag);
                written = U_WRITTEN;
            } else {
                Instruction(c, OP_ZERO_PRI);
            }
            // The push both reserves the cell and stores the first value, so declared must go up
            // by exactly one to match the stack.
            Instruction(c, OP_PUSH_PRI);
            StageEnd(c);
            if (c.parse.declared + 1 > MAX_LOCAL_CELLS)
                Error(c, 11, c.parse.declared + 1, 0, MAX_LOCAL_CELLS);
            ++c.parse.declared;
            // Locals lie below the frame: the first cell is at -4, the third at -12.
            Symbol* s = c.symbols.Add(name, Kind::Variable, Scope::Local, tag, -4 * c.parse.declared, flags | written);
            s->compound = c.parse.compound;
            SymbolRecords(c, s);
            continue;
        }

        const bool initialised = Match(c, '=');
        Cells cells = initialised ? Cells::Of(Initialiser(c, shape, tag, name)) : ZeroCells(c, shape, name);
        const Kind kind = shape.dims > 0 ? Kind::Array : Kind::Variable;
        Symbol* s = nullptr;
        if (isStatic) {
            FlushLiterals(c); // literal addresses stay where they were promised
            if (c.code.dataSize + cells.count > MAX_DATA_CELLS) {
                Error(c, 11, c.code.dataSize + cells.count, 0, MAX_DATA_CELLS);
                // Above the limit one zero cell takes the place of the contents, so the name still
                // exists for the statements that use it.
                cells = Cells{ {}, 1 };
            }
            s = c.symbols.Add(name, kind, Scope::StaticLocal, tag, DataAddress(c, 0), flags);
            s->compound = c.parse.compound;
            ApplyShape(s, shape);
            SymbolRecords(c, s);
            WriteCells(c, cells);
        } else {
            const cell size = cells.count;
            // Nothing has been reserved or added yet. The continue leads to the test for a comma,
            // so the next variable is still read.
            if (c.parse.declared + size > MAX_LOCAL_CELLS) {
                Error(c, 11, c.parse.declared + size, 0, MAX_LOCAL_CELLS);
                continue;
            }
            c.parse.declared += size;
            // The array starts at its lowest address. With 2 cells declared before it, 3 more make
            // 5 and the address is -20; its cells lie at -20, -16 and -12.
            const cell address = -4 * c.parse.declared;
            AdjustStack(c, -4 * size);
            Instruction(c, OP_ADDR_ALT, address);
            // ALT holds the destination. If all cells are equal, PRI holds the value and OP_FILL
            // repeats it; otherwise PRI holds the address of the copy and OP_MOVS moves it. Both
            // take their length in bytes.
            if (cells.values.empty() || AllEqual(cells.values)) {
                ConstToPri(c, cells.values.empty() ? 0 : cells.values.front());
                Instruction(c, OP_FILL, 4 * size);
            } else {
                // copied from a copy among the function's literals
                const cell position = cell(c.code.literals.size());
                c.code.literals.insert(c.code.literals.end(), cells.values.begin(), cells.values.end());
                ConstToPri(c, DataAddress(c, position));
                Instruction(c, OP_MOVS, 4 * size);
            }
            s = c.symbols.Add(name, kind, Scope::Local, tag, address, flags);
            s->compound = c.parse.compound;
            ApplyShape(s, shape);
            SymbolRecords(c, s);
        }
        if (initialised)
            s->usage |= U_WRITTEN;
    } while (Match(c, ','));
    Need(c, TK_END_STATEMENT);
}

// After an error at file level: the rest of the statement goes with it.
void SkipFileStatement(Context& c)
{
    // Looks ahead before it consumes, so a token that begins a new line is left for ParseFile to
    // start the next statement with.
    for (int next = Peek(c); next != TK_END_OF_INPUT && !c.fe.tokenFirstOnLine; next = Peek(c)) {
        Lex(c);
        if (next == TK_END_STATEMENT)
            break;
    }
}

// file -> {declaration | function}
void ParseFile(Context& c)
{
    for (;;) {
        const int token = Lex(c);
        // Each round is a new statement, so messages held back after an error in the last one are
        // allowed again.
        c.errorInStatement = false;
        c.statementLine = c.fe.tokenLine;
        switch (token) {
        case TK_END_OF_INPUT:
            return;
        case TK_CONST:
            ConstantDeclaration(c, false);
            break;
        case TK_ENUM:
            EnumDeclaration(c, false);
            break;
        case TK_FORWARD:
            Forward(c);
            break;
        case TK_NATIVE:
            Native(c);
            break;
        case TK_NEW:
            ClassedDeclaration(c, 0, false, true);
            break;
        case TK_PUBLIC:
        case TK_STATIC:
        case TK_STOCK:
            ClassWords(c, token);
            break;
        case TK_SYMBOL:
            // a name at file level starts a function (Peek leaves the name in c.fe.text)
            if (Peek(c) != '(') {
                Error(c, 10);
                SkipFileStatement(c);
            } else {
                bool isOperator = false;
                FunctionRest(c, HeadAfterTag(c, 0, token, 0, false, &isOperator));
            }
            break;
        case TK_LABEL:
        case TK_OPERATOR:
            // Function reads the tag or "operator" itself, so the token has to go back first.
            PushBack(c);
            Function(c, 0, false);
            break;
        case '{':
            Error(c, 55);
            // The brace just read is the one SkipBlock counts as open.
            SkipBlock(c);
            break;
        case '}':
            Error(c, 54);
            break;
        case TK_FORCED_END:
            break;
        default:
            // nothing of the file level
            Error(c, 10);
            SkipFileStatement(c);
            break;
        }
    }
}

} // namespace script::compiler
