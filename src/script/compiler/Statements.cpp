// Statements and local declarations, with the assembler text each writes.
//
// Loops are written with their test after the body, so that one conditional
// jump per round both tests and loops:
//   while (t) s        jump T; l.top; s; l.T; t jumping to top when true; l.exit
//   for (i; t; n) s    i; jump T; l.top; s; l.continue; n; l.T; t (to top); l.exit
//   do s while (t)     l.top; s; l.continue; line; t (to top when true); l.exit
// The test and the step are compiled where they stand in the source and
// moved after the body in the staging buffer. The line record of a while or
// for statement is written once, where the statement starts: its test and
// step come from that same line, and a record in the loop would cost a step
// of the machine on every round.
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/Parser.h"

#include <algorithm>
#include <cstring>

namespace script::compiler {

namespace {

constexpr int MAX_CASES = 65536;

bool EndsFlow(int statement)
{
    return statement == TK_RETURN || statement == TK_GOTO;
}

// A statement's end: ";" (or, when semicolons are optional, a new line).
void NeedEnd(Context& c)
{
    Need(c, TK_END_STATEMENT);
}

// A ";" that no new line replaces (between the parts of "for").
bool MatchSemicolon(Context& c)
{
    if (Lex(c) == TK_END_STATEMENT)
        return true;
    PushBack(c);
    return false;
}

void NeedSemicolon(Context& c)
{
    if (!MatchSemicolon(c)) {
        char found[8];
        Error(c, 1, ";", TokenName(c.fe.token, found));
    }
}

void PushLoop(Context& c, int continueLabel, int exitLabel)
{
    if (c.parse.loops.size() >= size_t(LOOP_TABLE_SIZE))
        Error(c, 102, "loop table");
    c.parse.loops.push_back({ c.parse.declared, continueLabel, exitLabel });
}

// Warnings for the unused locals of block level `compound` and deeper, which
// are then removed. Parameters (level 0) are reported at the end of the
// function.
void EndLocals(Context& c, int compound)
{
    c.statementLine = -1; // reported at the end of the block alone
    c.symbols.DeleteLocals(compound, [&](const Symbol& s) {
        if (s.compound == 0 || s.kind == Kind::Label || s.kind == Kind::Constant)
            return;
        if (!s.Is(U_READ))
            Error(c, s.Is(U_WRITTEN) ? 204 : 203, s.name.c_str());
    });
}

Symbol* FindLabel(Context& c, const char* name)
{
    return c.symbols.FindLabel(name);
}

Symbol* AddLabel(Context& c, const char* name)
{
    Symbol* label = c.symbols.Add(name, Kind::Label, Scope::Local, 0, NewLabel(c), 0);
    label->compound = 0; // a label belongs to the whole function
    label->line = c.fe.lineNumber;
    return label;
}

// The body of a loop: at its top label, with break and continue going to
// `exit` and `next`.
void LoopBody(Context& c, int top, int next, int exit)
{
    PlaceLabel(c, top);
    PushLoop(c, next, exit);
    Statement(c, false);
    c.parse.loops.pop_back();
    PlaceLabel(c, next);
}

// expression-statement -> expression end
void ExpressionStatement(Context& c)
{
    Value v;
    FullExpression(c, v, true);
    NeedEnd(c);
}

// if -> "if" "(" test ")" statement ["else" statement]
void IfStatement(Context& c, int ifColumn)
{
    const int skip = NewLabel(c);
    Test(c, skip, false);
    Statement(c, false);
    const int thenLast = c.parse.lastStatement;
    if (Match(c, TK_ELSE)) {
        if (c.options.tabSize > 0 && c.fe.tokenFirstOnLine && c.fe.tokenColumn < ifColumn)
            Error(c, 217);
        const int end = NewLabel(c);
        if (!EndsFlow(thenLast))
            Instruction(c, OP_JUMP, end);
        PlaceLabel(c, skip);
        Statement(c, false);
        const bool bothEnd = EndsFlow(thenLast) && EndsFlow(c.parse.lastStatement);
        PlaceLabel(c, end);
        c.parse.lastStatement = bothEnd ? TK_RETURN : TK_IF;
    } else {
        PlaceLabel(c, skip);
        c.parse.lastStatement = TK_IF;
    }
}

// while -> "while" "(" test ")" statement
void WhileStatement(Context& c)
{
    const int top = NewLabel(c), test = NewLabel(c), exit = NewLabel(c);
    const StageMark mark = StageBegin(c);
    const int constant = Test(c, top, true);
    const StagedPiece testCode = Cut(c, mark);
    StageEnd(c);
    if (constant != 1)
        Instruction(c, OP_JUMP, test);
    LoopBody(c, top, test, exit);
    StageBegin(c);
    Paste(c, testCode);
    StageEnd(c);
    PlaceLabel(c, exit);
    c.parse.lastStatement = TK_WHILE;
}

// do -> "do" statement "while" "(" test ")" end
void DoStatement(Context& c)
{
    const int top = NewLabel(c), next = NewLabel(c), exit = NewLabel(c);
    LoopBody(c, top, next, exit);
    Need(c, TK_WHILE);
    LineRecord(c, c.fe.tokenLine);
    Test(c, top, true);
    PlaceLabel(c, exit);
    NeedEnd(c);
    c.parse.lastStatement = TK_DO;
}

// for -> "for" "(" [expression | "new" declaration] ";" [test] ";" [expression] ")" statement
void ForStatement(Context& c)
{
    Need(c, '(');
    const int declaredBefore = c.parse.declared;
    bool declares = false;
    if (!MatchSemicolon(c)) {
        if (Match(c, TK_NEW)) {
            // the loop is a block of its own around the variables
            declares = true;
            ++c.parse.compound;
            LocalVariables(c, false);
        } else {
            ExpressionStatement(c);
        }
    }
    const int top = NewLabel(c), next = NewLabel(c), test = NewLabel(c), exit = NewLabel(c);

    // the test and the step, kept for after the body
    StageBegin(c);
    StageMark mark = Mark(c);
    int constant = 1;
    if (Peek(c) != TK_END_STATEMENT) {
        const bool wasInTest = c.parse.inTest;
        c.parse.inTest = true;
        Value v;
        Expression(c, v);
        while (Match(c, ','))
            Expression(c, v);
        c.parse.inTest = wasInTest;
        if (v.kind == Kind::Constant) {
            constant = v.constant != 0;
            Error(c, constant ? 206 : 205);
        } else {
            constant = -1;
            TestJump(c, v, top, true);
        }
    }
    const StagedPiece testCode = Cut(c, mark);
    NeedSemicolon(c);
    mark = Mark(c);
    if (!Match(c, ')')) {
        Value step;
        FullExpression(c, step, true);
        Need(c, ')');
    }
    const StagedPiece stepCode = Cut(c, mark);
    StageEnd(c);

    // an always-true test still runs what it computes before its last
    // value, each time round (after the step, as a computed test)
    const bool testRuns = constant == -1 || (constant == 1 && testCode.size > 0);
    if (testRuns) {
        Instruction(c, OP_JUMP, test);
    } else if (constant == 0) {
        // never true: what the test computes runs once, the body and the step never
        StageBegin(c);
        Paste(c, testCode);
        StageEnd(c);
        Instruction(c, OP_JUMP, exit);
    }
    LoopBody(c, top, next, exit);
    StageBegin(c);
    Paste(c, stepCode);
    if (testRuns) {
        PlaceLabel(c, test);
        Paste(c, testCode);
    }
    if (constant == 1) {
        Instruction(c, OP_JUMP, top);
    }
    StageEnd(c);
    PlaceLabel(c, exit);
    if (declares) {
        const int cells = c.parse.declared - declaredBefore;
        EndLocals(c, c.parse.compound);
        AdjustStack(c, 4 * cells);
        c.parse.declared = declaredBefore;
        --c.parse.compound;
    }
    c.parse.lastStatement = TK_FOR;
}

// switch -> "switch" "(" expression ")" "{" {case} "}"
// case -> "case" value [".." value] {"," value [".." value]} ":" statement | "default" ":" statement
void SwitchStatement(Context& c)
{
    Need(c, '(');
    Value v;
    FullExpression(c, v, false);
    if (v.IsArray())
        Error(c, 33, v.sym ? v.sym->name.c_str() : "");
    Need(c, ')');
    const int table = NewLabel(c), exit = NewLabel(c);
    Instruction(c, OP_SWITCH, table);
    Need(c, '{');
    struct Case {
        cell value;
        int label;
        int line;
    };
    std::vector<Case> cases;
    int defaultLabel = -1;
    ++c.parse.switchDepth;
    for (;;) {
        const int token = Lex(c);
        if (token == '}')
            break;
        if (token == TK_END_OF_INPUT) {
            Error(c, 30, c.statementLine);
            break;
        }
        c.errorInStatement = false;
        c.statementLine = c.fe.tokenLine;
        if (token == TK_CASE || token == TK_DEFAULT) {
            const int label = NewLabel(c);
            if (token == TK_CASE) {
                if (defaultLabel >= 0)
                    Error(c, 15);
                const bool labels = c.fe.labelsAllowed;
                c.fe.labelsAllowed = false;
                do {
                    cell first = 0, last = 0;
                    ConstantExpression(c, &first);
                    last = first;
                    if (Match(c, TK_RANGE)) {
                        ConstantExpression(c, &last);
                        if (first >= last) {
                            Error(c, 50);
                            last = first;
                        }
                    }
                    if (int64_t(last) - first + cases.size() > size_t(MAX_CASES))
                        Error(c, 102, "case table");
                    for (int64_t value = first; value <= last; ++value)
                        cases.push_back({ cell(value), label, c.fe.lineNumber });
                } while (Match(c, ','));
                c.fe.labelsAllowed = labels;
            } else {
                if (defaultLabel >= 0)
                    Error(c, 16);
                defaultLabel = label;
            }
            Need(c, ':');
            PlaceLabel(c, label);
            Statement(c, false);
            if (!EndsFlow(c.parse.lastStatement))
                Instruction(c, OP_JUMP, exit);
        } else {
            Error(c, 2);
            PushBack(c);
            const uint64_t before = c.fe.tokenCount;
            Statement(c, false);
            if (c.fe.tokenCount == before && c.fe.pushedBack)
                Lex(c);
        }
    }
    --c.parse.switchDepth;
    std::stable_sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.value < b.value; });
    for (size_t i = 1; i < cases.size(); ++i)
        if (cases[i].value == cases[i - 1].value)
            ErrorAt(c, 40, c.fe.fileName.c_str(), std::max(cases[i].line, cases[i - 1].line), cases[i].value);
    PlaceLabel(c, table);
    Instruction(c, OP_CASETBL);
    char line[48];
    int n = std::snprintf(line, sizeof line, "\tcase %x %x\n", unsigned(cases.size()),
                          unsigned(defaultLabel >= 0 ? defaultLabel : exit));
    WriteLine(c, std::string_view(line, size_t(n)), 8, false);
    for (const Case& entry : cases) {
        n = std::snprintf(line, sizeof line, "\tcase %x %x\n", unsigned(entry.value), unsigned(entry.label));
        WriteLine(c, std::string_view(line, size_t(n)), 8, false);
    }
    PlaceLabel(c, exit);
    c.parse.lastStatement = TK_SWITCH;
}

