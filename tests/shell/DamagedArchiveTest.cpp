// Damaged archives end to end: every entry of the show's own archive is
// damaged in turn (replaced by garbage of the same size, cut to a few bytes,
// removed, and, where the entry is compressed, one bit flipped inside its
// packed bytes) and the built player is run over the whole show with it.
// Each run must end with the message and exit code of the content the entry
// is, before a frame is drawn: never a crash, a hang or a show played to its
// end with damaged content.
//
// Runs are windowless captures at 160 x 120 and 1 frame per second, except
// for the music, which only live play reads: its runs start live play with
// no display and no sound device and fail before any window opens.
#include "archive/CFLArchive.h"
#include "archive/CFLArchiveWriter.h"
#include "archive/CFLNameHash.h"
#include "shell/Music.h"
#include "shell/Schedule.h"

#include "shell/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The overlay pictures and the font strips, which fail as pictures.
const char* const kPictures[] = {
    "data/white.tga",        "data/kvarno-logo.jpg", "data/kvarno-tessu.jpg", "data/logokloentti1.tga",
    "data/logokloentti2.tga", "data/tahtain.tga",     "data/kasi0.jpg",        "data/kasi1.jpg",
    "data/gsod.jpg",         "data/font1.tga",       "data/font2.tga",
};

// A bound on one run, to tell a hang from a slow machine: a whole capture at
// this size takes a few seconds.
constexpr int kRunLimitSeconds = 300;
constexpr uint32_t kCutLength = 16;

enum class Damage { kGarbage, kCut, kRemoved, kFlipped };

const char* DamageName(Damage damage)
{
    switch (damage) {
    case Damage::kGarbage: return "garbage of the same size";
    case Damage::kCut: return "cut to 16 bytes";
    case Damage::kRemoved: return "removed";
    case Damage::kFlipped: return "one bit flipped in its packed bytes";
    }
    return "?";
}

std::vector<uint8_t> ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The show's archive: its bytes and its index.
struct ShowArchive {
    std::vector<uint8_t> bytes;
    CFLArchive index;
    bool open = false;

    ShowArchive() : bytes(ReadWholeFile(SIDE_ARCHIVE))
    {
        open = index.OpenMemory(bytes.data(), bytes.size(), "kvarno.dat");
    }
    // The stored block of an entry: its payload and length.
    const uint8_t* Payload(const CFLEntry& entry, uint32_t& length) const
    {
        const size_t at = size_t(index.File(0).base) + entry.offset;
        length = CFLReadU32(&bytes[at]);
        return &bytes[at + CFL_BLOCK_HEADER_SIZE];
    }
};

const ShowArchive& TheShowArchive()
{
    static const ShowArchive archive;
    return archive;
}

std::vector<std::string> EntryNames()
{
    std::vector<std::string> names;
    const ShowArchive& archive = TheShowArchive();
    for (size_t i = 0; archive.open && i < archive.index.EntryCount(); ++i)
        names.push_back(archive.index.Entry(i).name);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsCompressed(const CFLEntry& entry)
{
    return (entry.code & CFL_STAGE2_MASK) == CFL_FILTER_ZLIB;
}

// The show's archive with `name` damaged, written to `path`. Every other
// entry keeps its stored block as it is.
void WriteDamagedArchive(const std::string& name, Damage damage, const fs::path& path)
{
    const ShowArchive& archive = TheShowArchive();
    CFLArchiveWriter writer;
    for (size_t i = archive.index.EntryCount(); i-- > 0;) {
        const CFLEntry& entry = archive.index.Entry(i);
        uint32_t length = 0;
        const uint8_t* payload = archive.Payload(entry, length);
        if (entry.name != name) {
            ASSERT_TRUE(writer.AddPacked(entry.name, entry.size, entry.code, payload, length));
            continue;
        }
        switch (damage) {
        case Damage::kGarbage: {
            std::mt19937 random(CFLNameHash(name));
            std::vector<uint8_t> garbage(entry.size);
            std::generate(garbage.begin(), garbage.end(), [&] { return uint8_t(random()); });
            ASSERT_TRUE(writer.Add(name, garbage.data(), entry.size, entry.code));
            break;
        }
        case Damage::kCut: {
            uint32_t size = 0;
            std::unique_ptr<uint8_t[]> bytes = archive.index.Fetch(name, size);
            ASSERT_NE(bytes, nullptr);
            ASSERT_TRUE(writer.Add(name, bytes.get(), std::min(size, kCutLength), entry.code));
            break;
        }
        case Damage::kRemoved:
            break;
        case Damage::kFlipped: {
            // A bit in the middle of the compressed stream, after the
            // unpacked length in front of it.
            std::vector<uint8_t> flipped(payload, payload + length);
            flipped[CFL_ZLIB_LENGTH_SIZE + (length - CFL_ZLIB_LENGTH_SIZE) / 2] ^= 0x01;
            ASSERT_TRUE(writer.AddPacked(name, entry.size, entry.code, flipped.data(), length));
            break;
        }
        }
    }
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Finish(image));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    ASSERT_TRUE(out.good());
}

