// Expressions: the operator levels from assignment down to primaries,
// constant folding, tag checks, user-defined operators, indexing and calls.
//
// Each level leaves its result in a Value without loading it, so the level
// above can still assign to it, fold it or index it; LoadValue brings it
// into PRI when the value itself is needed.
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/Parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace script::compiler {

namespace {

using Level = void (*)(Context&, Value&);

// The levels call each other downwards from Assignment to Primary, and Primary comes back to the
// top through Expression for parentheses, indexes and arguments. That cycle is why they are
// declared ahead.
void Assignment(Context& c, Value& v);
void LogicalOr(Context& c, Value& v);
void LogicalAnd(Context& c, Value& v);
void Equality(Context& c, Value& v);
void Relational(Context& c, Value& v);
void BitOr(Context& c, Value& v);
void BitXor(Context& c, Value& v);
void BitAnd(Context& c, Value& v);
void Shift(Context& c, Value& v);
void Additive(Context& c, Value& v);
void Multiplicative(Context& c, Value& v);
void Unary(Context& c, Value& v);
void Postfix(Context& c, Value& v);
void Primary(Context& c, Value& v);

// The same number that the driver gives the predefined constants "true" and "false"; the two must
// stay equal.
constexpr int TAG_BOOL = 1;

// Used for two decisions: whether a user operator may be found with its tags exchanged, and
// whether a constant right operand may go into ALT while the left one stays in PRI. An operator
// listed here must give the same result both ways round.
bool IsCommutative(int op)
{
    return op == '*' || op == '+' || op == '&' || op == '^' || op == '|' || op == TK_EQ || op == TK_NE;
}

bool IsComparison(int op)
{
    return op == TK_EQ || op == TK_NE || op == '<' || op == '>' || op == TK_LE || op == TK_GE;
}

// The text serves messages and also forms the symbol names under which FindOperator looks for user
// operators, so a changed spelling here changes which operators are found.
const char* OperatorText(int op)
{
    switch (op) {
    case '*': return "*";
    case '/': return "/";
    case '%': return "%";
    case '+': return "+";
    case '-': return "-";
    case TK_SHL: return "<<";
    case TK_SHR: return ">>";
    case TK_SHRU: return ">>>";
    case '&': return "&";
    case '^': return "^";
    case '|': return "|";
    case TK_EQ: return "==";
    case TK_NE: return "!=";
    case '<': return "<";
    case '>': return ">";
    case TK_LE: return "<=";
    case TK_GE: return ">=";
    case '!': return "!";
    case '~': return "~";
    default: return "?";
    }
}

// The operator of a compound assignment ("+=" gives "+"), or 0.
int CompoundOperator(int token)
{
    switch (token) {
    case TK_MULT_ASSIGN: return '*';
    case TK_DIV_ASSIGN: return '/';
    case TK_MOD_ASSIGN: return '%';
    case TK_ADD_ASSIGN: return '+';
    case TK_SUB_ASSIGN: return '-';
    case TK_SHL_ASSIGN: return TK_SHL;
    case TK_SHRU_ASSIGN: return TK_SHRU;
    case TK_SHR_ASSIGN: return TK_SHR;
    case TK_AND_ASSIGN: return '&';
    case TK_XOR_ASSIGN: return '^';
    case TK_OR_ASSIGN: return '|';
    default: return 0;
    }
}

const char* NameOf(const Value& v)
{
    return v.sym ? v.sym->name.c_str() : "";
}

// Division rounding towards minus infinity, the remainder with the sign of
// the divisor, as the machine divides; the smallest cell over -1 wraps.
void DivideFloored(cell dividend, cell divisor, cell& quotient, cell& remainder)
{
    // Dividing the smallest cell by -1 overflows in C++, so this divisor is handled by an unsigned
    // negation, which wraps. The remainder is 0 for every dividend.
    if (divisor == -1) {
        quotient = cell(0u - ucell(dividend));
        remainder = 0;
        return;
    }
    quotient = dividend / divisor;
    remainder = dividend % divisor;
    // C++ rounds towards zero, so a remainder whose sign differs from the divisor's needs one step
    // down. For -7 / 2 C++ gives -3 and -1, which become -4 and 1; for 7 / -2 it gives -3 and 1,
    // which become -4 and -1.
    if (remainder != 0 && (remainder ^ divisor) < 0) {
        quotient -= 1;
        remainder += divisor;
    }
}

// Computes at compile time what EmitOperator would have the machine compute, so the two must
// agree. Sums, products and left shifts go through unsigned cells to wrap without undefined
// behaviour, and shift counts use their low five bits: 1 << 33 folds to 2. A zero divisor reports
// error 41 and gives 0, so that parsing goes on.
cell Fold(Context& c, int op, cell l, cell r)
{
    switch (op) {
    case '*': return cell(ucell(l) * ucell(r));
    case '/':
    case '%': {
        if (r == 0) {
            Error(c, 41);
            return 0;
        }
        cell quotient, remainder;
        DivideFloored(l, r, quotient, remainder);
        return op == '/' ? quotient : remainder;
    }
    case '+': return cell(ucell(l) + ucell(r));
    case '-': return cell(ucell(l) - ucell(r));
    case TK_SHL: return cell(ucell(l) << (r & 31));
    case TK_SHR: return l >> (r & 31);
    case TK_SHRU: return cell(ucell(l) >> (r & 31));
    case '&': return l & r;
    case '^': return l ^ r;
    case '|': return l | r;
    case TK_EQ: return l == r;
    case TK_NE: return l != r;
    case '<': return l < r;
    case '>': return l > r;
    case TK_LE: return l <= r;
    case TK_GE: return l >= r;
    default:
        Error(c, 29);
        return 0;
    }
}

// The instructions of a built-in operator: left operand in ALT, right in PRI.
void EmitOperator(Context& c, int op)
{
    // The shifts and the order comparisons exchange the registers first, because their
    // instructions expect the left operand in PRI. For the comparisons this also leaves the right
    // operand in ALT afterwards, which a chain such as a < b < c in Relational depends on. The
    // remainder comes from the same division as the quotient and is then moved from ALT.
    switch (op) {
    case '*': Instruction(c, OP_SMUL); break;
    case '/': Instruction(c, OP_SDIV_ALT); break;
    case '%': Instruction(c, OP_SDIV_ALT); Instruction(c, OP_MOVE_PRI); break;
    case '+': Instruction(c, OP_ADD); break;
    case '-': Instruction(c, OP_SUB_ALT); break;
    case TK_SHL: Instruction(c, OP_XCHG); Instruction(c, OP_SHL); break;
    case TK_SHR: Instruction(c, OP_XCHG); Instruction(c, OP_SSHR); break;
    case TK_SHRU: Instruction(c, OP_XCHG); Instruction(c, OP_SHR); break;
    case '&': Instruction(c, OP_AND); break;
    case '^': Instruction(c, OP_XOR); break;
    case '|': Instruction(c, OP_OR); break;
    case TK_LE: Instruction(c, OP_XCHG); Instruction(c, OP_SLEQ); break;
    case TK_GE: Instruction(c, OP_XCHG); Instruction(c, OP_SGEQ); break;
    case '<': Instruction(c, OP_XCHG); Instruction(c, OP_SLESS); break;
    case '>': Instruction(c, OP_XCHG); Instruction(c, OP_SGRTR); break;
    case TK_EQ: Instruction(c, OP_EQ); break;
    case TK_NE: Instruction(c, OP_NEQ); break;
    default: break;
    }
}

void MarkUsage(Context& c, Symbol* s, uint32_t flags)
{
    // globals keep what the declaration pass learnt (the removal of unused
    // symbols between the passes relies on it)
    if (s->scope == Scope::Global && c.pass == 2)
        return;
    s->usage |= flags;
}

// The user-defined operator for `op` on the tags, or null. `swapped` tells
// that it was found with the operands the other way round.
Symbol* FindOperator(Context& c, int op, int leftTag, int rightTag, bool binary, bool* swapped)
{
    *swapped = false;
    // Two untagged operands go straight to the built-in operator, so plain cell arithmetic cannot
    // be redefined.
    if (leftTag == 0 && rightTag == 0)
        return nullptr;
    char name[64];
    // The name is built from tag numbers: tags 2 and 0 with "+" look for "2+0", and a unary "-" on
    // tag 2 looks for "-2".
    if (binary)
        std::snprintf(name, sizeof name, "%d%s%d", leftTag, OperatorText(op), rightTag);
    else
        std::snprintf(name, sizeof name, "%s%d", OperatorText(op), leftTag);
    Symbol* s = c.symbols.FindGlobal(name, c.fe.fileNumber);
    // With tags 0 and 2 and "*", "0*2" is tried first and then "2*0". A match on the second try
    // sets `swapped`, and CallOperator then hands over the operands in the order the parameters
    // expect.
    if ((!s || s->kind != Kind::Function) && binary && IsCommutative(op) && leftTag != rightTag) {
        std::snprintf(name, sizeof name, "%d%s%d", rightTag, OperatorText(op), leftTag);
        s = c.symbols.FindGlobal(name, c.fe.fileNumber);
        *swapped = s != nullptr;
    }
    if (!s || s->kind != Kind::Function || !s->Is(U_OPERATOR))
        return nullptr;
    // The operator's parameters must have been seen in the current pass, so one used above its
    // declaration gives error 71 even though the declaration pass already knows it.
    if (s->argsPass != c.pass)
        Error(c, 71, OperatorText(op));
    else if (!s->Is(U_DEFINED) && !s->Is(U_NATIVE))
        Error(c, 4, s->name.c_str());
    // Recorded like an ordinary call. Otherwise MarkUnused would find no caller for an operator
    // function and have it left out.
    MarkUsage(c, s, U_READ);
    NoteUse(c, s);
    return s;
}

// Calls a user operator on PRI (unary), or on ALT and PRI (binary; ALT is the
// left operand unless `swapped`).
void CallOperator(Context& c, Symbol* op, bool binary, bool swapped)
{
    if (binary) {
        // arguments go last first: the second parameter, then the first
        if (swapped) {
            // The operator was found as "right tag, operator, left tag": the left operand in ALT
            // is its second parameter and is pushed first, then the right operand in PRI as its
            // first.
            Instruction(c, OP_PUSH_ALT);
            Instruction(c, OP_PUSH_PRI);
        } else {
            Instruction(c, OP_PUSH_PRI);
            Instruction(c, OP_PUSH_ALT);
        }
        // The argument size in bytes, two cells of 4, goes on top of the arguments, as in Call.
        PushConst(c, 8);
        CallSymbol(c, op, 2);
    } else {
        Instruction(c, OP_PUSH_PRI);
        PushConst(c, 4);
        CallSymbol(c, op, 1);
    }
}

// What Relational needs from one comparison to build the next link of a chain.
struct BinaryResult {
    Value right;          // the right operand as parsed
    bool userOperator = false;
};

// A binary operator whose left operand is parsed: parses the right operand
// with `next`, then folds, calls a user operator or writes the instructions.
// A left operand that is a plain variable is loaded after the right one, into
// ALT, when the right operand's code changes nothing; otherwise the left
// value is saved on the stack while the right one is computed.
void Binary(Context& c, Value& left, int op, Level next, Value& result, BinaryResult* info = nullptr)
{
    if (left.IsArray())
        Error(c, 33, NameOf(left));
    // A constant or plain variable on the left has written no code yet, so everything after this
    // mark belongs to the right operand and can be cut out as one piece.
    const StageMark before = Mark(c);
    const uint64_t effects = c.code.sideEffects;
    const bool leftConst = left.kind == Kind::Constant;
    const bool delay = left.kind == Kind::Variable || left.kind == Kind::Reference;
    StageMark pushMark = before;
    if (!leftConst && !delay) {
        LoadValue(c, left);
        // Marks the place just before the push, so that the push can be taken back if the right
        // operand proves to be a constant.
        pushMark = Mark(c);
        Instruction(c, OP_PUSH_PRI);
    }

    Value right;
    next(c, right);
    if (right.IsArray())
        Error(c, 33, NameOf(right));
    bool swapped = false;
    Symbol* user = FindOperator(c, op, left.tag, right.tag, true, &swapped);
    const bool rightConst = right.kind == Kind::Constant;
    result = Value{};
    result.kind = Kind::Expression;

    if (delay) {
        // An unchanged side effect counter means that the right operand's code cannot have altered
        // the variable, so reading the variable after it gives the same value and saves a push and
        // a pop.
        if (!user && !rightConst && c.code.sideEffects == effects) {
            LoadValue(c, right);
            LoadValueToAlt(c, left);
            EmitOperator(c, op);
            goto done;
        }
        // the left value is needed first: load it ahead of the right operand
        const StagedPiece piece = Cut(c, before);
        LoadValue(c, left);
        pushMark = Mark(c);
        Instruction(c, OP_PUSH_PRI);
        Paste(c, piece);
    }

    if (leftConst && rightConst && !user) {
        // Nothing is lost by the cut: a Value of kind Constant stands for an operand that left no
        // code behind, a rule Primary upholds for parentheses.
        CutBack(c, before);
        result = Value::Const(Fold(c, op, left.constant, right.constant));
    } else if (leftConst) {
        LoadValue(c, right);
        ConstToAlt(c, left.constant);
        if (user)
            CallOperator(c, user, true, swapped);
        else
            EmitOperator(c, op);
    } else if (rightConst && !user) {
        // For x + 5 the push is taken back: x stays in PRI, 5 goes into ALT and the two are added.
        // For x - 5 the order matters, so x stays pushed, 5 goes into PRI and x is popped into
        // ALT.
        if (IsCommutative(op)) {
            CutBack(c, pushMark);
            ConstToAlt(c, right.constant);
        } else {
            ConstToPri(c, right.constant);
            Instruction(c, OP_POP_ALT);
        }
        EmitOperator(c, op);
    } else {
        LoadValue(c, right);
        Instruction(c, OP_POP_ALT);
        if (user)
            CallOperator(c, user, true, swapped);
        else
            EmitOperator(c, op);
    }

done:
    if (user) {
        result.tag = user->tag;
    } else {
        // Different tags without a user operator give message 213, but the built-in operator is
        // used all the same and the result keeps the left tag, unless it is a comparison.
        if (left.tag != right.tag)
            Error(c, 213);
        result.tag = IsComparison(op) ? TAG_BOOL : left.tag;
        result.boolResult = IsComparison(op);
    }
    if (info) {
        info->right = right;
        info->userOperator = user != nullptr;
    }
}

// A level of left-associative binary operators.
template <size_t N>
void BinaryLevel(Context& c, Value& v, Level next, const int (&operators)[N])
{
    // Each result becomes the left operand of the next round, so a - b - c is computed as (a - b)
    // - c. The first token that is not an operator of this level is pushed back for the caller.
    next(c, v);
    for (;;) {
        const int token = Lex(c);
        if (std::find(std::begin(operators), std::end(operators), token) == std::end(operators)) {
            PushBack(c);
            return;
        }
        Value result;
        Binary(c, v, token, next, result);
        v = result;
    }
}

// assignment -> logical-or [assignment-operator assignment]
void Assignment(Context& c, Value& v)
{
    // The right side is parsed by a call to this same function, which makes a = b = c group from
    // the right. The guard limits how deep such chains can go.
    NestingGuard guard(c);
    Value lhs;
    LogicalOr(c, lhs);
    const int token = Lex(c);
    const int op = CompoundOperator(token);
    if (token != '=' && op == 0) {
        PushBack(c);
        v = lhs;
        return;
    }
    // Test sets this flag while it parses a condition, so a compound assignment there gives
    // message 211 just as "=" does.
    if (c.parse.inTest)
        Error(c, 211);
    v = Value{};
    v.kind = Kind::Expression;
    v.tag = lhs.tag;

    if (lhs.IsArray() && op != 0) {
        Error(c, 23);
    } else if ((!lhs.IsLvalue() && !lhs.IsArray()) || lhs.isConst) {
        Error(c, 22);
    } else if (lhs.IsArray()) {
        // an array copied as a whole
        if (lhs.sym)
            MarkUsage(c, lhs.sym, U_WRITTEN);
        // The destination address is pushed while the right side is parsed and popped into ALT
        // afterwards. By then PRI holds the source address, and the block copy takes both.
        LoadAddress(c, lhs);
        Instruction(c, OP_PUSH_PRI);
        Value rhs;
        Assignment(c, rhs);
        if (!rhs.IsArray()) {
            Error(c, 33, NameOf(lhs));
            LoadValue(c, rhs);
        } else if (rhs.dims != lhs.dims) {
            Error(c, 48);
        } else if (rhs.length != lhs.length || rhs.subLength != lhs.subLength) {
            Error(c, 47);
        } else {
            LoadAddress(c, rhs);
        }
        Instruction(c, OP_POP_ALT);
        // A two-dimensional array starts with one offset cell per row: 3 rows of 4 take 3 + 12 =
        // 15 cells, so 60 bytes are copied. The offsets count from their own cells, so they hold
        // in the copy as well.
        const cell cells = lhs.dims == 2 ? lhs.length + lhs.length * lhs.subLength : lhs.length;
        Instruction(c, OP_MOVS, 4 * cells);
        return;
    } else {
        // A compound assignment reads the old value first, so it counts as a read too; a plain one
        // counts as a write.
        if (lhs.sym)
            MarkUsage(c, lhs.sym, op ? U_WRITTEN | U_READ : U_WRITTEN);
        const bool addressed = lhs.kind == Kind::ArrayCell || lhs.kind == Kind::ArrayChar;
        Value rhs;
        if (addressed)
            Instruction(c, OP_PUSH_PRI); // the address, until the store
        if (op == 0) {
            Assignment(c, rhs);
            if (rhs.IsArray())
                Error(c, 6);
            LoadValue(c, rhs);
            CheckTag(c, lhs.tag, rhs.tag);
        } else {
            // Works on a copy, because `lhs` must still describe the place when Store is reached.
            // For a[i] += 2 the address is pushed, the cell is loaded through it, 2 is added, and
            // the address is popped into ALT for the store.
            Value current = lhs;
            if (addressed)
                LoadValue(c, current);
            // The right side is parsed as a whole assignment, so a += b + 1 adds b + 1 and a += b
            // = 3 is accepted.
            Binary(c, current, op, Assignment, rhs);
            LoadValue(c, rhs);
        }
        if (addressed)
            Instruction(c, OP_POP_ALT);
        Store(c, lhs);
        return;
    }
    // after an error: parse and drop the right side
    Value rhs;
    Assignment(c, rhs);
    LoadValue(c, rhs);
}

// The chain of "&&" or "||" operands: each jumps to one shared label when it
// decides the result; constants written before the first computed operand
// are kept apart so that a chain of constants folds.
void LogicalChain(Context& c, Value& v, int token, Level next)
{
    // A single operand passes through untouched, still assignable, since this level is also
    // crossed on the way to the left side of an assignment.
    next(c, v);
    if (Peek(c) != token)
        return;
    const bool isAnd = token == TK_LOGAND;
    const Opcode jump = isAnd ? OP_JZER : OP_JNZ;
    const int label = NewLabel(c);
    std::vector<cell> pending;
    bool wrote = false;
    // Takes one operand into the chain. Constants wait in `pending` until the first computed
    // operand; then its code is cut out, the tests of the waiting constants are written and the
    // code is put back behind them. In 0 && f() the jump on 0 thus stands before the call, and f
    // is not run. Constants after a computed operand are loaded and tested like the others.
    auto take = [&](Value& operand, const StageMark& mark) {
        if (operand.IsArray())
            Error(c, 33, NameOf(operand));
        if (operand.kind == Kind::Constant && !wrote) {
            pending.push_back(operand.constant);
            return;
        }
        if (!wrote && !pending.empty()) {
            const StagedPiece piece = Cut(c, mark);
            for (cell p : pending) {
                ConstToPri(c, p);
                Instruction(c, jump, label);
            }
            Paste(c, piece);
        }
        wrote = true;
        LoadValue(c, operand);
        Instruction(c, jump, label);
    };
    // This mark lies after the first operand's own code. That does no harm, as nothing is pending
    // yet and so nothing is cut at it.
    take(v, Mark(c));
    while (Match(c, token)) {
        const StageMark mark = Mark(c);
        Value operand;
        next(c, operand);
        take(operand, mark);
    }
    // No operand was computed, so the chain folds and leaves no jumps: 1 && 2 gives 1, 0 || 0
    // gives 0.
    if (!wrote) {
        bool result = isAnd;
        for (cell p : pending)
            result = isAnd ? (result && p != 0) : (result || p != 0);
        v = Value::Const(result ? 1 : 0, TAG_BOOL);
        return;
    }
    // Reaching this point means that no operand decided the result: "&&" gives 1 here and "||"
    // gives 0. The shared label gives the opposite value. The result is therefore exactly 0 or 1,
    // whatever the operands held.
    const int done = NewLabel(c);
    ConstToPri(c, isAnd ? 1 : 0);
    Instruction(c, OP_JUMP, done);
    PlaceLabel(c, label);
    ConstToPri(c, isAnd ? 0 : 1);
    PlaceLabel(c, done);
    v = Value{};
    v.kind = Kind::Expression;
    v.tag = TAG_BOOL;
    v.boolResult = true;
}

// logical-or -> logical-and {"||" logical-and}
void LogicalOr(Context& c, Value& v)
{
    LogicalChain(c, v, TK_LOGOR, LogicalAnd);
}

// logical-and -> equality {"&&" equality}
void LogicalAnd(Context& c, Value& v)
{
    LogicalChain(c, v, TK_LOGAND, Equality);
}

// equality -> relational {("==" | "!=") relational}
void Equality(Context& c, Value& v)
{
    static const int ops[] = { TK_EQ, TK_NE };
    BinaryLevel(c, v, Relational, ops);
}

// relational -> bit-or {("<" | "<=" | ">" | ">=") bit-or}; a < b < c means
// (a < b) and (b < c), with b computed once
void Relational(Context& c, Value& v)
{
    BitOr(c, v);
    Value previousRight;
    bool chained = false;
    bool previousUser = false;
    // Each round handles one comparison and keeps its right operand for the next. Plain a < b
    // takes the first branch, later links of constants the second, and links that need code the
    // third.
    for (;;) {
        const int op = Lex(c);
        if (op != '<' && op != '>' && op != TK_LE && op != TK_GE) {
            PushBack(c);
            return;
        }
        BinaryResult info;
        Value result;
        if (!chained) {
            Binary(c, v, op, BitOr, result, &info);
        } else if (v.kind == Kind::Constant && previousRight.kind == Kind::Constant) {
            // Both the result so far and the middle operand are constants, so the link is compared
            // as a pair of its own. 1 < 2 < x becomes the test 2 < x alone; in 2 < 1 < x the code
            // of x still runs, but the result is set to 0.
            Value left = previousRight;
            Value link;
            Binary(c, left, op, BitOr, link, &info);
            if (link.kind == Kind::Constant) {
                result = Value::Const(v.constant != 0 && link.constant != 0, TAG_BOOL);
            } else if (v.constant != 0) {
                result = link;
            } else {
                LoadValue(c, link);
                ConstToPri(c, 0);
                result = link;
            }
        } else {
            // The chain needs the previous right operand in ALT. Built-in comparisons leave it
            // there, but a user operator is a call, which gives no such promise.
            if (previousUser)
                Error(c, 29);
            // the previous result is saved; the previous right operand, still
            // in ALT, becomes the left operand of this comparison
            LoadValue(c, v);
            Instruction(c, OP_PUSH_PRI);
            Instruction(c, OP_MOVE_PRI);
            Value left;
            left.kind = Kind::Expression;
            left.tag = previousRight.tag;
            Value link;
            Binary(c, left, op, BitOr, link, &info);
            LoadValue(c, link);
            // At this point PRI holds the new comparison, ALT its right operand and the stack the
            // result so far. The swap brings the earlier result into ALT and saves the operand in
            // its place; after the AND the pop returns the operand to ALT, ready for a further
            // link.
            Instruction(c, OP_SWAP_ALT);
            Instruction(c, OP_AND);
            Instruction(c, OP_POP_ALT);
            result = link;
            result.kind = Kind::Expression;
        }
        result.tag = info.userOperator ? result.tag : TAG_BOOL;
        result.boolResult = !info.userOperator;
        v = result;
        previousRight = info.right;
        previousUser = info.userOperator;
        chained = true;
    }
}

// bit-or -> bit-xor {"|" bit-xor}
void BitOr(Context& c, Value& v)
{
    static const int ops[] = { '|' };
    BinaryLevel(c, v, BitXor, ops);
}

// bit-xor -> bit-and {"^" bit-and}
void BitXor(Context& c, Value& v)
{
    static const int ops[] = { '^' };
    BinaryLevel(c, v, BitAnd, ops);
}

// bit-and -> shift {"&" shift}
void BitAnd(Context& c, Value& v)
{
    static const int ops[] = { '&' };
    BinaryLevel(c, v, Shift, ops);
}

// shift -> additive {("<<" | ">>" | ">>>") additive}
void Shift(Context& c, Value& v)
{
    static const int ops[] = { TK_SHL, TK_SHR, TK_SHRU };
    BinaryLevel(c, v, Additive, ops);
}

// additive -> multiplicative {("+" | "-") multiplicative}
void Additive(Context& c, Value& v)
{
    static const int ops[] = { '+', '-' };
    BinaryLevel(c, v, Multiplicative, ops);
}

// multiplicative -> unary {("*" | "/" | "%") unary}
void Multiplicative(Context& c, Value& v)
{
    static const int ops[] = { '*', '/', '%' };
    BinaryLevel(c, v, Unary, ops);
}

// Reports error 22 but still loads the value, so the caller can go on with a result in PRI.
void NotAnLvalue(Context& c, Value& v)
{
    Error(c, 22);
    LoadValue(c, v);
}

// "++" or "--" before an lvalue: changes it, then loads the new value.
void PrefixIncrement(Context& c, Value& v, bool increment)
{
    if (!v.IsLvalue() || v.isConst)
        return NotAnLvalue(c, v);
    if (v.sym)
        MarkUsage(c, v.sym, U_READ | U_WRITTEN);
    const bool local = v.sym && v.sym->scope == Scope::Local;
    switch (v.kind) {
    case Kind::Variable:
        IncrementLvalue(c, v, increment);
        LoadValue(c, v);
        break;
    case Kind::Reference:
        // The variable's own cell holds an address. That address is loaded into PRI, the cell it
        // points at is changed, and the new value is then read through the same address.
        Instruction(c, local ? OP_LOAD_S_PRI : OP_LOAD_PRI, v.sym->address);
        Instruction(c, increment ? OP_INC_I : OP_DEC_I);
        Instruction(c, OP_LOAD_I);
        break;
    case Kind::ArrayCell:
        Instruction(c, increment ? OP_INC_I : OP_DEC_I);
        Instruction(c, OP_LOAD_I);
        break;
    default: // an array character
        // The character's address arrives in PRI and moves to ALT, where the store expects it,
        // while PRI takes the character itself. The former ALT is kept on the stack meanwhile.
        Instruction(c, OP_PUSH_ALT);
        Instruction(c, OP_MOVE_ALT);
        Instruction(c, OP_LODB_I, c.options.CharBytes());
        Instruction(c, increment ? OP_INC_PRI : OP_DEC_PRI);
        Instruction(c, OP_STRB_I, c.options.CharBytes());
        Instruction(c, OP_POP_ALT);
        break;
    }
    // The result is now a plain value, so ++x cannot itself be assigned to or incremented again.
    v.kind = Kind::Expression;
}

// "++" or "--" after an lvalue: loads the old value, then changes it.
void PostfixIncrement(Context& c, Value& v, bool increment)
{
    if (!v.IsLvalue() || v.isConst)
        return NotAnLvalue(c, v);
    if (v.sym)
        MarkUsage(c, v.sym, U_READ | U_WRITTEN);
    const bool local = v.sym && v.sym->scope == Scope::Local;
    switch (v.kind) {
    case Kind::Variable: {
        // Loading is done on a copy, so that `v` still names the variable for the increment, which
        // works in memory and leaves the old value in PRI. DropUnusedResult removes this load when
        // nobody uses the value.
        Value copy = v;
        LoadValue(c, copy);
        IncrementLvalue(c, v, increment);
        break;
    }
    case Kind::Reference:
        // The old value is read through the reference and kept on the stack, because PRI is needed
        // for the address while the cell is changed.
        Instruction(c, local ? OP_LREF_S_PRI : OP_LREF_PRI, v.sym->address);
        Instruction(c, OP_PUSH_PRI);
        Instruction(c, local ? OP_LOAD_S_PRI : OP_LOAD_PRI, v.sym->address);
        Instruction(c, increment ? OP_INC_I : OP_DEC_I);
        Instruction(c, OP_POP_PRI);
        break;
    case Kind::ArrayCell:
        // ALT keeps the address while the old value is loaded; the exchange then puts the address
        // into PRI for the change and the old value into ALT, from where it returns as the result.
        Instruction(c, OP_MOVE_ALT);
        Instruction(c, OP_LOAD_I);
        Instruction(c, OP_XCHG);
        Instruction(c, increment ? OP_INC_I : OP_DEC_I);
        Instruction(c, OP_MOVE_PRI);
        break;
    default: // an array character
        Instruction(c, OP_PUSH_ALT);
        Instruction(c, OP_MOVE_ALT);
        Instruction(c, OP_LODB_I, c.options.CharBytes());
        Instruction(c, increment ? OP_INC_PRI : OP_DEC_PRI);
        Instruction(c, OP_STRB_I, c.options.CharBytes());
        // The changed character is already stored, so undoing the step in PRI recovers the old
        // value: 65 is stored as 66 and the result is 65 again.
        Instruction(c, increment ? OP_DEC_PRI : OP_INC_PRI);
        Instruction(c, OP_POP_ALT);
        break;
    }
    v.kind = Kind::Expression;
}

// A name after "sizeof" or "defined", in optional parentheses; "[]" pairs
// after it select a dimension. Returns the symbol (null when unknown).
Symbol* NameOperand(Context& c, int* level, bool* known)
{
    const bool parenthesised = Match(c, '(');
    Symbol* s = nullptr;
    *known = false;
    if (Lex(c) == TK_SYMBOL) {
        *known = true;
        s = c.symbols.Find(c.fe.text, c.fe.fileNumber);
        // An unknown name is reported for "sizeof" alone, which passes `level`. For "defined" an
        // unknown name is a valid question with the answer 0.
        if (!s && c.pass == 2 && level)
            Error(c, 17, c.fe.text);
    } else {
        Error(c, 20, c.fe.text);
    }
    int dimension = 0;
    while (Match(c, '[')) {
        Need(c, ']');
        ++dimension;
    }
    if (level)
        *level = dimension;
    if (parenthesised)
        Need(c, ')');
    return s;
}

// sizeof -> "sizeof" ["("] name {"[" "]"} [")"]
void SizeOf(Context& c, Value& v)
{
    int level = 0;
    bool known = false;
    Symbol* s = NameOperand(c, &level, &known);
    // For an array a[3][4], "sizeof a" is 3, "sizeof a[]" is 4 and "sizeof a[][]" is 0. A size of
    // 0, also that of an array of unknown length, gives message 224 except in a directive.
    cell size = 0;
    if (s) {
        if (s->kind == Kind::Constant)
            Error(c, 39, s->name.c_str());
        else if (s->kind == Kind::Function)
            Error(c, 72, s->name.c_str());
        else if (s->kind == Kind::Array || s->kind == Kind::RefArray)
            size = level == 0 ? s->length : (level == 1 && s->dims == 2 ? s->subLength : 0);
        else
            size = 1;
        if (size == 0 && !c.fe.inDirective && s->kind != Kind::Constant && s->kind != Kind::Function)
            Error(c, 224, s->name.c_str());
    }
    v = Value::Const(size);
}

// defined -> "defined" ["("] name [")"]
void Defined(Context& c, Value& v)
{
    bool known = false;
    Symbol* s = NameOperand(c, nullptr, &known);
    // A function counts as defined as soon as its symbol exists, while other names also need
    // U_DEFINED.
    v = Value::Const(s && (s->kind == Kind::Function || s->Is(U_DEFINED)) ? 1 : 0);
}

// unary -> ("!" | "-" | "~" | "++" | "--") unary | "sizeof" name | "defined" name
//        | tag ":" unary | postfix
void Unary(Context& c, Value& v)
{
    NestingGuard guard(c);
    const int token = Lex(c);
    switch (token) {
    case '!':
    case '-':
    case '~': {
        Unary(c, v);
        if (v.IsArray())
            Error(c, 33, NameOf(v));
        // A minus before a constant is folded without looking for a user operator, so a negative
        // tagged number stays a constant and can be used where one is required. "!" and "~" do
        // look for an operator even on a constant.
        const bool foldNegation = token == '-' && v.kind == Kind::Constant;
        bool swapped = false;
        Symbol* user = foldNegation ? nullptr : FindOperator(c, token, v.tag, 0, false, &swapped);
        if (user) {
            LoadValue(c, v);
            CallOperator(c, user, false, false);
            v = Value{};
            v.kind = Kind::Expression;
            v.tag = user->tag;
            return;
        }
        if (v.kind == Kind::Constant) {
            if (token == '!') {
                v.constant = v.constant == 0;
            } else if (token == '~') {
                // With single precision floats 1.0 is 0x3F800000 and becomes 0xBF800000. When
                // rationalDigits is not 0 the value is negated like an ordinary cell instead.
                v.constant = ~v.constant;
            } else if (v.tag == c.options.rationalTag && c.options.rationalTag >= 0 && c.options.rationalDigits == 0) {
                v.constant = cell(ucell(v.constant) ^ 0x80000000u); // a float changes its sign bit
            } else {
                v.constant = cell(0u - ucell(v.constant));
            }
        } else {
            LoadValue(c, v);
            Instruction(c, token == '!' ? OP_NOT : token == '-' ? OP_NEG : OP_INVERT);
        }
        if (token == '!') {
            v.tag = TAG_BOOL;
            v.boolResult = true;
        }
        return;
    }
    case TK_INC:
    case TK_DEC:
        Unary(c, v);
        PrefixIncrement(c, v, token == TK_INC);
        return;
    case TK_SIZEOF:
        SizeOf(c, v);
        return;
    case TK_DEFINED:
        Defined(c, v);
        return;
    case TK_LABEL: {
        // A tag override writes no code and changes nothing but the tag, so a variable behind it
        // can still be assigned to and a constant still folds.
        const int tag = c.symbols.AddTag(c.fe.text);
        Unary(c, v);
        v.tag = tag;
        return;
    }
    default:
        PushBack(c);
        Postfix(c, v);
        return;
    }
}

// postfix -> primary {"++" | "--" | "char"}
void Postfix(Context& c, Value& v)
{
    Primary(c, v);
    for (;;) {
        const int token = Lex(c);
        if (token == TK_INC || token == TK_DEC) {
            PostfixIncrement(c, v, token == TK_INC);
        } else if (token == TK_CHAR) {
            // a number of characters as a number of cells
            const cell bytes = c.options.CharBytes();
            if (v.kind == Kind::Constant) {
                // Rounds up to whole cells: 10 characters of one byte need (10 + 3) / 4 = 3 cells,
                // and of two bytes (20 + 3) / 4 = 5. The 64-bit product cannot overflow; the
                // computed form below does the same with a multiplication, an addition and a
                // shift.
                v.constant = cell((int64_t(v.constant) * bytes + 3) / 4);
            } else {
                LoadValue(c, v);
                if (bytes != 1)
                    Instruction(c, OP_SMUL_C, bytes);
                Instruction(c, OP_ADD_C, 3);
                Instruction(c, OP_SHR_C_PRI, 2);
            }
        } else {
            PushBack(c);
            return;
        }
    }
}

// index -> "[" expression "]" | "{" expression "}", after an array
void Index(Context& c, Value& v, bool character)
{
    const int close = character ? '}' : ']';
    // Characters can be picked from one-dimensional arrays, so a two-dimensional one must first be
    // indexed down to a row. After an error the index is still read up to its closing bracket,
    // which keeps the parse in step.
    if (!v.IsArray() || (character && v.dims != 1)) {
        Error(c, character ? 51 : 28, NameOf(v));
        Value index;
        Expression(c, index);
        Need(c, close);
        LoadValue(c, index);
        v = Value{};
        v.kind = Kind::Expression;
        return;
    }
    // The address of a row is already computed and sits in PRI, which the index is about to use,
    // so it waits on the stack.
    const bool inPri = v.addressInPri;
    if (inPri)
        Instruction(c, OP_PUSH_PRI);
    Value index;
    Expression(c, index);
    Need(c, close);
    if (index.IsArray())
        Error(c, 33, NameOf(index));
    const cell charBytes = c.options.CharBytes();
    // The number of elements that can be indexed: 10 cells hold 40 characters of one byte or 20 of
    // two. It is 0 when the length is unknown, which turns off both the upper check here and the
    // one at run time.
    const cell bound = character ? v.length * (4 / charBytes) : v.length;
    const bool local = v.sym && v.sym->scope == Scope::Local && !v.literal;
    if (index.kind == Kind::Constant) {
        if (index.constant < 0 || (bound > 0 && index.constant >= bound))
            Error(c, 32, index.constant, NameOf(v));
        // addresses wrap as the machine's do (an index into an array of
        // unknown size is not checked here)
        const ucell offset = ucell(index.constant) * ucell(character ? charBytes : 4);
        if (inPri) {
            Instruction(c, OP_POP_PRI);
            if (offset)
                Instruction(c, OP_ADD_C, cell(offset));
        } else if (v.literal || (v.kind == Kind::Array && !local)) {
            // Literals and global arrays have a fixed address, so the whole sum is done now: the
            // element at index 3 lies 12 bytes after the base and needs a single load of a
            // constant.
            const cell base = v.literal ? v.constant : v.sym->address;
            ConstToPri(c, cell(ucell(base) + offset));
        } else if (v.kind == Kind::Array) {
            Instruction(c, OP_ADDR_PRI, cell(ucell(v.sym->address) + offset));
        } else {
            LoadAddress(c, v);
            if (offset)
                Instruction(c, OP_ADD_C, cell(offset));
        }
        if (character)
            Instruction(c, OP_ALIGN_PRI, charBytes);
    } else {
        LoadValue(c, index);
        // The check comes before the index is scaled to bytes and takes the highest valid index: 9
        // for an array of 10 cells.
        if (c.options.RuntimeChecks() && bound > 0)
            Instruction(c, OP_BOUNDS, bound - 1);
        if (!character)
            Instruction(c, OP_SHL_C_PRI, 2);
        else if (charBytes == 2)
            Instruction(c, OP_SHL_C_PRI, 1);
        if (inPri)
            Instruction(c, OP_POP_ALT);
        else
            LoadArrayAddressToAlt(c, v);
        Instruction(c, OP_ADD);
        if (character)
            Instruction(c, OP_ALIGN_PRI, charBytes);
    }
    if (!character && v.dims == 2) {
        // a row: its address is its cell's address plus the offset held there
        Instruction(c, OP_MOVE_ALT);
        Instruction(c, OP_LOAD_I);
        Instruction(c, OP_ADD);
        v.kind = Kind::Array;
        v.addressInPri = true;
        v.literal = false;
        v.dims = 1;
        v.length = v.subLength;
        v.subLength = 0;
    } else {
        // These two kinds mean that the element's address is in PRI. Assignment and the increments
        // rely on this and save or move that address before PRI is used again.
        v.kind = character ? Kind::ArrayChar : Kind::ArrayCell;
        v.addressInPri = false;
        v.literal = false;
        v.dims = 0;
    }
}

// The rule is not symmetric: an untagged destination takes a tagged value as long as the tag lacks
// the TAG_UPPER bits, but a tagged destination refuses an untagged value.
bool TagAccepted(int destination, int value)
{
    return destination == value || (destination == 0 && (value & TAG_UPPER) == 0);
}

void CheckArgumentTag(Context& c, const Arg& param, int tag)
{
    // A parameter without a tag list is treated as untagged; with a list, one accepted tag is
    // enough.
    if (param.tags.empty()) {
        CheckTag(c, 0, tag);
        return;
    }
    for (int accepted : param.tags)
        if (TagAccepted(accepted, tag))
            return;
    Error(c, 213);
}

// The code of a parameter's default value: pushes it. False when it has none.
bool DefaultArgument(Context& c, const Arg& param)
{
    // When this returns false no code has been written, so the caller must push a cell itself to
    // keep the argument count right.
    switch (param.def.type) {
    case ArgDefault::Type::Constant:
        PushConst(c, param.def.value);
        return true;
    case ArgDefault::Type::Variable:
        PushConst(c, param.def.variable ? param.def.variable->address : 0);
        return true;
    case ArgDefault::Type::Array: {
        // each call gets its own copy among the function's literals
        const cell position = cell(c.code.literals.size());
        c.code.literals.insert(c.code.literals.end(), param.def.cells.begin(), param.def.cells.end());
        PushConst(c, DataAddress(c, position));
        return true;
    }
    default:
        return false;
    }
}

// One argument for parameter `param` (number `index` from 0): its code,
// ending with the push.
void Argument(Context& c, const Arg& param, int index, int& heapBytes)
{
    Value a;
    Expression(c, a);
    switch (param.kind) {
    case ArgKind::Value:
        if (a.IsArray() || a.kind == Kind::Function || a.kind == Kind::Label)
            Error(c, 35, index + 1);
        LoadValue(c, a);
        CheckArgumentTag(c, param, a.tag);
        break;
    case ArgKind::Reference:
        // An array character is refused here, as the callee works on whole cells through the
        // address it gets. The argument counts as both read and written, because the callee may do
        // either.
        if (a.kind == Kind::Variable || a.kind == Kind::Reference || a.kind == Kind::ArrayCell) {
            if (a.isConst && !param.isConst)
                Error(c, 35, index + 1);
            if (a.sym)
                MarkUsage(c, a.sym, U_READ | U_WRITTEN);
            LoadAddress(c, a);
        } else {
            Error(c, 35, index + 1);
            LoadValue(c, a);
        }
        CheckArgumentTag(c, param, a.tag);
        break;
    case ArgKind::Array:
        if (!a.IsArray()) {
            Error(c, 35, index + 1);
            LoadValue(c, a);
            break;
        }
        // A parameter length of 0 accepts every size: a parameter of unknown length takes an array
        // of 10 cells, while one declared with 5 gives error 47 for it.
        if (a.dims != param.dims)
            Error(c, 48);
        else if ((param.length[0] > 0 && a.length != param.length[0]) ||
                 (param.dims == 2 && param.length[1] > 0 && a.subLength != param.length[1]))
            Error(c, 47);
        else if (a.isConst && !param.isConst)
            Error(c, 35, index + 1);
        LoadAddress(c, a);
        CheckArgumentTag(c, param, a.tag);
        break;
    case ArgKind::VarArgs:
        if (a.kind == Kind::Variable || a.kind == Kind::Reference || a.kind == Kind::ArrayCell ||
            a.kind == Kind::ArrayChar || a.IsArray()) {
            LoadAddress(c, a);
        } else {
            // Variable arguments are passed by address, so a computed value needs a place in
            // memory. It gets one heap cell of 4 bytes, counted in heapBytes, which Call gives
            // back once the function has returned.
            LoadValue(c, a);
            ValueToHeap(c);
            heapBytes += 4;
        }
        CheckArgumentTag(c, param, a.tag);
        break;
    }
    Instruction(c, OP_PUSH_PRI);
}

// Arguments of a function whose parameters are unknown (it is declared
// later, or not at all): parsed and dropped.
void SkipArguments(Context& c)
{
    if (Match(c, ')'))
        return;
    // The arguments are still parsed as expressions, so that the names used in them are noted in
    // the declaration pass and the parse ends after the closing parenthesis.
    do {
        if (Match(c, '.')) {
            Lex(c);
            Need(c, '=');
        }
        if (!Match(c, '_')) {
            Value a;
            Expression(c, a);
            LoadValue(c, a);
        }
    } while (Match(c, ','));
    Need(c, ')');
}

// call -> name "(" [argument {"," argument}] ")"
// argument -> expression | "." name "=" expression | "_"
// The code of each argument is cut out as it is parsed and put back with the
// last parameter first, so the last argument is computed and pushed first.
void Call(Context& c, Symbol* function, Value& result)
{
    result = Value{};
    result.kind = Kind::Expression;
    result.tag = function->tag;
    MarkUsage(c, function, U_READ);
    NoteUse(c, function);
    // In the declaration pass the function may simply be declared further down, so the error waits
    // for the code pass.
    if (!function->Is(U_PROTOTYPED)) {
        if (c.pass == 2)
            Error(c, 17, function->name.c_str());
        SkipArguments(c);
        return;
    }
    const std::vector<Arg> params = function->args;
    // The last parameter's index when it takes variable arguments, else -1. With two plain
    // parameters before it, four arguments get the indexes 0, 1, 2 and 2.
    const int varIndex = !params.empty() && params.back().kind == ArgKind::VarArgs ? int(params.size()) - 1 : -1;
    struct Piece {
        int param;
        int order;
        StagedPiece code;
    };
    std::vector<Piece> pieces;
    std::vector<char> given(params.size(), 0);
    int heapBytes = 0;
    int position = 0;
    bool named = false;
    bool tooMany = false;
    if (!Match(c, ')')) {
        do {
            const StageMark mark = Mark(c);
            int index = -1;
            if (Match(c, '.')) {
                named = true;
                if (Lex(c) != TK_SYMBOL) {
                    Error(c, 20, c.fe.text);
                } else {
                    for (size_t i = 0; i < params.size(); ++i)
                        if (params[i].name == c.fe.text && params[i].kind != ArgKind::VarArgs)
                            index = int(i);
                    if (index < 0)
                        Error(c, 17, c.fe.text);
                }
                Need(c, '=');
            } else {
                if (named)
                    Error(c, 44);
                index = position < int(params.size()) ? position : varIndex;
                if (index < 0)
                    tooMany = true;
                ++position;
            }
            // An argument without a parameter, either one too many or one with an unknown name, is
            // parsed for its syntax and its code is removed. The "continue" goes to the loop
            // condition, so the comma after it is still read.
            if (index < 0) {
                Value dropped;
                Expression(c, dropped);
                CutBack(c, mark);
                continue;
            }
            // A named argument can hit a parameter that was already filled by position. Variable
            // arguments share one index and may repeat.
            if (index != varIndex && given[size_t(index)])
                Error(c, 58, params[size_t(index)].name.c_str());
            given[size_t(index)] = 1;
            if (Match(c, '_')) {
                if (index == varIndex || !DefaultArgument(c, params[size_t(index)])) {
                    Error(c, 34, index + 1);
                    PushConst(c, 0);
                }
            } else {
                Argument(c, params[size_t(index)], index, heapBytes);
            }
            // Cutting the code out right away leaves the staging buffer as it was before the
            // argument, so each piece holds the code of one argument and no more.
            pieces.push_back({ index, int(pieces.size()), Cut(c, mark) });
        } while (Match(c, ','));
        Need(c, ')');
    }
    if (tooMany)
        Error(c, 202, function->name.c_str());
    // Parameters that got no argument are filled in after the parse. Their pieces take their
    // proper place in the sort below.
    for (size_t i = 0; i < params.size(); ++i) {
        if (given[i] || int(i) == varIndex)
            continue;
        const StageMark mark = Mark(c);
        if (!DefaultArgument(c, params[i])) {
            // a missing argument still gets a cell, so the callee never
            // reads beyond what the call pushed
            Error(c, 202, function->name.c_str());
            PushConst(c, 0);
        }
        pieces.push_back({ int(i), int(pieces.size()), Cut(c, mark) });
    }
    // For f(a, b, x, y), where x and y are variable arguments, the push order is y, x, b, a:
    // higher parameters first, and among the variable ones the later first. The first argument
    // thus ends on top of the stack.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.param != b.param ? a.param > b.param : a.order > b.order;
    });
    for (const Piece& piece : pieces)
        Paste(c, piece.code);
    // The size in bytes of what was pushed, 12 for three arguments, counted from the pieces so
    // that it matches the pushes even after an error.
    PushConst(c, 4 * cell(pieces.size()));
    CallSymbol(c, function, int(pieces.size()));
    AdjustHeap(c, -heapBytes);
}

