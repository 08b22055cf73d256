/*
 * Walks a program's tree and works out the result of its host calls. Run makes the calls in order
 * on one Interpreter, so globals, static locals and the step count carry over from call to call.
 * Exec runs statements and reports how control left them as a Flow, Eval computes expressions, and
 * both reach variables through a Place. A Stop exception unwinds the whole tree walk when a call
 * ends early.
 */
#include "script/compiler/oracle/Evaluator.h"

#include "script/compiler/oracle/Cells.h"

#include <deque>
#include <unordered_map>

namespace oracle {

namespace {

using Memory = std::vector<int32_t>;

// Names a cell, or the start of an array, inside a Memory owned elsewhere. It stays good because
// the owners are deques, where push_back leaves existing elements in place, and no Memory is
// resized after it is stored.
struct Place {
    Memory* memory = nullptr;
    int offset = 0;

    int32_t& operator*() const { return (*memory)[offset]; }
};

// How a run ends early: a machine stop code, or a case that cannot be compared.
struct Stop {
    // Codes thrown here are 1 for "exit", 2 for a failed assertion and 11 for a division by zero.
    // With `indeterminate` set the code means nothing and `why` holds the reason.
    int code = 0;
    int32_t value = 0;
    bool indeterminate = false;
    std::string why;
};

// Anything but Normal travels up through Exec until a statement handles it: loops take Break and
// Continue, a block holding the label takes Goto, and Return ends the function.
enum class Flow { Normal, Break, Continue, Return, Goto };

// The variables of one running call. `names` maps a symbol to its present Place, while `cells`
// owns the storage until the call returns, including values passed to the functions it calls.
struct Frame {
    std::unordered_map<const Symbol*, Place> names;
    std::deque<Memory> cells;
    int32_t returned = 0;

    Place New(Memory m)
    {
        cells.push_back(std::move(m));
        return { &cells.back(), 0 };
    }
};

class Interpreter {
public:
    Interpreter(const Program& program, bool checks, uint64_t budget)
        : program_(program), checks_(checks), budget_(budget)
    {
        for (const auto& g : program.globals)
            globals_[g.get()] = New(g->init);
        // Static locals live beside the globals, keyed by symbol, so they are set up once and keep
        // their value between calls.
        for (const auto& f : program.functions)
            for (const auto& s : f->symbols)
                if (s->storage == Storage::Static)
                    globals_[s.get()] = New(s->init);
    }

    Expectation Run();

private:
    Place New(Memory m)
    {
        memory_.push_back(std::move(m));
        return { &memory_.back(), 0 };
    }
    void Tick()
    {
        // The budget covers the whole program, not a single host call, since `steps_` is not reset
        // between calls.
        if (++steps_ > budget_)
            throw Stop{ 0, 0, true, "longer than the step budget" };
    }

    Place Lookup(const Symbol* s, Frame& frame)
    {
        if (s->storage == Storage::Global || s->storage == Storage::Static)
            return globals_.at(s);
        auto found = frame.names.find(s);
        if (found == frame.names.end())
            throw Stop{ 0, 0, true, "generator fault: " + s->name + " is not in scope" };
        return found->second;
    }
    Place PlaceOf(const Expr& e, Frame& frame);
    int32_t Eval(const Expr& e, Frame& frame);
    int32_t Call(const Function& f, const std::vector<Place>& bound);
    int32_t CallExpr(const Expr& e, Frame& frame);
    Flow Exec(const Stmt& s, Frame& frame);
    bool Truth(const Expr& e, Frame& frame) { return Eval(e, frame) != 0; }
    void Declare(const Stmt& s, Frame& frame);

