// Every tool's command line follows one convention: --help and -h print the
// usage on standard output, --version prints "NAME VERSION", both with status
// 0 and nothing else done; a refused command line names what it refuses on
// standard error, followed by the usage, with the tool's usage status.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// The arguments go into the shell command unquoted, so the shell splits them at spaces; an empty
// string runs the tool with no arguments.
struct Refusal {
    std::string args;
    std::string named; // must appear in the first line of standard error
};

// One row of the table below, which all four tests run against. The two statuses are separate
// because they can differ: zcbinfo is expected to end with 2 for a refused command line but 1 for
// failed output.
struct Tool {
    std::string name;
    std::string path;
    int usageStatus;
    int outputStatus;       // when the help cannot be written
    std::string helpAmong;  // --help among other arguments, which it must not act on
    bool usageOnRefusal;    // the player says "try --help" instead
    std::vector<Refusal> refusals;
};

// Keeps the shell from splitting or expanding the path; the path itself must not contain a single
// quote.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// Text without a newline comes back whole, because substr accepts npos as a length.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names the tool in test output instead of dumping its bytes.
void PrintTo(const Tool& tool, std::ostream* out)
{
    *out << tool.name;
}

const std::vector<Tool>& Tools()
{
    // Expected names with inner quotes require the message to quote the argument; bare ones such
    // as IMAGE stand for something missing. 18446744073709551616 is 2^64, one more than 64
    // unsigned bits hold, so it must be refused rather than wrapped to 0.
    static const std::vector<Tool> tools = {
        {"cfl", CFL_PATH, 1, 1, "pack out.cfl --help a.txt", true,
         {{"", "no command"},
          {"frobnicate a.cfl", "\"frobnicate\""},
          {"list a.cfl extra", "\"extra\""},
          {"extract a.cfl", "NAME"},
          {"extract a.cfl a.txt -x out", "\"-x\""},
          {"extract a.cfl a.txt -o", "-o"},
          {"pack out.cfl --filter banana a.txt", "\"banana\""},
          {"append a b", "OUT"}}},
        {"scrun", SCRUN_PATH, 2, 2, "--steps 5 main.asm --help", true,
         {{"", "IMAGE"},
          {"--bogus main.asm", "\"--bogus\""},
          {"--particles 5", "IMAGE"},
          {"--steps", "--steps"},
          {"--steps 0 main.asm", "\"0\""},
          {"--steps -1 main.asm", "\"-1\""},
          {"--steps 18446744073709551616 main.asm", "\"18446744073709551616\""},
          {"--steps many main.asm", "\"many\""},
          {"main.asm main 1 2 3 4 5 6 7 8 9", "\"9\""},
          {"main.asm main one", "\"one\""}}},
        {"zcbinfo", ZCBINFO_PATH, 2, 1, "--archive a.cfl --help scene.zcb", true,
         {{"", "SCENE"},
          {"--bogus scene.zcb", "\"--bogus\""},
          {"a.zcb b.zcb", "\"b.zcb\""},
          {"scene.zcb --archive", "--archive"}}},
        {"content", CONTENT_PATH, 2, 1, "out --help", true,
         {{"", "OUTDIR"}, {"--bogus", "\"--bogus\""}, {"out extra", "\"extra\""}}},
        {"compose-music", COMPOSE_MUSIC_PATH, 2, 1, "--help out.mp3", true,
         {{"", "OUT.mp3"}, {"-x", "\"-x\""}, {"a.mp3 b.mp3", "\"b.mp3\""}}},
        {"haloparvi", PLAYER_NODATA, 2, 1, "--window --help", false,
         {{"--frobnicate", "\"--frobnicate\""}, {"--fps 0", "\"0\""}, {"--capture", "--capture"}}},
    };
    return tools;
}

class ToolCommandLine : public ::testing::TestWithParam<Tool> {
protected:
    // With `out` given, the output goes to that path and the result's `out` stays empty.
    toolstest::ToolRun Run(const std::string& args, const std::string& out = "")
    {
        return toolstest::RunTool(dir_.path(), Quoted(GetParam().path) + " " + args, out);
    }

    // The folder holds nothing but the captured output: the tool did no work.
    void ExpectNothingWritten()
    {
        // Repeated runs overwrite the same two capture files, so this check holds after several
        // calls of Run. A created subfolder would be noticed as an entry too.
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "stdout" || name == "stderr") << "the tool wrote " << name;
        }
    }

    ScratchDir dir_;
};

TEST_P(ToolCommandLine, HelpPrintsTheUsageOnStandardOutput)
{
    const Tool& tool = GetParam();
    const toolstest::ToolRun help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the start. Lowering the output accepts "Usage:" as
    // well, and the space after the name rejects a longer name.
    EXPECT_EQ(Lower(help.out).rfind("usage: " + tool.name + " ", 0), 0u) << help.out;

    EXPECT_EQ(Run("-h").out, help.out);
    // For cfl this is "pack out.cfl --help a.txt": a tool that began packing would fail on the
    // absent a.txt or leave out.cfl behind.
    const toolstest::ToolRun among = Run(tool.helpAmong);
    EXPECT_EQ(among.status, 0) << tool.helpAmong << "\n" << among.err;
    EXPECT_EQ(among.out, help.out) << tool.helpAmong;
    ExpectNothingWritten();
}

TEST_P(ToolCommandLine, VersionPrintsNameAndVersion)
{
    const toolstest::ToolRun version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, GetParam().name + " " HALOPARVI_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST_P(ToolCommandLine, HelpThatCannotBeWrittenFails)
{
    // Writes to /dev/full fail for lack of space, and with buffered output the error may surface
    // only at the flush.
    const toolstest::ToolRun full = Run("--help", "/dev/full");
    EXPECT_EQ(full.status, GetParam().outputStatus);
    EXPECT_NE(full.err.find("cannot write"), std::string::npos) << full.err;
}

TEST_P(ToolCommandLine, RefusalsNameTheArgument)
{
    const Tool& tool = GetParam();
    for (const Refusal& refusal : tool.refusals) {
        SCOPED_TRACE(tool.name + " " + refusal.args);
        const toolstest::ToolRun run = Run(refusal.args);
        EXPECT_EQ(run.status, tool.usageStatus);
        EXPECT_EQ(run.out, "");
        // Only the first line is searched, since the usage after it may contain the same word,
        // such as "--steps", and would hide a message that names nothing.
        const std::string first = FirstLine(run.err);
        EXPECT_EQ(first.rfind(tool.name + ": ", 0), 0u) << run.err;
        EXPECT_NE(first.find(refusal.named), std::string::npos) << run.err;
        if (tool.usageOnRefusal) {
            EXPECT_NE(run.err.find("\nusage: " + tool.name + " "), std::string::npos) << run.err;
        }
    }
    ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCommandLine, ::testing::ValuesIn(Tools()),
                         [](const ::testing::TestParamInfo<Tool>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "compose-music" becomes "compose_music". Names must stay distinct
                             // after the replacement.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