// A name in the expression that defines the global constant
// c.definingConstant: the declaration pass notes it; the code pass refuses a
// constant defined further on whose definition leads back to the one being
// defined (the definitions would go round in a circle, as "#define A A").
bool CircularConstant(Context& c, const std::string& name, const Symbol* s)
{
    if (c.definingConstant.empty())
        return false;
    if (c.pass == 1) {
        c.constantUses[c.definingConstant].push_back(name);
        return false;
    }
    // A constant already defined in this pass stands above and has its final value, and a negative
    // definedPass marks a predefined one. Neither can be part of a circle.
    if (!s || s->definedPass == c.pass || s->definedPass < 0)
        return false;
    // Follows the uses noted in the declaration pass. With A defined by B and B by A, defining A
    // looks at B, finds A among its uses and returns true. The `seen` set ends the walk when it
    // meets a circle that does not contain the constant being defined.
    std::vector<const std::string*> next{ &name };
    std::unordered_set<std::string_view> seen;
    while (!next.empty()) {
        const std::string& at = *next.back();
        next.pop_back();
        if (at == c.definingConstant)
            return true;
        if (!seen.insert(at).second)
            continue;
        if (const auto uses = c.constantUses.find(at); uses != c.constantUses.end())
            for (const std::string& used : uses->second)
                next.push_back(&used);
    }
    return false;
}

