#include "shell/FrameClock.h"

#include "shell/MainLoop.h"
#include "shell/Schedule.h"

namespace shell {

void FrameClock::Start(int32_t fromMs, int fps)
{
    targetRow_ = 0;
    while (targetRow_ + 1 < kLastRow && g_schedule[targetRow_ + 1].start <= fromMs)
        ++targetRow_;
    start_ = g_schedule[targetRow_].start;
    fps_ = fps;
    frame_ = 0;
    running_ = false;
}

int32_t FrameClock::Read()
{
    // The loop enters one row per frame that reads a time at or past the
    // row's start, so the clock waits at the start time until it is there.
    if (!running_) {
        if (g_loop.row < targetRow_) {
            last_ = start_;
            return last_;
        }
        running_ = true;
    }
    last_ = start_ + static_cast<int32_t>(frame_ * 1000 / fps_);
    ++frame_;
    return last_;
}

} // namespace shell
