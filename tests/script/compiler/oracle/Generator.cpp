/*
 * Builds a random program as a tree from a seed and a set of features. The Builder first makes
 * constants, globals and signatures, then the function bodies, and last the order of definitions
 * and the host calls. Its choices keep the program valid and its run short: names are unique,
 * calls go only to functions with a lower index, counted loops have limits, and indexes stay in
 * range. All random draws come from one generator, so adding or moving a draw changes what the
 * same seed produces from there on.
 */
#include "script/compiler/oracle/Generator.h"

#include "script/compiler/oracle/Cells.h"
#include "script/compiler/oracle/Features.h"
#include "script/compiler/oracle/Rng.h"

#include <algorithm>
#include <cstdio>

namespace oracle {

// Judged by kind alone: anything that reads a variable or cell, calls, assigns or steps is not
// constant, even when its operands are. A named constant is a Literal with a text, so it counts.
bool Expr::IsConstant() const
{
    switch (kind) {
    case Literal:
    case Sizeof:
        return true;
    case Unary:
    case Binary:
    case Chain:
    case Logical:
        for (const auto& kid : kids)
            if (!kid->IsConstant())
                return false;
        return true;
    default:
        return false;
    }
}

namespace {

using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

// Only the value is set. Callers may put another spelling into `text`, which evaluation does not
// read, so the two must agree.
ExprPtr MakeLiteral(int32_t value)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Literal;
    e->value = value;
    return e;
}

ExprPtr MakeVariable(const Symbol* s)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Variable;
    e->symbol = s;
    return e;
}

ExprPtr MakeBinary(const std::string& op, ExprPtr l, ExprPtr r)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Binary;
    e->op = op;
    e->kids.push_back(std::move(l));
    e->kids.push_back(std::move(r));
    return e;
}

// The target must be a variable or a cell, since the evaluator takes its place. Callers pass a
// delta of 1 or -1.
ExprPtr MakeStep(ExprPtr target, bool prefix, int delta)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Step;
    e->prefix = prefix;
    e->delta = delta;
    e->kids.push_back(std::move(target));
    return e;
}

StmtPtr MakeStmt(Stmt::Kind kind)
{
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    return s;
}

StmtPtr MakeExprStmt(ExprPtr e)
{
    StmtPtr s = MakeStmt(Stmt::Expression);
    s->expr = std::move(e);
    return s;
}

// Whether an expression statement is printed ending in a name, a number or
// "]" (an assignment of a simple value): a directive line after it ends it.
bool EndsInOperand(const Expr& e)
{
    if (e.kind != Expr::Assign)
        return false;
    // The second kid is the assigned value, the last thing printed. Longer expressions count as
    // not ending in an operand, which at worst keeps a semicolon.
    const Expr::Kind value = e.kids[1]->kind;
    return value == Expr::Literal || value == Expr::Variable || value == Expr::Cell || value == Expr::Sizeof;
}

// Lays out some of the expression statements of a tree differently. A
// semicolon is left out only where the next line cannot continue the
// expression: not before a "{" (it would index characters), nor before a
// prefix "++" or "--" (it would read as a postfix one), nor before a
// directive unless the expression ends in a name, a number or "]" (the
// directive ends the statement only then).
void Relayout(Stmt& s, Rng& rng, const Stmt* next)
{
    if (s.kind == Stmt::Expression && rng.Chance(30)) {
        // Draws any mix of the three lowest layout bits; the semicolon bit is taken out again
        // below where it would do harm.
        s.layout = rng.Below(8);
        // A null `next` means that the following text is not known here, as for the single
        // statement of an "if" or the body of a case, so it counts as risky.
        const bool risky = !next || next->kind == Stmt::Block ||
                           (next->kind == Stmt::Conditional && !EndsInOperand(*s.expr)) ||
                           (next->kind == Stmt::Expression && next->expr->kind == Expr::Step && next->expr->prefix);
        if (risky)
            s.layout &= ~Stmt::NO_SEMICOLON;
    }
    for (size_t i = 0; i < s.body.size(); ++i) {
        // the statements of a block are followed by their next one or "}"
        static const Stmt closing = [] {
            // A Break meets none of the conditions of `risky`, so the last statement of a block
            // may lose its semicolon before the closing brace.
            Stmt s;
            s.kind = Stmt::Break;
            return s;
        }();
        // Only a block knows what follows its statements; the bodies of other statements get null.
        const Stmt* after = s.kind != Stmt::Block ? nullptr : i + 1 < s.body.size() ? s.body[i + 1].get() : &closing;
        Relayout(*s.body[i], rng, after);
    }
    for (Case& c : s.cases)
        Relayout(*c.body, rng, nullptr);
}

// The constant value of a constant expression, as the compiler folds it;
// false when folding meets a division it cannot do.
bool Fold(const Expr& e, int32_t* value)
{
    // Needed by Binary and Chain alike; a division by zero or the smallest cell divided by -1 sets
    // it to something other than Ok.
    CellStatus status = CellStatus::Ok;
    switch (e.kind) {
    case Expr::Literal:
        *value = e.value;
        return true;
    case Expr::Sizeof:
        *value = e.inner ? e.symbol->cols : e.symbol->rows;
        return true;
    case Expr::Unary: {
        int32_t v;
        if (!Fold(*e.kids[0], &v))
            return false;
        *value = ApplyUnary(e.op, v);
        return true;
    }
    case Expr::Binary: {
        int32_t l, r;
        if (!Fold(*e.kids[0], &l) || !Fold(*e.kids[1], &r))
            return false;
        *value = ApplyBinary(e.op, l, r, &status);
        // Here a division that cannot be done turns into a failed fold. Other operators leave the
        // status Ok.
        return status == CellStatus::Ok;
    }
    case Expr::Chain: {
        // All operands are folded before any comparison, so one that cannot be folded fails the
        // whole chain. ops[i] stands between operands i and i + 1.
        std::vector<int32_t> v(e.kids.size());
        for (size_t i = 0; i < e.kids.size(); ++i)
            if (!Fold(*e.kids[i], &v[i]))
                return false;
        *value = 1;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            *value &= ApplyBinary(e.ops[i], v[i], v[i + 1], &status);
        return true;
    }
    case Expr::Logical: {
        // Unlike evaluation at run time, folding looks at all operands: 0 && (1 / 0) fails here
        // although the first operand already settles the answer. The second loop then works out
        // the result from operands known to fold.
        bool ok = true;
        for (const auto& kid : e.kids) {
            int32_t v;
            ok = ok && Fold(*kid, &v);
        }
        if (!ok)
            return false;
        const bool isAnd = e.op == "&&";
        *value = isAnd ? 1 : 0;
        for (const auto& kid : e.kids) {
            int32_t v;
            Fold(*kid, &v);
            if (isAnd && v == 0)
                return (*value = 0), true;
            if (!isAnd && v != 0)
                return (*value = 1), true;
        }
        return true;
    }
    default:
        return false;
    }
}

