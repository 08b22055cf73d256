/*
 * Plays a show one frame at a time, with all progress kept in the Show's FrameState.
 * ResetFrameState must run first, because DrawFrame continues from the row, world and times that
 * the previous frame left. DrawFrame works out the row, smooths the section time, maps it to an
 * animation frame and draws; RunFrame adds only the Present.
 */
#include "shell/Frame.h"

#include "scene/World.h"
#include "shell/Schedule.h"
#include "shell/Show.h"

namespace shell {

void ResetFrameState(Show& show)
{
    // The assignment wipes the whole state, the world pointer included, so row 0's world is set
    // after it.
    show.frame = FrameState();
    show.frame.world = show.content.WorldOfSlot(show.schedule.rows[0].slot);
}

void NudgeSectionTime(FrameState& state)
{
    state.smoothedSectionTime += 1.0f;
}

float SmoothSectionTime(float smoothed, int64_t elapsed)
{
    // One sixteenth of the new time plus fifteen sixteenths of the old. From 0 with 160 elapsed it
    // gives 10, then (160 + 150) / 16 = 19.375, so the result trails the clock and evens out its
    // jumps.
    return static_cast<float>((static_cast<double>(elapsed) + smoothed * 15.0) * 0.0625);
}

float SectionFrame(int slot, float smoothed, int32_t duration, uint32_t endFrame, uint32_t frameRate)
{
    // At 25 frames per second a frame lasts 40 ms, so 2000 ms gives frame 50. In the other slots,
    // 5000 ms of a 10000 ms row with end frame 300 gives frame 150.
    if (slot == kCityScreenSlot)
        return static_cast<float>(smoothed / (1000.0 / static_cast<double>(frameRate)));
    return static_cast<float>(smoothed / static_cast<double>(duration) * static_cast<double>(endFrame));
}

FrameResult RunFrame(Show& show, int32_t time, uint32_t textTick)
{
    const FrameResult frame = DrawFrame(show, time, textTick);
    show.display.device->Present(nullptr, nullptr, nullptr, nullptr);
    return frame;
}

FrameResult DrawFrame(Show& show, int32_t time, uint32_t textTick)
{
    FrameState& loop = show.frame;
    const Schedule& schedule = show.schedule;
    const int64_t t = time;

    // Enter at most one row per frame, so a jump over several start times
    // walks through them one frame each.
    const int lastRow = schedule.LastRow();
    bool done = false;
    // The row test comes first and keeps row + 1 inside the schedule.
    if (loop.row < lastRow && t >= schedule.rows[loop.row + 1].start) {
        ++loop.row;
        loop.world = show.content.WorldOfSlot(schedule.rows[loop.row].slot);
        // Set to the time of the entering frame, not the row's start: a late entry still begins
        // its animation at 0, while the overlay counts from the row's start.
        loop.sectionStart = t;
        loop.smoothedSectionTime = 0.0f;
        done = loop.row >= lastRow;
    }

    IDirect3DDevice8* device = show.display.device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        loop.currentTime = t;
        const ScheduleEntry& row = schedule.rows[loop.row];
        // The last row has no successor; it never plays a world or an overlay.
        const int32_t duration = schedule.Duration(loop.row);
        if (loop.world) {
            loop.smoothedSectionTime = SmoothSectionTime(loop.smoothedSectionTime, t - loop.sectionStart);
            loop.world->Render(SectionFrame(row.slot, loop.smoothedSectionTime, duration, loop.world->endFrame,
                                            loop.world->frameRate),
                               loop.particleTimeStep);
        }
        if (row.overlay)
            row.overlay(show.content.overlays, textTick, static_cast<int32_t>(t - row.start), duration, row.arg1, row.arg2,
                        row.arg3, row.arg4);

        if (++loop.frameCounter == 20) {
            // Twenty frames in 400 ms give 20000 / 400 = 50 per second and a particle step of 0.02
            // s.
            loop.frameRate = static_cast<float>(20000.0 / static_cast<double>(loop.currentTime - loop.lastRateTime));
            loop.frameCounter = 0;
            loop.lastRateTime = loop.currentTime;
            loop.particleTimeStep = 1.0f / loop.frameRate;
        }
        device->EndScene();
    }
    return {loop.row, done};
}

} // namespace shell
