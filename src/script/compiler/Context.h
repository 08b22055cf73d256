// The state of one compile, created at the compile entry and gone when it
// returns: options, counters, the front end, the symbol table, the code
// writer, the staging buffer and the optimiser. Every part of the
// compiler works on a Context passed by reference; nothing is kept between
// compiles.
#pragma once

#include "script/compiler/CompilerHooks.h"
#include "script/compiler/Options.h"
#include "script/compiler/Optimiser.h"
#include "script/compiler/Symbols.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script::compiler {

struct IncludeState {
    HookFile file = nullptr;
    int64_t position = 0;        // where reading goes on in `file`
    std::string name;
    int library = -1;
    int ifLevel = 0;
    bool commentOpen = false;
    int fileNumber = 0;
    int line = 0;
};

constexpr int LINE_SIZE = 512;       // a logical line: 511 characters and a zero
constexpr int SYMBOL_NAME_MAX = 31;         // characters of a symbol name
constexpr int INCLUDE_CELLS = 80;    // the parser stack that holds include states
constexpr int INCLUDE_STATE_CELLS = 7;

struct Frontend {
    // the current logical line
    char line[LINE_SIZE] = {};
    int pos = 0;
    bool haveLine = false;
    HookFile file = nullptr;
    std::string fileName;
    int fileNumber = 0;
    int lineNumber = 0;
    int fileCount = 0;           // file numbers handed out
    bool fileEnded = false;      // "#endinput": the rest of the file is ignored
    bool inputEnded = false;
    std::vector<IncludeState> includes;

    // conditional compilation
    int ifLevel = 0;
    int skipLevel = 0;           // the level at which skipping began; 0: not skipping
    std::vector<uint8_t> elseSeen; // per open level
    bool commentOpen = false;
    int library = -1;            // current library for natives; -1: none

    // the lexer
    bool inDirective = false;    // the end of the line ends the input
    int token = 0;
    cell value = 0;
    char text[SYMBOL_NAME_MAX + 1] = {};
    bool pushedBack = false;
    bool clearedError = false;   // the token (";" or a keyword) cleared the statement's error flag
    bool tokenFirstOnLine = false;
    bool lineStart = false;      // no token read yet from the current line
    bool charLiteral = false;    // the current number was written as a character
    int tokenLine = 0;
    int tokenColumn = 0;
    int lastToken = 0;           // the last token returned (not pushed back)
    bool forceEnd = false;       // a directive cut the statement: return 318 next
    bool labelsAllowed = true;
    bool directiveSeen = false;  // a directive came since the last statement (indentation)
    uint64_t tokenCount = 0;     // tokens read so far, to prove progress
};

struct Loop {
    int declared;     // declared cells when the loop began
    int continueLabel;
    int exitLabel;
};

struct ParseState {
    Symbol* function = nullptr;  // the function being compiled
    int compound = 0;            // block nesting level
    int declared = 0;            // cells of locals declared in the current function
    std::vector<Loop> loops;
    bool returnedValue = false;  // a "return" with a value was seen
    bool returnedNothing = false; // a "return" without one was seen
    int lastStatement = 0;       // token of the last statement compiled (return, goto, ...)
    bool inTest = false;
    int depth = 0;               // nesting of expressions and statements
    int switchDepth = 0;
    bool quietDeclarations = false; // locals declared after an error count as used
};

constexpr int MAX_NESTING = 200;       // expressions and statements nested deeper are refused
constexpr int LOOP_TABLE_SIZE = 100;    // nested loops
constexpr int STAGING_LIMIT = 20480;    // bytes of staged text

struct CodeState {
    cell codeSize = 0;           // bytes of code written so far
    cell dataSize = 0;           // cells of data written so far
    int nextLabel = 0;
    int nextNativeSlot = 0;
    uint64_t sideEffects = 0;    // instructions written that change memory, call or jump away
    bool silent = false;         // compiling an unused function: write nothing
    std::vector<cell> literals;  // the literal queue
};

struct Staging {
    std::string text;
    int depth = 0;               // nesting of stage requests; staging is on while above 0
};

// A position in the staged text, with the counters to go back to.
struct StageMark {
    size_t text = 0;
    cell codeSize = 0;
};

struct Context {
    explicit Context(CompilerHooks& h) : hooks(h) {}

    CompilerHooks& hooks;
    Options options;
    int pass = 0;                // 1 declarations, 2 code
    int errors = 0;
    int warnings = 0;
    bool errorInStatement = false; // suppresses further messages of the statement
    int statementLine = 0;       // first line of the current statement

    Frontend fe;
    SymbolTable symbols;
    ParseState parse;
    CodeState code;
    Staging staging;
    PeepholeOptimiser optimiser;

    // outputs
    HookFile source = nullptr;
    HookFile assembly = nullptr;
    HookFile image = nullptr;
    int64_t sourceStart = 0;     // where both passes begin
    std::vector<std::string> fileNames; // by file number
    // Where the lines of the assembler text came from, so assembler messages
    // point at the source: from text line `first` (0-based) on, the lines
    // came from `line` of file `file` (an entry each time that changes).
    struct LineSource {
        uint32_t first;
        int file;
        int line;
    };
    std::vector<LineSource> assemblyLineSource;
    uint32_t assemblyLines = 0;
    bool writeFailed = false;

    // Globals used above their declaration. The declaration pass notes each
    // name it cannot find (and the function that used it); the declaration
    // of the global then counts as used by that function.
    struct LaterUse {
        Symbol* function;        // null: named by the parameters being read
        int fileNumber;
        uint32_t usage;          // U_READ or U_WRITTEN
    };
    std::unordered_map<std::string, std::vector<LaterUse>> laterUses;
    std::vector<std::string> headingUses; // names the parameters being read used
    // When such a use was found, the code pass runs once without output and
    // messages first, to learn the addresses it gives those globals.
    bool usedAhead = false;
    bool layoutPass = false;

    // The global constant whose defining expression is being read, and the
    // names each such expression used (noted in the declaration pass), so
    // that definitions that lead back to themselves are found.
    std::string definingConstant;
    std::unordered_map<std::string, std::vector<std::string>> constantUses;
};

} // namespace script::compiler