// A name in an expression: a constant, a variable (with its indexes) or a call.
void Identifier(Context& c, Value& v)
{
    // Copied, because reading on replaces the token's text, while the name is needed later for
    // messages and lookups.
    const std::string name = c.fe.text;
    Symbol* s = c.symbols.Find(name, c.fe.fileNumber);
    if (Peek(c) == '(') {
        Lex(c);
        if (!s) {
            // a function defined further on (known in the code pass), or none
            if (c.pass == 2) {
                Error(c, 17, name.c_str());
                SkipArguments(c);
                v = Value{};
                v.kind = Kind::Expression;
                return;
            }
            // The symbol is added before its definition is met, so that Call can note this use in
            // the calling function; MarkUnused later counts callers from those notes.
            s = c.symbols.Add(name, Kind::Function, Scope::Global, 0, 0, U_MISSING);
        }
        if (s->kind != Kind::Function) {
            Error(c, 12, name.c_str());
            SkipArguments(c);
            v = Value{};
            v.kind = Kind::Expression;
            return;
        }
        Call(c, s, v);
        return;
    }
    v = Value{};
    if (!s) {
        // perhaps a global declared further on: its declaration decides
        if (c.pass == 1 && c.parse.function)
            c.laterUses[name].push_back({ c.parse.function, c.fe.fileNumber, Peek(c) == '=' ? U_WRITTEN : U_READ });
        // Called for its note in the declaration pass; without a symbol it returns false, so the
        // result is not looked at.
        CircularConstant(c, name, nullptr);
        Error(c, 17, name.c_str());
        // its indexes are read all the same, so that the parse stays in step
        // (an array declared further on, as the test of a "switch")
        while (Match(c, '[')) {
            Value index;
            Expression(c, index);
            Need(c, ']');
        }
        v = Value::Const(0);
        return;
    }
    switch (s->kind) {
    case Kind::Constant:
        if (CircularConstant(c, name, s)) {
            Error(c, 17, name.c_str());
            v = Value::Const(0);
            return;
        }
        // For a constant symbol the address field holds its value.
        v = Value::Const(s->address, s->tag);
        MarkUsage(c, s, U_READ);
        return;
    case Kind::Function:
        Error(c, 29);
        Instruction(c, OP_ZERO_PRI);
        v.kind = Kind::Expression;
        return;
    case Kind::Label:
        Error(c, 29);
        Instruction(c, OP_ZERO_PRI);
        v.kind = Kind::Expression;
        return;
    default:
        break;
    }
    v.kind = s->kind;
    v.sym = s;
    v.tag = s->tag;
    v.dims = s->dims;
    v.length = s->length;
    v.subLength = s->subLength;
    v.isConst = s->Is(U_CONST);
    // A name directly before "=" is written and not read, which lets CheckGlobals tell a variable
    // that is assigned but never used from one that is never touched. An indexed name counts as
    // read here, and Assignment adds the write.
    MarkUsage(c, s, Peek(c) == '=' ? U_WRITTEN : U_READ);
    NoteUse(c, s);
    for (;;) {
        const int token = Lex(c);
        if (token == '[' || token == '{') {
            Index(c, v, token == '{');
        } else {
            PushBack(c);
            return;
        }
    }
}

