// The in-memory file store the host and the compiler share.
#include "script/runtime/MemoryFileStore.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace script;

namespace {

// The tests share the one store that Instance returns, so TearDown empties it; otherwise a file
// left by one test would be found by name in the next.
class MemoryFileStoreTest : public ::testing::Test {
protected:
    void TearDown() override { store.Clear(); }
    MemoryFileStore& store = MemoryFileStore::Instance();
};

TEST_F(MemoryFileStoreTest, WritePastTheEndGrowsToExactlyTheNewEnd)
{
    StoreFile* file = store.Add("a", "hello", 5);
    ASSERT_EQ(MemoryFileStore::SetPosition(*file, 3), 0);
    // Two items of two bytes written at position 3 end at 7: "lo" is overwritten and the file
    // grows by two. The result counts bytes, not items as fwrite does.
    EXPECT_EQ(MemoryFileStore::Write(*file, "XYZW", 2, 2), 4u);
    EXPECT_EQ(file->Size(), 7u);
    EXPECT_EQ(std::string(file->data.begin(), file->data.end()), "helXYZW");
    MemoryFileStore::Rewind(*file);
    EXPECT_EQ(MemoryFileStore::Write(*file, "j", 1, 1), 1u);
    EXPECT_EQ(file->Size(), 7u) << "a write inside the file does not grow it";
}

TEST_F(MemoryFileStoreTest, ReadPastTheEndReturnsFewerBytes)
{
    StoreFile* file = store.Add("a", "abcdef", 6);
    char buffer[16] = {};
    MemoryFileStore::SetPosition(*file, 4);
    // Eight bytes are asked for at position 4 of 6, so the two that remain come back, although
    // they make no whole item of four. The zeroed buffer supplies the terminator for the string
    // comparison.
    EXPECT_EQ(MemoryFileStore::Read(*file, buffer, 4, 2), 2u);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_TRUE(MemoryFileStore::AtEnd(*file));
    EXPECT_EQ(MemoryFileStore::Read(*file, buffer, 1, 1), 0u);
}

TEST_F(MemoryFileStoreTest, GetLineSplitsLongLinesIntoPieces)
{
    StoreFile* file = store.Add("a", "abcdefg\nxy\nz", 12);
    char buffer[4];
    std::vector<std::string> pieces;
    // Four bytes hold three characters and the terminator. A newline ends a piece early and is
    // kept in it; the last piece has none.
    while (MemoryFileStore::GetLine(*file, buffer, sizeof buffer))
        pieces.emplace_back(buffer);
    EXPECT_EQ(pieces, (std::vector<std::string>{ "abc", "def", "g\n", "xy\n", "z" }));
}

TEST_F(MemoryFileStoreTest, PositionsOutsideTheFileAreRefused)
{
    StoreFile* file = store.Add("a", "abc", 3);
    EXPECT_EQ(MemoryFileStore::SetPosition(*file, 2), 0);
    EXPECT_NE(MemoryFileStore::SetPosition(*file, 4), 0);
    EXPECT_NE(MemoryFileStore::SetPosition(*file, -1), 0);
    int64_t position = -1;
    // The refused moves must have left the position at 2.
    EXPECT_EQ(MemoryFileStore::GetPosition(*file, &position), 0);
    EXPECT_EQ(position, 2);
    // Position 3 equals the size and is allowed: it is the end.
    EXPECT_EQ(MemoryFileStore::SetPosition(*file, 3), 0);
    EXPECT_TRUE(MemoryFileStore::AtEnd(*file));
}

TEST_F(MemoryFileStoreTest, NamesFindTheOldestFileAndOpenKeepsContent)
{
    StoreFile* first = store.Add("same", "1", 1);
    store.Add("same", "2", 1);
    EXPECT_EQ(store.Find("same"), first);
    EXPECT_EQ(store.Find("Same"), nullptr);
    MemoryFileStore::SetPosition(*first, 1);
    EXPECT_EQ(store.Open("same"), first);
    EXPECT_EQ(first->position, 1u) << "open keeps the position";
    StoreFile* fresh = store.Open("new");
    EXPECT_EQ(fresh->Size(), 0u);
    EXPECT_EQ(store.Count(), 3u);
    MemoryFileStore::PutText(*fresh, "text");
    EXPECT_EQ(fresh->Size(), 4u);
    EXPECT_TRUE(store.Remove("same"));
    // Remove took the oldest file, so the name now finds the second one.
    EXPECT_EQ(store.Find("same")->data[0], '2');
    EXPECT_TRUE(store.Remove("same"));
    EXPECT_FALSE(store.Remove("same"));
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
}

} // namespace
