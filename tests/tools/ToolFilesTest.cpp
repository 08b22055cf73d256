// The command-line tools on files that are not what they should be: special
// files named as input, outputs that cannot be written. Each answers with a
// message that names the file once, a failing exit status, and leaves alone
// what it did not create.
#include "ToolRunner.h"
#include "scene/zcb/ZcbWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = toolstest::ToolRun;

class ToolFiles : public ::testing::Test {
protected:
    // Runs `command` in the scratch folder; the time guard makes a tool that
    // reads a device endlessly fail the test instead of hanging it.
    Result Run(const std::string& command, const std::string& out = "/dev/null")
    {
        return toolstest::RunTool(dir_.path(), command, out);
    }

    // A scene file whose only content is one texture read from the file `texture`.
    void WriteSceneWithTexture(const std::string& scene, const std::string& texture)
    {
        zcb::SceneDesc desc;
        zcb::TextureDesc map;
        map.name = texture;
        map.id = 1;
        desc.textures.push_back(map);
        WriteBytes(dir_ / scene, zcb::WriteScene(desc));
    }

    ScratchDir dir_;
};

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(ToolFiles, SpecialFilesAreRefusedWithTheirReason)
{
    std::filesystem::create_directories(dir_ / "folder");
    std::filesystem::create_directories(dir_ / "folder.asm");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.tga");
    WriteSceneWithTexture("zero.zcb", "zero.tga");

    struct Case {
        std::string command;
        int status;
        std::string message;  // must appear on standard error exactly once
    };
    const Case cases[] = {
        {"'" ZCBINFO_PATH "' folder", 1, "folder: is a directory"},
        {"'" ZCBINFO_PATH "' /dev/zero", 1, "/dev/zero: is a device"},
        {"'" ZCBINFO_PATH "' zero.zcb", 1, "zero.tga"},
        {"'" SCRUN_PATH "' folder", 2, "folder: is a directory"},
        {"'" SCRUN_PATH "' folder.asm", 2, "folder.asm: is a directory"},
        {"'" SCRUN_PATH "' /dev/zero", 2, "/dev/zero: is a device"},
        {"'" SCRUN_PATH "' pipe", 2, "pipe: is a pipe"},
        {"'" CFL_PATH "' pack out.cfl /dev/zero", 1, "/dev/zero: is a device"},
        {"'" CFL_PATH "' pack out.cfl folder", 1, "folder: is a directory"},
        {"'" CFL_PATH "' list folder", 1, "folder: is a directory"},
        {"'" CFL_PATH "' list pipe", 1, "pipe: is a pipe"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.command);
        EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.err;
        EXPECT_EQ(Count(r.err, c.message), 1) << c.command << "\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.cfl"));
}

// A failed write removes only a regular file this run created: never a
// device node named as the output, never a file that was there before.
TEST_F(ToolFiles, FailedWritesRemoveOnlyWhatTheToolCreated)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    WriteBytes(dir_ / "entry.txt", ToBytes("entry bytes"));
    ASSERT_EQ(Run("'" CFL_PATH "' pack a.cfl entry.txt").status, 0);
    // The same device as the system's "full" device: every write fails.
    const std::string full = dir_ / "full";
    if (::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);

    const Result r = Run("'" CFL_PATH "' extract a.cfl entry.txt -o full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Count(r.err, "full"), 1) << r.err;
    struct stat status {};
    ASSERT_EQ(::lstat(full.c_str(), &status), 0) << "the device node was removed";
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Output that cannot be written (a full disk) is a failure, not success.
TEST_F(ToolFiles, FullStandardOutputFails)
{
    WriteBytes(dir_ / "entry.txt", ToBytes("entry bytes"));
    WriteBytes(dir_ / "main.asm", ToBytes(".public main\n\tproc\n\tconst.pri 7\n\tretn\n"));
    zcb::SceneDesc empty;
    WriteBytes(dir_ / "empty.zcb", zcb::WriteScene(empty));
    ASSERT_EQ(Run("'" CFL_PATH "' pack a.cfl entry.txt").status, 0);

    struct Case {
        std::string command;
        int status;
    };
    const Case cases[] = {
        {"'" ZCBINFO_PATH "' empty.zcb", 1},
        {"'" SCRUN_PATH "' main.asm", 2},
        {"'" CFL_PATH "' list a.cfl", 1},
        {"'" CFL_PATH "' extract a.cfl entry.txt", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command).status, 0) << c.command << " does not work at all";
        const Result r = Run(c.command, "/dev/full");
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << c.command << "\n" << r.err;
    }
}

// A message about a damaged archive names the archive once.
TEST_F(ToolFiles, MessagesNameTheFileOnce)
{
    WriteBytes(dir_ / "cut.cfl", ToBytes("CFL3\xff\xff\0\0\0\0\0\0"));
    const Result r = Run("'" ZCBINFO_PATH "' --archive cut.cfl data/amis.zcb");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Count(r.err, "cut.cfl"), 1) << r.err;
}

} // namespace