// primary -> "(" expression {"," expression} ")" | number | string | name
void Primary(Context& c, Value& v)
{
    NestingGuard guard(c);
    v = Value{};
    const int token = Lex(c);
    switch (token) {
    case '(': {
        const StageMark start = Mark(c);
        Expression(c, v);
        while (Match(c, ',')) {
            // the earlier values are dropped; their code stays
            Expression(c, v);
        }
        Need(c, ')');
        // In (f(), 5) the value is constant but the call has left code. Loading the 5 turns it
        // into a computed value; if it stayed a constant, Binary could fold it and cut the call
        // away with it.
        if (v.kind == Kind::Constant && CodeSince(c, start))
            LoadValue(c, v);
        return;
    }
    case TK_NUMBER:
        v = Value::Const(c.fe.value);
        return;
    case TK_RATIONAL:
        v = Value::Const(c.fe.value, c.options.rationalTag < 0 ? 0 : c.options.rationalTag);
        return;
    case TK_STRING: {
        v.kind = Kind::Array;
        v.literal = true;
        v.constant = DataAddress(c, c.fe.value);
        v.dims = 1;
        // The string's cells are the last ones in the literal queue: if it starts at 10 and the
        // queue now holds 14 cells, the length is 4.
        v.length = cell(c.code.literals.size()) - c.fe.value;
        return;
    }
    case TK_SYMBOL:
        Identifier(c, v);
        return;
    default:
        Error(c, 29);
        // Tokens that end an expression or statement are left for the rule that waits for them.
        // Others are consumed, so that the parser moves forward after the error.
        if (token == '}' || token == ')' || token == ']' || token == ',' ||
            token == TK_END_OF_INPUT || token == TK_END_OF_LINE || token == TK_END_STATEMENT ||
            token == TK_FORCED_END)
            PushBack(c);
        Instruction(c, OP_ZERO_PRI);
        v.kind = Kind::Expression;
        return;
    }
}

} // namespace

