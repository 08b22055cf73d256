/*
 * Writes a program tree out as script source. Print emits the constants first, then the globals
 * and functions in layout order, and hands each function body to Writer, which walks the
 * statements and appends lines to one string. Expressions go through Render and At, which call
 * each other: Render returns a node's text with the level of its outermost operator, and At adds
 * parentheses when that level is too loose for the place. Nothing here is random, so the same tree
 * prints as the same text.
 */
#include "script/compiler/oracle/Printer.h"

#include <cstdint>

namespace oracle {

namespace {

// Operator levels, loosest first.
enum Level {
    ASSIGNMENT = 1,
    OR,
    AND,
    EQUALITY,
    RELATIONAL,
    BIT_OR,
    BIT_XOR,
    BIT_AND,
    SHIFT,
    ADDITIVE,
    MULTIPLICATIVE,
    UNARY,
    POSTFIX,
    PRIMARY,
};

// An operator not named here falls through to the multiplicative level, so a new one of another
// level needs its own test.
int LevelOf(const std::string& op)
{
    if (op == "||")
        return OR;
    if (op == "&&")
        return AND;
    if (op == "==" || op == "!=")
        return EQUALITY;
    if (op == "<" || op == "<=" || op == ">" || op == ">=")
        return RELATIONAL;
    if (op == "|")
        return BIT_OR;
    if (op == "^")
        return BIT_XOR;
    if (op == "&")
        return BIT_AND;
    if (op == "<<" || op == ">>" || op == ">>>")
        return SHIFT;
    if (op == "+" || op == "-")
        return ADDITIVE;
    return MULTIPLICATIVE;
}

std::string Number(int32_t v)
{
    // Written as digits it would be a minus applied to 2147483648, which does not fit in a 32-bit
    // cell.
    if (v == INT32_MIN)
        return "cellmin";
    return std::to_string(v);
}

struct Text {
    std::string text;
    int level;
};

Text Render(const Expr& e);

// Renders e for a place that needs at least the level minimum: "a + b" under a multiplication
// becomes "(a + b)". A minimum of 0 never adds parentheses, for places where the surrounding text
// already sets the expression apart.
std::string At(const Expr& e, int minimum)
{
    Text t = Render(e);
    return t.level < minimum ? "(" + t.text + ")" : t.text;
}

Text Render(const Expr& e)
{
    switch (e.kind) {
    case Expr::Literal:
        if (!e.text.empty())
            return { e.text, PRIMARY };
        return { Number(e.value), e.value < 0 && e.value != INT32_MIN ? UNARY : PRIMARY };
    case Expr::Variable:
        return { e.symbol->name, PRIMARY };
    case Expr::Cell: {
        std::string s = e.symbol->name;
        for (const auto& index : e.kids)
            s += "[" + At(*index, 0) + "]";
        return { s, PRIMARY };
    }
    case Expr::Sizeof:
        return { "sizeof " + e.symbol->name, UNARY };
    case Expr::Unary: {
        std::string operand = At(*e.kids[0], UNARY);
        // Minus on the literal -5 would print as "--5" and read as a decrement, so it becomes
        // "-(-5)". The level check does not catch this, as the operand is UNARY itself.
        if (operand[0] == '-' || operand[0] == '+')
            operand = "(" + operand + ")";
        return { e.op + operand, UNARY };
    }
    case Expr::Binary: {
        // Operators group from the left: the left operand may share the level, the right must bind
        // tighter. (a - b) - c prints as "a - b - c", while a - (b - c) keeps its parentheses.
        const int level = LevelOf(e.op);
        // a comparison below a comparison would read as a chain
        const int left = level == RELATIONAL ? RELATIONAL + 1 : level;
        return { At(*e.kids[0], left) + " " + e.op + " " + At(*e.kids[1], level + 1), level };
    }
    case Expr::Chain: {
        std::string s = At(*e.kids[0], RELATIONAL + 1);
        for (size_t i = 1; i < e.kids.size(); ++i)
            s += " " + e.ops[i - 1] + " " + At(*e.kids[i], RELATIONAL + 1);
        return { s, RELATIONAL };
    }
    case Expr::Logical: {
        const int level = LevelOf(e.op);
        std::string s = At(*e.kids[0], level);
        for (size_t i = 1; i < e.kids.size(); ++i)
            s += " " + e.op + " " + At(*e.kids[i], level + 1);
        return { s, level };
    }
    case Expr::Assign:
        // Assignment groups from the right, so a = (b = 3) prints as "a = b = 3".
        return { At(*e.kids[0], PRIMARY) + " " + e.op + " " + At(*e.kids[1], ASSIGNMENT), ASSIGNMENT };
    case Expr::Step: {
        const std::string op = e.delta > 0 ? "++" : "--";
        if (e.prefix)
            return { op + At(*e.kids[0], PRIMARY), UNARY };
        return { At(*e.kids[0], PRIMARY) + op, POSTFIX };
    }
    case Expr::Call: {
        std::string s = e.function->name + "(";
        bool first = true;
        // firstNamed is SIZE_MAX when no argument is named, which makes kids.size() the limit. The
        // OR minimum puts an assignment passed as an argument in parentheses.
        for (size_t i = 0; i < e.kids.size() && i < e.firstNamed; ++i) {
            s += first ? "" : ", ";
            s += e.kids[i] ? At(*e.kids[i], OR) : "_";
            first = false;
        }
        // Shares `first` with the loop above, so a call with only named arguments starts without a
        // comma: "f(.a = 1, .b = 2)".
        for (size_t i : e.named)
            if (e.kids[i]) {
                s += (first ? "." : ", .") + e.function->params[i]->name + " = " + At(*e.kids[i], OR);
                first = false;
            }
        return { s + ")", PRIMARY };
    }
    }
    return { "0", PRIMARY };
}

// init is row-major and must hold Cells() values: in a 2 x 3 array the second row starts at
// init[3].
std::string Initialiser(const Symbol& s)
{
    auto row = [&](int first, int count) {
        std::string out = "{";
        for (int i = 0; i < count; ++i)
            out += (i ? ", " : "") + Number(s.init[first + i]);
        return out + "}";
    };
    if (s.shape == Shape::Scalar)
        return Number(s.init[0]);
    if (s.dims == 1)
        return row(0, s.rows);
    std::string out = "{";
    for (int r = 0; r < s.rows; ++r)
        out += (r ? ", " : "") + row(r * s.cols, s.cols);
    return out + "}";
}

// Only the first size can be left out: a 3 x 4 parameter prints "[3][4]", or "[][4]" when it is
// not sized.
std::string Dimensions(const Symbol& s)
{
    if (s.shape != Shape::Array)
        return "";
    std::string out = "[" + (s.sized ? std::to_string(s.rows) : std::string()) + "]";
    if (s.dims == 2)
        out += "[" + std::to_string(s.cols) + "]";
    return out;
}

class Writer {
public:
    std::string out;

