/*
 * Tests reading archives back: the writer builds images in memory, and the tests open them from
 * memory or from scratch files, then look up and fetch entries. ShowEntries is the common content,
 * and Appended puts an archive behind other bytes, as in an executable. For damage tests,
 * StoredLayout keeps the directory unpacked so that a single field can be overwritten at a known
 * position. Those tests separate damage that must fail the open from damage that may only shorten
 * the index or fail one Fetch.
 */
#include "archive/CFLArchive.h"
#include "archive/CFLArchiveWriter.h"
#include "archive/CFLFilterChain.h"
#include "archive/CFLFormat.h"

#include "archive/ArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A null result and an entry of no bytes both come back empty, so tests that expect a failure call
// archive.Fetch themselves.
Bytes Fetch(const CFLArchive& archive, const std::string& name, uint32_t* sizeOut = nullptr)
{
    // 77 is the size of no entry in ShowEntries, so a Fetch that left the size alone would be
    // noticed by checks of sizeOut.
    uint32_t size = 77;
    std::unique_ptr<uint8_t[]> data = archive.Fetch(name, size);
    if (sizeOut)
        *sizeOut = size;
    if (!data)
        return {};
    return Bytes(data.get(), data.get() + size);
}

const Bytes FONT = ToBytes("font strip pixels, font strip pixels, font strip pixels");
const Bytes SCENE = ToBytes("ZCB! scene");
const Bytes PICTURE = ToBytes("0123456789abcdef0123456789abcdef0123");

// StoredLayout works out record positions from these names in this order, so a change here has to
// be carried over there. The three filter codes differ, so reading all entries covers more than
// one way of storing data.
std::vector<TestEntry> ShowEntries()
{
    return {{"data/font1.tga", FONT, 1}, {"data/world1.zcb", SCENE, 0x20001}, {"data/intro.jpg", PICTURE, 0}};
}

Bytes Appended(const Bytes& host, const Bytes& archive)
{
    Bytes file = host;
    EXPECT_TRUE(CFLAppendArchive(file, archive.data(), archive.size()));
    return file;
}

} // namespace

// The writer's layout: first block at 12, the directory's stored block ends
// the stand-alone file, and when appended it ends where the trailer begins.
TEST(CFLArchive, WriterLayout)
{
    const Bytes image = MakeArchive(ShowEntries());
    // The reads below index the image, so a shorter one has to stop the test here.
    ASSERT_GE(image.size(), 24u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), ToBytes("CFL3"));
    const uint32_t directoryOffset = CFLReadU32(&image[4]);
    const uint32_t directoryStored = CFLReadU32(&image[directoryOffset + 4]);
    // Eight bytes, the filter code and the stored length, precede the directory's data.
    EXPECT_EQ(directoryOffset + 8 + directoryStored, image.size());

    CFLArchive archive;
    ASSERT_TRUE(archive.OpenMemory(image.data(), image.size(), "image"));
    EXPECT_EQ(archive.Lookup("data/font1.tga")->offset, 12u);
    // Blocks follow one another in the order added.
    EXPECT_EQ(archive.Lookup("data/world1.zcb")->offset, 12 + 4 + CFLReadU32(&image[12]));

    // The literal is split because E and F are hex digits and would be taken into the \x7F escape.
    const Bytes host = ToBytes("\x7F" "ELF and the program's bytes");
    const Bytes file = Appended(host, image);
    ASSERT_EQ(file.size(), host.size() + image.size() + 8);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + long(host.size())), host);
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), ToBytes("3CFL"));
    // The trailer's distance covers the archive and the 8 trailer bytes, so counting back from the
    // end of the file gives the archive's start.
    EXPECT_EQ(CFLReadU32(&file[file.size() - 8]), file.size() - host.size());
    // Offsets in the archive count from its own start, hence the added host.size().
    EXPECT_EQ(host.size() + directoryOffset + 8 + directoryStored, file.size() - 8);

    // Appending an appended archive copies the archive, not the old trailer.
    EXPECT_EQ(Appended(host, file), file);
}

