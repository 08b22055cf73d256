// The built sc and scrun tools as a user runs them: files in the current
// directory, messages on standard error, exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the real command line tools through the shell and checks what a user could observe: exit
// status, both output streams and the files left on disk. Each test gets its own temporary
// directory, fills it with sources, runs the compiler there and often runs the resulting image to
// prove that it works. Steps within a test build on each other, since files from earlier runs stay
// in place until the fixture is destroyed.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class ScTool : public ::testing::Test {
protected:
    ScTool()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "sctoolXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~ScTool() override { std::filesystem::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories((dir_ / name).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a tool starts. An existing file is replaced.
        std::ofstream(dir_ / name) << text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
    // A file that cannot be opened reads as an empty string, so use Exists where missing and empty
    // must be told apart.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(dir_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The cd happens in the child shell, so the test process keeps its own directory, but a
    // relative tool path would be looked up from dir_. The arguments are not quoted and the shell
    // splits them at blanks. Each run overwrites the files stdout and stderr in dir_.
    Outcome Tool(const char* path, const std::string& args)
    {
        const std::string command = "cd '" + dir_.string() + "' && '" + path + "' " + args + " >stdout 2>stderr";
        const int raw = std::system(command.c_str());
        Outcome o;
        // The exit code has a meaning only if the shell ended normally; otherwise the status stays
        // distinct from all real codes as -1.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Read("stdout");
        o.err = Read("stderr");
        return o;
    }
    Outcome Sc(const std::string& args) { return Tool(SC_TOOL_PATH, args); }
    Outcome Scrun(const std::string& args) { return Tool(SCRUN_TOOL_PATH, args); }

    std::filesystem::path dir_;
};

TEST_F(ScTool, CompilesIntoTheCurrentDirectoryAndScrunRunsIt)
{
    Write("src/square.psc", "public square(x) { return x * x; }\nmain() { return square(7); }\n");
    Outcome o = Sc("src/square.psc");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Script compiler 1.8.3\nDone.\n");
    EXPECT_TRUE(Exists("square.bin"));
    EXPECT_FALSE(Exists("square.asm"));
    EXPECT_EQ(Scrun("square.bin").out, "0 49\n");
    EXPECT_EQ(Scrun("square.bin square 12").out, "0 144\n");

    // The source is named without its extension here and is still found. The check that square.asm
    // is absent had to come before this run, which creates it.
    o = Sc("src/square -oother.bin -a");
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(Exists("square.asm")) << "-a keeps the assembler text";
    EXPECT_FALSE(Exists("other.bin")) << "-a writes no image";
    EXPECT_EQ(Sc("src/square.psc -oother.bin").status, 0);
    EXPECT_EQ(Scrun("other.bin square 3").out, "0 9\n");
}

// The statuses seen here are 0 for a clean compile, 1 for warnings with the image still written, 2
// for errors and 3 for a refused command line.
TEST_F(ScTool, MessagesAndExitStatuses)
{
    Write("warn.psc", "unused() { return 1; }\nmain() { return 0; }\n");
    Outcome o = Sc("warn.psc");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "warn.psc(2) Warning [203]: \"unused\" is never used\n");
    EXPECT_TRUE(Exists("warn.bin"));

    Write("bad.psc", "main()\n{\n    new a = 1 +\n        nothing;\n}\n");
    o = Sc("bad.psc");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "bad.psc(3 -- 4) Error [017]: undefined symbol \"nothing\"\n");
    EXPECT_FALSE(Exists("bad.bin"));

    Write("inc.psc", "#include \"missing\"\nmain() { return 0; }\n");
    o = Sc("inc.psc");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "inc.psc(1) Fatal [100]: cannot read from file \"missing\"\nCompilation aborted.\n");

    o = Sc("absent.psc");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("Fatal [100]"), std::string::npos);

    o = Sc("-S64 warn.psc");
    EXPECT_EQ(o.status, 3);
    EXPECT_NE(o.out.find("Usage:"), std::string::npos);
}

