// The frame function: one frame of the schedule at a given show time.
//
// RunFrame enters at most one new row (the first whose start the time has
// reached), clears, renders the row's world at a smoothed section time
// mapped to its animation frames with the particle time step, calls the
// row's overlay, measures the frame rate every 20 frames (its inverse is the
// particle time step of the frames that follow) and presents. Entering the last row draws one black frame and
// reports the show done. It reads no clock and no globals of its own: the
// driver (LivePlay.h, Capture.h, Benchmark.h) owns the loop and the clocks,
// and gives each frame its show time and the millisecond tick the moving
// text follows.
#pragma once

#include <cstdint>

namespace shell {

struct FrameState;
struct Show;

struct FrameResult {
    int row;    // the row the frame played
    bool done;  // the frame entered the last row: the show is over
};

// Resets the frame state before the first frame: row 0 and its world.
void ResetFrameState(Show& show);

// Plays one frame at show time `time` (milliseconds); the text permuters
// follow `textTick`.
FrameResult RunFrame(Show& show, int32_t time, uint32_t textTick);

// The same frame without presenting it: for frames that move the show on
// but that nobody is to see.
FrameResult DrawFrame(Show& show, int32_t time, uint32_t textTick);

// The window procedure's nudge for keys other than Escape: adds 1.0 ms to the
// smoothed section time.
void NudgeSectionTime(FrameState& state);

// The smoothing filter: the new smoothed section time for `elapsed` ms
// since the section start.
float SmoothSectionTime(float smoothed, int64_t elapsed);

// The animation frame for a smoothed section time: the city screen (slot 3)
// plays at the world's own frame rate; every other slot stretches the world's
// whole animation over the row's nominal duration.
float SectionFrame(int slot, float smoothed, int32_t duration, uint32_t endFrame, uint32_t frameRate);

} // namespace shell
