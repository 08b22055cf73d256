// Whole-file reads take regular files within their limit and refuse the
// rest, with a reason, before reading anything.
#include "platform/file/RegularFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time out of each other's
        // directory, which TearDown removes whole.
        dir_ = fs::temp_directory_path() / ("regular-file-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const char* name, const std::string& text)
    {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path dir_;
};

TEST_F(RegularFile, ReadsRegularFilesUpToTheLimit)
{
    std::vector<uint8_t> bytes{9, 9};
    // The explicit length keeps the zero byte and what follows it. Five bytes under a limit of 5
    // show that the limit itself is still allowed.
    const std::string five = Write("five", std::string("ab\0cd", 5));
    ASSERT_TRUE(platform::ReadRegularFile(five.c_str(), 5, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 'c', 'd'}));

    ASSERT_TRUE(platform::ReadRegularFile(Write("empty", "").c_str(), 0, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(RegularFile, RefusesOtherKindsAndLargeFilesWithAReason)
{
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = Write("big", std::string(6, 'x'));
    struct Case {
        std::string path;
        uint64_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {dir_.string(), 1 << 20, "is a directory"},
        {"/dev/zero", 1 << 20, "is a device, not a regular file"},
        {fifo, 1 << 20, "is a pipe, not a regular file"},
        {big, 5, "is larger than 5 bytes"},
        {(dir_ / "missing").string(), 1 << 20, "No such file or directory"},
    };
    for (const Case& c : cases) {
        // Starts with one byte in it to show that a refusal also empties the caller's buffer.
        std::vector<uint8_t> bytes{1};
        std::string why;
        EXPECT_FALSE(platform::ReadRegularFile(c.path.c_str(), c.limit, bytes, &why)) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;

        if (c.path == big)
            continue; // the size limit is ReadRegularFile's alone
        // Cleared so that the next check cannot pass on the reason left by the first call.
        why.clear();
        EXPECT_EQ(platform::OpenRegularFile(c.path.c_str(), &why), nullptr) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
    }
    // Six bytes, refused above under a limit of 5, open here because this call takes no limit. The
    // caller closes the file.
    std::FILE* file = platform::OpenRegularFile(big.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'x');
    std::fclose(file);
}

} // namespace