// Whether this build's archive reader reads a zlib stream to its end and
// refuses a wrong check value even when the stream holds more than the
// entry's declared length. A reader that stops at the declared length lets a
// flipped bit inflate to wrong bytes of the right length, which nothing after
// the archive can tell from the real ones.
bool ArchiveReadsStreamsToTheirCheckValue()
{
    const std::vector<uint8_t> text(4000, 'k');
    CFLArchiveWriter packer;
    std::vector<uint8_t> packed;
    if (!packer.Add("text", text.data(), uint32_t(text.size()), CFL_FILTER_ZLIB) || !packer.Finish(packed))
        return false;
    // The same stream, declared half as long, with its check value damaged
    // (the block's last byte is the check value's last).
    const uint32_t length = CFLReadU32(&packed[CFL_FIRST_BLOCK]);
    std::vector<uint8_t> payload(&packed[CFL_FIRST_BLOCK + CFL_BLOCK_HEADER_SIZE],
                                 &packed[CFL_FIRST_BLOCK + CFL_BLOCK_HEADER_SIZE + length]);
    const uint32_t half = uint32_t(text.size() / 2);
    CFLWriteU32(payload.data(), half);
    payload.back() ^= 0x01;
    CFLArchiveWriter writer;
    std::vector<uint8_t> image;
    if (!writer.AddPacked("text", half, CFL_FILTER_ZLIB, payload.data(), length) || !writer.Finish(image))
        return false;
    CFLArchive archive;
    uint32_t size = 0;
    return archive.OpenMemory(image.data(), image.size(), "check") && !archive.Fetch("text", size);
}

bool IsSceneFile(const std::string& name)
{
    for (const shell::SceneSlot& slot : shell::kShowSchedule.slots)
        if (slot.fileName && name == slot.fileName)
            return true;
    return false;
}

// How a run with the entry damaged must end.
struct Expected {
    int exitCode;
    std::string message;  // a line the player writes on standard error
    bool live;            // run live play, not a capture
    bool named;           // standard error names the entry
};

Expected ExpectedFor(const std::string& name)
{
    if (name == shell::kMusicEntry)
        return {1, "FMOD Load Error!: ", true, false};  // the sound layer's reason, no name
    if (IsSceneFile(name))
        return {20, "Error Loading File!: " + name + "\n", false, true};
    if (std::find(std::begin(kPictures), std::end(kPictures), name) != std::end(kPictures))
        return {1, "Cannot Load Texture!: " + name + "\n", false, true};
    // Anything else is a world's texture: that world's scene fails to load,
    // and the loader's reason names the texture.
    return {20, "Error Loading File!: data/", false, true};
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class DamagedArchive : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("haloparvi-damaged-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

} // namespace

// The archive the table is made from holds the show's content: every scene
// file, picture and font strip, and the music.
TEST(DamagedArchiveTable, CoversTheShowsContent)
{
    ASSERT_TRUE(TheShowArchive().open) << SIDE_ARCHIVE;
    const std::vector<std::string> names = EntryNames();
    auto holds = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (const shell::SceneSlot& slot : shell::kShowSchedule.slots) {
        if (slot.fileName) {
            EXPECT_TRUE(holds(slot.fileName)) << slot.fileName;
        }
    }
    for (const char* picture : kPictures) {
        EXPECT_TRUE(holds(picture)) << picture;
    }
    EXPECT_TRUE(holds(shell::kMusicEntry));
}

TEST_P(DamagedArchive, EndsWithTheContentsFailure)
{
    const std::string& name = GetParam();
    const CFLEntry* entry = TheShowArchive().index.Lookup(name);
    ASSERT_NE(entry, nullptr);
    const Expected expected = ExpectedFor(name);

    std::vector<Damage> damages = {Damage::kGarbage, Damage::kCut, Damage::kRemoved};
    if (IsCompressed(*entry) && ArchiveReadsStreamsToTheirCheckValue())
        damages.push_back(Damage::kFlipped);
    else
        std::printf("not flipping a bit in \"%s\": %s\n", name.c_str(),
                    IsCompressed(*entry) ? "this build's archive reader stops at an entry's declared length"
                                         : "nothing in an uncompressed entry can tell a flipped bit");

    for (Damage damage : damages) {
        SCOPED_TRACE(DamageName(damage));
        fs::remove_all(dir / "frames");
        WriteDamagedArchive(name, damage, dir / "damaged.dat");
        std::vector<std::string> args = {PLAYER_NODATA, "--data", "damaged.dat"};
        if (expected.live)
            args.insert(args.end(), {"--window", "--no-sound"});
        else
            args.insert(args.end(), {"--capture", "frames", "--fps", "1", "--size", "160x120"});

        const ProgramRun run = RunProgram(args, dir, kRunLimitSeconds);
        ASSERT_FALSE(run.timedOut) << "still running after " << kRunLimitSeconds << " s";
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.status, expected.exitCode) << run.err;
        EXPECT_NE(run.err.find(expected.message), std::string::npos) << run.err;
        if (expected.named) {
            EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.err.find("runtime error:"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("ERROR: AddressSanitizer"), std::string::npos) << run.err;
        // The failure comes at start-up, before any frame is drawn.
        EXPECT_TRUE(!fs::exists(dir / "frames") || fs::is_empty(dir / "frames"));
    }
}

INSTANTIATE_TEST_SUITE_P(ShowArchive, DamagedArchive, testing::ValuesIn(EntryNames()), TestName);
