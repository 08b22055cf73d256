// The compile entry as a whole: its files, messages and boxes, options,
// the image's tables, limits, and the guard between generator and assembler.
#include "script/TestPrograms.h"

#include "script/compiler/Assembler.h"
#include "script/compiler/AssemblerSource.h"
#include "script/compiler/Messages.h"
#include "script/compiler/MemoryHooks.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/runtime/ImageLoader.h"
#include "script/runtime/MemoryFileStore.h"
#include "script/runtime/ScriptHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace script;
using namespace script::compiler;

namespace {

// Filled by the hooks below. CompileSource clears both lists at its start and not at its end, so a
// test reads the output of its latest compile from them.
std::vector<std::string> boxes;
std::string printed;

// Every box must carry the same caption; it is checked here so that the tests need to compare only
// the texts.
void RecordBox(const char* text, const char* caption)
{
    EXPECT_STREQ(caption, "Error in script");
    boxes.emplace_back(text);
}
void RecordPrint(const char* text) { printed += text; }

// Outcome of one compile, copied out of the store. An empty image means that no "Script.bin" was
// left.
struct Result {
    int code = -1;
    std::vector<uint8_t> image;
    std::vector<std::string> files; // what the store held afterwards
};

// Compiles `source` as "Script.psc" with `args` after the file name.
Result CompileSource(const std::string& source, std::vector<std::string> args = {},
                     const std::vector<std::pair<std::string, std::string>>& files = {})
{
    // The store is shared with the other tests, so it is emptied before the compile and again
    // after the results have been copied.
    MemoryFileStore& store = MemoryFileStore::Instance();
    store.Clear();
    store.Add("Script.psc", source.data(), source.size());
    for (const auto& [name, text] : files)
        store.Add(name, text.data(), text.size());
    // The program name and the source go in front, so the arguments of a test follow them as on a
    // command line. This must come before argv is built, because inserting moves the strings that
    // argv points to.
    args.insert(args.begin(), { "proggie", "Script.psc" });
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    boxes.clear();
    printed.clear();
    MemoryHooks hooks(store, RecordBox, RecordPrint);
    Result r;
    r.code = Compile(int(args.size()), argv.data(), hooks);
    if (StoreFile* image = store.Find("Script.bin"))
        r.image = image->data;
    // Only these names are looked up, in this order, so tests can compare with a fixed list. Extra
    // files given by the caller are not listed.
    for (const char* name : { "Script.psc", "Script.asm", "Script.bin" })
        if (store.Find(name))
            r.files.emplace_back(name);
    store.Clear();
    return r;
}

// An image shorter than a header gives a header of zeros, so a failed compile shows as a wrong
// value and not as a read past the end.
ImageHeader Header(const std::vector<uint8_t>& image)
{
    ImageHeader h{};
    if (image.size() >= sizeof h)
        std::memcpy(&h, image.data(), sizeof h);
    return h;
}

// Reads a name table of the image as pairs of name and value, in the order stored, so tests can
// check the sorting as well.
std::vector<std::pair<std::string, cell>> Table(const std::vector<uint8_t>& image, uint32_t offset, uint16_t count)
{
    std::vector<std::pair<std::string, cell>> rows;
    for (uint16_t i = 0; i < count; ++i) {
        NameRecord r;
        std::memcpy(&r, image.data() + offset + i * sizeof r, sizeof r);
        // A name that fills its whole field has no terminator; strnlen stops at the end of the
        // field.
        rows.emplace_back(std::string(r.name, strnlen(r.name, sizeof r.name)), r.value);
    }
    return rows;
}

// Loads the image into a fresh machine and returns the function's result. Failures map to values
// the tests do not expect as results: -1000 for an image that does not load, -1001 for an unknown
// public, and -1002 minus the code for a stopped run, so code 2 gives -1004.
int RunImage(const std::vector<uint8_t>& image, const char* function, std::vector<cell> args = {})
{
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    if (LoadImage(machine, image.data(), image.size(), block) != ERR_NONE)
        return -1000;
    BindNatives(machine, scripttest::NativeTable("all"));
    int entry = ENTRY_MAIN;
    // main is reached through its own entry constant and not by a search among the public
    // functions.
    if (std::strcmp(function, "main") != 0 && FindPublic(machine, function, &entry) != ERR_NONE)
        return -1001;
    cell result = 0;
    const int code = Execute(machine, &result, entry, int(args.size()), args.data());
    return code == ERR_NONE ? result : -1002 - code;
}

// A scratch directory that is the current one while the object lives.
class InDirectory {
public:
    InDirectory()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "sctestXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        // The old directory must be read before the change, or the destructor would have nowhere
        // to return to. The current directory belongs to the whole process, not to this object.
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~InDirectory()
    {
        // The process leaves the directory before it is deleted, so it never stands in one that is
        // gone.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Names are relative, so they resolve in the scratch directory while it is the current one.
    void Write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    std::string Read(const std::string& name)
    {
        std::ifstream in(name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path dir_, old_;
};

TEST(Compiler, ImageInTheStoreAndTheTextRemoved)
{
    const Result r = CompileSource("main() { return 3; }");
    EXPECT_EQ(r.code, 0);
    // "Script.asm" is absent from the list: the intermediate text must not survive a normal
    // compile.
    EXPECT_EQ(r.files, (std::vector<std::string>{ "Script.psc", "Script.bin" }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(printed, "Script compiler 1.8.3\nDone.\n");
    EXPECT_EQ(RunImage(r.image, "main"), 3);
}

TEST(Compiler, AnErrorShowsOneBoxAndLeavesNoImage)
{
    const Result r = CompileSource("main()\n{\n    return x;\n}\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.files, (std::vector<std::string>{ "Script.psc" }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Script.psc(3) Error [017]: undefined symbol \"x\"");
    // The count of errors takes the place of "Done.", which is printed only when there is nothing
    // to report.
    EXPECT_EQ(printed, "Script compiler 1.8.3\n\n1 Error.\n");
}

TEST(Compiler, TheTwentySixthErrorAborts)
{
    std::string source = "main()\n{\n";
    for (int i = 0; i < 30; ++i)
        source += "    x" + std::to_string(i) + " = 1;\n";
    source += "}\n";
    const Result r = CompileSource(source);
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(boxes.size(), 27u);
    EXPECT_EQ(boxes[25], "Script.psc(28) Error [017]: undefined symbol \"x25\"");
    EXPECT_EQ(boxes[26], "\nCompilation aborted.");
    EXPECT_EQ(r.files, (std::vector<std::string>{ "Script.psc" }));
}

TEST(Compiler, WarningsAloneStillGiveAnImage)
{
    const Result r = CompileSource("helper() { return 1; }\nmain() { return 2; }\n");
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Script.psc(2) Warning [203]: \"helper\" is never used");
    EXPECT_EQ(RunImage(r.image, "main"), 2);
    EXPECT_EQ(printed, "Script compiler 1.8.3\n\n1 Warning.\n");
}

TEST(Compiler, UsageErrorsStopBeforeCompiling)
{
    // Each argument is refused on its own: a stack one cell below the minimum, values out of
    // range, unknown options and a second source. Only the source may be in the store afterwards.
    for (const std::vector<std::string>& args : { std::vector<std::string>{ "-S64" }, { "-d4" }, { "-c12" },
                                                  { "-x" }, { "-afoo" }, { "other.psc" } }) {
        SCOPED_TRACE(args[0]);
        const Result r = CompileSource("main() { return 0; }", args);
        EXPECT_EQ(r.code, 3);
        EXPECT_NE(printed.find("Usage:   sc <filename> [options]"), std::string::npos);
        EXPECT_NE(printed.find("(default 4096)"), std::string::npos);
        EXPECT_EQ(r.files, (std::vector<std::string>{ "Script.psc" }));
    }
    // CompileSource always adds a source name, so the call without one needs its own argv.
    char program[] = "proggie";
    char* argv[] = { program, nullptr };
    MemoryHooks hooks(MemoryFileStore::Instance(), RecordBox, RecordPrint);
    EXPECT_EQ(Compile(1, argv, hooks), 3) << "no source name";
}

TEST(Compiler, StackOptionSetsTheImagesStackAndHeap)
{
    const Result r = CompileSource("main() { return 0; }", { "-S65" });
    ASSERT_EQ(r.code, 0);
    const ImageHeader h = Header(r.image);
    // Stack and heap share the space from heapOffset to memorySize. The option counts cells of
    // four bytes, so 65 cells are 260 bytes.
    EXPECT_EQ(h.memorySize - h.heapOffset, 65u * 4);
    const Result byDefault = CompileSource("main() { return 0; }");
    EXPECT_EQ(Header(byDefault.image).memorySize - Header(byDefault.image).heapOffset, 4096u * 4);
    // The source can set the size as well: 300 cells make 1200 bytes in place of the default
    // 16384.
    const Result pragma = CompileSource("#pragma dynamic 300\nmain() { return 0; }");
    EXPECT_EQ(Header(pragma.image).memorySize - Header(pragma.image).heapOffset, 300u * 4);
}

// What the loader would refuse is a compile error with its reason, and no
// image: more memory than it accepts, a native slot beyond the natives
// table's 16-bit count. The largest stack that fits still loads.
TEST(Compiler, ImagesTheLoaderWouldRefuseAreErrors)
{
    // The reason is a part of the first box's text, so the wording around it can change without
    // breaking the test.
    struct Case {
        const char* source;
        std::vector<std::string> args;
        const char* reason;
    };
    // 16777216 cells of four bytes are exactly 67108864 bytes, so the stack alone uses up the
    // limit and the code on top exceeds it. Native slot 65535 would need a table of 65536 rows,
    // one more than 16 bits can count.
    const Case cases[] = {
        { "main() { return 1; }", { "-S16777216" }, "more than the 67108864 bytes the loader accepts" },
        { "#pragma dynamic 16777216\nnew x = 5;\nmain() { return x; }", {},
          "more than the 67108864 bytes the loader accepts" },
        { "native f() = 65535;\nmain() { return f(); }", {}, "the value 65535 is outside the range 0 to 65534" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const Result r = CompileSource(c.source, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.image.empty());
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes[0].find(c.reason), std::string::npos) << boxes[0];
    }

    // 16777000 cells take 67108000 bytes and leave 864 for everything else. Loading the image
    // shows that what the compiler lets through the loader accepts too.
    const Result fits = CompileSource("main() { return 1; }", { "-S16777000" });
    ASSERT_EQ(fits.code, 0);
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    EXPECT_EQ(LoadImage(machine, fits.image.data(), fits.image.size(), block), ERR_NONE);
}

// The assembler writes no table longer than its header's 16-bit count and
// no stack it cannot hold.
TEST(Compiler, AssemblerRefusesTablesAndStacksBeyondTheImage)
{
    // 65536 is the first count that does not fit 16 bits. Removing one function gives 65535, the
    // largest that does, and it must come back unchanged from the header.
    AsmSymbols symbols;
    for (int i = 0; i < 65536; ++i)
        symbols.functions.push_back({ "f" + std::to_string(i), 0, true, -1 });
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    EXPECT_FALSE(Assemble("\tproc\n\tretn\n", symbols, AsmOptions{}, image, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 101);
    EXPECT_NE(messages[0].text.find("65536 public functions"), std::string::npos) << messages[0].text;
    symbols.functions.pop_back();
    messages.clear();
    EXPECT_TRUE(Assemble("\tproc\n\tretn\n", symbols, AsmOptions{}, image, messages));
    EXPECT_EQ(Header(image).publicCount, 65535u);

    // a stack whose bytes do not fit 32 bits, and one that fits them but not the loader
    for (const char* stack : { "STKSIZE 40000010\n", "STKSIZE 1000000\n" }) {
        // The sizes are hexadecimal counts of cells. 40000010 cells are 100000040 bytes, which cut
        // to 32 bits would look like a stack of only 40; 1000000 cells are the whole 67108864
        // bytes of the loader's limit.
        SCOPED_TRACE(stack);
        messages.clear();
        EXPECT_FALSE(AssembleSource(std::string(".public main\n\tproc\n\tretn\n") + stack, AsmOptions{}, image, messages));
        EXPECT_FALSE(messages.empty());
    }
    messages.clear();
    // ffff00 cells are 67107840 bytes, 1024 below the limit, which leaves room for this small
    // program.
    EXPECT_TRUE(AssembleSource(".public main\n\tproc\n\tretn\nSTKSIZE ffff00\n", AsmOptions{}, image, messages));
}

TEST(Compiler, HeaderFlagsFollowTheOptions)
{
    // Compiles a trivial program and returns only the header's flags. An image that was not
    // produced would read as 0, the same value that "-C-" expects.
    const auto flags = [](std::vector<std::string> args) {
        return Header(CompileSource("main() { return 0; }", std::move(args)).image).flags;
    };
    // Compact encoding is on unless "-C-" turns it off; the debug and character flags are added
    // independently of it.
    EXPECT_EQ(flags({}), IMAGE_FLAG_COMPACT);
    EXPECT_EQ(flags({ "-C-" }), 0);
    EXPECT_EQ(flags({ "-d2" }), IMAGE_FLAG_COMPACT | IMAGE_FLAG_DEBUG);
    EXPECT_EQ(flags({ "-c16", "-C-" }), IMAGE_FLAG_CHAR16);
}

TEST(Compiler, ConstantsFromTheCommandLine)
{
    // A name with nothing after the equals sign is defined as zero, so the sum is 5 * 10 + 0 = 50.
    const Result r = CompileSource("main() { return LIMIT * 10 + ZERO; }", { "LIMIT=5", "ZERO=" });
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(RunImage(r.image, "main"), 50);
}

TEST(Compiler, NativesInCallOrderWithTheirExternalNames)
{
    const Result r = CompileSource(R"(
#pragma library "maths"
native first();
native second() = add2;
native third() = "argbytes";
native a_native_with_a_long_name();
#pragma library
native unused();
main() { third(); first(); a_native_with_a_long_name(); return second(); }
)");
    ASSERT_EQ(r.code, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Warning [220]"), std::string::npos);
    const ImageHeader h = Header(r.image);
    // The rows follow the order of the calls in main, not of the declarations. A name given after
    // "=" replaces the native's own name, a long name is cut to 19 characters, and the native that
    // is never called gets no row.
    EXPECT_EQ(Table(r.image, h.nativesOffset, h.nativeCount),
              (std::vector<std::pair<std::string, cell>>{
                  { "argbytes", 0 }, { "first", 0 }, { "a_native_with_a_lon", 0 }, { "add2", 0 } }));
    EXPECT_EQ(Table(r.image, h.librariesOffset, h.libraryCount),
              (std::vector<std::pair<std::string, cell>>{ { "maths", 4 } }));
}

TEST(Compiler, PublicsAndPublicVariablesSortedByName)
{
    const Result r = CompileSource(R"(
public zeta = 1;
public alpha = 2;
public beta() { return alpha; }
public @alpha() { return zeta; }
public a_public_with_a_long_name() { return 0; }
)");
    ASSERT_EQ(r.code, 1); // the long name is cut
    const ImageHeader h = Header(r.image);
    // Only the names are compared for the functions, since their addresses depend on the code
    // generated before them. '@' sorts before the letters.
    const auto publics = Table(r.image, h.publicsOffset, h.publicCount);
    ASSERT_EQ(publics.size(), 3u);
    EXPECT_EQ(publics[0].first, "@alpha");
    EXPECT_EQ(publics[1].first, "a_public_with_a_lon");
    EXPECT_EQ(publics[2].first, "beta");
    const auto variables = Table(r.image, h.pubvarsOffset, h.pubvarCount);
    // The value is the variable's offset in the data: zeta is declared first and lies at 0, alpha
    // at 4. Sorting the table does not move the variables.
    EXPECT_EQ(variables, (std::vector<std::pair<std::string, cell>>{ { "alpha", 4 }, { "zeta", 0 } }));
    // -1 marks an image without main; its public functions can still be called.
    EXPECT_EQ(h.mainEntry, -1);
    EXPECT_EQ(RunImage(r.image, "beta"), 2);
}

TEST(Compiler, TagsGivenToExitAreExported)
{
    const Result r = CompileSource("main() { exit Error:3; }\npublic other() { return Plain:1; }\n");
    ASSERT_LE(r.code, 1);
    const ImageHeader h = Header(r.image);
    // The tag on the value that other returns is not exported; the one given to exit is the only
    // row.
    const auto tags = Table(r.image, h.tagsOffset, h.tagCount);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].first, "Error");
    EXPECT_EQ(tags[0].second, 2 | (1 << 30));
}

TEST(Compiler, GlobalArrayOfTenCellsAddsFortyBytesOfZeros)
{
    // The data of an otherwise equal program is subtracted, so whatever both images hold cancels
    // out and ten cells of four bytes remain.
    const Result without = CompileSource("main() { return 0; }");
    const Result with = CompileSource("new a[10];\nmain() { return a[0]; }");
    ASSERT_EQ(with.code, 0);
    const ImageHeader h1 = Header(without.image), h2 = Header(with.image);
    EXPECT_EQ((h2.heapOffset - h2.dataOffset) - (h1.heapOffset - h1.dataOffset), 40u);
}

TEST(Compiler, PrefixFileComesFirstInBothPasses)
{
    // The source neither defines nor includes prefixed, so the call resolves only if the prefix
    // file was read ahead of it.
    const Result r = CompileSource("main() { return prefixed(); }", { "-pfirst.psc" },
                                   { { "first.psc", "prefixed() { return 42; }\n" } });
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(RunImage(r.image, "main"), 42);
}

TEST(Compiler, ErrorFileTakesTheMessages)
{
    // The error file is a real file in the current directory and not one in the memory store,
    // hence the scratch directory.
    InDirectory dir;
    const Result r = CompileSource("main()\n{\n    return x;\n}\n", { "-eerrors.txt" });
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dir.Read("errors.txt"), "Script.psc(3) Error [017]: undefined symbol \"x\"\n");
    // With the messages in a file, only the banner is printed and no count of errors follows.
    EXPECT_EQ(printed, "Script compiler 1.8.3\n");
}

TEST(Compiler, OptionsFileNamedAfterTheProgram)
{
    InDirectory dir;
    // The file is found through the program name "proggie" that CompileSource passes first. It
    // holds a stack of 100 cells, which is 400 bytes, and an indented constant.
    dir.Write("proggie.cfg", "-S100\n  LIMIT=7\n");
    const Result r = CompileSource("main() { return LIMIT; }");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(RunImage(r.image, "main"), 7);
    EXPECT_EQ(Header(r.image).memorySize - Header(r.image).heapOffset, 400u);
    // Following the reference without a limit would never end; the compile has to stop with a
    // failure.
    dir.Write("more.txt", "@more.txt");
    EXPECT_EQ(CompileSource("main() { return 0; }", { "@more.txt" }).code, 2) << "an options file that reads itself";
}

TEST(Compiler, NestingTooDeepIsFatalNotACrash)
{
    // Nesting this deep must end in a message and not exhaust the stack of the process. The
    // parentheses nest an expression; the cases below do the same with statements, unary operators
    // and included files.
    const std::string parentheses = "main() { return " + std::string(5000, '(') + "1" + std::string(5000, ')') + "; }";
    EXPECT_EQ(CompileSource(parentheses).code, 2);
    EXPECT_NE(boxes.at(0).find("Fatal [102]: the parser stack is full"), std::string::npos);
    std::string ifs = "main() {";
    for (int i = 0; i < 5000; ++i)
        ifs += " if (1)";
    EXPECT_EQ(CompileSource(ifs + " return 0; }").code, 2);
    std::string unary = "main() { return " + std::string(5000, '-') + "1; }";
    EXPECT_EQ(CompileSource(unary).code, 2);
    // each file includes the next: the include stack overflows
    std::vector<std::pair<std::string, std::string>> files;
    // Each file consists of nothing but the include of the next one, so only the depth of the
    // includes is tested.
    for (int i = 0; i < 20; ++i)
        files.emplace_back("f" + std::to_string(i), "#include \"f" + std::to_string(i + 1) + "\"\n");
    EXPECT_EQ(CompileSource("#include \"f0\"\nmain() { return 0; }", {}, files).code, 2);
    EXPECT_NE(boxes.at(0).find("Fatal [102]"), std::string::npos);
}

// Usage errors stop with 3 after the usage text, and a notice names the
// argument refused, the options file it came from, and why.
TEST(Compiler, UsageErrorsNameTheArgumentAndItsOptionsFile)
{
    InDirectory dir;
    // The first option is valid and the second is not, so the notice has to single out "-Z" and
    // name the file it was read from.
    dir.Write("more.txt", "-S100\n-Z\n");
    // The last case would write the image over the source, so it is refused although the option
    // itself is well formed.
    const struct {
        std::vector<std::string> args;
        const char* notice;
    } cases[] = {
        { { "-S64" }, "usage error: option \"-S64\": the stack and heap size is a number of cells from 65 to 16777216" },
        { { "@more.txt" }, "usage error: option \"-Z\" in options file \"more.txt\": unknown option" },
        { { "@none.txt" }, "usage error: option \"@none.txt\": there is no options file \"none.txt\"" },
        { { "-d4" }, "usage error: option \"-d4\": the debug level is 0, 1, 2 or 3" },
        { { "other.psc" }, "usage error: option \"other.psc\": a second source file; the source is \"Script.psc\"" },
        { { "-oScript.psc" }, "usage error: the image \"Script.psc\" would overwrite the source \"Script.psc\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Result r = CompileSource("main() { return 0; }", c.args);
        EXPECT_EQ(r.code, 3);
        ASSERT_FALSE(boxes.empty());
        // The notice is the last box shown; the usage text goes to the print hook instead.
        EXPECT_EQ(boxes.back(), c.notice);
        EXPECT_NE(printed.find("Usage:"), std::string::npos);
        EXPECT_EQ(r.files, std::vector<std::string>{ "Script.psc" }) << "nothing written";
    }
}

// An error file that cannot be written loses nothing: the messages go to the
// report hook after a notice that says why.
TEST(Compiler, AnErrorFileThatCannotBeWrittenLosesNoMessage)
{
    InDirectory dir;
    std::filesystem::create_directory("folder");
    // Two ways to fail: the first name is a directory, the second lies in a directory that does
    // not exist.
    for (const char* name : { "folder", "missing/errors.txt" }) {
        SCOPED_TRACE(name);
        const Result r = CompileSource("main()\n{\n    return x;\n}\n", { std::string("-e") + name });
        EXPECT_EQ(r.code, 2);
        ASSERT_EQ(boxes.size(), 2u);
        // A find result of 0 means that the box starts with this text. The reason in the
        // parentheses comes after it and is not compared, as its wording can differ.
        EXPECT_EQ(boxes[0].find(std::string("cannot write the error file \"") + name + "\" ("), 0u) << boxes[0];
        EXPECT_EQ(boxes[1], "Script.psc(3) Error [017]: undefined symbol \"x\"");
        // As the messages went to the report hook, the count of errors is printed too, which does
        // not happen when the error file works.
        EXPECT_NE(printed.find("1 Error."), std::string::npos) << printed;
    }
}

// Compiling is a call: text and options in, image and messages out. Nothing
// is kept from one call to the next, and no file is read or written.
TEST(Compiler, CompileTextTakesTextAndOptionsAndGivesImageAndMessages)
{
    // Emptied first, so that the count of 0 checked near the end shows that these calls put
    // nothing into the shared store.
    MemoryFileStore::Instance().Clear();
    const CompiledScript clean = CompileText("main() { return 3; }", Options{});
    EXPECT_EQ(clean.result, 0);
    EXPECT_TRUE(clean.messages.empty());
    EXPECT_EQ(RunImage(clean.image, "main"), 3);

    // The source name is used only in the messages here, and the constant takes the place of
    // "LIMIT=9" on the command line.
    Options options;
    options.sourceName = "mine.psc";
    options.constants = { { "LIMIT", 9 } };
    const CompiledScript warned = CompileText("helper() { return 1; }\nmain() { return LIMIT; }\n", options);
    EXPECT_EQ(warned.result, 1);
    ASSERT_EQ(warned.messages.size(), 1u);
    EXPECT_EQ(warned.messages[0].Format(), "mine.psc(2) Warning [203]: \"helper\" is never used");
    EXPECT_EQ(RunImage(warned.image, "main"), 9);

    const CompiledScript failed = CompileText("main() { return LIMIT; }", Options{});
    EXPECT_EQ(failed.result, 2) << "the constant of the call before is gone";
    EXPECT_TRUE(failed.image.empty());
    ASSERT_EQ(failed.messages.size(), 1u);
    EXPECT_EQ(failed.messages[0].number, 17);

    // without a source of files an include reads as an empty file
    EXPECT_EQ(CompileText("#include \"anything\"\nmain() { return 0; }", Options{}).result, 0);
    EXPECT_EQ(MemoryFileStore::Instance().Count(), 0u);

    // The assembler text comes back through the last argument and takes the place of the image,
    // which stays empty.
    options.assemblerOnly = true;
    std::string assembly;
    const CompiledScript text = CompileText("main() { return 0; }", options, nullptr, &assembly);
    EXPECT_TRUE(text.image.empty());
    EXPECT_NE(assembly.find("STKSIZE"), std::string::npos) << assembly;
}

// A physical line longer than the 511 characters of a logical line is an
// error; it is never cut and its rest compiled as a line of its own.
TEST(Compiler, ALineLongerThanTheLogicalLineIsAnErrorNotASplit)
{
    const std::string head = "main() { return 5; } // ";
    // Pads the trailing comment so that the line has exactly the given length, the newline not
    // counted.
    auto line = [&](size_t length) { return head + std::string(length - head.size(), 'x') + "\n"; };
    // 511 characters fit and 512 do not; a carriage return before the newline is not counted. In
    // the fourth case the indent, the slashes and 505 x fill exactly 511 characters, so a cut
    // there would leave "return 99;" as code of its own.
    const struct {
        std::string source;
        bool fits;
    } cases[] = {
        { line(511), true },
        { line(511).insert(511, "\r"), true },
        { line(512), false },
        // the tail of a long comment once compiled as code, and a split number
        { "main() {\n    //" + std::string(505, 'x') + " return 99;\n    return 5;\n}\n", false },
        { "main() { return" + std::string(500, ' ') + "1234; }\n", false },
        // a continued line whose next physical line does not fit
        { "main() { return \\\n    5; //" + std::string(600, 'x') + "\n}\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.size());
        const Result r = CompileSource(c.source);
        if (c.fits) {
            EXPECT_EQ(r.code, 0);
            // The result shows that the code ahead of the long comment was compiled normally.
            EXPECT_EQ(RunImage(r.image, "main"), 5);
        } else {
            EXPECT_EQ(r.code, 2);
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes[0].find("Error [073]: the line is longer than 511 characters"), std::string::npos)
                << boxes[0];
        }
    }
}

// In the memory file store a name opens the one file of that name, so a
// script that includes itself reads on from where it is, and ends.
TEST(Compiler, ScriptThatIncludesItselfEnds)
{
    // The include is the last line, so the position shared by both readers is already at the end
    // and the inner read finds nothing more.
    EXPECT_EQ(CompileSource("main() { return 0; }\n#include \"Script.psc\"\n").code, 0);
    // here the include reads main, and then the script itself defines it again
    const Result r = CompileSource("#include \"Script.psc\"\nmain() { return 0; }\n");
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error [021]"), std::string::npos);
}

// Hooks over the memory file store that fail in one place: image writes that
// fail as on a full disk, or throw; or a summary print that throws.
enum class Fault { FullDisk, WriteThrows, SummaryThrows };

// Forwards each call to a MemoryHooks object, apart from the two places where a fault is injected:
// Print and WriteBytes. A hook added to the interface needs a forwarding method here as well.
class FaultyHooks final : public CompilerHooks {
public:
    // The inner hooks use the same store and recorders as CompileSource, so boxes and files can be
    // checked in the same way.
    explicit FaultyHooks(Fault fault) : fault_(fault), inner_(MemoryFileStore::Instance(), RecordBox, RecordPrint) {}
    void Print(const char* text) override
    {
        // Only the text with "Done." throws. The banner still gets through, so the fault strikes
        // after the image is finished.
        if (fault_ == Fault::SummaryThrows && std::strstr(text, "Done."))
            throw std::runtime_error("print failed");
        inner_.Print(text);
    }
    void Report(int number, const char* cls, const char* text, const char* file, int first, int last) override
    {
        inner_.Report(number, cls, text, file, first, last);
    }
    HookFile OpenSource(const char* name) override { return inner_.OpenSource(name); }
    void CloseSource(HookFile file) override { inner_.CloseSource(file); }
    bool SetPosition(HookFile file, int64_t position) override { return inner_.SetPosition(file, position); }
    int64_t GetPosition(HookFile file) override { return inner_.GetPosition(file); }
    char* ReadLine(HookFile file, char* buffer, size_t capacity) override
    {
        return inner_.ReadLine(file, buffer, capacity);
    }
    bool AtEnd(HookFile file) override { return inner_.AtEnd(file); }
    HookFile OpenAssembly(const char* name) override { return inner_.OpenAssembly(name); }
    bool CloseAssembly(HookFile file, bool remove) override { return inner_.CloseAssembly(file, remove); }
    void Rewind(HookFile file) override { inner_.Rewind(file); }
    bool WriteText(HookFile file, const char* text, size_t length) override
    {
        return inner_.WriteText(file, text, length);
    }
    HookFile OpenImage(const char* name) override { return inner_.OpenImage(name); }
    bool CloseImage(HookFile file, bool remove) override { return inner_.CloseImage(file, remove); }
    bool WriteBytes(HookFile file, const void* bytes, size_t length) override
    {
        // One fault throws, while the full disk returns false without writing anything, so both
        // ways of learning about a failed write are covered.
        if (fault_ == Fault::WriteThrows)
            throw std::runtime_error("write failed");
        return fault_ != Fault::FullDisk && inner_.WriteBytes(file, bytes, length);
    }
    int64_t Tell(HookFile file) override { return inner_.Tell(file); }

private:
    Fault fault_;
    MemoryHooks inner_;
};

// Compiles a one-line "Script.psc" from the memory store through hooks with
// `fault`; the boxes it shows are in `boxes`, the store keeps what it wrote.
int CompileWithFault(Fault fault)
{
    // The store is not cleared on return, unlike in CompileSource: the caller looks for
    // "Script.bin" in it and then clears it.
    MemoryFileStore& store = MemoryFileStore::Instance();
    store.Clear();
    const std::string source = "main() { return 1; }";
    store.Add("Script.psc", source.data(), source.size());
    // Arrays and not literals, because argv holds pointers to writable characters.
    char program[] = "proggie", name[] = "Script.psc";
    char* argv[] = { program, name, nullptr };
    boxes.clear();
    FaultyHooks hooks(fault);
    return Compile(2, argv, hooks);
}

TEST(Compiler, AFullDiskIsFatalAndLeavesNoImage)
{
    MemoryFileStore& store = MemoryFileStore::Instance();
    EXPECT_EQ(CompileWithFault(Fault::FullDisk), 2);
    ASSERT_EQ(boxes.size(), 2u);
    // The failure belongs to no source line, so the box starts with the class and not with a file
    // name and line.
    EXPECT_EQ(boxes[0], "Fatal [101]: cannot write the output: \"Script.bin\" (disk full)");
    EXPECT_EQ(boxes[1], "\nCompilation aborted.");
    // The image was opened before the write failed, so it has to be removed again.
    EXPECT_EQ(store.Find("Script.bin"), nullptr);
    store.Clear();
}

// An exception from inside the compile, or from around it, never leaves
// Compile: it becomes fatal error 105 and a failed compile.
TEST(Compiler, AnExceptionIsAnInternalErrorNotAnEscape)
{
    // The image field tells whether "Script.bin" remains. A failing write leaves none; a failing
    // summary comes after the image is complete, so it stays although the result is 2. Neither
    // case adds the abort notice that a full disk shows.
    const struct {
        Fault fault;
        std::vector<std::string> boxes;
        bool image;
    } cases[] = {
        { Fault::WriteThrows, { "Fatal [105]: internal error: write failed" }, false },
        { Fault::SummaryThrows, { "Fatal [105]: internal error: print failed" }, true },
    };
    for (const auto& c : cases) {
        MemoryFileStore& store = MemoryFileStore::Instance();
        EXPECT_EQ(CompileWithFault(c.fault), 2);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(store.Find("Script.bin") != nullptr, c.image);
        store.Clear();
    }
}

TEST(Compiler, EveryMessageNumberHasItsText)
{
    char text[MESSAGE_TEXT_SIZE];
    // Runs over used and unused numbers alike. A number has a class exactly when it has a text;
    // the length counts the terminator, so an unused number gives 1 at most.
    for (int number = 1; number <= 224; ++number) {
        const MessageClass cls = ClassOf(number);
        const size_t length = MessageText(number, text, sizeof text);
        EXPECT_EQ(cls != MessageClass::None, length > 1) << number;
        EXPECT_LT(length, size_t(MESSAGE_TEXT_SIZE)) << number;
    }
    // The comma operator fills the buffer before it is compared. The text is the raw format, with
    // its placeholder still in it.
    EXPECT_STREQ((MessageText(17, text, sizeof text), text), "undefined symbol \"%s\"");
    // a short buffer takes the start and learns the whole length
    char shortText[8];
    // The text has 21 characters and the terminator makes 22. The buffer of 8 receives seven
    // characters and its own terminator.
    EXPECT_EQ(MessageText(17, shortText, sizeof shortText), 22u);
    EXPECT_STREQ(shortText, "undefin");
}

// The generator's and the assembler's addresses are compared: a function
// placed elsewhere than its label, or a size counted differently, stops the
// assembly with an internal error instead of writing a wrong jump.
TEST(Compiler, AddressesThatDisagreeAreAnInternalError)
{
    // Every instruction here has no operand and takes one cell of four bytes. The first function's
    // three instructions end at 12, where l.1 starts, and two more bring the size to 20.
    const std::string text = "l.0\n\tproc\n\tzero.pri\n\tretn\nl.1\n\tproc\n\tretn\n";
    AsmSymbols symbols;
    symbols.functions = { { "main", 0, true, 0 }, { "other", 12, false, 1 } };
    symbols.expectedCodeSize = 20;
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    EXPECT_TRUE(Assemble(text, symbols, AsmOptions{}, image, messages));

    symbols.functions[1].address = 8; // one instruction short
    messages.clear();
    EXPECT_FALSE(Assemble(text, symbols, AsmOptions{}, image, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 105);

    // The address is put right again, so that only the wrong total size can cause the second
    // error.
    symbols.functions[1].address = 12;
    symbols.expectedCodeSize = 24;
    messages.clear();
    EXPECT_FALSE(Assemble(text, symbols, AsmOptions{}, image, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 105);
}

// The three prefix texts of a particle script, as the scripted particle
// shader joins them ahead of the user's text.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::filesystem::path(SCRIPT_COMPILER_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> calls;
// Stands in for every native of the prefix and notes the argument count and the arguments. Two
// arguments 3000 and 0 arrive with params[0] = 8 and are recorded as "2: 3000 0".
cell RecordCall(ScriptMachine*, const cell* params)
{
    std::string call = std::to_string(params[0] / 4) + ":";
    for (cell i = 1; i <= params[0] / 4; ++i)
        call += " " + std::to_string(params[i]);
    calls.push_back(call);
    return 0;
}

TEST(Compiler, ParticleScriptCompilesBindsAndRunsThroughTheHost)
{
    const CompileFunction compile = MakeCompileFunction({});
    const std::string source = ReadFixture("particle_prefix.txt") + R"(
public shader(x, y, z, t)
{
    pColor(500, 250, 0);
    pSize(2000);
    pSource(4000, PDPoint);
    pKillOld(3000);
    pMove();
    return x + y + z + t - 6;
}
)";
    // every native of the prefix gets a stub that records its arguments
    std::vector<std::string> names;
    // The name starts seven characters after "native " and runs to the opening parenthesis, so the
    // stubs follow the declarations without a list kept here.
    for (size_t at = source.find("native "); at != std::string::npos; at = source.find("native ", at + 1))
        names.push_back(source.substr(at + 7, source.find('(', at) - at - 7));
    // Fails when the prefix gains or loses a native, or when the fixture could not be read.
    ASSERT_EQ(names.size(), 39u);
    std::vector<NativeEntry> table;
    // The table keeps pointers into the strings, so names must be complete before this loop and
    // stay unchanged while the host may use the table.
    for (const std::string& name : names)
        table.push_back({ name.c_str(), RecordCall });
    table.push_back({ nullptr, nullptr });

    calls.clear();
    TScriptHost host;
    std::vector<CompileMessage> messages;
    ASSERT_TRUE(host.CompileSource(source, compile, &messages));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front().Format();
    EXPECT_TRUE(host.BindNatives(table.data()));
    const int shader = host.LookupPublic("shader");
    ASSERT_GE(shader, 0);
    // 1 + 2 + 3 + 20 - 6 = 20, so all four arguments arrived and the native calls did not disturb
    // them.
    EXPECT_EQ(host.CallPublic(shader, 4, 1, 2, 3, 20), 20);
    // The script passes fewer arguments than are recorded: pColor is given three and receives a
    // fourth, 1000. The compiler fills in the defaults from the declarations, so the natives see
    // complete lists.
    EXPECT_EQ(calls, (std::vector<std::string>{ "4: 500 250 0 1000", "3: 2000 1000 1000",
                                                "11: 4000 0 0 0 0 0 0 0 0 0 0", "2: 3000 0", "0:" }));

    // a failing script hands back its message, and the host has no image
    EXPECT_FALSE(host.CompileSource("public shader(x, y, z, t) { return q; }", compile, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Format(), "Script.psc(1) Error [017]: undefined symbol \"q\"");
    EXPECT_EQ(host.LookupPublic("shader"), -1);
}

} // namespace
