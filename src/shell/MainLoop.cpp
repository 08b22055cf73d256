/*
 * Plays the global schedule on the global device, keeping its progress in g_loop. ResetLoop has to
 * come before the first frame, since RunFrame builds on the row, world and times already there.
 * RunShow repeats RunFrame, which reads the clock, moves the row on, draws, presents and
 * dispatches a message, until g_quit stops it.
 */
#include "shell/MainLoop.h"

#include "particles/ParticleState.h"
#include "platform/os/MessageQueue.h"
#include "scene/zcb/ZCBWorld.h"
#include "shell/Globals.h"
#include "shell/Music.h"
#include "shell/Schedule.h"

namespace shell {

LoopState g_loop;

namespace {

ShowClock g_clock = nullptr;
FrameHook g_frameHook = nullptr;

} // namespace

void SetShowClock(ShowClock clock)
{
    g_clock = clock;
}

void SetFrameHook(FrameHook hook)
{
    g_frameHook = hook;
}

void ResetLoop()
{
    // Clears the world pointer as well, so the first row's world is looked up afterwards.
    g_loop = LoopState();
    g_loop.world = g_sceneTable[g_schedule[0].slot].world;
}

void NudgeSectionTime()
{
    g_loop.smoothedSectionTime += 1.0f;
}

float SmoothSectionTime(float smoothed, int64_t elapsed)
{
    // Moves a sixteenth of the way towards the elapsed time: from 100 with 260 elapsed it gives
    // (260 + 1500) / 16 = 110.
    return static_cast<float>((static_cast<double>(elapsed) + smoothed * 15.0) * 0.0625);
}

float SectionFrame(int slot, float smoothed, int32_t duration, uint32_t endFrame, uint32_t frameRate)
{
    // This slot ignores the duration: 1000 ms at 30 frames per second gives frame 30. Elsewhere, a
    // quarter of the duration gives a quarter of endFrame.
    if (slot == kCityScreenSlot)
        return static_cast<float>(smoothed / (1000.0 / static_cast<double>(frameRate)));
    return static_cast<float>(smoothed / static_cast<double>(duration) * static_cast<double>(endFrame));
}

void RunFrame()
{
    // Read once, so the row, the world and the overlay of a frame agree on the time.
    const int64_t t = g_clock ? g_clock() : ShowTime();

    // Enter at most one row per frame, so a jump over several start times
    // walks through them one frame each.
    if (g_loop.row < kLastRow && t >= g_schedule[g_loop.row + 1].start) {
        ++g_loop.row;
        g_loop.world = g_sceneTable[g_schedule[g_loop.row].slot].world;
        // Smoothing counts from the frame that entered the row; the overlay below counts from the
        // row's scheduled start.
        g_loop.sectionStart = t;
        g_loop.smoothedSectionTime = 0.0f;
        if (g_loop.row >= kLastRow)
            g_quit = 1;
    }

    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(g_device->BeginScene())) {
        g_loop.currentTime = t;
        // Taken after the row step, so a newly entered row is drawn in the same frame. Setting
        // g_quit does not cut that frame short.
        const ScheduleEntry& row = g_schedule[g_loop.row];
        // The last row has no successor; it never plays a world or an overlay.
        const int32_t duration = g_loop.row < kLastRow ? g_schedule[g_loop.row + 1].start - row.start : 0;
        if (g_loop.world) {
            g_loop.smoothedSectionTime = SmoothSectionTime(g_loop.smoothedSectionTime, t - g_loop.sectionStart);
            g_loop.world->Render(SectionFrame(row.slot, g_loop.smoothedSectionTime, duration, g_loop.world->endFrame,
                                              g_loop.world->frameRate));
        }
        if (row.overlay)
            row.overlay(static_cast<int32_t>(t - row.start), duration, row.arg1, row.arg2, row.arg3, row.arg4);

        // Counts only frames whose scene began. Twenty of them in 500 ms give a rate of 40 and a
        // time step of 0.025; between measurements the step stays as it was.
        if (++g_loop.frameCounter == 20) {
            g_loop.frameRate = static_cast<float>(20000.0 / static_cast<double>(g_loop.currentTime - g_loop.lastRateTime));
            g_loop.frameCounter = 0;
            g_loop.lastRateTime = g_loop.currentTime;
            particles::pTimeStep(1.0f / g_loop.frameRate);
        }
        g_device->EndScene();
    }
    // Outside the scene block, so the present, the hook and the message still happen when
    // BeginScene fails.
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
    if (g_frameHook)
        g_frameHook();

    os::MSG message;
    // Takes one message at most; others wait for later frames, and a quit they cause is seen when
    // RunShow next tests g_quit.
    if (os::PeekMessage(message, os::PM_REMOVE))
        os::DispatchMessage(message);
}

void RunShow()
{
    while (!g_quit)
        RunFrame();
}

} // namespace shell
