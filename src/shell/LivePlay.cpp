/*
 * Drives the show in real time and turns window messages into changes of the Show. PlayLive first
 * walks the rows with EnterSection, then starts the music, then hands its clock to RunLive. The
 * window procedure and the loop meet only in the Show, through quitRequested and the smoothed
 * section time.
 */
#include "shell/LivePlay.h"

#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "platform/os/Window.h"
#include "shell/Frame.h"
#include "shell/Show.h"

namespace shell {

os::LRESULT ShowWindowProcedure(os::HWND window, os::UINT message, os::WPARAM wParam, os::LPARAM lParam)
{
    Show* show = static_cast<Show*>(os::WindowUserData(window));
    switch (message) {
    case os::WM_DESTROY:
        os::PostQuitMessage(0);
        return 0;
    case os::WM_PAINT:
        return 0;
    // Closing only raises the flag; the window stays, and the loop stops before its next frame.
    case os::WM_CLOSE:
        if (show)
            show->quitRequested = true;
        return 0;
    case os::WM_KEYDOWN:
        if (show && wParam == os::VK_ESCAPE)
            show->quitRequested = true;
        else if (show)
            NudgeSectionTime(show->frame);
        return 0;
    default:
        return os::DefWindowProc(window, message, wParam, lParam);
    }
}

void EnterSection(Show& show, int32_t fromMs)
{
    const int row = show.schedule.RowAt(fromMs);
    const int32_t start = show.schedule.rows[row].start;
    // DrawFrame enters one row per call, and the target's start time lets it pass each earlier
    // row.
    while (show.frame.row < row)
        DrawFrame(show, start, os::GetTickCount());
    // The world goes on where its smoothed time would have caught up by
    // fromMs, not from its first frame; the frame rate is measured from
    // fromMs, where the clock goes on.
    FrameState& state = show.frame;
    // Set after the walk, since DrawFrame changes these fields. A section begun at 10000 and
    // joined at 12000 gets 2000.
    state.smoothedSectionTime = static_cast<float>(fromMs - state.sectionStart);
    state.frameCounter = 0;
    state.currentTime = fromMs;
    state.lastRateTime = fromMs;
}

void RunLive(Show& show, const std::function<int32_t()>& showClock, int32_t endMs)
{
    bool done = false;
    while (!done && !show.quitRequested) {
        const int32_t t = showClock();
        // A time equal to endMs is still drawn.
        if (t > endMs)
            return;
        done = RunFrame(show, t, os::GetTickCount()).done;
        os::MSG message;
        if (os::PeekMessage(message, os::PM_REMOVE))
            os::DispatchMessage(message);
    }
}

std::optional<Failure> PlayLive(Show& show, int32_t fromMs, int32_t toMs)
{
    EnterSection(show, fromMs);
    // Started after the walk, so the music does not run on while rows are entered.
    if (std::optional<Failure> failure = StartMusic(show.music, fromMs))
        return failure;
    RunLive(show, [&] { return ShowTime(show.music); }, toMs < 0 ? INT32_MAX : toMs);
    return std::nullopt;
}

} // namespace shell