// break -> "break" end;  continue -> "continue" end
void LoopJump(Context& c, bool isBreak)
{
    if (c.parse.loops.empty()) {
        Error(c, 24, isBreak ? "break" : "continue");
    } else {
        const Loop& loop = c.parse.loops.back();
        AdjustStack(c, 4 * (c.parse.declared - loop.declared));
        Instruction(c, OP_JUMP, isBreak ? loop.exitLabel : loop.continueLabel);
    }
    NeedEnd(c);
}

// return -> "return" [expression] end
void ReturnStatement(Context& c)
{
    Symbol* function = c.parse.function;
    const char* name = function ? function->name.c_str() : "";
    if (Match(c, TK_END_STATEMENT)) {
        Instruction(c, OP_ZERO_PRI);
        if (c.parse.returnedValue)
            Error(c, 209, name);
        c.parse.returnedNothing = true;
    } else {
        Value v;
        FullExpression(c, v, false);
        if (v.IsArray())
            Error(c, 33, v.sym ? v.sym->name.c_str() : "");
        if (function)
            CheckTag(c, function->tag, v.tag);
        if (c.parse.returnedNothing && !c.parse.returnedValue)
            Error(c, 208, name);
        c.parse.returnedValue = true;
        if (function && c.pass == 1)
            function->usage |= U_RETVALUE;
        NeedEnd(c);
    }
    AdjustStack(c, 4 * c.parse.declared);
    Instruction(c, OP_RETN);
}

