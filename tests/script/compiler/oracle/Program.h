// The tree of a generated script: what the generator builds, the printer
// renders as source text and the evaluator runs.
//
// A program owns its symbols, functions and the list of public calls the
// host makes. Nodes point at symbols and functions of the same program.
// Every value is a 32-bit cell kept as int32_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace oracle {

// The storage of a name: where its cells live and how long.
enum class Storage { Global, Local, Static, Parameter };

// What a name holds.
enum class Shape {
    Scalar,    // one cell
    Array,     // one or two dimensions
    Reference, // a parameter holding the address of the caller's cell
};

struct Symbol {
    std::string name;
    Storage storage = Storage::Global;
    Shape shape = Shape::Scalar;
    int dims = 0;             // arrays: 1 or 2
    int rows = 0, cols = 0;   // 1-D: rows cells; 2-D: rows x cols
    bool sized = true;        // array parameter declared with its size
    bool publicVariable = false;
    bool readOnly = false;    // loop counters: the generator never writes them
    bool initialised = false; // declared with "=" (initial values below)
    std::vector<int32_t> init; // scalar: one value; arrays: row-major cells
    // Parameters: a default value, or for references a global named by default.
    bool hasDefault = false;
    int32_t defaultValue = 0;
    const Symbol* defaultTarget = nullptr;

    int Cells() const { return shape != Shape::Array ? 1 : dims == 1 ? rows : rows * cols; }
};

struct Function;

struct Expr {
    enum Kind {
        Literal,  // value; text when it prints as a named constant or in another base
        Variable, // symbol: a scalar or a reference
        Cell,     // symbol[index] or symbol[index][index]: kids are the indexes
        Sizeof,   // symbol (and whether it counts the second dimension)
        Unary,    // op: "-", "~", "!"; kids[0]
        Binary,   // op; kids[0], kids[1]
        Chain,    // relational chain: kids are operands, ops the comparisons
        Logical,  // op: "&&" or "||"; kids are the operands
        Assign,   // op: "=" or a compound form; kids[0] the target, kids[1] the value
        Step,     // ++ or --: kids[0] the target; prefix; delta +1 or -1
        Call,     // function; kids are the arguments (null where the default is used)
    };
    Kind kind = Literal;
    int32_t value = 0;
    std::string text; // a literal's spelling; empty: plain decimal
    std::string op;
    std::vector<std::string> ops;
    const Symbol* symbol = nullptr;
    bool inner = false;  // Sizeof: the second dimension
    bool prefix = false; // Step
    int delta = 0;       // Step
    const Function* function = nullptr;
    std::vector<std::unique_ptr<Expr>> kids;
    // Call: per argument, whether it was given as "_" (true) or left out at
    // the end (false) when its kid is null.
    std::vector<bool> placeholder;
    // Call: arguments from this parameter on are written by name, in the
    // order of `named` (parameter indexes); null kids among them are left out.
    size_t firstNamed = SIZE_MAX;
    std::vector<size_t> named;

    bool IsConstant() const; // a value the compiler folds
};

struct Stmt;

struct Case {
    std::vector<std::pair<int32_t, int32_t>> ranges; // empty: "default"
    std::unique_ptr<Stmt> body;
};

struct Stmt {
    enum Kind {
        Block,      // body
        Declare,    // symbol (a local or static local), with its initial values
        Expression, // expr
        If,         // expr; body[0]; body[1] when there is an "else"
        While,      // expr; body[0]
        DoWhile,    // body[0]; expr
        For,        // init (a Declare, may be null); expr (null: no test); step (may be null); body[0]
        Switch,     // expr; cases
        Break,
        Continue,
        Return,     // expr
        Exit,       // expr
        Copy,       // symbol = source (whole arrays of the same size)
        Conditional, // "#if" expr (a constant), body[0], "#else" body[1] when present, "#endif"
        Assert,     // expr
        Goto,       // label: the function's one label
        Label,      // label ":" (the statement before the function's last "return")
    };
    std::string label;
    // How an expression statement is laid out (LAYOUT bits); no effect on its meaning.
    enum Layout { CONTINUED = 1, NO_SEMICOLON = 2, COMMENTED = 4 };
    int layout = 0;
    Kind kind = Block;
    std::vector<std::unique_ptr<Stmt>> body;
    std::unique_ptr<Expr> expr;
    std::unique_ptr<Stmt> init;
    std::unique_ptr<Expr> step;
    const Symbol* symbol = nullptr;
    const Symbol* source = nullptr;
    std::vector<Case> cases;
};

struct Function {
    std::string name;
    bool isPublic = false;
    std::vector<Symbol*> params;
    std::vector<std::unique_ptr<Symbol>> symbols; // parameters and locals
    std::unique_ptr<Stmt> body;
    std::string label; // the label its "goto" statements name, or empty
};

// One call the host makes, in order; the machine keeps its data between calls.
struct HostCall {
    const Function* function = nullptr;
    std::vector<int32_t> args;
};

// A named constant at the top of the file.
struct Constant {
    enum Form { CONST, DEFINE, ENUM };
    std::string name;
    int32_t value = 0;
    Form form = CONST;
    bool implicit = false; // an enum item that takes the previous item's value plus 1
    bool startsEnum = false;
};

struct Program {
    std::vector<Constant> constants;
    std::vector<std::unique_ptr<Symbol>> globals;
    std::vector<std::unique_ptr<Function>> functions;
    // The order of the source text: a global (index into globals) or a
    // function (index into functions).
    struct Item {
        bool isFunction;
        int index;
    };
    std::vector<Item> layout;
    std::vector<HostCall> calls;
};

} // namespace oracle