// Holds the program being made and the state of the function being built. One Builder makes one
// program, as Build gives the program away at the end.
class Builder {
public:
    Builder(uint64_t seed, uint32_t features) : rng_(seed), features_(features) {}

    std::unique_ptr<Program> Build();

private:
    bool Has(uint32_t feature) const { return (features_ & feature) != 0; }

    // Names are unique in the whole program, so nothing hides anything.
    std::string NewName(const char* prefix) { return prefix + std::to_string(names_++); }

    int32_t RandomValue();
    ExprPtr RandomLiteral();
    void MakeConstants();
    void MakeGlobals();
    void MakeSignatures();
    void MakeBody(Function& f, int index);
    void MakeLayout();
    void MakeCalls();

    // Names visible at the current point of the function being built.
    std::vector<const Symbol*> Visible() const;
    std::vector<const Symbol*> Scalars(bool writable) const;
    std::vector<const Symbol*> Arrays() const;

    ExprPtr Expression(int depth);
    ExprPtr Leaf();
    ExprPtr ArrayCell(const Symbol* array, int depth);
    ExprPtr Divisor(int depth);
    ExprPtr Target(int depth);
    ExprPtr SideEffect(int depth);
    ExprPtr CallOf(const Function* callee, int depth);
    const Function* Callee();
    ExprPtr Test(int depth);

    StmtPtr Statement(int depth);
    StmtPtr Block(int depth, int count);
    StmtPtr Declaration(int depth, bool topLevel);
    StmtPtr Loop(int depth);
    StmtPtr ConstantLoop(int depth);
    StmtPtr Switch(int depth);
    StmtPtr Body(int depth); // a loop's or branch's statement: a block or a single one

    Symbol* AddLocal(Storage storage, Shape shape);

    // The single source of chance for all the methods; the order in which they draw from it is
    // part of the result.
    Rng rng_;
    uint32_t features_;
    int names_ = 0;
    std::unique_ptr<Program> program_;

    // The function being built.
    Function* function_ = nullptr;
    // Callee draws only functions below this index, which rules out recursion, direct or through
    // others.
    int functionIndex_ = 0;
    // One list of locals for each open block, innermost last. A symbol missing here cannot be used
    // by new code, even though the function already owns it.
    std::vector<std::vector<const Symbol*>> scopes_;
    int loops_ = 0;       // enclosing loops
    int loopNesting_ = 0; // loops nested so far (bounded for run time)
    int callsLeft_ = 0;   // calls this function may still write
    int helpers_ = 0;     // functions 0..helpers_-1 are helpers
};

// Six draws in ten give a small number, so that values often meet each other, array sizes and case
// labels. The rest are arbitrary bits, mid-sized numbers, values within 2 of either end of the
// range, and single bits.
int32_t Builder::RandomValue()
{
    switch (rng_.Below(10)) {
    case 0:
        return static_cast<int32_t>(rng_.Next());
    case 1:
        return rng_.Range(-100000, 100000);
    case 2:
        return rng_.Chance(50) ? INT32_MAX - rng_.Below(3) : INT32_MIN + rng_.Below(3);
    case 3:
        // The shift is at most 30: 1 << 31 would not fit a positive int32_t.
        return 1 << rng_.Below(31);
    default:
        return rng_.Range(-9, 20);
    }
}

ExprPtr Builder::RandomLiteral()
{
    const int32_t v = RandomValue();
    ExprPtr e = MakeLiteral(v);
    // The smallest cell needs a name: written with a minus sign its digits would be 2147483648,
    // one more than the largest cell.
    if (v == INT32_MIN)
        e->text = "cellmin";
    else if (v == INT32_MAX && rng_.Chance(50))
        e->text = "cellmax";
    else if (v >= 0) {
        char buffer[64];
        switch (rng_.Below(12)) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "0x%x", unsigned(v));
            e->text = buffer;
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "0x%X", unsigned(v));
            e->text = buffer;
            break;
        case 2:
            // The bound keeps the text to at most 12 binary digits. The loop puts the lowest bit
            // in front each time: 6 grows as "0", "10", "110". For 0 the loop does not run, hence
            // the extra "0".
            if (v < 4096) {
                std::string bits;
                for (int32_t x = v; x; x >>= 1)
                    bits.insert(bits.begin(), char('0' + (x & 1)));
                e->text = "0b" + (bits.empty() ? std::string("0") : bits);
            }
            break;
        case 3:
            if (v >= 1000) {
                std::string digits = std::to_string(v);
                // Puts one separator before the last three digits, so 12345 becomes 12_345.
                digits.insert(digits.size() - 3, "_");
                e->text = digits;
            }
            break;
        case 4:
            // Only 0 and 1 have a word; other values keep the plain spelling.
            if (v <= 1)
                e->text = v ? "true" : "false";
            break;
        default:
            break;
        }
    }
    return e;
}

void Builder::MakeConstants()
{
    if (!Has(CONSTANTS))
        return;
    for (int n = rng_.Range(0, 4); n > 0; --n) {
        Constant c;
        // The cast relies on the forms being numbered 0 to 2.
        c.form = Constant::Form(rng_.Below(3));
        c.value = RandomValue();
        c.name = NewName(c.form == Constant::DEFINE ? "D" : c.form == Constant::ENUM ? "E" : "C");
        c.startsEnum = c.form == Constant::ENUM;
        program_->constants.push_back(c);
        if (c.form != Constant::ENUM)
            continue;
        // further items of the same enumeration, some counting on
        for (int k = rng_.Range(0, 2); k > 0; --k) {
            Constant item;
            item.form = Constant::ENUM;
            item.name = NewName("E");
            // An implicit item is one more than the item before it, which is the last one pushed:
            // after 4 comes 5. Following the largest cell an item gets its own value, so the count
            // does not wrap.
            item.implicit = rng_.Chance(60) && program_->constants.back().value != INT32_MAX;
            item.value = item.implicit ? Wrap(uint32_t(program_->constants.back().value) + 1u) : RandomValue();
            program_->constants.push_back(item);
        }
    }
}