// exit -> "exit" [expression] end;  sleep -> "sleep" [expression] end
void HaltStatement(Context& c, cell code)
{
    if (Match(c, TK_END_STATEMENT)) {
        Instruction(c, OP_ZERO_PRI);
    } else {
        Value v;
        FullExpression(c, v, false);
        if (v.tag != 0)
            c.symbols.ExportTag(v.tag);
        NeedEnd(c);
    }
    Instruction(c, OP_HALT, code);
}

// assert -> "assert" expression end
void AssertStatement(Context& c, int line)
{
    const StageMark mark = StageBegin(c);
    Value v;
    Expression(c, v);
    if (c.options.RuntimeChecks()) {
        const int pass = NewLabel(c);
        TestJump(c, v, pass, true);
        LineRecord(c, line);
        // the test's value was zero: say so, also where the optimiser has
        // made the test one jump that leaves the operands in the registers
        Instruction(c, OP_ZERO_PRI);
        Instruction(c, OP_HALT, 2);
        PlaceLabel(c, pass);
    } else {
        CutBack(c, mark);
    }
    StageEnd(c);
    NeedEnd(c);
}

// goto -> "goto" label end
void GotoStatement(Context& c)
{
    if (Lex(c) != TK_SYMBOL) {
        Error(c, 20, c.fe.text);
    } else {
        Symbol* label = FindLabel(c, c.fe.text);
        if (!label)
            label = AddLabel(c, c.fe.text);
        label->usage |= U_READ;
        Instruction(c, OP_JUMP, label->address);
    }
    NeedEnd(c);
}

