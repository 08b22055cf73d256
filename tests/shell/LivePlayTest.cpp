// Live play on the music clock: a show on the recording device whose music,
// a short MP3 made here, plays on the silent output.
#include "archive/CFLArchiveWriter.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/sound/Mp3Fixture.h"
#include "shell/LivePlay.h"
#include "shell/Frame.h"
#include "shell/Music.h"
#include "shell/Schedule.h"
#include "shell/Show.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace shell;

namespace {

// The times the overlays were called at, as show times.
std::vector<int32_t> g_frameTimes;
std::chrono::steady_clock::time_point g_giveUp;

Show* g_show = nullptr;

// Records the frame's show time; should the show never end, it asks to
// quit after a generous while, so a fault fails the test instead of hanging it.
void RecordTime(overlay::OverlayContent&, uint32_t, int32_t time, int32_t, int32_t rowStart, int32_t, int32_t,
                int32_t)
{
    g_frameTimes.push_back(rowStart + time);
    if (std::chrono::steady_clock::now() > g_giveUp)
        g_show->quitRequested = true;
}

// A show of one second in four sections; arg1 of each row is its start.
const SceneSlot kSlots[] = {{nullptr}};
const ScheduleEntry kRows[] = {
    {0, 0, RecordTime, 0, 0, 0, 0},
    {0, 250, RecordTime, 250, 0, 0, 0},
    {0, 500, RecordTime, 500, 0, 0, 0},
    {0, 750, RecordTime, 750, 0, 0, 0},
    {0, 1000, nullptr, 0, 0, 0, 0},  // the end
};
const Schedule kTestSchedule = {kSlots, kRows};

class LivePlayTest : public ::testing::Test {
protected:
    // The music: `seconds` of a sine in an archive of its own.
    void OpenMusic(double seconds)
    {
        const std::vector<unsigned char> mp3 = soundtest::EncodeSine(44100, 2, seconds, 440.0, 0.5);
        CFLArchiveWriter writer;
        ASSERT_TRUE(writer.Add(kMusicEntry, mp3.data(), static_cast<uint32_t>(mp3.size()), CFL_FILTER_NONE));
        ASSERT_TRUE(writer.Finish(image));
        ASSERT_TRUE(show.archive.OpenMemory(image.data(), image.size(), "music"));
        ASSERT_FALSE(InitMusic(show.music, show.archive, true));
    }

    void SetUp() override
    {
        show.display.device = CreateRecordingDevice();  // the show releases it
        recording = static_cast<d3d::RecordingDevice*>(show.display.device);
        ResetFrameState(show);
        g_frameTimes.clear();
        g_show = &show;
        g_giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    }

    std::vector<uint8_t> image;
    Show show{kTestSchedule};
    d3d::RecordingDevice* recording = nullptr;
};

bool Ascending(const std::vector<int32_t>& times)
{
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] < times[i - 1])
            return false;
    return true;
}

} // namespace

// Music shorter than the show: once it has played out the clock goes on
// from where it stopped, with the system tick, and the show reaches its end.
// Before the music starts and after it is closed the clock reads 0.
TEST_F(LivePlayTest, TheClockGoesOnWhenTheMusicEndsEarly)
{
    OpenMusic(0.3);
    EXPECT_EQ(ShowTime(show.music), 0);
    ASSERT_FALSE(PlayLive(show));
    EXPECT_FALSE(show.quitRequested) << "the show did not end on its own";
    EXPECT_EQ(show.frame.row, kTestSchedule.LastRow());
    ASSERT_FALSE(g_frameTimes.empty());
    EXPECT_TRUE(Ascending(g_frameTimes));
    EXPECT_GE(g_frameTimes.back(), 750);
    EXPECT_TRUE(show.music.ended);
    EXPECT_NEAR(show.music.endTime, 300, 20) << "the music's length";
    EXPECT_GE(ShowTime(show.music), 1000);

    CloseMusic(show.music);
    EXPECT_EQ(ShowTime(show.music), 0);
}

// From the middle: the rows before the starting one are entered unseen, the
// music starts at the starting time, and the show ends at the given end.
TEST_F(LivePlayTest, FromTheMiddleToAnEarlierEnd)
{
    OpenMusic(1.5);
    ASSERT_FALSE(PlayLive(show, 600, 850));
    EXPECT_FALSE(show.quitRequested);
    EXPECT_FALSE(show.music.ended);
    ASSERT_FALSE(g_frameTimes.empty());
    // The two unseen frames that entered rows 1 and 2, at row 2's start.
    ASSERT_GE(g_frameTimes.size(), 3u);
    EXPECT_EQ(g_frameTimes[0], 500);
    EXPECT_EQ(g_frameTimes[1], 500);
    EXPECT_EQ(recording->Presents(), g_frameTimes.size() - 2);
    // Then the music's clock, from 600 on, up to 850 at most: it stopped
    // when the clock read past that.
    const std::vector<int32_t> live(g_frameTimes.begin() + 2, g_frameTimes.end());
    EXPECT_GE(live.front(), 600);
    EXPECT_LE(live.back(), 850);
    EXPECT_TRUE(Ascending(live));
    EXPECT_GT(ShowTime(show.music), 850);
}

// Starting past the music's end: there is nothing to play, and the clock
// runs on the tick from the starting time to the show's end.
TEST_F(LivePlayTest, FromPastTheEndOfShortMusic)
{
    OpenMusic(0.3);
    ASSERT_FALSE(PlayLive(show, 600));
    EXPECT_FALSE(show.quitRequested) << "the show did not end on its own";
    EXPECT_EQ(show.frame.row, kTestSchedule.LastRow());
    EXPECT_TRUE(show.music.ended);
    EXPECT_EQ(show.music.endTime, 600);
    ASSERT_GE(g_frameTimes.size(), 3u);
    const std::vector<int32_t> live(g_frameTimes.begin() + 2, g_frameTimes.end());
    EXPECT_GE(live.front(), 600);
    EXPECT_GE(live.back(), 750);
    EXPECT_TRUE(Ascending(live));
}

// Entering the section of a starting time: one unseen frame per row, all at
// the section's start, and the section then plays as if it had from there:
// the smoothed time caught up, the rate measured from the starting time.
TEST_F(LivePlayTest, EnteringASectionInTheMiddle)
{
    EnterSection(show, 800);
    EXPECT_EQ(show.frame.row, 3);
    EXPECT_EQ(show.frame.sectionStart, 750);
    EXPECT_EQ(show.frame.smoothedSectionTime, 50.0f);
    EXPECT_EQ(show.frame.lastRateTime, 800);
    EXPECT_EQ(show.frame.frameCounter, 0u);
    EXPECT_EQ(g_frameTimes, (std::vector<int32_t>{750, 750, 750}));
    EXPECT_EQ(recording->Clears().size(), 3u);
    EXPECT_EQ(recording->Presents(), 0u);

    // From the start it only resets, as the show does before its first frame.
    ResetFrameState(show);
    show.frame.smoothedSectionTime = 9.0f;
    EnterSection(show, 0);
    EXPECT_EQ(show.frame.row, 0);
    EXPECT_EQ(show.frame.smoothedSectionTime, 0.0f);
    EXPECT_EQ(show.frame.lastRateTime, 0);
    EXPECT_EQ(recording->Clears().size(), 3u);
}
