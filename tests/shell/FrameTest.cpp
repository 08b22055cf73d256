// The frame function and the loops that drive it, on a show built on the
// recording device with a schedule of the test's own.
#include "scene/SceneFixtures.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "scene/World.h"
#include "shell/FrameClock.h"
#include "shell/LivePlay.h"
#include "shell/Frame.h"
#include "shell/Schedule.h"
#include "shell/Show.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace shell;

namespace {

// The overlay calls a loop made, with what they were given.
struct OverlayCall {
    const overlay::OverlayContent* content;
    uint32_t now;
    int32_t time, duration, arg1, arg2, arg3, arg4;
};
std::vector<OverlayCall> g_overlayCalls;
void RecordOverlay(overlay::OverlayContent& content, uint32_t now, int32_t time, int32_t duration, int32_t a1,
                   int32_t a2, int32_t a3, int32_t a4)
{
    g_overlayCalls.push_back({&content, now, time, duration, a1, a2, a3, a4});
}

const SceneSlot kSlots[] = {{nullptr}, {"data/one.zcb"}, {nullptr}, {nullptr}};
const ScheduleEntry kRows[] = {
    {0, 0, nullptr, 0, 0, 0, 0},
    {1, 12027, RecordOverlay, 2500, 0x000000, 200, 0xEEEEEE},
    {3, 33459, nullptr, 0, 0, 0, 0},
    {2, 36025, RecordOverlay, 7, 8, 9, 10},
    {0, 154400, nullptr, 0, 0, 0, 0},  // the end
};
const Schedule kTestSchedule = {kSlots, kRows};

// A world's particle system that notes the time step of each frame.
class TimeStepProbe : public scene::WorldParticleSystem {
public:
    explicit TimeStepProbe(std::vector<float>& steps) : steps_(steps) {}
    void Animate(float, scene::ParticleFrame& frame) override { steps_.push_back(frame.timeStep); }
    void Draw() override {}
    const std::string& MaterialName() const override { return name_; }
    void SetMaterial(scene::TMaterial*) override {}
    int Capacity() const override { return 0; }

private:
    std::vector<float>& steps_;
    std::string name_;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        show.display.device = CreateRecordingDevice();  // the show releases it
        recording = static_cast<d3d::RecordingDevice*>(show.display.device);
        g_overlayCalls.clear();
        ResetFrameState(show);
    }
    FrameResult FrameAt(int32_t t, uint32_t now = 0) { return RunFrame(show, t, now); }

    Show show{kTestSchedule};
    d3d::RecordingDevice* recording = nullptr;
};

} // namespace

TEST_F(FrameTest, RowStartsWhenTheClockReachesIt)
{
    EXPECT_EQ(FrameAt(12026).row, 0);
    EXPECT_TRUE(g_overlayCalls.empty());

    const FrameResult frame = FrameAt(12030, 777);
    EXPECT_EQ(frame.row, 1);
    EXPECT_FALSE(frame.done);
    EXPECT_EQ(show.frame.sectionStart, 12030);
    EXPECT_EQ(show.frame.smoothedSectionTime, 0.0f);
    // The overlay measures from the row's nominal start, not the moment it
    // was entered, gets the nominal duration, the show's overlay content and
    // the text clock the frame was given.
    ASSERT_EQ(g_overlayCalls.size(), 1u);
    EXPECT_EQ(g_overlayCalls[0].content, &show.content.overlays);
    EXPECT_EQ(g_overlayCalls[0].now, 777u);
    EXPECT_EQ(g_overlayCalls[0].time, 3);
    EXPECT_EQ(g_overlayCalls[0].duration, 33459 - 12027);
    EXPECT_EQ(g_overlayCalls[0].arg1, 2500);
    EXPECT_EQ(g_overlayCalls[0].arg4, 0xEEEEEE);
    EXPECT_EQ(recording->Clears().size(), 2u);
    EXPECT_EQ(recording->Clears()[0].colour, 0xFF000000u);
    EXPECT_EQ(recording->Presents(), 2u);
}

TEST_F(FrameTest, AClockJumpEntersOneRowPerFrame)
{
    EXPECT_EQ(FrameAt(30000).row, 1);
    EXPECT_EQ(FrameAt(40000).row, 2);
    EXPECT_EQ(FrameAt(40000).row, 3);
    EXPECT_EQ(show.frame.sectionStart, 40000);
    EXPECT_EQ(FrameAt(40000).row, 3);
}