    const Program& program_;
    bool checks_;
    uint64_t budget_;
    uint64_t steps_ = 0;
    std::deque<Memory> memory_;
    std::unordered_map<const Symbol*, Place> globals_;
};

Place Interpreter::PlaceOf(const Expr& e, Frame& frame)
{
    Place base = Lookup(e.symbol, frame);
    if (e.kind == Expr::Variable)
        return base;
    // a cell: the indexes in order
    const Symbol& a = *e.symbol;
    const int32_t i = Eval(*e.kids[0], frame);
    int32_t j = 0;
    if (a.dims == 2)
        j = Eval(*e.kids[1], frame);
    // The check comes before the offset is formed, so a bad index ends the comparison instead of
    // reading outside the vector.
    if (i < 0 || i >= a.rows || (a.dims == 2 && (j < 0 || j >= a.cols)))
        throw Stop{ 0, 0, true, "generator fault: index out of range on " + a.name };
    // Rows lie one after another: with 4 columns, cell [1][2] is at 1 * 4 + 2 = 6.
    base.offset += a.dims == 2 ? i * a.cols + j : i;
    return base;
}

int32_t Interpreter::Eval(const Expr& e, Frame& frame)
{
    Tick();
    CellStatus status = CellStatus::Ok;
    // Reads `status` by reference, so it must be called right after the ApplyBinary that set it
    // and before the result is used.
    auto check = [&]() {
        if (status == CellStatus::DivideByZero)
            throw Stop{ 11, 0, false, "" };
        if (status == CellStatus::Overflow)
            throw Stop{ 0, 0, true, "the smallest cell divided by -1" };
    };
    switch (e.kind) {
    case Expr::Literal:
        return e.value;
    case Expr::Variable:
    case Expr::Cell:
        return *PlaceOf(e, frame);
    case Expr::Sizeof:
        return e.inner ? e.symbol->cols : e.symbol->rows;
    case Expr::Unary:
        return ApplyUnary(e.op, Eval(*e.kids[0], frame));
    case Expr::Binary: {
        const int32_t l = Eval(*e.kids[0], frame);
        const int32_t r = Eval(*e.kids[1], frame);
        const int32_t v = ApplyBinary(e.op, l, r, &status);
        check();
        return v;
    }
    // All operands are evaluated once, even after a comparison has failed. For 1 < 5 < 3 the
    // result goes 1, then 1 & 1, then 1 & 0, which is 0. Comparisons leave the status Ok, so no
    // check is needed.
    case Expr::Chain: {
        int32_t result = 1;
        int32_t previous = Eval(*e.kids[0], frame);
        for (size_t i = 1; i < e.kids.size(); ++i) {
            const int32_t next = Eval(*e.kids[i], frame);
            result &= ApplyBinary(e.ops[i - 1], previous, next, &status);
            previous = next;
        }
        return result;
    }
    // Stops at the first operand that settles the answer, so side effects in later operands do not
    // happen. The result is 0 or 1, not the operand's value.
    case Expr::Logical: {
        const bool isAnd = e.op == "&&";
        for (const auto& kid : e.kids)
            if (Truth(*kid, frame) != isAnd)
                return isAnd ? 0 : 1;
        return isAnd ? 1 : 0;
    }
    case Expr::Assign: {
        const Place target = PlaceOf(*e.kids[0], frame);
        if (e.op == "=") {
            const int32_t v = Eval(*e.kids[1], frame);
            return *target = v;
        }
        // The old value is read before the right side runs. With x at 2, x += (x = 5) gives 2 + 5
        // = 7.
        const int32_t old = *target;
        const int32_t r = Eval(*e.kids[1], frame);
        // Dropping the final "=" leaves the binary operator, so ">>>=" becomes ">>>".
        const int32_t v = ApplyBinary(e.op.substr(0, e.op.size() - 1), old, r, &status);
        check();
        return *target = v;
    }
    case Expr::Step: {
        const Place target = PlaceOf(*e.kids[0], frame);
        const int32_t old = *target;
        *target = Wrap(uint32_t(old) + uint32_t(e.delta));
        return e.prefix ? *target : old;
    }
    case Expr::Call:
        return CallExpr(e, frame);
    }
    return 0;
}

int32_t Interpreter::CallExpr(const Expr& e, Frame& frame)
{
    const Function& f = *e.function;
    std::vector<Place> bound(f.params.size());
    // arguments are evaluated from the last to the first
    for (size_t n = f.params.size(); n-- > 0;) {
        const Symbol& p = *f.params[n];
        // A parameter past the end of `kids` and a null kid both mean that the default is used.
        const Expr* arg = n < e.kids.size() ? e.kids[n].get() : nullptr;
        if (!arg) {
            // A reference left out binds to the global itself, so writes in the callee change that
            // global.
            if (p.shape == Shape::Reference)
                bound[n] = globals_.at(p.defaultTarget);
            else
                bound[n] = frame.New({ p.defaultValue });
        } else if (p.shape == Shape::Scalar)
            bound[n] = frame.New({ Eval(*arg, frame) });
        else
            bound[n] = PlaceOf(*arg, frame);
    }
    return Call(f, bound);
}

int32_t Interpreter::Call(const Function& f, const std::vector<Place>& bound)
{
    Tick();
    // A fresh frame hides the caller's locals; the callee reaches them only through the places in
    // `bound`.
    Frame frame;
    for (size_t i = 0; i < f.params.size(); ++i)
        frame.names[f.params[i]] = bound[i];
    Exec(*f.body, frame);
    return frame.returned;
}

void Interpreter::Declare(const Stmt& s, Frame& frame)
{
    const Symbol& v = *s.symbol;
    if (v.storage == Storage::Static)
        return; // lives in the data section, initialised once
    if (v.shape == Shape::Array)
        frame.names[&v] = frame.New(v.init);
    else {
        // A local without an initialiser starts at 0. Running the declaration again, as in a loop
        // body, binds the name to a new cell.
        const int32_t value = s.expr ? Eval(*s.expr, frame) : 0;
        frame.names[&v] = frame.New({ value });
    }
}

Flow Interpreter::Exec(const Stmt& s, Frame& frame)
{
    Tick();
    switch (s.kind) {
    case Stmt::Block:
        for (size_t i = 0; i < s.body.size(); ++i) {
            const Flow flow = Exec(*s.body[i], frame);
            // Inner blocks without the label pass Goto upwards. The search starts at the current
            // statement and goes forward only; the loop's ++i then steps past the label. A jump
            // out of statement 2 to a label at 5 resumes at 6.
            if (flow == Flow::Goto) {
                // the label is a statement of the function's own block
                size_t at = i;
                while (at < s.body.size() && s.body[at]->kind != Stmt::Label)
                    ++at;
                if (at == s.body.size())
                    return flow;
                i = at;
                continue;
            }
            if (flow != Flow::Normal)
                return flow;
        }
        return Flow::Normal;
    case Stmt::Declare:
        Declare(s, frame);
        return Flow::Normal;
    case Stmt::Expression:
        Eval(*s.expr, frame);
        return Flow::Normal;
    case Stmt::If:
        if (Truth(*s.expr, frame))
            return Exec(*s.body[0], frame);
        if (s.body.size() > 1)
            return Exec(*s.body[1], frame);
        return Flow::Normal;
    case Stmt::While:
        while (Truth(*s.expr, frame)) {
            const Flow flow = Exec(*s.body[0], frame);
            if (flow == Flow::Break)
                break;
            if (flow == Flow::Return || flow == Flow::Goto)
                return flow;
        }
        return Flow::Normal;
    case Stmt::DoWhile:
        for (;;) {
            const Flow flow = Exec(*s.body[0], frame);
            if (flow == Flow::Break)
                break;
            if (flow == Flow::Return || flow == Flow::Goto)
                return flow;
            // Reached after Continue as well as Normal, so "continue" in a "do" loop still runs
            // the test.
            if (!Truth(*s.expr, frame))
                break;
        }
        return Flow::Normal;
    case Stmt::For:
        if (s.init)
            Declare(*s.init, frame);
        for (;;) {
            Tick();
            if (s.expr && !Truth(*s.expr, frame))
                break;
            const Flow flow = Exec(*s.body[0], frame);
            if (flow == Flow::Break)
                break;
            if (flow == Flow::Return || flow == Flow::Goto)
                return flow;
            // "continue" falls through to here, so the step still runs before the next test.
            if (s.step)
                Eval(*s.step, frame);
        }
        return Flow::Normal;
    case Stmt::Switch: {
        const int32_t v = Eval(*s.expr, frame);
        const Case* chosen = nullptr;
        // A case without ranges is the default and may stand anywhere: it is held until a range
        // matches, and the first match then stays. Only the chosen body runs, and a Break from it
        // passes on to the enclosing loop.
        for (const Case& c : s.cases) {
            if (c.ranges.empty() && !chosen)
                chosen = &c;
            for (const auto& [lo, hi] : c.ranges)
                if (v >= lo && v <= hi && (!chosen || chosen->ranges.empty()))
                    chosen = &c;
        }
        return chosen ? Exec(*chosen->body, frame) : Flow::Normal;
    }
    case Stmt::Break:
        return Flow::Break;
    case Stmt::Continue:
        return Flow::Continue;
    case Stmt::Return:
        frame.returned = Eval(*s.expr, frame);
        return Flow::Return;
    case Stmt::Exit:
        throw Stop{ 1, Eval(*s.expr, frame), false, "" };
    case Stmt::Assert:
        // With checks off the condition is not evaluated at all, so its side effects do not happen
        // either.
        if (checks_ && !Truth(*s.expr, frame))
            throw Stop{ 2, 0, false, "" };
        return Flow::Normal;
    case Stmt::Goto:
        return Flow::Goto;
    case Stmt::Label:
        return Flow::Normal;
    case Stmt::Conditional:
        if (s.expr->value != 0)
            return Exec(*s.body[0], frame);
        return s.body.size() > 1 ? Exec(*s.body[1], frame) : Flow::Normal;
    case Stmt::Copy: {
        const Place to = Lookup(s.symbol, frame), from = Lookup(s.source, frame);
        // The source is copied out first, so the result is right even when both names refer to the
        // same storage. The target must not have more cells than the source.
        const Memory copy(from.memory->begin() + from.offset, from.memory->begin() + from.offset + s.source->Cells());
        for (int i = 0; i < s.symbol->Cells(); ++i)
            (*to.memory)[to.offset + i] = copy[i];
        return Flow::Normal;
    }
    }
    return Flow::Normal;
}

Expectation Interpreter::Run()
{
    Expectation out;
    for (const HostCall& call : program_.calls) {
        std::vector<Place> bound;
        for (int32_t a : call.args)
            bound.push_back(New({ a }));
        // A machine stop ends only the current host call. The next one starts with the globals as
        // the stopped call left them.
        try {
            out.calls.push_back({ 0, Call(*call.function, bound) });
        } catch (const Stop& stop) {
            if (stop.indeterminate) {
                // Results of earlier calls stay in `calls`, so `determinate` has to be looked at
                // first.
                out.determinate = false;
                out.why = stop.why;
                return out;
            }
            out.calls.push_back({ stop.code, stop.value });
        }
    }
    return out;
}

} // namespace

Expectation Evaluate(const Program& program, bool checks, uint64_t stepBudget)
{
    return Interpreter(program, checks, stepBudget).Run();
}

} // namespace oracle
