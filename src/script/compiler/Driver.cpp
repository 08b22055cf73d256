// The compile entry: the two passes over the same text, the removal of
// unused functions between them, the final checks and the image; and the
// command-line form around it (options, outputs and messages through hooks).
#include "script/compiler/ScriptCompiler.h"

#include "script/compiler/CallHooks.h"
#include "script/compiler/CodeWriter.h"
#include "script/compiler/Context.h"
#include "script/compiler/Diagnostics.h"
#include "script/compiler/Frontend.h"
#include "script/compiler/ImageWriter.h"
#include "script/compiler/Optimiser.h"
#include "script/compiler/Options.h"
#include "script/compiler/Parser.h"
#include "platform/os/System.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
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
    std::vector<Symbol*> functions, natives, variables;
    c.symbols.ForEachGlobal([&](const Symbol& s) {
        Symbol* m = const_cast<Symbol*>(&s);
        if (s.kind == Kind::Function && !s.Is(U_NATIVE))
            functions.push_back(m);
        else if (s.kind == Kind::Function)
            natives.push_back(m);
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
    // what used functions refer to, and the defaults of the natives they call
    std::unordered_set<const Symbol*> referred;
    functions.insert(functions.end(), natives.begin(), natives.end());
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

// The compile: the main source is `text` when given, else the file of that
// name from `sources`; includes come from `sources` (none: empty files).
CompiledScript CompileCore(const Options& given, SourceHooks* sources, const std::string_view* text,
                           std::string* assembly)
{
    CompiledScript out;
    CallHooks hooks(sources, out.messages);
    Context c(hooks);
    c.options = given;
    int stop = 0;
    try {
        c.symbols.Reset();
        LoadRules(c);
        if (c.options.includePath.empty())
            c.options.includePath = DefaultIncludePath();

        c.source = text ? hooks.OpenText(*text) : hooks.OpenSource(c.options.sourceName.c_str());
        if (!c.source)
            Error(c, 100, c.options.sourceName.c_str());
        c.assembly = hooks.OpenAssembly(c.options.assemblyName.c_str());
        if (!c.options.assemblerOnly)
            c.image = hooks.OpenImage(c.options.imageName.c_str());

        Predefine(c);
        char skipped[LINE_SIZE];
        for (int i = 0; i < c.options.skipLines && hooks.ReadLine(c.source, skipped, sizeof skipped); ++i) {
        }
        c.sourceStart = hooks.GetPosition(c.source);
        const Options options = c.options;

        StartPass(c, 1, options);
        ParseFile(c);
        MarkUnused(c);
        if (c.usedAhead) {
            // a global used above its declaration: learn the code pass's
            // addresses first (the code pass then runs again as if anew)
            StartPass(c, 2, options);
            c.layoutPass = c.code.silent = true;
            ParseFile(c);
            c.layoutPass = false;
            c.symbols.ForEachGlobal([](const Symbol& s) {
                Symbol& m = const_cast<Symbol&>(s);
                m.definedPass = m.definedPass == 2 ? 1 : m.definedPass;
                m.argsPass = m.argsPass == 2 ? 1 : m.argsPass;
            });
        }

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
        hooks.CloseSource(c.source);
    out.result = c.errors ? 2 : c.warnings ? 1 : stop;
    if (c.errors == 0 && stop == 0 && !c.options.assemblerOnly)
        out.image = std::move(hooks.image);
    // the assembler text of a compile that went through to its end, errors or not
    if (assembly && c.options.assemblerOnly && stop == 0)
        *assembly = std::move(hooks.assembly);
    return out;
}

// An output written whole through the hooks, kept only when all of it was
// written. False with a fatal message in `messages` when it was not.
bool WriteOutput(CompilerHooks& hooks, bool image, const std::string& name, const void* bytes, size_t length,
                 std::vector<CompileMessage>& messages)
{
    HookFile file = image ? hooks.OpenImage(name.c_str()) : hooks.OpenAssembly(name.c_str());
    std::string why = "cannot be created";
    if (file) {
        bool written = false;
        try {
            written = image ? hooks.WriteBytes(file, bytes, length)
                            : hooks.WriteText(file, static_cast<const char*>(bytes), length);
        } catch (...) {
            // what was begun is discarded before the failure goes on
            image ? hooks.CloseImage(file, true) : hooks.CloseAssembly(file, true);
            throw;
        }
        const bool kept = image ? hooks.CloseImage(file, !written) : hooks.CloseAssembly(file, !written);
        if (written && kept)
            return true;
        why = written ? "cannot be put in place" : "(disk full)";
    }
    CompileMessage m;
    m.number = 101;
    m.kind = "Fatal";
    m.text = "cannot write the output: \"" + name + "\" " + why;
    messages.push_back(std::move(m));
    CompileMessage aborted;
    aborted.text = "\nCompilation aborted.";
    messages.push_back(std::move(aborted));
    return false;
}

void ReportAll(CompilerHooks& hooks, const std::vector<CompileMessage>& messages)
{
    for (const CompileMessage& m : messages)
        hooks.Report(m.number, m.kind.c_str(), m.text.c_str(), m.file.c_str(), m.firstLine, m.line);
}

// The messages go to the error file when one is named and it can be
// written; else to the report hook, after a notice saying why the error file
// could not take them. Returns whether they went to the error file.
bool Deliver(CompilerHooks& hooks, const Options& options, const std::vector<CompileMessage>& messages)
{
    if (options.errorFile.empty()) {
        ReportAll(hooks, messages);
        return false;
    }
    std::string why;
    if (FILE* out = std::fopen(options.errorFile.c_str(), "a")) {
        for (const CompileMessage& m : messages)
            if (m.number != 0)
                std::fprintf(out, "%s\n", m.Format().c_str());
        if (std::fflush(out) != 0 || std::ferror(out))
            why = std::strerror(errno);
        if (std::fclose(out) != 0 && why.empty())
            why = std::strerror(errno);
        if (why.empty())
            return true;
    } else {
        why = std::strerror(errno);
    }
    const std::string notice = "cannot write the error file \"" + options.errorFile + "\" (" + why +
                               "); its messages follow here";
    hooks.Report(0, "", notice.c_str(), "", -1, 0);
    ReportAll(hooks, messages);
    return false;
}

void Summary(CompilerHooks& hooks, int errors, int warnings)
{
    char text[64];
    if (errors)
        std::snprintf(text, sizeof text, "\n%d Error%s.\n", errors, errors > 1 ? "s" : "");
    else if (warnings)
        std::snprintf(text, sizeof text, "\n%d Warning%s.\n", warnings, warnings > 1 ? "s" : "");
    else
        std::snprintf(text, sizeof text, "Done.\n");
    hooks.Print(text);
}

// The command line over the hooks: options, the outputs that must not be the
// source, the compile, the outputs written, the messages delivered.
int CompileWith(int argc, char* argv[], CompilerHooks& hooks)
{
    Options options;
    std::vector<CompileMessage> messages;
    std::string refused;
    int code = ReadArguments(options, argc, argv, messages, refused);
    if (code == 0) {
        const char* source = options.sourceName.c_str();
        if (hooks.SameFile(source, options.imageName.c_str()))
            refused = "the image \"" + options.imageName + "\" would overwrite the source \"" + source + "\"";
        else if (options.assemblerOnly && hooks.SameFile(source, options.assemblyName.c_str()))
            refused = "the assembler text \"" + options.assemblyName + "\" would overwrite the source \"" +
                      source + "\"";
        else if (!options.errorFile.empty() && hooks.SameFile(source, options.errorFile.c_str()))
            refused = "the error file \"" + options.errorFile + "\" is the source \"" + source + "\"";
        if (!refused.empty())
            code = 3;
    }
    if (code == 3) {
        ReportAll(hooks, messages);
        hooks.Print(UsageText().c_str());
        hooks.Report(0, "", ("usage error: " + refused).c_str(), "", -1, 0);
        return 3;
    }
    if (code == 0) {
        hooks.Print((std::string(COMPILER_BANNER) + "\n").c_str());
        std::string assembly;
        CompiledScript out = CompileCore(options, &hooks, nullptr, &assembly);
        code = out.result;
        messages.insert(messages.end(), std::make_move_iterator(out.messages.begin()),
                        std::make_move_iterator(out.messages.end()));
        if (options.assemblerOnly && !assembly.empty() &&
            !WriteOutput(hooks, false, options.assemblyName, assembly.data(), assembly.size(), messages))
            code = 2;
        if (!out.image.empty() &&
            !WriteOutput(hooks, true, options.imageName, out.image.data(), out.image.size(), messages))
            code = 2;
    }
    int errors = 0, warnings = 0;
    for (const CompileMessage& m : messages) {
        errors += m.number != 0 && !m.IsWarning();
        warnings += m.IsWarning();
    }
    if (!Deliver(hooks, options, messages))
        Summary(hooks, errors, warnings);
    return code == 2 || errors ? 2 : code == 0 && warnings ? 1 : code;
}

} // namespace

CompiledScript CompileText(std::string_view text, const Options& options, SourceHooks* includes,
                           std::string* assembly)
{
    try {
        return CompileCore(options, includes, &text, assembly);
    } catch (...) {
        CompiledScript out;
        out.result = 2;
        CompileMessage m;
        m.number = 105;
        m.kind = "Fatal";
        m.text = "internal error: the compile failed outside its guard";
        out.messages.push_back(std::move(m));
        return out;
    }
}

CompileFunction MakeCompileFunction(Options options)
{
    return [options = std::move(options)](std::string_view text) { return CompileText(text, options); };
}

int Compile(int argc, char* argv[], CompilerHooks& hooks)
{
    // The compile catches its own failures; this holds for what lies outside
    // it (reading the options, writing the outputs, the messages, the summary).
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
