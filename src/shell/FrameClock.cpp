#include "shell/FrameClock.h"

#include "shell/Schedule.h"
#include "shell/Show.h"

namespace shell {

FrameClock::FrameClock(const Schedule& schedule, int32_t fromMs, int fps) : targetRow_(schedule.RowAt(fromMs)), fps_(fps)
{
    start_ = schedule.rows[targetRow_].start;
}

int32_t FrameClock::Read(int playedRow)
{
    // The loop enters one row per frame that reads a time at or past the
    // row's start, so the clock waits at the start time until it is there.
    if (!running_) {
        if (playedRow < targetRow_) {
            last_ = start_;
            return last_;
        }
        running_ = true;
    }
    last_ = start_ + static_cast<int32_t>(frame_ * 1000 / fps_);
    ++frame_;
    return last_;
}

void PlayOnFrameClock(Show& show, FrameClock& clock, const std::function<bool(const FrameResult&)>& afterFrame)
{
    int row = show.frame.row;
    for (;;) {
        const bool walking = !clock.Running();
        const int32_t t = clock.Read(row);
        if (walking && clock.Running()) {
            // The rows before were walked at one time: the frame rate (and
            // so the particle time step) is measured from here, where the
            // clock goes on, as live play does from where it starts.
            show.frame.frameCounter = 0;
            show.frame.lastRateTime = t;
        }
        const FrameResult frame = RunFrame(show, t, static_cast<uint32_t>(t));
        if (!afterFrame(frame) || frame.done)
            return;
        row = frame.row;
    }
}

} // namespace shell
