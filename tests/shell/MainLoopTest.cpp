#include "particles/ParticleState.h"
#include "scene/SceneFixtures.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"
#include "shell/Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace shell;
using scene::TZCBWorld;

namespace {

// The loop's clock, set by each test frame by frame.
int32_t g_testTime = 0;
int32_t TestClock() { return g_testTime; }

// The overlay calls the loop made, with their arguments.
struct OverlayCall {
    int32_t time, duration, arg1, arg2, arg3, arg4;
};
std::vector<OverlayCall> g_overlayCalls;
void RecordOverlay(int32_t time, int32_t duration, int32_t a1, int32_t a2, int32_t a3, int32_t a4)
{
    g_overlayCalls.push_back({time, duration, a1, a2, a3, a4});
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_device = CreateRecordingDevice();
        recording = static_cast<RecordingDevice*>(g_device);
        saved = g_schedule[1];
        g_schedule[1].overlay = RecordOverlay;
        g_overlayCalls.clear();
        g_quit = 0;
        ResetLoop();
        SetShowClock(TestClock);
    }
    void TearDown() override
    {
        g_schedule[1] = saved;
        SetShowClock(nullptr);
        g_device->Release();
        g_device = nullptr;
        g_quit = 0;
    }
    void FrameAt(int32_t t)
    {
        g_testTime = t;
        RunFrame();
    }

    RecordingDevice* recording = nullptr;
    ScheduleEntry saved{};
};

} // namespace

TEST_F(MainLoopTest, RowStartsWhenTheClockReachesIt)
{
    FrameAt(12026);
    EXPECT_EQ(g_loop.row, 0);
    EXPECT_TRUE(g_overlayCalls.empty());

    FrameAt(12030);
    EXPECT_EQ(g_loop.row, 1);
    EXPECT_EQ(g_loop.sectionStart, 12030);
    EXPECT_EQ(g_loop.smoothedSectionTime, 0.0f);
    // The overlay measures from the row's nominal start, not the moment it
    // was entered, and gets the nominal duration.
    ASSERT_EQ(g_overlayCalls.size(), 1u);
    EXPECT_EQ(g_overlayCalls[0].time, 3);
    EXPECT_EQ(g_overlayCalls[0].duration, 33459 - 12027);
    EXPECT_EQ(g_overlayCalls[0].arg1, 2500);
    EXPECT_EQ(g_overlayCalls[0].arg4, 0xEEEEEE);
    EXPECT_EQ(recording->Clears().size(), 2u);
    EXPECT_EQ(recording->Clears()[0].colour, 0xFF000000u);
    EXPECT_EQ(recording->Presents(), 2u);
}

TEST_F(MainLoopTest, AClockJumpEntersOneRowPerFrame)
{
    FrameAt(30000);
    EXPECT_EQ(g_loop.row, 1);
    FrameAt(40000);
    EXPECT_EQ(g_loop.row, 2);
    FrameAt(40000);
    EXPECT_EQ(g_loop.row, 3);
    EXPECT_EQ(g_loop.sectionStart, 40000);
    FrameAt(40000);
    EXPECT_EQ(g_loop.row, 3);
}

TEST_F(MainLoopTest, EnteringTheLastRowDrawsOneBlackFrameAndQuits)
{
    g_loop.row = 12;
    FrameAt(154399);
    EXPECT_FALSE(g_quit);
    recording->ClearRecords();
    FrameAt(154400);
    EXPECT_EQ(g_loop.row, kLastRow);
    EXPECT_TRUE(g_quit);
    EXPECT_EQ(recording->Clears().size(), 1u);
    EXPECT_TRUE(recording->Draws().empty());

    // The loop returns at once when the flag is already set.
    const UINT presents = recording->Presents();
    RunShow();
    EXPECT_EQ(recording->Presents(), presents);
}