// Makes at least two scalars and one one-dimensional array whatever the features. Leaf, Target and
// MakeSignatures pick from these lists without checking, and below a label the globals may be all
// that is left.
void Builder::MakeGlobals()
{
    auto add = [&](Shape shape, int dims) {
        auto s = std::make_unique<Symbol>();
        s->storage = Storage::Global;
        s->shape = shape;
        s->dims = dims;
        if (shape == Shape::Scalar) {
            s->name = NewName("g");
            s->publicVariable = Has(PUBLIC_VARIABLES) && rng_.Chance(20);
        } else {
            s->name = NewName("a");
            s->rows = dims == 1 ? rng_.Range(1, 6) : rng_.Range(1, 3);
            // A one-dimensional array has 0 columns; CallOf compares `cols` as well when it looks
            // for an array that fits.
            s->cols = dims == 2 ? rng_.Range(1, 4) : 0;
        }
        s->initialised = rng_.Chance(75);
        // `init` gets its full size and zeros even without an initialiser, because the evaluator
        // takes it as the starting memory in either case.
        s->init.assign(s->Cells(), 0);
        if (s->initialised)
            for (int32_t& v : s->init)
                v = RandomValue();
        program_->globals.push_back(std::move(s));
    };
    for (int i = rng_.Range(2, 5); i > 0; --i)
        add(Shape::Scalar, 0);
    for (int i = rng_.Range(1, 3); i > 0; --i)
        add(Shape::Array, 1);
    if (Has(TWO_DIMENSIONS))
        for (int i = rng_.Range(0, 2); i > 0; --i)
            add(Shape::Array, 2);
}

// Helpers come first and public functions after them, so by the rule in Callee a public function
// may call any helper. Signatures are finished before any body, as calls are built from the
// parameters of their callee.
void Builder::MakeSignatures()
{
    helpers_ = rng_.Range(1, 4);
    const int publics = rng_.Range(1, 3);
    std::vector<const Symbol*> globalScalars, globalRows, globalTables;
    for (const auto& g : program_->globals) {
        if (g->shape == Shape::Scalar)
            globalScalars.push_back(g.get());
        else if (g->dims == 1)
            globalRows.push_back(g.get());
        else
            globalTables.push_back(g.get());
    }
    for (int i = 0; i < helpers_ + publics; ++i) {
        auto f = std::make_unique<Function>();
        f->isPublic = i >= helpers_;
        f->name = NewName(f->isPublic ? "p" : "f");
        const int count = rng_.Range(0, f->isPublic ? 3 : 4);
        for (int k = 0; k < count; ++k) {
            auto p = std::make_unique<Symbol>();
            p->name = NewName("x");
            p->storage = Storage::Parameter;
            // Public functions take plain scalars only, since a host call passes one number for
            // each parameter. For helpers, 6 and 7 ask for a reference, 8 and 9 for an array;
            // without the feature these become scalars.
            const int kind = f->isPublic ? 0 : rng_.Below(10);
            if (kind >= 6 && kind < 8 && Has(REFERENCES)) {
                p->shape = Shape::Reference;
                if (Has(DEFAULTS) && rng_.Chance(30)) {
                    p->hasDefault = true;
                    // The target is a global because the evaluator looks a left-out reference up
                    // among the globals. Locals of the caller would not be found there.
                    p->defaultTarget = globalScalars[rng_.Below(int(globalScalars.size()))];
                }
            } else if (kind >= 8 && Has(ARRAY_PARAMETERS)) {
                // shaped like a global, so that a caller always has an array to pass
                const bool table = !globalTables.empty() && rng_.Chance(30);
                const Symbol* like = table ? globalTables[rng_.Below(int(globalTables.size()))]
                                           : globalRows[rng_.Below(int(globalRows.size()))];
                p->shape = Shape::Array;
                p->dims = like->dims;
                p->rows = like->rows;
                p->cols = like->cols;
                // An array parameter without a size is one-dimensional; tables always keep theirs.
                p->sized = table || rng_.Chance(70);
            } else if (!f->isPublic && Has(DEFAULTS) && rng_.Chance(30)) {
                p->hasDefault = true;
                p->defaultValue = RandomValue();
            }
            // `symbols` owns the parameter and `params` only points to it, so the pointer has to
            // be taken before the move below.
            f->params.push_back(p.get());
            f->symbols.push_back(std::move(p));
        }
        program_->functions.push_back(std::move(f));
    }
}

// Collects what new code may name: all globals, the parameters, and the locals of the open blocks.
// No hiding has to be sorted out, as names do not repeat.
std::vector<const Symbol*> Builder::Visible() const
{
    std::vector<const Symbol*> out;
    for (const auto& g : program_->globals)
        out.push_back(g.get());
    for (const Symbol* p : function_->params)
        out.push_back(p);
    for (const auto& scope : scopes_)
        out.insert(out.end(), scope.begin(), scope.end());
    return out;
}

// References count as scalars. With `writable` set, loop counters are left out, which keeps them
// from being assigned, stepped or passed by reference, and so keeps the loops finite.
std::vector<const Symbol*> Builder::Scalars(bool writable) const
{
    std::vector<const Symbol*> out;
    for (const Symbol* s : Visible())
        if (s->shape != Shape::Array && !(writable && s->readOnly))
            out.push_back(s);
    return out;
}

std::vector<const Symbol*> Builder::Arrays() const
{
    std::vector<const Symbol*> out;
    for (const Symbol* s : Visible())
        if (s->shape == Shape::Array)
            out.push_back(s);
    return out;
}