TEST(CFLArchive, OpensAtOffsetZeroOrThroughTheTrailer)
{
    ScratchDir dir;
    const Bytes image = MakeArchive(ShowEntries());
    const Bytes host(5000, 0x90);
    WriteBytes(dir / "kvarno.dat", image);
    WriteBytes(dir / "haloparvi", Appended(host, image));
    // A stand-alone archive whose last bytes look like a trailer pointing
    // elsewhere is still read at offset 0.
    Bytes misleading = image;
    // The explicit length keeps the zero bytes, at which the view would otherwise end. A distance
    // of 4 leads to the text "3CFL" itself, which is not the starting magic.
    const Bytes fakeTrailer = ToBytes(std::string_view("\x04\x00\x00\x00" "3CFL", 8));
    misleading.insert(misleading.end(), fakeTrailer.begin(), fakeTrailer.end());
    WriteBytes(dir / "misleading.dat", misleading);

    for (const char* name : {"kvarno.dat", "haloparvi", "misleading.dat"}) {
        SCOPED_TRACE(name);
        CFLArchive archive;
        ASSERT_TRUE(archive.Open((dir / name).c_str()));
        ASSERT_EQ(archive.FileCount(), 1u);
        // Only the appended archive starts after other bytes, here 5000 of them.
        EXPECT_EQ(archive.File(0).base, std::string(name) == "haloparvi" ? host.size() : 0u);
        EXPECT_EQ(archive.EntryCount(), 3u);
        for (const TestEntry& e : ShowEntries()) {
            uint32_t size = 0;
            EXPECT_EQ(Fetch(archive, e.name, &size), e.data) << e.name;
            EXPECT_EQ(size, e.data.size());
            EXPECT_EQ(archive.EntrySize(e.name), e.data.size());
            EXPECT_TRUE(archive.Exists(e.name));
        }
    }
}

