#include "platform/sound/FSound.h"

#include "Mp3Fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using soundtest::MemoryFiles;

namespace {

constexpr unsigned kShowMode = FSOUND_LOOP_OFF | FSOUND_8BITS | FSOUND_MONO;

// Polls the stream's clock until it reaches `target` ms or a generous bound
// passes; returns the last reading. Every reading must be at least the one
// before and never beyond `limit`.
int PollUntil(FSOUND_STREAM* stream, int target, int limit)
{
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int last = 0;
    while (last < target && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int now = FSOUND_Stream_GetTime(stream);
        EXPECT_GE(now, last);
        EXPECT_LE(now, limit);
        last = now;
    }
    return last;
}

class FSound : public testing::Test {
protected:
    void SetUp() override
    {
        MemoryFiles::Clear();
        MemoryFiles::Add("data/music.mp3", soundtest::EncodeSine(44100, 2, 1.5, 440.0, 0.5));
        sound::FileCallbacks files = MemoryFiles::Callbacks();
        ASSERT_TRUE(FSOUND_File_SetCallbacks(files.open, files.close, files.read, files.seek, files.tell));
    }

    void TearDown() override
    {
        FSOUND_Close();
        FSOUND_SetOutput(FSOUND_OUTPUT_DEVICE);
    }

    static void InitSilent()
    {
        ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_SILENT));
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }
};

} // namespace

TEST_F(FSound, ReportsVersionThreePointFive)
{
    EXPECT_EQ(FSOUND_GetVersion(), 3.5f);
}

// Calls out of order or with bad arguments fail with the code that names
// the mistake.
TEST_F(FSound, OrderAndArgumentErrors)
{
    EXPECT_EQ(FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NOT_INITIALISED);
    EXPECT_FALSE(FSOUND_Stream_SetTime(nullptr, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NOT_INITIALISED);
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);

    InitSilent();
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_AFTER_INIT);
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_DEVICE));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_AFTER_INIT);

    EXPECT_EQ(FSOUND_Stream_OpenFile("data/music.mp3", 0x2, 0), nullptr) << "looping is not offered";
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, nullptr), -1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_FALSE(FSOUND_File_SetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);

    EXPECT_FALSE(FSOUND_Stream_SetTime(nullptr, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_FALSE(FSOUND_IsPlaying(-1));
    EXPECT_FALSE(FSOUND_IsPlaying(32));

    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0);
    ASSERT_NE(stream, nullptr) << FSOUND_GetError();
    EXPECT_FALSE(FSOUND_Stream_SetTime(stream, -1));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Stream_Play(32, stream), -1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1) << "already playing";
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INVALID_PARAM);
}

namespace {

struct OpenFailure {
    const char* name;
    int code;
};

void PrintTo(const OpenFailure& c, std::ostream* out)
{
    *out << c.name;
}

class FSoundOpenFailure : public testing::TestWithParam<OpenFailure> {
protected:
    void TearDown() override
    {
        FSOUND_Close();
        FSOUND_SetOutput(FSOUND_OUTPUT_DEVICE);
    }
};

} // namespace

// A failed open returns null with the code of the reason, and leaves no
// file open behind it.
TEST_P(FSoundOpenFailure, FailsWithTheCodeOfTheReason)
{
    MemoryFiles::Clear();
    std::string text;
    while (text.size() < 8000)
        text += "This is plain text and no audio at all. ";
    MemoryFiles::Add("garbage.mp3", std::vector<unsigned char>(text.begin(), text.end()));
    MemoryFiles::Add("empty.mp3", {});
    MemoryFiles::AddUnreadable("unreadable.mp3");
    sound::FileCallbacks files = MemoryFiles::Callbacks();
    ASSERT_TRUE(FSOUND_File_SetCallbacks(files.open, files.close, files.read, files.seek, files.tell));
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_SILENT));
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));

    EXPECT_EQ(FSOUND_Stream_OpenFile(GetParam().name, kShowMode, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), GetParam().code);
    EXPECT_EQ(MemoryFiles::closes.load(), MemoryFiles::opens.load());
}