// The kids are the row index and, for a table, the column index, in the order the evaluator reads
// them. With a depth of 0 the indexes are plain numbers, so the cell has no side effects.
ExprPtr Builder::ArrayCell(const Symbol* array, int depth)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Cell;
    e->symbol = array;
    for (int d = 0; d < array->dims; ++d) {
        // A remainder by a positive size takes the sign of the size: for 5 rows an index of -7
        // becomes 3.
        const int size = d == 0 ? array->rows : array->cols;
        // A constant index is checked by the compiler; a computed one is
        // brought into range by the floored remainder.
        if (depth <= 0 || rng_.Chance(30))
            e->kids.push_back(MakeLiteral(rng_.Below(size)));
        else
            e->kids.push_back(MakeBinary("%", Expression(depth - 1), MakeLiteral(size)));
    }
    return e;
}

// One draw picks a constant, a number, a scalar or something from an array. A leaf may hold
// further leaves as an index, but no call, assignment or step; the named arguments in CallOf rely
// on that.
ExprPtr Builder::Leaf()
{
    const int r = rng_.Below(100);
    // When the program has no constants, these draws fall through to the plain numbers.
    if (r < 5 && !program_->constants.empty()) {
        const Constant& c = program_->constants[rng_.Below(int(program_->constants.size()))];
        ExprPtr e = MakeLiteral(c.value);
        e->text = c.name;
        return e;
    }
    if (r < 35)
        return RandomLiteral();
    if (r < 80) {
        const auto scalars = Scalars(false);
        return MakeVariable(scalars[rng_.Below(int(scalars.size()))]);
    }
    const auto arrays = Arrays();
    const Symbol* a = arrays[rng_.Below(int(arrays.size()))];
    // Sizeof is made only for one-dimensional arrays that are not parameters; in the other cases a
    // cell is read.
    if (r < 95 || a->storage == Storage::Parameter || a->dims != 1)
        return ArrayCell(a, 1);
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Sizeof;
    e->symbol = a;
    return e;
}

// Gives a right side for "/" and "%" that is neither 0 nor -1, except for the few cases where
// ZERO_DIVISORS allows any expression. A divisor of -1 is avoided because the smallest cell
// divided by it has no agreed result, and the program could then not be compared.
ExprPtr Builder::Divisor(int depth)
{
    if (Has(ZERO_DIVISORS) && rng_.Chance(6))
        return Expression(depth);
    if (rng_.Chance(50)) {
        int v = rng_.Range(-9, 9);
        if (v == 0 || v == -1)
            v = 7;
        return MakeLiteral(v);
    }
    // (e & 7) + 1 lies in 1..8
    return MakeBinary("+", MakeBinary("&", Expression(depth), MakeLiteral(7)), MakeLiteral(1));
}

// Returns null when there is no function below the current one or the allowance is used up, so
// callers need another choice ready. A successful pick uses up one call; the allowance bounds the
// calls written in a body, not the times they run.
const Function* Builder::Callee()
{
    const int limit = functionIndex_;
    if (limit == 0 || callsLeft_ <= 0)
        return nullptr;
    --callsLeft_;
    return program_->functions[rng_.Below(limit)].get();
}

// Gives something that can be written to: an array cell or a scalar that is no loop counter.
// `depth` applies only to the index of the cell.
ExprPtr Builder::Target(int depth)
{
    const auto arrays = Arrays();
    if (!arrays.empty() && rng_.Chance(30))
        return ArrayCell(arrays[rng_.Below(int(arrays.size()))], depth);
    const auto scalars = Scalars(true);
    return MakeVariable(scalars[rng_.Below(int(scalars.size()))]);
}

ExprPtr Builder::SideEffect(int depth)
{
    if (rng_.Chance(40))
        return MakeStep(Target(depth - 1), rng_.Chance(50), rng_.Chance(50) ? 1 : -1);
    // Operators listed more than once are drawn more often; "=" fills 3 of the 14 places.
    static const char* const OPS[] = { "=", "=", "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "&=", "|=", "^=" };
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Assign;
    e->op = OPS[rng_.Below(int(std::size(OPS)))];
    e->kids.push_back(Target(depth - 1));
    if (e->op == "/=" || e->op == "%=")
        e->kids.push_back(Divisor(depth - 1));
    else
        e->kids.push_back(Expression(depth - 1));
    return e;
}

// Builds the arguments in parameter order, with a null kid where the default is used. The first
// form writes some arguments by name; the second is purely positional and may leave out the last
// ones. Both pass references only to places that may be written.
ExprPtr Builder::CallOf(const Function* callee, int depth)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Call;
    e->function = callee;
    const size_t n = callee->params.size();
    if (Has(NAMED_ARGUMENTS) && n > 0 && rng_.Chance(25)) {
        // positional arguments, then the rest by name in any order; every
        // argument is free of side effects, so their order does not matter
        e->firstNamed = rng_.Below(int(n));
        for (size_t i = 0; i < n; ++i) {
            const Symbol* p = callee->params[i];
            e->placeholder.push_back(false);
            if (i >= e->firstNamed) {
                e->named.push_back(i);
                // Only an argument in the named part may be left out here. Its kid is null while
                // `placeholder` stays false, which tells it apart from a "_" in the positional
                // form.
                if (p->hasDefault && rng_.Chance(40)) {
                    e->kids.push_back(nullptr);
                    continue;
                }
            }
            if (p->shape == Shape::Reference) {
                const auto arrays = Arrays();
                if (!arrays.empty() && rng_.Chance(25))
                    e->kids.push_back(ArrayCell(arrays[rng_.Below(int(arrays.size()))], 0));
                else {
                    const auto scalars = Scalars(true);
                    e->kids.push_back(MakeVariable(scalars[rng_.Below(int(scalars.size()))]));
                }
            } else if (p->shape == Shape::Array) {
                // The shape must match exactly, and an array without a known size cannot go to a
                // parameter that has one. The list must not be empty, which is why MakeSignatures
                // copies the shape of a global.
                std::vector<const Symbol*> fits;
                for (const Symbol* a : Arrays())
                    if (a->dims == p->dims && a->rows == p->rows && a->cols == p->cols && (a->sized || !p->sized))
                        fits.push_back(a);
                e->kids.push_back(MakeVariable(fits[rng_.Below(int(fits.size()))]));
            } else
                e->kids.push_back(Leaf());
        }
        // Shuffles only the order in which the names are written. The kids stay in parameter
        // order, so the evaluator needs to know nothing about names.
        for (size_t i = e->named.size(); i > 1; --i)
            std::swap(e->named[i - 1], e->named[rng_.Below(int(i))]);
        return e;
    }
    // trailing parameters with defaults may be left out
    size_t given = n;
    // Stops at the first parameter from the end that has no default, so the missing arguments are
    // always a run at the end. The evaluator sees them as `kids` being shorter than `params`.
    while (given > 0 && callee->params[given - 1]->hasDefault && rng_.Chance(40))
        --given;
    for (size_t i = 0; i < given; ++i) {
        const Symbol* p = callee->params[i];
        // A default in the middle needs a mark to hold its position: a null kid with `placeholder`
        // set.
        if (p->hasDefault && rng_.Chance(30)) {
            e->kids.push_back(nullptr);
            e->placeholder.push_back(true);
        } else if (p->shape == Shape::Reference) {
            const auto arrays = Arrays();
            if (!arrays.empty() && rng_.Chance(25))
                e->kids.push_back(ArrayCell(arrays[rng_.Below(int(arrays.size()))], depth - 1));
            else {
                const auto scalars = Scalars(true);
                e->kids.push_back(MakeVariable(scalars[rng_.Below(int(scalars.size()))]));
            }
            e->placeholder.push_back(false);
        } else if (p->shape == Shape::Array) {
            std::vector<const Symbol*> fits;
            for (const Symbol* a : Arrays())
                if (a->dims == p->dims && a->rows == p->rows && a->cols == p->cols && (a->sized || !p->sized))
                    fits.push_back(a);
            e->kids.push_back(MakeVariable(fits[rng_.Below(int(fits.size()))]));
            e->placeholder.push_back(false);
        } else {
            // Side effects are allowed in this form, since the evaluation order of positional
            // arguments, last to first, is fixed.
            e->kids.push_back(Expression(depth - 1));
            e->placeholder.push_back(false);
        }
    }
    return e;
}