TEST(CFLArchive, RejectsFilesThatAreNotArchives)
{
    ScratchDir dir;
    const Bytes image = MakeArchive(ShowEntries());
    Bytes trailerTooLong = Appended(Bytes(10, 1), image);
    // One more than the file's size would put the start before its first byte.
    CFLWriteU32(&trailerTooLong[trailerTooLong.size() - 8], uint32_t(trailerTooLong.size() + 1));
    Bytes trailerMissesMagic = Appended(Bytes(10, 1), image);
    // The right distance is image.size() + 8; one less lands on the second byte of the magic.
    CFLWriteU32(&trailerMissesMagic[trailerMissesMagic.size() - 8], uint32_t(image.size() + 8 - 1));

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The trailer-only file is 8 bytes long with distance 8, so it leads back to offset 0, where
    // no starting magic stands.
    const Case cases[] = {
        {"empty", {}},
        {"short", ToBytes("CF")},
        {"plain", ToBytes("neither a CFL3 start nor a 3CFL end, just text")},
        {"trailer longer than the file", trailerTooLong},
        {"trailer not leading to the magic", trailerMissesMagic},
        {"trailer only", ToBytes("\x08\x00\x00\x00" "3CFL")},
    };
    for (const Case& c : cases) {
        WriteBytes(dir / "file", c.bytes);
        CFLArchive archive;
        std::string error;
        EXPECT_FALSE(archive.Open((dir / "file").c_str(), &error)) << c.name;
        EXPECT_NE(error.find("not a CFL3 archive"), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(archive.FileCount(), 0u);
    }
    // A file that cannot be opened gets a message of its own, apart from one with the wrong
    // content.
    CFLArchive archive;
    std::string error;
    EXPECT_FALSE(archive.Open((dir / "missing").c_str(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(CFLArchive, UnknownAndCaseDifferingNamesAreNotFound)
{
    const Bytes image = MakeArchive(ShowEntries());
    CFLArchive archive;
    ASSERT_TRUE(archive.OpenMemory(image.data(), image.size(), "image"));
    // Names must match exactly: these differ in case, in the slash or by a missing last letter, or
    // are empty.
    for (const char* name : {"Data/font1.tga", "data/FONT1.tga", "data\\font1.tga", "data/font1.tg", ""}) {
        // The nonzero start shows that Fetch itself clears the size for an unknown name.
        uint32_t size = 5;
        EXPECT_EQ(archive.Fetch(name, size), nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
        EXPECT_EQ(archive.EntrySize(name), 0u) << name;
        EXPECT_FALSE(archive.Exists(name)) << name;
    }
}

// A later archive's entry of the same name takes over the existing one in
// place, with its own data and filter code; so does a later record of the
// same directory.
TEST(CFLArchive, MergeReplacesEntriesInPlace)
{
    ScratchDir dir;
    WriteBytes(dir / "first", MakeArchive(ShowEntries()));
    const Bytes newFont = ToBytes("second font, stored");
    WriteBytes(dir / "second", MakeArchive({{"data/extra.bin", ToBytes("x"), 0x10000},
                                            {"data/font1.tga", newFont, 0}}));

    CFLArchive archive;
    ASSERT_TRUE(archive.Open((dir / "first").c_str()));
    ASSERT_TRUE(archive.Open((dir / "second").c_str()));
    EXPECT_EQ(archive.FileCount(), 2u);
    // 3 entries and 2 entries with 1 shared name make 4.
    ASSERT_EQ(archive.EntryCount(), 4u);
    const CFLEntry* font = archive.Lookup("data/font1.tga");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->code, 0u);
    EXPECT_EQ(font->file, &archive.File(1));
    EXPECT_EQ(Fetch(archive, "data/font1.tga"), newFont);
    EXPECT_EQ(Fetch(archive, "data/world1.zcb"), SCENE);

    // Index order, newest first: the replaced entry keeps its old place.
    std::vector<std::string> order;
    for (size_t i = 0; i < archive.EntryCount(); ++i)
        order.push_back(archive.Entry(i).name);
    // The first archive alone lists as intro, world1, font1. The second puts extra.bin in front,
    // while its font1 fills the old place at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"data/extra.bin", "data/intro.jpg", "data/world1.zcb",
                                               "data/font1.tga"}));

    // Three records but two names: the last "a" wins, with its own filter code.
    const Bytes twice = MakeArchive({{"a", ToBytes("old"), 1}, {"b", ToBytes("b"), 1}, {"a", ToBytes("newer"), 0}});
    CFLArchive same;
    ASSERT_TRUE(same.OpenMemory(twice.data(), twice.size(), "twice"));
    EXPECT_EQ(same.EntryCount(), 2u);
    EXPECT_EQ(Fetch(same, "a"), ToBytes("newer"));
}

// Byte positions inside an archive whose directory is stored as is, so that
// single fields can be corrupted.
struct StoredLayout {
    Bytes image;
    uint32_t directory;     // the directory's code field
    uint32_t records;       // the first record
    uint32_t secondRecord;  // the record of "data/world1.zcb"
    uint32_t thirdRecord;   // the record of "data/intro.jpg"

    StoredLayout()
    {
        // Code 0 leaves the directory unpacked, so its fields can be changed directly in the
        // image.
        image = MakeArchive(ShowEntries(), 0);
        directory = CFLReadU32(&image[4]);
        records = directory + 8;
        // A record is 14 fixed bytes and then the name, with the size at 0, offset at 4, filter
        // code at 8 and name length at 12. The second record starts 14 + 14 = 28 bytes after the
        // first, the third 14 + 15 = 29 after that.
        secondRecord = records + 14 + uint32_t(std::string("data/font1.tga").size());
        thirdRecord = secondRecord + 14 + uint32_t(std::string("data/world1.zcb").size());
    }
    void Put(uint32_t at, uint32_t value) { CFLWriteU32(&image[at], value); }
};

TEST(CFLArchive, CorruptDirectoriesFailOpenAndLeaveTheIndex)
{
    const Bytes good = MakeArchive({{"kept", ToBytes("kept"), 1}});
    struct Case {
        const char* what;
        void (*corrupt)(StoredLayout&);
    };
    // An offset of size - 3 leaves only 3 of the directory's 8 leading bytes inside the file.
    // 0xFFFFFFF0 is 16 short of 2^32, so a 32-bit sum could wrap to a place that looks valid. One
    // byte too long is the smallest overrun, since the directory ends the file.
    const Case cases[] = {
        {"directory offset past the end", [](StoredLayout& l) { l.Put(4, uint32_t(l.image.size()) - 3); }},
        {"directory offset wraps", [](StoredLayout& l) { l.Put(4, 0xFFFFFFF0u); }},
        {"directory block longer than the file", [](StoredLayout& l) { l.Put(l.directory + 4, 0xFFFFFFF0u); }},
        {"directory block one byte too long",
         [](StoredLayout& l) { l.Put(l.directory + 4, CFLReadU32(&l.image[l.directory + 4]) + 1); }},
        {"directory with an unknown stage", [](StoredLayout& l) { l.Put(l.directory, 0x01000000u); }},
        {"zlib directory that is not zlib", [](StoredLayout& l) { l.Put(l.directory, 1); }},
    };
    for (const Case& c : cases) {
        StoredLayout layout;
        c.corrupt(layout);
        CFLArchive archive;
        // An intact archive is opened first, so the counts below show that a failed open adds
        // neither a file nor entries.
        ASSERT_TRUE(archive.OpenMemory(good.data(), good.size(), "good"));
        std::string error;
        EXPECT_FALSE(archive.OpenMemory(layout.image.data(), layout.image.size(), "bad", &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(archive.FileCount(), 1u) << c.what;
        EXPECT_EQ(archive.EntryCount(), 1u) << c.what;
    }

    // Every cut of the file loses part of the directory, which ends the file.
    const StoredLayout layout;
    for (size_t length = 0; length < layout.image.size(); ++length) {
        CFLArchive archive;
        EXPECT_FALSE(archive.OpenMemory(layout.image.data(), length, "cut")) << length;
    }
}

TEST(CFLArchive, DirectoryRecordsThatDoNotFitEndTheParse)
{
    {
        StoredLayout layout; // the third record's name runs past the directory
        // These two bytes hold the name length, now 65535. The open still succeeds, and the two
        // records before this one stay usable.
        layout.image[layout.thirdRecord + 12] = 0xFF;
        layout.image[layout.thirdRecord + 13] = 0xFF;
        CFLArchive archive;
        ASSERT_TRUE(archive.OpenMemory(layout.image.data(), layout.image.size(), "names"));
        EXPECT_EQ(archive.EntryCount(), 2u);
        EXPECT_EQ(Fetch(archive, "data/world1.zcb"), SCENE);
    }
    {
        StoredLayout layout; // the header claims a shorter directory
        // Bytes 8 to 11 of the header hold the directory's unpacked length. The first two records
        // take 28 + 29 = 57 bytes, so a claim of 62 leaves 5 for the third, less than its 14 fixed
        // bytes.
        layout.Put(8, layout.thirdRecord - layout.records + 5);
        CFLArchive archive;
        ASSERT_TRUE(archive.OpenMemory(layout.image.data(), layout.image.size(), "short"));
        EXPECT_EQ(archive.EntryCount(), 2u);
    }
    {
        StoredLayout layout; // the header claims far more than the directory holds
        // The records really take 28 + 29 + 28 = 85 bytes; the larger claim must neither add
        // entries nor lose one.
        layout.Put(8, 0xFFFFFFFFu);
        CFLArchive archive;
        ASSERT_TRUE(archive.OpenMemory(layout.image.data(), layout.image.size(), "long"));
        EXPECT_EQ(archive.EntryCount(), 3u);
    }
}

TEST(CFLArchive, CorruptEntriesFailFetchWithTheSizeSet)
{
    // Position 12 holds the first block's length and 16 the first bytes of its packed data. In the
    // first record, + 0 is the size, + 4 the offset and + 8 the filter code. An offset of size - 2
    // leaves no room for a block's 4-byte length.
    struct Case {
        const char* what;
        void (*corrupt)(StoredLayout&);
    };
    // Corruptions of "data/font1.tga" (zlib, first block at 12).
    const Case cases[] = {
        {"offset past the end", [](StoredLayout& l) { l.Put(l.records + 4, uint32_t(l.image.size()) - 2); }},
        {"offset far past the end", [](StoredLayout& l) { l.Put(l.records + 4, 0xFFFFFFFFu); }},
        {"stored length past the end", [](StoredLayout& l) { l.Put(12, 0x7FFFFFFFu); }},
        {"unknown stage", [](StoredLayout& l) { l.Put(l.records + 8, 0x01000001u); }},
        {"zlib length lie", [](StoredLayout& l) { l.Put(16, 0xFFFFFFFFu); }},
        {"unpacks to less than the directory says", [](StoredLayout& l) { l.Put(l.records, uint32_t(FONT.size()) + 1); }},
    };
    for (const Case& c : cases) {
        StoredLayout layout;
        c.corrupt(layout);
        CFLArchive archive;
        // The open must succeed, because the directory itself can still be parsed; the damage
        // comes to light in Fetch.
        ASSERT_TRUE(archive.OpenMemory(layout.image.data(), layout.image.size(), "entries")) << c.what;
        uint32_t size = 0;
        std::string error;
        EXPECT_EQ(archive.Fetch("data/font1.tga", size, &error), nullptr) << c.what;
        // Unlike an unknown name, which gives 0, a known entry reports the directory's size even
        // when its data fails: 56 in the last case, though the data unpacks to 55.
        EXPECT_EQ(size, archive.EntrySize("data/font1.tga")) << c.what;
        // The reason names the entry, so callers need not.
        EXPECT_NE(error.find("\"data/font1.tga\""), std::string::npos) << error;
        // Damage to one entry must leave the others readable.
        EXPECT_EQ(Fetch(archive, "data/intro.jpg"), PICTURE) << c.what;
    }
}

TEST(CFLArchive, FetchReopensTheFileEachTime)
{
    ScratchDir dir;
    WriteBytes(dir / "kvarno.dat", MakeArchive(ShowEntries()));
    CFLArchive archive;
    ASSERT_TRUE(archive.Open((dir / "kvarno.dat").c_str()));
    EXPECT_EQ(Fetch(archive, "data/world1.zcb"), SCENE);
    // With the file gone, the index still knows the entry and its size, but the data has to come
    // from disk, so the next Fetch fails.
    std::filesystem::remove(dir / "kvarno.dat");
    uint32_t size = 0;
    std::string error;
    EXPECT_EQ(archive.Fetch("data/world1.zcb", size, &error), nullptr);
    EXPECT_EQ(size, SCENE.size());
    // Position 0 means that the message starts with this text, the entry first and then the cause.
    EXPECT_EQ(error.find("reading \"data/world1.zcb\": cannot open "), 0u) << error;
}