    void Line(int indent, const std::string& text) { out += std::string(indent * 4, ' ') + text + "\n"; }

    void Statement(const Stmt& s, int indent);
    // The statement of a branch or loop: a block at the same indentation,
    // anything else one step in (in braces when an "else" follows, so that
    // the "else" cannot attach to an inner "if").
    void Body(const Stmt& s, int indent, bool elseFollows = false)
    {
        if (s.kind == Stmt::Block)
            Statement(s, indent);
        else if (elseFollows) {
            Line(indent, "{");
            Statement(s, indent + 1);
            Line(indent, "}");
        } else
            Statement(s, indent + 1);
    }
    // Leaves out the semicolon because the header of a "for" uses the same text. Arrays and
    // statics take their values from the symbol's init, other locals from an expression.
    std::string Declaration(const Stmt& s)
    {
        const Symbol& v = *s.symbol;
        std::string text = (v.storage == Storage::Static ? "static " : "new ") + v.name + Dimensions(v);
        if (v.shape == Shape::Array || v.storage == Storage::Static) {
            if (v.initialised)
                text += " = " + Initialiser(v);
        } else if (s.expr)
            text += " = " + At(*s.expr, ASSIGNMENT);
        return text;
    }
};

void Writer::Statement(const Stmt& s, int indent)
{
    switch (s.kind) {
    case Stmt::Block:
        Line(indent, "{");
        for (const auto& st : s.body)
            Statement(*st, indent + 1);
        Line(indent, "}");
        break;
    case Stmt::Declare:
        Line(indent, Declaration(s) + ";");
        break;
    case Stmt::Expression: {
        std::string text = At(*s.expr, 0);
        if (s.layout & Stmt::CONTINUED) {
            // break at a space between two tokens; the next line goes on
            const size_t at = text.find(' ', text.size() / 2);
            // "a = b + c" has 9 characters, so the search starts at 4 and splits at the space at
            // 5, which moves "+ c" to the next line. Without a space in the second half the
            // statement stays whole.
            if (at != std::string::npos)
                text = text.substr(0, at) + " \\\n" + std::string(indent * 4 + 8, ' ') + text.substr(at + 1);
        }
        // The semicolon goes on before the comment is added, else a "//" would swallow it.
        if (!(s.layout & Stmt::NO_SEMICOLON))
            text += ";";
        // a "//" comment may not end a continued line
        if (s.layout & Stmt::COMMENTED)
            text = (text.size() % 2 || (s.layout & Stmt::CONTINUED) ? "/* a comment; */ " + text : text + " // a comment; \\ }");
        Line(indent, text);
        break;
    }
    case Stmt::Assert:
        Line(indent, "assert " + At(*s.expr, 0) + ";");
        break;
    case Stmt::Goto:
        Line(indent, "goto " + s.label + ";");
        break;
    case Stmt::Label:
        Line(indent, s.label + ":");
        break;
    case Stmt::Conditional:
        // Directives go straight to out at column 0, whatever the indentation around them.
        out += "#if " + At(*s.expr, 0) + "\n";
        Body(*s.body[0], indent);
        if (s.body.size() > 1) {
            out += "#else\n";
            Body(*s.body[1], indent);
        }
        out += "#endif\n";
        break;
    case Stmt::If:
        Line(indent, "if (" + At(*s.expr, 0) + ")");
        Body(*s.body[0], indent, s.body.size() > 1);
        if (s.body.size() > 1) {
            Line(indent, "else");
            Body(*s.body[1], indent);
        }
        break;
    case Stmt::While:
        Line(indent, "while (" + At(*s.expr, 0) + ")");
        Body(*s.body[0], indent);
        break;
    case Stmt::DoWhile:
        Line(indent, "do");
        Body(*s.body[0], indent);
        Line(indent, "while (" + At(*s.expr, 0) + ");");
        break;
    case Stmt::For:
        // Absent parts leave their place empty; with none at all this prints "for (; ; )".
        Line(indent, "for (" + (s.init ? Declaration(*s.init) : std::string()) + "; " +
                         (s.expr ? At(*s.expr, 0) : std::string()) + "; " + (s.step ? At(*s.step, 0) : std::string()) +
                         ")");
        Body(*s.body[0], indent);
        break;
    case Stmt::Switch:
        Line(indent, "switch (" + At(*s.expr, 0) + ")");
        Line(indent, "{");
        for (const Case& c : s.cases) {
            std::string head;
            // The ranges {1, 1} and {4, 6} print as "case 1, 4 .. 6:"; a case without ranges is
            // the default.
            for (const auto& [lo, hi] : c.ranges)
                head += (head.empty() ? "" : ", ") + Number(lo) + (hi != lo ? " .. " + Number(hi) : std::string());
            Line(indent + 1, c.ranges.empty() ? "default:" : "case " + head + ":");
            Body(*c.body, indent + 1);
        }
        Line(indent, "}");
        break;
    case Stmt::Break:
        Line(indent, "break;");
        break;
    case Stmt::Continue:
        Line(indent, "continue;");
        break;
    case Stmt::Return:
        Line(indent, "return " + At(*s.expr, 0) + ";");
        break;
    case Stmt::Exit:
        Line(indent, "exit " + At(*s.expr, 0) + ";");
        break;
    case Stmt::Copy:
        Line(indent, s.symbol->name + " = " + s.source->name + ";");
        break;
    }
}

} // namespace

std::string Print(const Program& program)
{
    Writer w;
    for (size_t i = 0; i < program.constants.size(); ++i) {
        const Constant& c = program.constants[i];
        if (c.form == Constant::CONST)
            w.Line(0, "const " + c.name + " = " + Number(c.value) + ";");
        else if (c.form == Constant::DEFINE)
            w.Line(0, "#define " + c.name + " " + Number(c.value));
        else {
            // An enum closes at the end of the list, before an item that starts another enum, or
            // before a constant of another form. Its items share one line, such as "enum { A = 1,
            // B };", so they bypass Line, which would end the line after each.
            const bool last = i + 1 == program.constants.size() || program.constants[i + 1].startsEnum ||
                              program.constants[i + 1].form != Constant::ENUM;
            w.out += (c.startsEnum ? "enum { " : "") + c.name + (c.implicit ? "" : " = " + Number(c.value)) +
                     (last ? " };\n" : ", ");
        }
    }
    // Follows the layout rather than the order of the vectors, so a global can be written after a
    // function that uses it.
    for (const Program::Item& item : program.layout) {
        if (!item.isFunction) {
            const Symbol& g = *program.globals[item.index];
            std::string text = (g.publicVariable ? "public " : "new ") + g.name + Dimensions(g);
            if (g.initialised)
                text += " = " + Initialiser(g);
            w.Line(0, text + ";");
            continue;
        }
        const Function& f = *program.functions[item.index];
        std::string head = (f.isPublic ? "public " : "") + f.name + "(";
        for (size_t i = 0; i < f.params.size(); ++i) {
            const Symbol& p = *f.params[i];
            head += i ? ", " : "";
            head += (p.shape == Shape::Reference ? "&" : "") + p.name + Dimensions(p);
            // A reference needs a cell to point at, so its default is written as a global's name
            // instead of a number.
            if (p.hasDefault)
                head += " = " + (p.defaultTarget ? p.defaultTarget->name : Number(p.defaultValue));
        }
        w.Line(0, head + ")");
        w.Statement(*f.body, 0);
    }
    return w.out;
}

} // namespace oracle