TEST_F(FrameTest, EnteringTheLastRowDrawsOneBlackFrameAndEndsTheShow)
{
    show.frame.row = 3;
    EXPECT_FALSE(FrameAt(154399).done);
    recording->ClearRecords();
    g_overlayCalls.clear();
    const FrameResult end = FrameAt(154400);
    EXPECT_EQ(end.row, kTestSchedule.LastRow());
    EXPECT_TRUE(end.done);
    EXPECT_EQ(recording->Clears().size(), 1u);
    EXPECT_TRUE(recording->Draws().empty());
    EXPECT_TRUE(g_overlayCalls.empty());

    // Live play ends there, after the frame's message step.
    show.frame.row = 3;
    const UINT presents = recording->Presents();
    RunLive(show, [] { return 154400; });
    EXPECT_EQ(recording->Presents(), presents + 1);
    // It returns at once, drawing nothing, when the user already asked to quit.
    show.quitRequested = true;
    RunLive(show, [] { return 0; });
    EXPECT_EQ(recording->Presents(), presents + 1);
}

// The measured rate's inverse is the particle time step, which goes to the
// world's particle systems with the frames after the measurement.
TEST_F(FrameTest, FrameRateIsMeasuredEveryTwentyFramesAndTimesTheParticles)
{
    std::vector<float> steps;
    auto world = std::make_unique<scene::TWorld>(show.display.device);
    world->particleSystems.push_back(std::make_unique<TimeStepProbe>(steps));
    show.content.worlds[1] = std::move(world);

    EXPECT_EQ(show.frame.particleTimeStep, scene::kFirstParticleTimeStep);
    for (int i = 1; i <= 19; ++i)
        FrameAt(i * 25);
    FrameAt(12027);  // the 20th frame plays the world, then measures
    FrameAt(12052);
    EXPECT_FLOAT_EQ(show.frame.frameRate, 20000.0f / 12027);
    EXPECT_EQ(steps, (std::vector<float>{scene::kFirstParticleTimeStep, 1.0f / show.frame.frameRate}));

    for (int i = 1; i <= 19; ++i)
        FrameAt(12052 + i * 25);
    EXPECT_FLOAT_EQ(show.frame.frameRate, 40.0f);
    EXPECT_FLOAT_EQ(show.frame.particleTimeStep, 0.025f);
    EXPECT_EQ(show.frame.lastRateTime, 12527);
    EXPECT_EQ(show.frame.frameCounter, 0u);

    // A clock that stands still for 20 frames gives an infinite rate and a
    // time step of 0.
    for (int i = 0; i < 20; ++i)
        FrameAt(12527);
    EXPECT_TRUE(std::isinf(show.frame.frameRate));
    EXPECT_EQ(show.frame.particleTimeStep, 0.0f);
    EXPECT_EQ(steps.back(), 0.025f);
}

TEST(SectionTiming, SmoothingFilterWeighsTheNewTimeBySixteenth)
{
    EXPECT_FLOAT_EQ(SmoothSectionTime(0.0f, 160), 10.0f);
    EXPECT_FLOAT_EQ(SmoothSectionTime(10.0f, 160), 19.375f);
    // Held at a fixed elapsed time the filter converges on it.
    float smoothed = 0.0f;
    for (int i = 0; i < 400; ++i)
        smoothed = SmoothSectionTime(smoothed, 1000);
    EXPECT_NEAR(smoothed, 1000.0f, 0.01f);
}

TEST(SectionTiming, CityScreenPlaysAtItsOwnRateOthersStretchOverTheSection)
{
    // Slot 3 at 25 frames per second: 2000 ms is frame 50 whatever the section.
    EXPECT_FLOAT_EQ(SectionFrame(3, 2000.0f, 2566, 100, 25), 50.0f);
    EXPECT_FLOAT_EQ(SectionFrame(3, 2000.0f, 99999, 100, 25), 50.0f);
    // Any other slot maps the section's length onto frames 0..endFrame.
    EXPECT_FLOAT_EQ(SectionFrame(1, 10716.0f, 21432, 300, 30), 150.0f);
    EXPECT_FLOAT_EQ(SectionFrame(5, 24000.0f, 24000, 720, 30), 720.0f);
}