// Each level passes a smaller depth on, and depth 0 gives a leaf, so the tree stays finite.
// Choices that need a missing feature or an unavailable callee also end in a leaf.
ExprPtr Builder::Expression(int depth)
{
    if (depth <= 0 || rng_.Chance(20))
        return Leaf();
    const int r = rng_.Below(100);
    if (r < 8) {
        static const char* const OPS[] = { "-", "~", "!" };
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->op = OPS[rng_.Below(3)];
        e->kids.push_back(Expression(depth - 1));
        return e;
    }
    if (r < 52) {
        static const char* const OPS[] = { "+", "-", "*", "/", "%", "<<", ">>", ">>>", "&", "|", "^",
                                           "==", "!=", "<", "<=", ">", ">=", "+", "-", "*" };
        const std::string op = OPS[rng_.Below(int(std::size(OPS)))];
        ExprPtr left = Expression(depth - 1);
        ExprPtr right = op == "/" || op == "%" ? Divisor(depth - 1) : Expression(depth - 1);
        ExprPtr e = MakeBinary(op, std::move(left), std::move(right));
        int32_t folded;
        // Divisions inside the operands were put right when they were built, so if folding fails
        // it is this division. A divisor of 3 can neither be 0 nor overflow.
        if (e->IsConstant() && !Fold(*e, &folded))
            e->kids[1] = MakeLiteral(3); // a constant division the compiler would refuse
        return e;
    }
    if (r < 60) {
        static const char* const OPS[] = { "<", "<=", ">", ">=" };
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Chain;
        // There is one operator fewer than operands, so none is added for the first operand.
        const int n = rng_.Range(2, 3);
        for (int i = 0; i < n; ++i) {
            e->kids.push_back(Expression(depth - 1));
            if (i > 0)
                e->ops.push_back(OPS[rng_.Below(4)]);
        }
        return e;
    }
    if (r < 68) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Logical;
        e->op = rng_.Chance(50) ? "&&" : "||";
        for (int n = rng_.Range(2, 3); n > 0; --n)
            e->kids.push_back(Expression(depth - 1));
        return e;
    }
    if (r < 80) {
        if (const Function* callee = Callee())
            return CallOf(callee, depth);
        return Leaf();
    }
    if (r < 88 && Has(SIDE_EFFECTS))
        return SideEffect(depth);
    return Leaf();
}

// Half of the tests are comparisons; the other half are plain expressions, where any value but 0
// counts as true.
ExprPtr Builder::Test(int depth)
{
    switch (rng_.Below(4)) {
    case 0: {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Chain;
        e->kids.push_back(Expression(depth));
        e->kids.push_back(Expression(depth));
        static const char* const OPS[] = { "<", "<=", ">", ">=" };
        e->ops.push_back(OPS[rng_.Below(4)]);
        return e;
    }
    case 1:
        return MakeBinary(rng_.Chance(50) ? "==" : "!=", Expression(depth), Expression(depth));
    default:
        return Expression(depth);
    }
}

// Gives the new symbol to the function, which keeps it for the evaluator, and returns a pointer
// that stays good as the list grows. The symbol is not in scope yet; the caller adds it to
// `scopes_`.
Symbol* Builder::AddLocal(Storage storage, Shape shape)
{
    auto s = std::make_unique<Symbol>();
    s->storage = storage;
    s->shape = shape;
    Symbol* raw = s.get();
    function_->symbols.push_back(std::move(s));
    return raw;
}

