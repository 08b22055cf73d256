// A show clock driven by frame number instead of the music, for capture and
// benchmark runs: frame n of a run that starts at `startMs` reads
// startMs + n * 1000 / fps milliseconds.
//
// Start-up of such a run: the clock holds still at the start time until the
// loop has walked its rows up to the row playing then (one row per frame),
// so a run from the middle of the show enters its section at the same
// moment a full run would; the frame rate is measured from there.
//
// PlayOnFrameClock is the loop both windowless runs share. Their moving text
// follows the frame's show time too, so a frame's picture depends only on
// its time, not on how fast the frames were made.
#pragma once

#include "shell/Frame.h"

#include <cstdint>
#include <functional>

namespace shell {

struct Schedule;
struct Show;

class FrameClock {
public:
    // A run from the start of the section holding `fromMs`, at `fps` frames
    // per second.
    FrameClock(const Schedule& schedule, int32_t fromMs, int fps);

    // The time of the next frame, given the row the loop played last.
    int32_t Read(int playedRow);

    // Whether the loop has reached the section the run starts in.
    bool Running() const { return running_; }

    // Frames read since the clock started running.
    int64_t Frames() const { return frame_; }

    // The time the last Read returned.
    int32_t Last() const { return last_; }

    // The show time at which the run begins: the start of the section
    // holding `fromMs`.
    int32_t StartTime() const { return start_; }

private:
    int32_t start_ = 0;
    int targetRow_ = 0;
    int fps_ = 60;
    int64_t frame_ = 0;
    int32_t last_ = 0;
    bool running_ = false;
};

// Plays frames at the clock's times, each after the show's current row,
// until the show is done or `afterFrame` (called after every frame is
// presented) returns false.
void PlayOnFrameClock(Show& show, FrameClock& clock, const std::function<bool(const FrameResult&)>& afterFrame);

} // namespace shell