TEST_F(MainLoopTest, FrameRateIsMeasuredEveryTwentyFrames)
{
    for (int i = 1; i <= 20; ++i)
        FrameAt(i * 25);
    EXPECT_FLOAT_EQ(g_loop.frameRate, 40.0f);
    EXPECT_FLOAT_EQ(particles::pState().timeStep, 0.025f);
    EXPECT_EQ(g_loop.lastRateTime, 500);
    EXPECT_EQ(g_loop.frameCounter, 0u);

    // A clock that stands still for 20 frames gives an infinite rate and a
    // time step of 0.
    for (int i = 0; i < 20; ++i)
        FrameAt(500);
    EXPECT_TRUE(std::isinf(g_loop.frameRate));
    EXPECT_EQ(particles::pState().timeStep, 0.0f);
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

// Escape in the first section: the window procedure sets the quit flag and
// the loop returns after the frame that dispatched it.
TEST_F(MainLoopTest, EscapeEndsTheShowAfterTheCurrentFrame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    os::WNDCLASS windowClass;
    windowClass.style = os::CS_OWNDC;
    windowClass.windowProcedure = ShowWindowProcedure;
    windowClass.className = kWindowClass;
    ASSERT_TRUE(os::RegisterClass(windowClass));
    os::HWND window = os::CreateWindow(kWindowClass, "Haloparvi", os::WS_SYSMENU, 0, 0, 640, 480);
    ASSERT_NE(window, nullptr);

    // Another key only nudges the section time.
    g_loop.smoothedSectionTime = 5.0f;
    ShowWindowProcedure(window, os::WM_KEYDOWN, os::VK_SPACE, 0);
    EXPECT_FLOAT_EQ(g_loop.smoothedSectionTime, 6.0f);
    EXPECT_FALSE(g_quit);

    ASSERT_TRUE(os::PostMessage(window, os::WM_KEYDOWN, os::VK_ESCAPE, 0));
    g_testTime = 1000;
    RunShow();
    EXPECT_TRUE(g_quit);
    EXPECT_EQ(recording->Presents(), 1u);
    EXPECT_EQ(g_loop.row, 0);

    // Closing the window sets the flag too, without destroying the window.
    g_quit = 0;
    ShowWindowProcedure(window, os::WM_CLOSE, 0, 0);
    EXPECT_TRUE(g_quit);
    EXPECT_NE(os::NativeWindow(window), nullptr);

    os::DestroyWindow(window);
    os::MSG message;
    while (os::PeekMessage(message, os::PM_REMOVE))
        os::DispatchMessage(message);
    EXPECT_TRUE(os::UnregisterClass(kWindowClass));
}

// A row on a world renders it every frame, with the smoothed section time
// restarting at the row's entry.
TEST_F(MainLoopTest, AWorldRowRendersItsWorldEveryFrame)
{
    zcb::SceneDesc scene;
    scene.main.endFrame = 300;
    scene.main.frameRate = 30;
    scene.meshes.push_back(scenetest::Quad(1, "Quad"));
    scene.materials.push_back(scenetest::Material(0, "Grey"));
    scene.cameras.push_back(scenetest::Camera(2));
    TZCBWorld world(g_device);
    ASSERT_TRUE(scenetest::LoadScene(world, scene)) << world.Error();

    TZCBWorld* saved = g_sceneTable[1].world;
    g_sceneTable[1].world = &world;
    FrameAt(12027);
    ASSERT_EQ(g_loop.world, &world);
    EXPECT_EQ(g_loop.smoothedSectionTime, 0.0f);
    const size_t drawsAtEntry = recording->Draws().size();
    EXPECT_GT(drawsAtEntry, 0u);

    FrameAt(12027 + 1600);
    // One filter step: (1600 + 0 * 15) / 16 = 100 ms.
    EXPECT_FLOAT_EQ(g_loop.smoothedSectionTime, 100.0f);
    EXPECT_GT(recording->Draws().size(), drawsAtEntry);
    g_sceneTable[1].world = saved;
    g_loop.world = nullptr;
}