// label -> name ":"
void LabelStatement(Context& c)
{
    if (c.symbols.FindTag(c.fe.text) >= 0)
        Error(c, 221, c.fe.text);
    Symbol* label = FindLabel(c, c.fe.text);
    if (label && label->Is(U_DEFINED)) {
        Error(c, 21, c.fe.text);
        return;
    }
    if (!label)
        label = AddLabel(c, c.fe.text);
    label->usage |= U_DEFINED;
    PlaceLabel(c, label->address);
    // whoever jumps here, the stack holds the locals declared so far
    SetStackToFrame(c, c.parse.declared);
}

// Indentation: the statements of a block start at the same column.
void CheckIndentation(Context& c, int* column)
{
    if (c.options.tabSize <= 0 || !c.fe.tokenFirstOnLine)
        return;
    if (*column < 0 || c.fe.directiveSeen)
        *column = c.fe.tokenColumn;
    else if (c.fe.tokenColumn != *column)
        Error(c, 217);
    c.fe.directiveSeen = false;
}

} // namespace

// statement -> block | declaration | if | while | do | for | switch | break
//            | continue | return | exit | sleep | assert | goto | label | expression
void Statement(Context& c, bool inBlock)
{
    NestingGuard guard(c);
    const int token = Lex(c);
    c.errorInStatement = false;
    c.statementLine = c.fe.tokenLine;
    const int line = c.fe.tokenLine;
    const int column = c.fe.tokenColumn;
    if (token == TK_END_OF_INPUT || token == TK_FORCED_END)
        return;
    if (token == '}') {
        Error(c, 36);
        PushBack(c);
        return;
    }
    if (token != '{')
        LineRecord(c, line);
    switch (token) {
    case '{':
        Block(c);
        return;
    case TK_NEW:
    case TK_STATIC:
        if (!inBlock) {
            Error(c, 3);
            c.parse.quietDeclarations = true; // no further warnings about them
        }
        LocalVariables(c, token == TK_STATIC);
        c.parse.quietDeclarations = false;
        break;
    case TK_CONST:
        ConstantDeclaration(c, true);
        break;
    case TK_ENUM:
        EnumDeclaration(c, true);
        break;
    case TK_IF:
        IfStatement(c, column);
        return;
    case TK_WHILE:
        WhileStatement(c);
        return;
    case TK_DO:
        DoStatement(c);
        return;
    case TK_FOR:
        ForStatement(c);
        return;
    case TK_SWITCH:
        SwitchStatement(c);
        return;
    case TK_BREAK:
    case TK_CONTINUE:
        LoopJump(c, token == TK_BREAK);
        break;
    case TK_RETURN:
        ReturnStatement(c);
        break;
    case TK_EXIT:
        HaltStatement(c, 1);
        break;
    case TK_SLEEP:
        HaltStatement(c, 12);
        break;
    case TK_ASSERT:
        AssertStatement(c, line);
        break;
    case TK_GOTO:
        GotoStatement(c);
        break;
    case TK_LABEL:
        LabelStatement(c);
        break;
    case TK_CASE:
    case TK_DEFAULT: {
        // read as in a switch, so that only this message comes
        Error(c, 14, token == TK_CASE ? "case" : "default");
        if (token == TK_CASE) {
            const bool labels = c.fe.labelsAllowed;
            c.fe.labelsAllowed = false;
            cell value = 0;
            ConstantExpression(c, &value);
            if (Match(c, TK_RANGE))
                ConstantExpression(c, &value);
            c.fe.labelsAllowed = labels;
        }
        Need(c, ':');
        Statement(c, false);
        break;
    }
    case TK_END_STATEMENT:
        Error(c, 36);
        break;
    default:
        PushBack(c);
        ExpressionStatement(c);
        break;
    }
    c.parse.lastStatement = token;
}

// block -> "{" {statement} "}"
void Block(Context& c)
{
    const int startLine = c.fe.tokenLine;
    ++c.parse.compound;
    const int declaredBefore = c.parse.declared;
    int column = -1;
    c.parse.lastStatement = '{';
    for (;;) {
        const int token = Peek(c);
        if (token == '}') {
            Lex(c);
            break;
        }
        if (token == TK_END_OF_INPUT) {
            Error(c, 30, startLine);
            break;
        }
        const uint64_t before = c.fe.tokenCount;
        c.errorInStatement = false;
        c.statementLine = c.fe.tokenLine;
        CheckIndentation(c, &column);
        Statement(c, true);
        if (c.fe.tokenCount == before && c.fe.pushedBack)
            Lex(c); // never stay on the same token
    }
    const int cells = c.parse.declared - declaredBefore;
    EndLocals(c, c.parse.compound);
    if (!EndsFlow(c.parse.lastStatement))
        AdjustStack(c, 4 * cells);
    c.parse.declared = declaredBefore;
    --c.parse.compound;
}

} // namespace script::compiler
