// The main loop: plays the schedule against the show clock.
//
// Each frame reads the clock, enters at most one new row, clears, renders the
// row's world at a smoothed section time mapped to its animation frames,
// calls the row's overlay, measures the frame rate every 20 frames (handing
// its inverse to the particle time step), presents and dispatches one window
// message. RunShow returns when g_quit is set: by the window procedure, or on
// entering the last row, whose frame is drawn black.
//
// The clock is the music by default; capture and benchmark runs and tests
// set their own with SetShowClock. A frame hook, when set, runs after each
// Present (capture reads the frame there).
#pragma once

#include <cstdint>

namespace scene {
class TZCBWorld;
}

namespace shell {

struct LoopState {
    int row = 0;
    scene::TZCBWorld* world = nullptr;
    int64_t sectionStart = 0;
    float smoothedSectionTime = 0.0f;
    int64_t currentTime = 0;
    uint64_t frameCounter = 0;
    int64_t lastRateTime = 0;
    float frameRate = 0.0f;
};

extern LoopState g_loop;

using ShowClock = int32_t (*)();
using FrameHook = void (*)();

// Sets the clock the loop reads (null restores the music clock) and the hook
// run after each Present (null for none).
void SetShowClock(ShowClock clock);
void SetFrameHook(FrameHook hook);

// Resets the loop state before the first frame.
void ResetLoop();

// Runs frames until g_quit is set; returns at once when it already is.
void RunShow();

// One frame of the loop.
void RunFrame();

// The window procedure's nudge for keys other than Escape: adds 1.0 ms to the
// smoothed section time.
void NudgeSectionTime();

// The smoothing filter: the new smoothed section time for `elapsed` ms
// since the section start.
float SmoothSectionTime(float smoothed, int64_t elapsed);

// The animation frame for a smoothed section time: the city screen (slot 3)
// plays at the world's own frame rate; every other slot stretches the world's
// whole animation over the row's nominal duration.
float SectionFrame(int slot, float smoothed, int32_t duration, uint32_t endFrame, uint32_t frameRate);

} // namespace shell