INSTANTIATE_TEST_SUITE_P(Files, FSoundOpenFailure,
                         testing::Values(OpenFailure{"data/lumotrackXP.mp3", FSOUND_ERR_FILE_NOT_FOUND},
                                         OpenFailure{"garbage.mp3", FSOUND_ERR_UNKNOWN_FORMAT},
                                         OpenFailure{"empty.mp3", FSOUND_ERR_UNKNOWN_FORMAT},
                                         OpenFailure{"unreadable.mp3", FSOUND_ERR_LOADING}),
                         [](const testing::TestParamInfo<OpenFailure>& info) {
                             std::string name = info.param.name;
                             return name.substr(name.rfind('/') + 1, name.find('.') - name.rfind('/') - 1);
                         });

// The clock is 0 until the stream plays, then follows the samples the
// silent output takes, never running ahead of what was decoded, and stops
// at the stream's length. Every byte comes through the callbacks.
TEST_F(FSound, ClockFollowsTheSilentOutputToTheEnd)
{
    InitSilent();
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0);
    ASSERT_NE(stream, nullptr) << FSOUND_GetError();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);

    ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    const int lengthMs = 1500;
    int reached = PollUntil(stream, lengthMs, lengthMs);
    EXPECT_EQ(reached, lengthMs);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(FSOUND_Stream_GetTime(stream), lengthMs) << "the clock stops at the end";
    }
    EXPECT_GT(MemoryFiles::bytesRead.load(), 0);

    // Played to the end, the stream starts again from the beginning.
    ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_LT(FSOUND_Stream_GetTime(stream), lengthMs);
    PollUntil(stream, 100, lengthMs);

    EXPECT_TRUE(FSOUND_Stream_Close(stream));
    EXPECT_EQ(MemoryFiles::closes.load(), 1);
    EXPECT_EQ(MemoryFiles::opens.load(), 1);
}

// A time set before playing starts the stream there: its clock reads that
// time at once and counts on from it to the stream's length. Set on a
// playing stream, the clock jumps with it; set past the end, the stream
// stops playing and its clock stays at the time set.
TEST_F(FSound, SetTimeMovesThePlayPosition)
{
    InitSilent();
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0);
    ASSERT_NE(stream, nullptr) << FSOUND_GetError();
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 1000)) << FSOUND_GetError();
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 1000);
    EXPECT_FALSE(FSOUND_IsPlaying(0));

    const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_EQ(channel, 0);
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    EXPECT_GE(FSOUND_Stream_GetTime(stream), 1000);
    EXPECT_EQ(PollUntil(stream, 1500, 1500), 1500);
    for (int i = 0; i < 100 && FSOUND_IsPlaying(channel); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(FSOUND_IsPlaying(channel)) << "played out";

    // Started again after a time was set, it goes on from that time, not
    // from its beginning.
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 200));
    ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_GE(FSOUND_Stream_GetTime(stream), 200);
    EXPECT_GE(PollUntil(stream, 300, 1500), 300);

    // Past the end while playing: the stream ends where it was set.
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 60000));
    for (int i = 0; i < 100 && FSOUND_IsPlaying(channel); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 60000);
    EXPECT_EQ(MemoryFiles::opens.load(), 1);
}

// Where SDL has no usable audio driver the layer still starts: it warns and
// plays on the silent output, whose clock runs.
TEST_F(FSound, FallsBackToSilenceWithAWarning)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    bool initialised = FSOUND_Init(44100, 32, 0);
    std::string warning = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(initialised) << FSOUND_GetError();
    EXPECT_NE(warning.find("plays silently"), std::string::npos) << warning;

    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0);
    ASSERT_NE(stream, nullptr) << FSOUND_GetError();
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_GE(PollUntil(stream, 200, 1500), 200);
}

// SDL's dummy audio driver opens a device that takes samples in real time
// without a sound card: the same clock through the device's callback.
TEST_F(FSound, ClockFollowsAnAudioDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    bool initialised = FSOUND_Init(44100, 32, 0);
    std::string warning = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(initialised) << FSOUND_GetError();
    EXPECT_EQ(warning, "") << "the device opened";

    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0);
    ASSERT_NE(stream, nullptr) << FSOUND_GetError();
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_EQ(PollUntil(stream, 1500, 1500), 1500);
}

// Closing the layer closes the streams the caller left open.
TEST_F(FSound, CloseReleasesStreamsLeftOpen)
{
    InitSilent();
    ASSERT_NE(FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0), nullptr);
    ASSERT_NE(FSOUND_Stream_OpenFile("data/music.mp3", kShowMode, 0), nullptr);
    FSOUND_Close();
    EXPECT_EQ(MemoryFiles::opens.load(), 2);
    EXPECT_EQ(MemoryFiles::closes.load(), 2);
}