NestingGuard::NestingGuard(Context& c) : context(c)
{
    // A guard whose constructor throws is never destroyed, so the count is taken back before the
    // error is raised.
    if (++c.parse.depth > MAX_NESTING) {
        --c.parse.depth;
        Error(c, 102, "parser stack");
    }
}

NestingGuard::~NestingGuard()
{
    --context.parse.depth;
}

void NoteUse(Context& c, Symbol* s)
{
    // A function's use of itself is not noted, so a function called by nobody but itself can still
    // be found unused.
    if (c.pass != 1 || !c.parse.function || s->scope != Scope::Global || s == c.parse.function)
        return;
    std::vector<Symbol*>& refers = c.parse.function->refers;
    // While one function is parsed, the symbol remembers its position in that function's list,
    // which tells a repeated use without a search. The position is checked against the list before
    // it is trusted to be current.
    if (s->notedBy == c.parse.function && s->notedAt < refers.size() && refers[s->notedAt] == s)
        return; // in the list already
    s->notedBy = c.parse.function;
    s->notedAt = refers.size();
    refers.push_back(s);
}

void CheckTag(Context& c, int destinationTag, int valueTag)
{
    if (!TagAccepted(destinationTag, valueTag))
        Error(c, 213);
}

void Expression(Context& c, Value& v)
{
    Assignment(c, v);
}