// Static locals are made only at the top level of a function. Without that, or without the
// feature, a draw of 0 gives an ordinary scalar.
StmtPtr Builder::Declaration(int depth, bool topLevel)
{
    StmtPtr st = MakeStmt(Stmt::Declare);
    const int r = rng_.Below(10);
    Symbol* s;
    if (topLevel && Has(STATIC_LOCALS) && r == 0) {
        s = AddLocal(Storage::Static, Shape::Scalar);
        s->name = NewName("s");
        s->initialised = rng_.Chance(80);
        // A static starts from a fixed value in `init`, not from an expression, because it is set
        // up once before any call.
        s->init.assign(1, s->initialised ? RandomValue() : 0);
    } else if (r < 7) {
        s = AddLocal(Storage::Local, Shape::Scalar);
        s->name = NewName("l");
        s->initialised = rng_.Chance(80);
        if (s->initialised)
            st->expr = Expression(depth);
    } else {
        s = AddLocal(Storage::Local, Shape::Array);
        s->name = NewName("l");
        // Draws 7 to 9 lead to an array, and of these only 9 asks for a table.
        s->dims = Has(TWO_DIMENSIONS) && r == 9 ? 2 : 1;
        s->rows = s->dims == 1 ? rng_.Range(1, 5) : rng_.Range(1, 3);
        s->cols = s->dims == 2 ? rng_.Range(1, 3) : 0;
        s->initialised = rng_.Chance(60);
        s->init.assign(s->Cells(), 0);
        if (s->initialised) {
            // Sometimes all cells get one value instead of separate ones.
            const bool same = rng_.Chance(30);
            const int32_t first = RandomValue();
            for (int32_t& v : s->init)
                v = same ? first : RandomValue();
        }
    }
    st->symbol = s;
    scopes_.back().push_back(s); // visible only after its own initialiser
    return st;
}

// Gives the statement under a loop, branch or case. A lone declaration cannot come out of this, as
// Statement makes none; declarations appear only inside a block.
StmtPtr Builder::Body(int depth)
{
    if (rng_.Chance(30)) {
        StmtPtr s = Statement(depth);
        if (s->kind != Stmt::Conditional)
            return s;
        // the skipped part of "#if" leaves no statement: keep it in a block
        StmtPtr block = MakeStmt(Stmt::Block);
        block->body.push_back(std::move(s));
        return block;
    }
    return Block(depth, rng_.Range(1, 3));
}

StmtPtr Builder::Block(int depth, int count)
{
    StmtPtr block = MakeStmt(Stmt::Block);
    // The names declared in the block are visible from their declaration until the pop below,
    // which matches the braces of the script.
    scopes_.emplace_back();
    for (int i = 0; i < count; ++i)
        block->body.push_back(rng_.Chance(20) ? Declaration(depth, false) : Statement(depth));
    scopes_.pop_back();
    return block;
}

// A counter that only its loop writes: the loop runs `limit` times at most.
StmtPtr Builder::Loop(int depth)
{
    // Counts only the loops nested at this moment, and Statement stops at two. ConstantLoop leaves
    // it alone, since its bodies run at most once.
    ++loopNesting_;
    ++loops_;
    const int limit = rng_.Range(0, 4);
    Symbol* counter = AddLocal(Storage::Local, Shape::Scalar);
    counter->name = NewName("i");
    // Scalars(true) passes over the counter, so no generated assignment, step or reference
    // argument can reach it.
    counter->readOnly = true;
    counter->initialised = true;
    auto below = [&]() { return MakeBinary("<", MakeVariable(counter), MakeLiteral(limit)); };
    // Joins a random test with "&&", so it can only end the loop sooner. With the two swapped the
    // counter test still has to hold for another pass.
    auto withExtra = [&](ExprPtr test) {
        if (!rng_.Chance(25))
            return test;
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Logical;
        e->op = "&&";
        e->kids.push_back(std::move(test));
        e->kids.push_back(Test(1));
        if (rng_.Chance(50))
            std::swap(e->kids[0], e->kids[1]);
        return ExprPtr(std::move(e));
    };
    // the body starts by counting: a "continue" cannot skip it
    auto countingBody = [&](StmtPtr first) {
        // The statements of the inner block are moved up beside the counting one, so the body is a
        // single block.
        StmtPtr block = MakeStmt(Stmt::Block);
        block->body.push_back(std::move(first));
        StmtPtr rest = Block(depth - 1, rng_.Range(1, 3));
        for (auto& s : rest->body)
            block->body.push_back(std::move(s));
        return block;
    };
    StmtPtr out;
    // 0 is a "for" with its own counter, 1 "while", 2 "do", 3 a "for" without a test and 4 a
    // "while" with a true test.
    const int form = rng_.Below(5);
    if (form == 0) {
        out = MakeStmt(Stmt::For);
        StmtPtr decl = MakeStmt(Stmt::Declare);
        decl->symbol = counter;
        decl->expr = MakeLiteral(0);
        out->init = std::move(decl);
        // The counter comes into scope before the test is made, so the extra test and the body may
        // read it.
        scopes_.emplace_back(1, counter);
        out->expr = withExtra(below());
        if (rng_.Chance(60))
            out->step = MakeStep(MakeVariable(counter), rng_.Chance(50), 1);
        else {
            auto step = std::make_unique<Expr>();
            step->kind = Expr::Assign;
            step->op = "+=";
            step->kids.push_back(MakeVariable(counter));
            step->kids.push_back(MakeLiteral(rng_.Range(1, 2)));
            out->step = std::move(step);
        }
        out->body.push_back(Body(depth - 1));
        scopes_.pop_back();
    } else {
        // { new i = 0; loop }
        out = MakeStmt(Stmt::Block);
        StmtPtr decl = MakeStmt(Stmt::Declare);
        decl->symbol = counter;
        decl->expr = MakeLiteral(0);
        out->body.push_back(std::move(decl));
        scopes_.emplace_back(1, counter);
        StmtPtr loop;
        if (form == 1 || form == 2) {
            loop = MakeStmt(form == 1 ? Stmt::While : Stmt::DoWhile);
            loop->expr = withExtra(below());
            // The count goes up at the start of a pass, so the body already sees the new value.
            loop->body.push_back(countingBody(MakeExprStmt(MakeStep(MakeVariable(counter), rng_.Chance(50), 1))));
        } else {
            // a loop with a constant true test, left by "break"
            if (form == 3) {
                loop = MakeStmt(Stmt::For);
            } else {
                loop = MakeStmt(Stmt::While);
                loop->expr = MakeLiteral(1);
                if (rng_.Chance(50))
                    loop->expr->text = "true";
            }
            StmtPtr leave = MakeStmt(Stmt::If);
            // Steps first, then compares: with a limit of 2 the body goes on for 1 and 2 and
            // leaves at 3. This "if" is the only certain way out of the loop, so it must stay
            // first.
            leave->expr = MakeBinary(">", MakeStep(MakeVariable(counter), true, 1), MakeLiteral(limit));
            leave->body.push_back(MakeStmt(Stmt::Break));
            loop->body.push_back(countingBody(std::move(leave)));
        }
        out->body.push_back(std::move(loop));
        scopes_.pop_back();
    }
    --loops_;
    --loopNesting_;
    return out;
}