// Escape in the first section: the window procedure asks the show to quit
// and live play returns after the frame that dispatched it.
TEST_F(FrameTest, EscapeEndsTheShowAfterTheCurrentFrame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    os::WNDCLASS windowClass;
    windowClass.style = os::CS_OWNDC;
    windowClass.windowProcedure = ShowWindowProcedure;
    windowClass.className = kWindowClass;
    ASSERT_TRUE(os::RegisterClass(windowClass));
    os::HWND window = os::CreateWindow(kWindowClass, "Haloparvi", os::WS_SYSMENU, 0, 0, 640, 480);
    ASSERT_NE(window, nullptr);
    os::SetWindowUserData(window, &show);

    // Another key only nudges the section time.
    show.frame.smoothedSectionTime = 5.0f;
    ShowWindowProcedure(window, os::WM_KEYDOWN, os::VK_SPACE, 0);
    EXPECT_FLOAT_EQ(show.frame.smoothedSectionTime, 6.0f);
    EXPECT_FALSE(show.quitRequested);

    ASSERT_TRUE(os::PostMessage(window, os::WM_KEYDOWN, os::VK_ESCAPE, 0));
    RunLive(show, [] { return 1000; });
    EXPECT_TRUE(show.quitRequested);
    EXPECT_EQ(recording->Presents(), 1u);
    EXPECT_EQ(show.frame.row, 0);

    // Closing the window asks too, without destroying the window.
    show.quitRequested = false;
    ShowWindowProcedure(window, os::WM_CLOSE, 0, 0);
    EXPECT_TRUE(show.quitRequested);
    EXPECT_NE(os::NativeWindow(window), nullptr);

    os::DestroyWindow(window);
    os::MSG message;
    while (os::PeekMessage(message, os::PM_REMOVE))
        os::DispatchMessage(message);
    EXPECT_TRUE(os::UnregisterClass(kWindowClass));
}

// A row on a world renders it every frame, with the smoothed section time
// restarting at the row's entry.
TEST_F(FrameTest, AWorldRowRendersItsWorldEveryFrame)
{
    zcb::SceneDesc scene;
    scene.main.endFrame = 300;
    scene.main.frameRate = 30;
    scene.meshes.push_back(scenetest::Quad(1, "Quad"));
    scene.materials.push_back(scenetest::Material(0, "Grey"));
    scene.cameras.push_back(scenetest::Camera(2));
    auto world = std::make_unique<scene::TZCBWorld>(show.display.device);
    ASSERT_TRUE(scenetest::LoadScene(*world, scene)) << world->Error();
    scene::TWorld* loaded = world.get();
    show.content.worlds[1] = std::move(world);

    FrameAt(12027);
    ASSERT_EQ(show.frame.world, loaded);
    EXPECT_EQ(show.frame.smoothedSectionTime, 0.0f);
    const size_t drawsAtEntry = recording->Draws().size();
    EXPECT_GT(drawsAtEntry, 0u);

    FrameAt(12027 + 1600);
    // One filter step: (1600 + 0 * 15) / 16 = 100 ms.
    EXPECT_FLOAT_EQ(show.frame.smoothedSectionTime, 100.0f);
    EXPECT_GT(recording->Draws().size(), drawsAtEntry);
}

// A windowless run from the middle of the show: the frame clock holds at its
// section's start while the loop walks the rows up to it, then steps by the
// frame rate; every overlay gets the frame's show time as its text clock.
TEST_F(FrameTest, WindowlessRunsEnterTheirSectionAsAFullRunDoesAndMoveTextByFrameTime)
{
    FrameClock clock(kTestSchedule, 37000, 10);
    EXPECT_EQ(clock.StartTime(), 36025);
    std::vector<int32_t> times;
    PlayOnFrameClock(show, clock, [&](const FrameResult& frame) {
        times.push_back(clock.Last());
        return frame.row < 3 || clock.Frames() < 3;
    });
    // Rows 1, 2 and 3 entered at 36025, one per frame; then 36025 again as
    // the clock starts running, 36125, 36225.
    EXPECT_EQ(times, (std::vector<int32_t>{36025, 36025, 36025, 36025, 36125, 36225}));
    EXPECT_EQ(show.frame.sectionStart, 36025);
    ASSERT_FALSE(g_overlayCalls.empty());
    for (const OverlayCall& call : g_overlayCalls) {
        const int32_t rowStart = call.arg1 == 7 ? 36025 : 12027;
        EXPECT_EQ(call.now, uint32_t(rowStart + call.time));
    }

    // The first frame rate is measured over the run's own frames, not over
    // the jump to its section: 20 frames 100 ms apart, the first at its start.
    PlayOnFrameClock(show, clock, [&](const FrameResult&) { return clock.Frames() < 20; });
    EXPECT_FLOAT_EQ(show.frame.frameRate, 20000.0f / 1900.0f);

    // Played on to the end, the last row ends the run.
    int frames = 0;
    PlayOnFrameClock(show, clock, [&](const FrameResult&) { return ++frames < 1000000; });
    EXPECT_EQ(show.frame.row, kTestSchedule.LastRow());
    EXPECT_EQ(clock.Last(), 154425);  // the first frame at or past the end on the 100 ms grid
}