bool ConstantExpression(Context& c, cell* value, int* tag)
{
    // The expression is parsed into the staging buffer and its code is removed again in every
    // case. When it is not constant, error 8 is reported and the value is 0, so callers that go on
    // have a defined number.
    const StageMark mark = StageBegin(c);
    Value v;
    Expression(c, v);
    const bool constant = v.kind == Kind::Constant;
    if (!constant)
        Error(c, 8);
    CutBack(c, mark);
    StageEnd(c);
    *value = constant ? v.constant : 0;
    if (tag)
        *tag = v.tag;
    return constant;
}

// The value of an expression statement is dropped: a last instruction that
// only loads PRI is not needed, nor the load of the old value before a
// variable is incremented in place.
void DropUnusedResult(Context& c, const StageMark& mark)
{
    if (c.pass != 2 || c.code.silent || !c.options.Optimise())
        return;
    std::string& text = c.staging.text;
    // The scan stops at the mark, so lines written before this statement are never looked at or
    // removed.
    auto lastLine = [&](size_t end) -> size_t {
        // start of the line that ends at text[end - 1] == '\n'
        size_t start = end - 1;
        while (start > mark.text && text[start - 1] != '\n')
            --start;
        return start;
    };
    auto word = [&](size_t start, size_t end) {
        size_t i = start;
        while (i < end && (text[i] == '\t' || text[i] == ' '))
            ++i;
        size_t j = i;
        while (j < end && text[j] != ' ' && text[j] != '\t' && text[j] != '\n')
            ++j;
        return std::string_view(text).substr(i, j - i);
    };
    auto operand = [&](size_t start, size_t end) {
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const size_t space = line.find(' ');
        return space == std::string_view::npos ? std::string_view() : line.substr(space + 1, line.size() - space - 2);
    };
    for (;;) {
        if (text.size() <= mark.text)
            return;
        const size_t end = text.size();
        const size_t start = lastLine(end);
        const std::string_view m = word(start, end);
        // These carry an operand, so each takes 8 bytes off the code size, against 4 for those
        // without one further down. The size must follow the text exactly, since positions in the
        // code are counted with it. The loop then looks at the line that has become the last.
        if (m == "load.pri" || m == "load.s.pri" || m == "const.pri" || m == "addr.pri") {
            text.resize(start);
            c.code.codeSize -= 8;
            continue;
        }
        if (m == "zero.pri" || m == "move.pri") {
            text.resize(start);
            c.code.codeSize -= 4;
            continue;
        }
        if ((m == "inc.s" || m == "dec.s" || m == "inc" || m == "dec") && start > mark.text) {
            const size_t previous = lastLine(start);
            const std::string_view load = word(previous, start);
            const bool local = m == "inc.s" || m == "dec.s";
            // For a local x++ the lines are a load of x and an increment of x. With equal operands
            // the load goes and the increment stays; a load of some other variable is left alone.
            if (load == (local ? "load.s.pri" : "load.pri") && operand(previous, start) == operand(start, end)) {
                text.erase(previous, start - previous);
                c.code.codeSize -= 8;
            }
        }
        return;
    }
}