// Loops whose test is the constant 0: "while" and "for" never run their
// statement, "do" runs it once.
StmtPtr Builder::ConstantLoop(int depth)
{
    // Lets the body use "break" and "continue" like any other loop.
    ++loops_;
    StmtPtr out;
    const int form = rng_.Below(Has(FOR_CONSTANT_FALSE) ? 4 : 2);
    if (form == 0) {
        out = MakeStmt(Stmt::While);
        out->expr = MakeLiteral(0);
        out->body.push_back(Body(depth - 1));
    } else if (form == 1) {
        out = MakeStmt(Stmt::DoWhile);
        out->expr = MakeLiteral(0);
        if (rng_.Chance(30))
            out->expr->text = "false";
        out->body.push_back(Block(depth - 1, rng_.Range(1, 3)));
    } else {
        out = MakeStmt(Stmt::For);
        out->expr = MakeLiteral(0);
        // The step does not run, as the test fails before the first pass, but the compiler still
        // has to deal with it.
        if (form == 3) {
            out->step = SideEffect(1);
            if (out->step->kind == Expr::Assign && out->step->op != "=")
                out->step = MakeStep(Target(0), true, 1);
        }
        out->body.push_back(Body(depth - 1));
    }
    --loops_;
    return out;
}

// Builds cases whose values do not overlap, so at most one of them fits. `loops_` is not raised,
// because a "break" in a case belongs to the loop around the switch.
StmtPtr Builder::Switch(int depth)
{
    StmtPtr s = MakeStmt(Stmt::Switch);
    // Half of the time a remainder brings the value near the small numbers most cases use, so that
    // cases are hit often.
    s->expr = rng_.Chance(50) ? MakeBinary("%", Expression(2), MakeLiteral(rng_.Range(2, 9))) : Expression(2);
    std::vector<int32_t> used;
    auto fresh = [&](int32_t v) { return std::find(used.begin(), used.end(), v) == used.end(); };
    for (int n = rng_.Range(1, 4); n > 0; --n) {
        Case c;
        for (int k = rng_.Range(1, 2); k > 0; --k) {
            const int32_t lo = rng_.Chance(10) ? RandomValue() : rng_.Range(-2, 8);
            // The bound on `lo` keeps adding up to 3 from passing the largest cell.
            const int32_t hi = rng_.Chance(25) && lo < INT32_MAX - 3 ? lo + rng_.Range(1, 3) : lo;
            bool free = true;
            // The wider type lets the loop end when `hi` is the largest cell; a 32-bit counter
            // could not go past it.
            for (int64_t v = lo; v <= hi; ++v)
                free = free && fresh(v);
            // The whole range is dropped if any value is taken: once 5 is used, 4 to 6 does not go
            // in.
            if (!free)
                continue;
            for (int64_t v = lo; v <= hi; ++v)
                used.push_back(v);
            c.ranges.emplace_back(lo, hi);
        }
        // A case without ranges would be read as the default, so one that lost all of its ranges
        // is left out.
        if (c.ranges.empty())
            continue;
        c.body = Body(depth - 1);
        s->cases.push_back(std::move(c));
    }
    // A default is added at the end, and always when no other case is left, so the switch is never
    // empty.
    if (s->cases.empty() || rng_.Chance(60)) {
        Case c;
        c.body = Body(depth - 1);
        s->cases.push_back(std::move(c));
    }
    return s;
}