TEST_F(ScTool, ReadsOnlyRegularFilesOfBoundedSize)
{
    Write("main.psc", "main() { return 0; }\n");
    std::filesystem::create_directories(dir_ / "folder.psc");
    std::filesystem::create_directories(dir_ / "options");
    Write("huge.psc", "");
    // This makes the file 16777217 bytes long, one more than 16 MiB, without the test having to
    // write them out.
    std::filesystem::resize_file(dir_ / "huge.psc", (16u << 20) + 1);
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        { "folder.psc", "folder.psc(0) Fatal [100]: cannot read from file \"folder.psc\"\n" },
        { "huge.psc", "huge.psc(0) Fatal [100]: cannot read from file \"huge.psc\"\n" },
        { "@options main.psc", "Fatal [100]: cannot read from file \"options\"\n" },
        { "@/dev/zero main.psc", "Fatal [100]: cannot read from file \"/dev/zero\"\n" },
    };
    for (const auto& c : cases) {
        const Outcome o = Sc(c.args);
        EXPECT_EQ(o.status, 2) << c.args;
        EXPECT_EQ(o.err, std::string(c.err) + "Compilation aborted.\n") << c.args;
    }
    Write("options.txt", "-S100 LIMIT=3\n");
    Write("limit.psc", "main() { return LIMIT; }\n");
    EXPECT_EQ(Sc("@options.txt limit.psc").status, 0);
    EXPECT_EQ(Scrun("limit.bin").out, "0 3\n");
}

TEST_F(ScTool, HelpListsTheOptions)
{
    const Outcome o = Sc("--help");
    EXPECT_EQ(o.status, 0);
    // The blank in "-a " keeps the search from being satisfied by longer text that merely begins
    // with -a.
    for (const char* option : { "-a ", "-C[+/-]", "-d0", "-e", "-i", "-o", "-P[+/-]", "-p", "-S", "-s", "-t",
                                "-\\", "-;[+/-]", "@FILE", "NAME=VALUE" })
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

// sc writes only what it is asked to write, and removes only what it made.
TEST_F(ScTool, NeverDestroysAFileItWasNotAskedToWrite)
{
    Write("prog.psc", "main() { return 5; }\n");
    // This is the name that -a would give the assembler text of prog.psc, so a stray write would
    // show up here.
    Write("prog.asm", "my own notes\n");
    EXPECT_EQ(Sc("prog.psc").status, 0);
    EXPECT_EQ(Read("prog.asm"), "my own notes\n") << "the assembler text stays in memory without -a";

    // An output that is the source, however it is named, is refused before
    // anything is opened.
    Write("s.psc", "main() { return 1; }\n");
    // A relative link target is resolved from the link's own directory, so this points at the
    // s.psc beside it.
    std::filesystem::create_symlink("s.psc", dir_ / "link.psc");
    // The first two rows clash through the default output name, the others through -o. In the last
    // two the names differ but the file is the same, so comparing names alone would miss them.
    const struct {
        const char* args;
        const char* source;
        const char* said;
    } sources[] = {
        { "prog.asm -a", "prog.asm", "the assembler text \"prog.asm\" would overwrite the source \"prog.asm\"" },
        { "prog.bin", "prog.bin", "the image \"prog.bin\" would overwrite the source \"prog.bin\"" },
        { "s.psc -os.psc", "s.psc", "the image \"s.psc\" would overwrite the source \"s.psc\"" },
        { "s.psc -o./s.psc", "s.psc", "would overwrite the source" },
        { "link.psc -os.psc", "s.psc", "would overwrite the source" },
    };
    // Taken after the successful compile above, this copy is the reference for all later checks
    // that prog.bin is intact.
    const std::string image = Read("prog.bin");
    for (const auto& c : sources) {
        SCOPED_TRACE(c.args);
        const std::string before = Read(c.source);
        const Outcome o = Sc(c.args);
        EXPECT_EQ(o.status, 3);
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        EXPECT_EQ(Read(c.source), before);
    }
    EXPECT_EQ(Read("prog.bin"), image);
    // Without -a the output would be prog.bin, which does not clash with the source, so the
    // compile starts and fails with 2 instead of being refused with 3.
    EXPECT_EQ(Sc("prog.asm").status, 2) << "not a script, but only read";
    EXPECT_EQ(Read("prog.asm"), "my own notes\n");

    // A failed compile leaves an earlier output as it was, a link and its
    // target too; a fifo is not even opened. A good compile replaces the
    // link's target and keeps the link.
    Write("bad.psc", "main() { return nothing; }\n");
    Write("target.bin", "earlier");
    std::filesystem::create_symlink("target.bin", dir_ / "out.bin");
    // An ordinary open of a fifo for writing waits for a reader, and there is none, so a tool that
    // opened it would hang.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    for (const char* output : { "prog.bin", "out.bin", "pipe" }) {
        SCOPED_TRACE(output);
        EXPECT_EQ(Sc(std::string("bad.psc -o") + output).status, 2);
    }
    EXPECT_EQ(Read("prog.bin"), image);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "out.bin"));
    EXPECT_EQ(Read("target.bin"), "earlier");
    EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe"));
    EXPECT_EQ(Sc("prog.psc -oout.bin").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "out.bin"));
    // Equality with the first image also requires that compiling the same source twice gives the
    // same bytes.
    EXPECT_EQ(Read("target.bin"), image);

    // nothing else is left behind: no temporary file, no assembler text
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before the exact comparison.
    // The entries stdout and stderr come from the redirection in Tool.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "bad.psc", "link.psc", "out.bin", "pipe", "prog.asm", "prog.bin",
                                                "prog.psc", "s.psc", "stderr", "stdout", "target.bin" }));
}

