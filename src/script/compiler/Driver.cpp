// The compile entry: options, the two passes over the same text, the
// removal of unused functions between them, the final checks and the image.
#include "script/compiler/ScriptCompiler.h"

#include "script/compiler/CodeWriter.h"
#include "script/compiler/Context.h"
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/ImageWriter.h"
#include "script/compiler/Optimiser.h"
#include "script/compiler/Options.h"
#include "script/compiler/Parser.h"
#include "platform/os/System.h"

#include <cstdio>
#include <exception>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace script::compiler {

namespace {

// "include/" beside the running program.
std::string DefaultIncludePath()
{
    char path[4096];
    const uint32_t length = os::GetModuleFileName(path, sizeof path);
    std::string directory(path, length < sizeof path ? length : 0);
    const size_t slash = directory.find_last_of("/\\:");
    directory.resize(slash == std::string::npos ? 0 : slash + 1);
    return directory + "include/";
}

void Predefine(Context& c)
{
    const int boolTag = 1;
    struct Predefined {
        const char* name;
        cell value;
        int tag;
    };
    const Predefined symbols[] = {
        { "true", 1, boolTag },
        { "false", 0, boolTag },
        { "cellbits", 32, 0 },
        { "cellmax", cell(0x7FFFFFFF), 0 },
        { "cellmin", cell(0x80000000u), 0 },
        { "charbits", c.options.charBits, 0 },
        { "charmin", 0, 0 },
        { "charmax", c.options.charBits == 16 ? 0xFFFF : 0xFF, 0 },
        { "__Script", 183, 0 },
    };
    for (const Predefined& p : symbols) {
        Symbol* s = c.symbols.Add(p.name, Kind::Constant, Scope::Global, p.tag, p.value, U_DEFINED);
        s->definedPass = -1; // never redefined
    }
    for (const auto& [name, value] : c.options.constants) {
        Symbol* s = c.symbols.FindGlobal(name, -1);
        if (!s)
            s = c.symbols.Add(name, Kind::Constant, Scope::Global, 0, value, U_DEFINED);
        s->address = value;
        s->definedPass = -1;
    }
}

// The state that starts afresh with each pass. Options that pragmas change
// go back to their values from the command line.
void StartPass(Context& c, int pass, const Options& options)
{
    c.pass = pass;
    c.options = options;
    c.code = CodeState{};
    c.code.literals.reserve(size_t(options.literalQueueSize));
    c.parse = ParseState{};
    c.staging = Staging{};
    c.errorInStatement = false;
    c.statementLine = 0;
    c.symbols.ClearLocals();
    c.assemblyLineSource.clear();
    c.assemblyLines = 0;
    c.symbols.ForEachGlobal([&](const Symbol& s) {
        Symbol& m = const_cast<Symbol&>(s);
        if (m.Is(U_NATIVE) && !m.fixedSlot)
            m.nativeSlot = -1;
    });
    StartInput(c);
}

bool IsMain(const Symbol& s)
{
    return s.name == "main";
}

// Between the passes: a function that is neither public, native nor "main"
// and that no used function calls is unused, repeated until nothing
// changes; a global variable that is not public and that no used function
// refers to is unused too. The code pass writes nothing for them.
void MarkUnused(Context& c)
{
    std::vector<Symbol*> functions, variables;
    c.symbols.ForEachGlobal([&](const Symbol& s) {
        Symbol* m = const_cast<Symbol*>(&s);
        if (s.kind == Kind::Function && !s.Is(U_NATIVE))
            functions.push_back(m);
        else if (s.kind == Kind::Variable || s.kind == Kind::Array)
            variables.push_back(m);
    });
    // Each function counts its callers among the used functions; one whose
    // count is 0 becomes unused, and counts down the functions it calls.
    std::unordered_map<const Symbol*, int> callers;
    for (const Symbol* f : functions)
        if (f->Is(U_READ) || f->Is(U_PUBLIC))
            for (const Symbol* callee : f->refers)
                ++callers[callee];
    const auto removable = [](const Symbol* f) { return f->Is(U_READ) && !f->Is(U_PUBLIC) && !IsMain(*f); };
    std::vector<Symbol*> unused;
    for (Symbol* f : functions)
        if (removable(f) && callers[f] == 0)
            unused.push_back(f);
    while (!unused.empty()) {
        Symbol* f = unused.back();
        unused.pop_back();
        f->usage &= ~U_READ;
        for (Symbol* callee : f->refers)
            if (--callers[callee] == 0 && callee->kind == Kind::Function && !callee->Is(U_NATIVE) && removable(callee))
                unused.push_back(callee);
    }
    std::unordered_set<const Symbol*> referred;
    for (const Symbol* f : functions) {
        if (!f->Is(U_READ) && !f->Is(U_PUBLIC))
            continue;
        referred.insert(f->refers.begin(), f->refers.end());
        for (const Arg& arg : f->args)
            if (arg.def.variable)
                referred.insert(arg.def.variable);
    }
    for (Symbol* v : variables)
        if (!v->Is(U_PUBLIC) && !referred.count(v))
            v->usage &= ~(U_READ | U_WRITTEN);
}

// After the code pass: what was declared and never used, what was used and
// never defined, and whether there is an entry point.
void CheckGlobals(Context& c)
{
    c.statementLine = -1;
    bool entry = false;
    c.symbols.ForEachGlobal([&](const Symbol& s) {
        if (s.kind == Kind::Function) {
            if (s.Is(U_NATIVE))
                return;
            if (s.Is(U_DEFINED) && (s.Is(U_PUBLIC) || IsMain(s)))
                entry = true;
            if (s.Is(U_DEFINED) && !s.Is(U_READ) && !s.Is(U_PUBLIC) && !s.Is(U_STOCK) && !IsMain(s))
                Error(c, 203, s.name.c_str());
            else if (!s.Is(U_DEFINED) && s.Is(U_PROTOTYPED) && s.Is(U_READ))
                Error(c, 4, s.name.c_str());
        } else if ((s.kind == Kind::Variable || s.kind == Kind::Array) && !s.Is(U_PUBLIC) && !s.Is(U_STOCK)) {
            if (!s.Is(U_READ))
                Error(c, s.Is(U_WRITTEN) ? 204 : 203, s.name.c_str());
        }
    });
    if (!entry)
        Error(c, 13);
}

void Summary(Context& c)
{
    if (!c.options.errorFile.empty())
        return;
    char text[64];
    if (c.errors)
        std::snprintf(text, sizeof text, "\n%d Error%s.\n", c.errors, c.errors > 1 ? "s" : "");
    else if (c.warnings)
        std::snprintf(text, sizeof text, "\n%d Warning%s.\n", c.warnings, c.warnings > 1 ? "s" : "");
    else
        std::snprintf(text, sizeof text, "Done.\n");
    c.hooks.Print(text);
}

// A failure the compiler did not foresee (memory that ran out, a library
// exception) ends the compile as fatal error `number`, reported like any
// other; nothing is thrown out of the compiler. Returns the exit code.
int Abort(Context& c, int number, const char* what)
{
    try {
        Error(c, number, what);
    } catch (const CompileStop& s) {
        return s.code;
    } catch (...) {
        ++c.errors; // the report itself failed: the compile still fails
    }
    return 2;
}

int CompileWith(int argc, char* argv[], CompilerHooks& hooks)
{
    Context c(hooks);
    int stop = 0;
    try {
        c.symbols.Reset();
        LoadRules(c);
        if (!ProcessOptions(c, argc, argv)) {
            PrintUsage(c);
            throw CompileStop{ 3 };
        }
        c.hooks.Print((std::string(COMPILER_BANNER) + "\n").c_str());
        if (c.options.includePath.empty())
            c.options.includePath = DefaultIncludePath();

        c.source = c.hooks.OpenSource(c.options.sourceName.c_str());
        if (!c.source)
            Error(c, 100, c.options.sourceName.c_str());
        c.assembly = c.hooks.OpenAssembly(c.options.assemblyName.c_str());
        if (!c.assembly)
            Error(c, 101, c.options.assemblyName.c_str());
        if (!c.options.assemblerOnly) {
            c.image = c.hooks.OpenImage(c.options.imageName.c_str());
            if (!c.image)
                Error(c, 101, c.options.imageName.c_str());
        }

        Predefine(c);
        char skipped[LINE_SIZE];
        for (int i = 0; i < c.options.skipLines && c.hooks.ReadLine(c.source, skipped, sizeof skipped); ++i) {
        }
        c.sourceStart = c.hooks.GetPosition(c.source);
        const Options options = c.options;

        StartPass(c, 1, options);
        ParseFile(c);
        MarkUnused(c);

        StartPass(c, 2, options);
        ParseFile(c);
        char line[48];
        const int n = std::snprintf(line, sizeof line, "\nSTKSIZE %x\n", unsigned(c.options.stackCells));
        WriteLine(c, std::string_view(line, size_t(n)), 0, false);
        CheckGlobals(c);

        if (c.errors == 0 && !c.options.assemblerOnly)
            WriteImage(c);
    } catch (const CompileStop& s) {
        stop = s.code;
    } catch (const std::bad_alloc&) {
        stop = Abort(c, 103, "");
    } catch (const std::exception& e) {
        stop = Abort(c, 105, e.what());
    } catch (...) {
        stop = Abort(c, 105, "an unknown exception");
    }

    CloseInput(c);
    if (c.source)
        c.hooks.CloseSource(c.source);
    if (c.assembly)
        c.hooks.CloseAssembly(c.assembly, !c.options.assemblerOnly || stop == 2);
    if (c.image)
        c.hooks.CloseImage(c.image, c.errors > 0 || stop != 0);
    if (stop == 3)
        return 3;
    Summary(c);
    return c.errors ? 2 : c.warnings ? 1 : stop;
}

} // namespace

int Compile(int argc, char* argv[], CompilerHooks& hooks)
{
    // The compile catches its own failures; this holds for what lies outside
    // it (making the context, closing the files, the summary).
    char text[256] = "internal error: an unknown exception";
    try {
        return CompileWith(argc, argv, hooks);
    } catch (const std::exception& e) {
        std::snprintf(text, sizeof text, "internal error: %s", e.what());
    } catch (...) {
    }
    try {
        hooks.Report(105, "Fatal", text, "", -1, 0);
    } catch (...) {
    }
    return 2;
}

} // namespace script::compiler
