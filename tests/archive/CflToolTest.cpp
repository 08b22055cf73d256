// Runs the built cfl tool as a user would and checks its output, files and
// exit status.
#include "archive/CFLFormat.h"

#include "archive/ArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class CflTool : public ::testing::Test {
protected:
    // Runs cfl with `args` (already shell-quoted where needed) inside the
    // scratch folder.
    Result Cfl(const std::string& args)
    {
        // The folder and tool paths are single-quoted so that spaces in them survive, while args
        // is left for the shell to split. The redirections apply to the tool alone, and && keeps
        // it from running if cd fails.
        const std::string command = "cd '" + dir_.path().string() + "' && '" CFL_TOOL_PATH "' " + args +
                                    " >'" + (dir_ / "stdout") + "' 2>'" + (dir_ / "stderr") + "'";
        const int raw = std::system(command.c_str());
        Result r;
        // system() returns a wait status, not an exit code. A shell that did not exit normally
        // gives -1, which cannot pass for the 0 or 1 the tests expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Both files are overwritten by the next run, so their contents are copied into the result
        // now.
        const Bytes out = ReadBytes(dir_ / "stdout");
        const Bytes err = ReadBytes(dir_ / "stderr");
        r.out.assign(out.begin(), out.end());
        r.err.assign(err.begin(), err.end());
        return r;
    }

    ScratchDir dir_;
    const Bytes font_ = ToBytes("font bytes font bytes font bytes");
    // The odd length leaves one byte over after 1500 16-bit units, which the 0x20001 round trip
    // must carry through.
    const Bytes scene_ = Bytes(3001, 0x5A);
};

} // namespace

TEST_F(CflTool, PackListExtractAppend)
{
    WriteBytes(dir_ / "data/font1.tga", font_);
    WriteBytes(dir_ / "data/world1.zcb", scene_);

    Result r = Cfl("pack kvarno.dat data/font1.tga data/world1.zcb");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Cfl("list kvarno.dat");
    EXPECT_EQ(r.status, 0);
    // The entry packed last is listed first. Each line holds the unpacked length, the filter code
    // and the name; without --filter the code is 1.
    EXPECT_EQ(r.out, "3001 0x00000001 data/world1.zcb\n32 0x00000001 data/font1.tga\n");

    r = Cfl("extract kvarno.dat data/world1.zcb");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), scene_);
    r = Cfl("extract kvarno.dat data/font1.tga -o font.out");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadBytes(dir_ / "font.out"), font_);

    r = Cfl("pack delta.dat --filter 0x20001 data/world1.zcb");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Cfl("list delta.dat").out, "3001 0x00020001 data/world1.zcb\n");
    r = Cfl("extract delta.dat data/world1.zcb");
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), scene_);

    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7F escape.
    const Bytes program = ToBytes("\x7F" "ELF program bytes");
    WriteBytes(dir_ / "player", program);
    r = Cfl("append player kvarno.dat haloparvi");
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes combined = ReadBytes(dir_ / "haloparvi");
    EXPECT_EQ(Bytes(combined.begin(), combined.begin() + long(program.size())), program);
    EXPECT_EQ(Bytes(combined.end() - 4, combined.end()), ToBytes("3CFL"));
    // The same listing as for kvarno.dat: entries must still be found although the program's bytes
    // now shift the archive away from the start of the file.
    EXPECT_EQ(Cfl("list haloparvi").out, "3001 0x00000001 data/world1.zcb\n32 0x00000001 data/font1.tga\n");
    r = Cfl("extract haloparvi data/font1.tga");
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), font_);
}

TEST_F(CflTool, FailuresPrintAMessageAndExitOne)
{
    WriteBytes(dir_ / "a.txt", font_);
    WriteBytes(dir_ / "plain", ToBytes("not an archive"));
    ASSERT_EQ(Cfl("pack good.dat a.txt").status, 0);
    Bytes corrupt = ReadBytes(dir_ / "good.dat");
    CFLWriteU32(&corrupt[12], 0x7FFFFFFF); // the entry's stored length
    WriteBytes(dir_ / "corrupt.dat", corrupt);

    struct Case {
        const char* args;
        const char* message; // a part of the expected message
    };
    // The rows go from argument errors, which print the usage text, to failures met while working.
    // A.txt differs from the packed a.txt only in case, so it also shows that names are matched
    // case-sensitively.
    const Case cases[] = {
        {"", "usage"},
        {"frobnicate x", "usage"},
        {"list", "usage"},
        {"extract good.dat", "usage"},
        {"extract good.dat a.txt -x out", "usage"},
        {"pack out.dat", "usage"},
        {"pack out.dat --filter", "usage"},
        {"append player good.dat", "usage"},
        {"list missing.dat", "cannot open missing.dat"},
        {"list plain", "not a CFL3 archive"},
        {"extract good.dat A.txt", "no entry \"A.txt\""},
        {"pack out.dat missing.txt", "cannot open missing.txt"},
        {"pack out.dat --filter 0x01000001 a.txt", "0x01000001"},
        {"pack out.dat --filter banana a.txt", "bad filter code"},
        {"extract corrupt.dat a.txt", "runs past the end of the file"},
        {"append a.txt plain out", "plain is not a CFL3 archive"},
        {"extract good.dat a.txt -o no/such/folder/x", "cannot create"},
    };
    for (const Case& c : cases) {
        const Result r = Cfl(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // Checked once after the loop, this covers every row that names these targets: a failed pack
    // or append must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}