void FullExpression(Context& c, Value& v, bool discard)
{
    const StageMark mark = StageBegin(c);
    const uint64_t effects = c.code.sideEffects;
    const int errors = c.errors;
    Expression(c, v);
    if (discard) {
        // A statement that changed nothing gives message 215, but not when the expression already
        // reported an error.
        if (c.code.sideEffects == effects && c.errors == errors)
            Error(c, 215);
        // Must run before StageEnd, while the statement's code is still in the staging text where
        // it can be edited.
        DropUnusedResult(c, mark);
    } else if (!v.IsArray()) {
        LoadValue(c, v);
    }
    StageEnd(c);
}

void TestJump(Context& c, Value& v, int label, bool whenTrue)
{
    if (v.IsArray())
        Error(c, 33, NameOf(v));
    if (v.tag != 0 && v.tag != TAG_BOOL) {
        // a tag with its own "!" decides what false means
        bool swapped = false;
        if (Symbol* user = FindOperator(c, '!', v.tag, 0, false, &swapped)) {
            LoadValue(c, v);
            CallOperator(c, user, false, false);
            // The user's "!" answers the opposite question, so the jump is turned round: a jump
            // when the value is false becomes a jump when the result of "!" is true.
            whenTrue = !whenTrue;
        }
    }
    LoadValue(c, v);
    Instruction(c, whenTrue ? OP_JNZ : OP_JZER, label);
}

int Test(Context& c, int label, bool whenTrue)
{
    Need(c, '(');
    StageBegin(c);
    // Saved and put back, so that a test inside another construct does not clear the flag of the
    // outer one.
    const bool wasInTest = c.parse.inTest;
    c.parse.inTest = true;
    Value v;
    Expression(c, v);
    while (Match(c, ','))
        Expression(c, v);
    c.parse.inTest = wasInTest;
    int constant = -1;
    if (v.kind == Kind::Constant) {
        constant = v.constant != 0;
        Error(c, constant ? 206 : 205);
        // With a constant the jump is either certain or left out. A test of 1 that should jump
        // when false writes no jump at all and returns 1; a computed test returns -1, which tells
        // the caller that the outcome is not known.
        if (constant == (whenTrue ? 1 : 0))
            Instruction(c, OP_JUMP, label);
    } else {
        TestJump(c, v, label, whenTrue);
    }
    StageEnd(c);
    Need(c, ')');
    return constant;
}

} // namespace script::compiler