// The options file of sc is the one beside the program, wherever it is run
// from; one in the current folder changes nothing. Its refused option is
// named with the file.
TEST_F(ScTool, ReadsTheOptionsFileBesideTheProgram)
{
    std::filesystem::create_directories(dir_ / "bin");
    // The program is copied so that an options file can be put beside it without touching the
    // build directory.
    std::filesystem::copy_file(SC_TOOL_PATH, dir_ / "bin" / "sc");
    const std::string sc = (dir_ / "bin" / "sc").string();
    Write("limit.psc", "main() { return LIMIT; }\n");
    // Only bin/sc.cfg defines LIMIT, so the compile below can succeed only if that file is read.
    Write("sc.cfg", "-Z\n");
    Write("bin/sc.cfg", "LIMIT=4\n");
    Outcome o = Tool(sc.c_str(), "limit.psc");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Scrun("limit.bin").out, "0 4\n");

    Write("bin/sc.cfg", "-d9\n");
    o = Tool(sc.c_str(), "limit.psc");
    EXPECT_EQ(o.status, 3);
    EXPECT_NE(o.err.find("usage error: option \"-d9\" in options file \"" + sc + ".cfg\": the debug level is"),
              std::string::npos)
        << o.err;
}

// An error file that cannot be written: the messages come on standard error
// after a line that says why.
TEST_F(ScTool, MessagesSurviveAnErrorFileThatCannotBeWritten)
{
    Write("bad.psc", "main() { return nothing; }\n");
    std::filesystem::create_directories(dir_ / "folder");
    // Two ways to fail: the name is a directory, or its parent directory does not exist. The check
    // stops at the opening bracket, leaving the reason after it free to differ.
    for (const char* name : { "folder", "missing/errors.txt" }) {
        SCOPED_TRACE(name);
        const Outcome o = Sc(std::string("bad.psc -e") + name);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(std::string("cannot write the error file \"") + name + "\" ("), std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("bad.psc(1) Error [017]: undefined symbol \"nothing\"\n"), std::string::npos) << o.err;
    }
}

TEST_F(ScTool, VersionOnStandardOutput)
{
    const Outcome o = Sc("--version");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "sc (Script compiler 1.8.3)\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(ScTool, IncludesFromDisk)
{
    Write("lib/helper.inc", "helper() { return 5; }\n");
    Write("main.psc", "#include <helper>\nmain() { return helper(); }\n");
    // The directory follows -i directly and is relative to the current directory; <helper> then
    // finds helper.inc without naming the extension.
    const Outcome o = Sc("-ilib main.psc");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Scrun("main.bin").out, "0 5\n");
}

} // namespace