// One draw chooses the kind of statement by range. When a range's condition fails, the draw falls
// on to the later tests and ends as a step or an assignment: 40 outside a loop gives an
// assignment.
StmtPtr Builder::Statement(int depth)
{
    const int r = rng_.Below(100);
    if (depth > 0) {
        if (r < 14) {
            StmtPtr s = MakeStmt(Stmt::If);
            if (rng_.Chance(15)) {
                s->expr = MakeLiteral(rng_.Below(2));
            } else {
                s->expr = Test(2);
            }
            s->body.push_back(Body(depth - 1));
            if (rng_.Chance(40))
                s->body.push_back(Body(depth - 1));
            return s;
        }
        // At most two counted loops may lie inside one another, which keeps the number of passes
        // small.
        if (r < 24 && loopNesting_ < 2)
            return Loop(depth);
        if (r < 28)
            return ConstantLoop(depth);
        if (r < 34 && Has(SWITCHES))
            return Switch(depth);
        if (r < 38)
            return Block(depth - 1, rng_.Range(0, 3));
    }
    // Outside a loop there is nothing to leave, so such a draw goes on to the assignment.
    if (r >= 38 && r < 44 && loops_ > 0) {
        // leave or restart the loop, usually on a condition
        StmtPtr jump = MakeStmt(rng_.Chance(50) ? Stmt::Break : Stmt::Continue);
        if (rng_.Chance(30))
            return jump;
        StmtPtr s = MakeStmt(Stmt::If);
        s->expr = Test(1);
        s->body.push_back(std::move(jump));
        return s;
    }
    if (r >= 44 && r < 48) {
        StmtPtr ret = MakeStmt(rng_.Chance(Has(EXITS) ? 15 : 0) ? Stmt::Exit : Stmt::Return);
        ret->expr = Expression(2);
        // The "return" or "exit" hangs on a test, so the statements after it can still be reached.
        StmtPtr s = MakeStmt(Stmt::If);
        s->expr = Test(1);
        s->body.push_back(std::move(ret));
        return s;
    }
    if (r >= 48 && r < 52 && Has(ARRAY_COPIES)) {
        // Lists the ordered pairs of two different one-dimensional arrays with equal, known sizes.
        // The evaluator's copy relies on the equal size. Without a pair the draw ends as an
        // assignment.
        std::vector<std::pair<const Symbol*, const Symbol*>> pairs;
        const auto arrays = Arrays();
        for (const Symbol* a : arrays)
            for (const Symbol* b : arrays)
                if (a != b && a->dims == 1 && b->dims == 1 && a->rows == b->rows && a->sized && b->sized)
                    pairs.emplace_back(a, b);
        if (!pairs.empty()) {
            StmtPtr s = MakeStmt(Stmt::Copy);
            const auto& [to, from] = pairs[rng_.Below(int(pairs.size()))];
            s->symbol = to;
            s->source = from;
            return s;
        }
    }
    if (r >= 52 && r < 64) {
        if (const Function* callee = Callee())
            return MakeExprStmt(CallOf(callee, 2));
    }
    if (r >= 64 && r < 70 && depth > 0 && Has(CONDITIONALS)) {
        StmtPtr s = MakeStmt(Stmt::Conditional);
        int32_t value = rng_.Below(2);
        if (!program_->constants.empty() && rng_.Chance(50)) {
            const Constant& c = program_->constants[rng_.Below(int(program_->constants.size()))];
            value = c.value;
            // The value of the constant is stored along with its name, because the evaluator
            // chooses the branch from the value alone.
            s->expr = MakeLiteral(value);
            s->expr->text = c.name;
        } else
            s->expr = MakeLiteral(value);
        s->body.push_back(Body(depth - 1));
        if (rng_.Chance(50))
            s->body.push_back(Body(depth - 1));
        return s;
    }
    if (r == 70 && Has(ASSERTIONS)) {
        StmtPtr s = MakeStmt(Stmt::Assert);
        s->expr = Test(1);
        return s;
    }
    if (r >= 72 && r < 74 && !function_->label.empty()) {
        // The label is placed after all statements made here, so a jump goes forward and cannot
        // form a loop.
        StmtPtr jump = MakeStmt(Stmt::Goto);
        jump->label = function_->label;
        if (rng_.Chance(20))
            return jump;
        StmtPtr s = MakeStmt(Stmt::If);
        s->expr = Test(1);
        s->body.push_back(std::move(jump));
        return s;
    }
    // Also catches draws from the ranges above whose feature is off or whose label is missing.
    if (r >= 64 && r < 74)
        return MakeExprStmt(MakeStep(Target(1), rng_.Chance(50), rng_.Chance(50) ? 1 : -1));
    // an assignment
    static const char* const OPS[] = { "=", "=", "=", "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "&=", "|=", "^=" };
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Assign;
    e->op = OPS[rng_.Below(int(std::size(OPS)))];
    e->kids.push_back(Target(1));
    e->kids.push_back(e->op == "/=" || e->op == "%=" ? Divisor(2) : Expression(3));
    return MakeExprStmt(std::move(e));
}

// Builds one body: statements, perhaps a label, and a final "return", so a function cannot run off
// its end. The state of the previous function is reset first, because the other methods read it
// all the time.
void Builder::MakeBody(Function& f, int index)
{
    function_ = &f;
    functionIndex_ = index;
    // A small allowance matters because calls multiply: a function called three times makes its
    // own calls three times as well.
    callsLeft_ = f.isPublic ? 6 : 3;
    scopes_.clear();
    scopes_.emplace_back();
    // The label is chosen before the statements are made, as Statement makes jumps only when the
    // name is set.
    if (Has(JUMPS) && rng_.Chance(25))
        f.label = NewName("L");
    StmtPtr body = MakeStmt(Stmt::Block);
    for (int n = rng_.Range(1, 5); n > 0; --n)
        body->body.push_back(rng_.Chance(25) ? Declaration(2, true) : Statement(3));
    if (!f.label.empty()) {
        // a jump may skip declarations: below the label only globals and
        // parameters are used
        StmtPtr label = MakeStmt(Stmt::Label);
        label->label = f.label;
        body->body.push_back(std::move(label));
        scopes_.back().clear();
    }
    StmtPtr ret = MakeStmt(Stmt::Return);
    ret->expr = Expression(3);
    body->body.push_back(std::move(ret));
    scopes_.clear();
    // Must wait until the tree is complete, since leaving out a semicolon depends on the next
    // statement.
    if (Has(LAYOUT))
        Relayout(*body, rng_, nullptr);
    f.body = std::move(body);
}

// Decides the order in which functions and globals are written. Only `layout` is shuffled; the
// function list keeps its order, on which the rule against recursion rests.
void Builder::MakeLayout()
{
    auto& layout = program_->layout;
    const int functions = int(program_->functions.size());
    std::vector<int> order(functions);
    for (int i = 0; i < functions; ++i)
        order[i] = i;
    // Without this feature the functions stay in index order, so a callee stands above its
    // callers.
    if (Has(CALL_BEFORE_DEFINITION))
        for (int i = functions - 1; i > 0; --i)
            std::swap(order[i], order[rng_.Below(i + 1)]);
    for (int i : order)
        layout.push_back({ true, i });
    for (int g = 0; g < int(program_->globals.size()); ++g) {
        // at the top, or below a random function (maybe one that uses it)
        const int at = Has(LATE_GLOBALS) && rng_.Chance(40) ? rng_.Range(1, int(layout.size())) : 0;
        layout.insert(layout.begin() + at, { false, g });
    }
}

// Calls the public functions in two rounds with new arguments, so the second round meets the
// globals and static locals as the first one left them.
void Builder::MakeCalls()
{
    for (int round = 0; round < 2; ++round)
        for (const auto& f : program_->functions)
            if (f->isPublic) {
                HostCall call;
                call.function = f.get();
                for (size_t i = 0; i < f->params.size(); ++i)
                    call.args.push_back(RandomValue());
                program_->calls.push_back(std::move(call));
            }
}

// The order matters: signatures borrow shapes and default targets from the globals, bodies use the
// constants and signatures, and the layout and the calls need the finished list of functions.
std::unique_ptr<Program> Builder::Build()
{
    program_ = std::make_unique<Program>();
    MakeConstants();
    MakeGlobals();
    MakeSignatures();
    for (int i = 0; i < int(program_->functions.size()); ++i)
        MakeBody(*program_->functions[i], i);
    MakeLayout();
    MakeCalls();
    return std::move(program_);
}

} // namespace

std::unique_ptr<Program> Generate(uint64_t seed, uint32_t features)
{
    return Builder(seed, features).Build();
}

} // namespace oracle
