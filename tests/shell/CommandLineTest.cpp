/*
 * Checks how a command line becomes ShowOptions, and what is refused. Each test passes only the
 * user's arguments to a helper that puts a program name in front and calls the parser. The cases
 * cover the defaults, a line using many options at once, and malformed or conflicting ones. A
 * start time is checked in two steps: parsing first, then CheckTimeRange against the show's
 * length.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using shell::DisplayChoice;
using shell::ShowOptions;

namespace {

bool Parse(std::vector<const char*> args, ShowOptions& options, std::string& error)
{
    // Fills the argv[0] position; args is a by-value copy, so the caller's list keeps its
    // contents.
    args.insert(args.begin(), "haloparvi");
    return shell::ParseCommandLine(static_cast<int>(args.size()), args.data(), options, error);
}

} // namespace

TEST(CommandLine, NoArgumentsAsksAndPlaysLive)
{
    ShowOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(options.display, DisplayChoice::Ask);
    EXPECT_TRUE(options.capture.empty());
    EXPECT_FALSE(options.benchmark);
    EXPECT_FALSE(options.noSound);
    EXPECT_EQ(options.fps, 60);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    // Tells the default 640 by 480 apart from a size given with --size.
    EXPECT_FALSE(options.sizeGiven);
    EXPECT_EQ(options.toMs, -1);
}

TEST(CommandLine, EveryOptionIsRead)
{
    ShowOptions options;
    std::string error;
    // Mixes both spellings, \"--fps=30\" and \"--size 1280x960\", so each way of attaching a value
    // is exercised.
    ASSERT_TRUE(Parse({"--window", "--capture", "out.mp4", "--fps=30", "--size", "1280x960", "--from", "12027",
                       "--to=20000", "--data", "other.dat", "--no-sound"},
                      options, error))
        << error;
    EXPECT_EQ(options.display, DisplayChoice::Window);
    EXPECT_EQ(options.capture, "out.mp4");
    EXPECT_EQ(options.fps, 30);
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 960);
    EXPECT_TRUE(options.sizeGiven);
    EXPECT_EQ(options.fromMs, 12027);
    EXPECT_EQ(options.toMs, 20000);
    EXPECT_EQ(options.dataFile, "other.dat");
    EXPECT_TRUE(options.noSound);
}

TEST(CommandLine, BadCommandLinesAreRefusedWithAMessage)
{
    // Every row needs at least one argument, because the failure output prints args[0].
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--fps"},
        {"--fps", "0"},
        {"--fps", "12abc"},
        {"--size", "640"},
        {"--size", "640x"},
        {"--size", "4x4"},
        {"--from", "-5"},
        {"--from", "5000", "--to", "4000"},
        {"--window", "--fullscreen"},
        {"--benchmark", "--capture", "x.mp4"},
        {"--no-sound=yes"},
        {"--capture="},
        {"show.mp4"},
    };
    for (const auto& args : bad) {
        ShowOptions options;
        // Fresh for each row, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// A start at or past the show's end holds no frame: refused, with the end.
TEST(CommandLine, FromMustLieBeforeTheShowsEnd)
{
    const struct {
        const char* from;
        bool accepted;
    } cases[] = {{"0", true}, {"154399", true}, {"154400", false}, {"600000", false}};
    for (const auto& c : cases) {
        ShowOptions options;
        std::string error;
        // Even 600000 must parse, since the show's length enters only with the next call.
        ASSERT_TRUE(Parse({"--from", c.from}, options, error)) << error;
        EXPECT_EQ(shell::CheckTimeRange(options, 154400, error), c.accepted) << c.from;
        if (!c.accepted) {
            EXPECT_EQ(error, std::string("--from ") + c.from + " is past the end of the show (154400 ms)");
        }
    }
}
