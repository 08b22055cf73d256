// The symbol table: variables, constants, functions, labels, tags and
// libraries of one compile.
//
// Globals live in one table ordered by name for the whole compile (both
// passes share them; pass 2 reuses what pass 1 learnt). Locals live in a
// list, newest last, from their declaration to the end of their block.
// Lookup tries the locals first, newest first, then the globals; a global
// declared "static" is seen only from the file that declared it.
//
// The table owns its symbols; a Symbol pointer stays valid until the symbol
// is deleted (locals at the end of their block, globals never).
#pragma once

#include "script/runtime/ProgramImage.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace script::compiler {

// What a symbol or an expression value is.
enum class Kind : uint8_t {
    Label,     // address: label number
    Variable,  // a cell
    Reference, // a cell holding the address of a cell
    Array,     // cells in place
    RefArray,  // a cell holding the address of an array
    Constant,  // address: the value
    Function,  // address: code address
    // kinds of expression values only
    ArrayCell, // the cell's address is in PRI
    ArrayChar, // the character's address is in PRI
    Expression, // the value is in PRI
};

enum class Scope : uint8_t { Global, Local, StaticLocal };

// Usage flags.
enum : uint32_t {
    U_DEFINED = 1u << 0,    // has a body / has storage / label placed
    U_READ = 1u << 1,       // read; for a function: called or referred to
    U_WRITTEN = 1u << 2,    // assigned
    U_CONST = 1u << 3,      // a "const" variable
    U_PUBLIC = 1u << 4,
    U_NATIVE = 1u << 5,
    U_STOCK = 1u << 6,
    U_MISSING = 1u << 7,    // used but not (yet) declared
    U_PROTOTYPED = 1u << 8, // a function whose parameters are known
    U_RETVALUE = 1u << 9,   // a function that returns a value
    U_OPERATOR = 1u << 10,  // a user-defined operator
    U_ENUMROOT = 1u << 11,  // an enumeration's own name
};

enum class ArgKind : uint8_t { Value, Reference, Array, VarArgs };

struct ArgDefault {
    enum class Type : uint8_t { None, Constant, Array, Variable } type = Type::None;
    cell value = 0;               // Constant
    std::vector<cell> cells;      // Array: the initial cells (indirection included)
    struct Symbol* variable = nullptr; // Variable: a global passed by address
    int tag = 0;
};

struct Arg {
    std::string name;
    ArgKind kind = ArgKind::Value;
    std::vector<int> tags;        // accepted tags; empty: untagged
    bool isConst = false;
    int dims = 0;
    cell length[2] = { 0, 0 };    // 0: unknown
    ArgDefault def;

    // The same kind, tags, "const", dimensions and default; the name may differ.
    bool operator==(const Arg& other) const;
};

struct Symbol {
    std::string name;
    uint32_t hash = 0;
    cell address = 0;
    Kind kind = Kind::Variable;
    Scope scope = Scope::Global;
    uint32_t usage = 0;
    int compound = 0;             // block level of a local
    int tag = 0;
    int dims = 0;                 // arrays: 1 or 2
    cell length = 0;              // arrays: cells of the first dimension
    cell subLength = 0;           // two-dimensional arrays: cells of each row
    int fileNumber = -1;          // "static" globals: the one file that sees them

    // functions
    std::vector<Arg> args;
    int argsPass = 0;             // the pass that last declared the parameters
    int definedPass = 0;          // the pass in which the body was last compiled
    std::vector<Symbol*> refers;  // functions called and globals used by the body
    const Symbol* notedBy = nullptr; // the function whose `refers` took this symbol last,
    size_t notedAt = 0;           // and where, so that it goes into each list once
    int library = -1;             // natives: index in the library list
    std::string externalName;     // natives: the name in the image, when given
    cell nativeSlot = -1;         // natives: slot in the image's natives table
    bool fixedSlot = false;       // natives: slot given in the declaration
    int functionLabel = -1;       // label placed at the function's first instruction
    int line = 0;                 // where it was declared, for messages

    // The cells an array takes (rows and their indirection cells for two
    // dimensions), or 1 for a scalar.
    cell Cells() const;
    bool Is(uint32_t flag) const { return (usage & flag) != 0; }
};

uint32_t NameHash(std::string_view name);

struct Tag {
    std::string name;
    int number = 0;     // bit 30: the name starts with an upper-case letter
    bool exported = false;
};

struct Library {
    std::string name;
    int uses = 0;
};

constexpr int TAG_UPPER = 1 << 30;

class SymbolTable {
public:
    // Back to an empty table with the predefined tags "_" and "bool".
    void Reset();

    // Adds a symbol; local ones go to the local list.
    Symbol* Add(std::string_view name, Kind kind, Scope scope, int tag, cell address, uint32_t usage);
    // The newest local named `name`, or null.
    Symbol* FindLocal(std::string_view name) const;
    // The global named `name` that file `fileNumber` may see, or null.
    Symbol* FindGlobal(std::string_view name, int fileNumber) const;
    // A local, else a global.
    Symbol* Find(std::string_view name, int fileNumber) const;
    // The newest label named `name` (labels are locals), or null.
    Symbol* FindLabel(std::string_view name) const;
    // Every global, ordered by name.
    template <typename F>
    void ForEachGlobal(F&& f) const
    {
        for (const auto& [name, list] : globals_)
            for (const auto& symbol : list)
                f(*symbol);
    }
    const std::vector<std::unique_ptr<Symbol>>& Locals() const { return locals_; }
    // Removes the locals declared at block level `compound` or deeper, calling
    // `onDelete` for each first.
    template <typename F>
    void DeleteLocals(int compound, F&& onDelete)
    {
        while (!locals_.empty() && locals_.back()->compound >= compound) {
            onDelete(*locals_.back());
            PopLocal();
        }
    }
    void ClearLocals()
    {
        locals_.clear();
        localsByName_.clear();
    }

    // Tags: the number of `name`, created when new.
    int AddTag(std::string_view name);
    // The tag named `name`, or -1.
    int FindTag(std::string_view name) const;
    const char* TagName(int number) const;
    void ExportTag(int number);
    const std::vector<Tag>& Tags() const { return tags_; }

    // Libraries: index of `name`, added when new.
    int AddLibrary(std::string_view name);
    std::vector<Library>& Libraries() { return libraries_; }

private:
    void PopLocal();

    using GlobalList = std::vector<std::unique_ptr<Symbol>>;
    std::map<std::string, GlobalList, std::less<>> globals_;
    // the same lists by name, for lookups (a key is the text of a key of
    // globals_, whose nodes stay where they are)
    std::unordered_map<std::string_view, GlobalList*> globalsByName_;
    std::vector<std::unique_ptr<Symbol>> locals_;
    // the locals of each name, newest last; a key is the name of the oldest,
    // which goes last (locals go in the reverse order they came)
    std::unordered_map<std::string_view, std::vector<Symbol*>> localsByName_;
    std::vector<Tag> tags_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> tagsByName_;
    std::unordered_map<int, size_t> tagsByNumber_;
    int highestTag_ = 0; // the highest tag number, without the upper-case bit
    std::vector<Library> libraries_;
};

} // namespace script::compiler
