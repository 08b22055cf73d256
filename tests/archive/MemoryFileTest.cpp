/*
 * Checks the stdio-like handle that reads an archive entry from memory: opening by name, seeking,
 * reading, and the results for null handles. The fixture builds a two-entry archive image, damages
 * the entry "broken" and then opens the image for the tests. Seeks must stay between 0 and the
 * entry's size, and reads must stop at its end.
 */
#include "archive/MemoryFile.h"

#include "archive/CFLArchive.h"

#include "archive/ArchiveTestUtil.h"

#include <gtest/gtest.h>

namespace {

class MemoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each byte equals its index, so a value read back tells which position it came from.
        for (size_t i = 0; i < hundred_.size(); ++i)
            hundred_[i] = uint8_t(i);
        image_ = MakeArchive({{"hundred", hundred_, 1}, {"broken", hundred_, 1}});
        // Make "broken" unfetchable: its block's stored length runs off the end.
        CFLArchive probe;
        ASSERT_TRUE(probe.OpenMemory(image_.data(), image_.size(), "probe"));
        // The directory stays intact, so "broken" can still be looked up and only fetching its
        // data fails. The archive starts at image_[0], so the entry's offset indexes the image
        // directly.
        CFLWriteU32(&image_[probe.Lookup("broken")->offset], 0x7FFFFFFF);
        ASSERT_TRUE(archive_.OpenMemory(image_.data(), image_.size(), "image"));
    }

    Bytes hundred_ = Bytes(100);
    Bytes image_;
    CFLArchive archive_;
};

} // namespace

TEST_F(MemoryFileTest, SeekClampsToTheEntry)
{
    struct Case {
        int32_t start;
        int32_t offset;
        int origin;
        int32_t expected;
    };
    // Origins 0, 1 and 2 count from the start, the current position and the end: 50 - 80 from the
    // current position clamps to 0. Origin 7 leaves the position at 50 yet still returns 0. The
    // rows with 0x7FFFFFFF would overflow a 32-bit sum and must still end at 100.
    const Case cases[] = {
        {0, -10, 2, 90},  {0, 10, 2, 100},  {0, 150, 0, 100},  {50, -80, 1, 0},
        {50, 20, 1, 70},  {50, -20, 0, 0},  {50, 30, 7, 50},   {0, 0x7FFFFFFF, 2, 100},
        {100, 0x7FFFFFFF, 1, 100}, {0, INT32_MIN, 1, 0},
    };
    MemoryFile* file = MemoryFileOpen(archive_, "hundred");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 100u);
    EXPECT_EQ(MemoryFileTell(file), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(MemoryFileSeek(file, c.start, 0), 0);
        EXPECT_EQ(MemoryFileSeek(file, c.offset, c.origin), 0);
        EXPECT_EQ(MemoryFileTell(file), c.expected)
            << "from " << c.start << " offset " << c.offset << " origin " << c.origin;
    }
    EXPECT_EQ(MemoryFileClose(file), 0);
}

// Reads count whole elements; a partial element is copied and moves the
// position but is not counted.
TEST_F(MemoryFileTest, ReadCutsToTheBytesLeft)
{
    MemoryFile* file = MemoryFileOpen(archive_, "hundred");
    ASSERT_NE(file, nullptr);

    uint8_t buffer[128];
    // The entry's bytes run from 0 to 99, so a remaining 0xEE proves that the read did not write
    // there.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    MemoryFileSeek(file, 80, 0);
    // 32 bytes are asked for and 20 are left: two whole elements of 8, plus 4 bytes that are
    // copied but not counted.
    EXPECT_EQ(MemoryFileRead(buffer, 8, 4, file), 2u);
    EXPECT_EQ(MemoryFileTell(file), 100);
    EXPECT_EQ(Bytes(buffer, buffer + 20), Bytes(hundred_.begin() + 80, hundred_.end()));
    EXPECT_EQ(buffer[20], 0xEE);
    EXPECT_EQ(MemoryFileRead(buffer, 1, 10, file), 0u);

    MemoryFileSeek(file, 3, 0);
    EXPECT_EQ(MemoryFileRead(buffer, 4, 3, file), 3u);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(buffer[11], 14);
    EXPECT_EQ(MemoryFileTell(file), 15);
    EXPECT_EQ(MemoryFileRead(buffer, 0, 10, file), 0u);
    EXPECT_EQ(MemoryFileRead(buffer, SIZE_MAX / 2, 4, file), 0u); // overflowing request: the rest, no whole element
    EXPECT_EQ(MemoryFileTell(file), 100);
    EXPECT_EQ(buffer[0], 15);
    MemoryFileClose(file);
}

TEST_F(MemoryFileTest, NullHandlesAndFailedOpens)
{
    EXPECT_EQ(MemoryFileOpen(archive_, "missing"), nullptr);
    // Unlike "missing", this entry is in the directory, but both failures look the same to the
    // caller.
    EXPECT_EQ(MemoryFileOpen(archive_, "broken"), nullptr);
    uint8_t byte = 0;
    EXPECT_EQ(MemoryFileRead(&byte, 1, 1, nullptr), 0u);
    EXPECT_EQ(MemoryFileSeek(nullptr, 0, 0), 1);
    EXPECT_EQ(MemoryFileTell(nullptr), -1);
    EXPECT_EQ(MemoryFileClose(nullptr), -1);
}
