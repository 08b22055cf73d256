#include "shell/LivePlay.h"

#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "platform/os/Window.h"
#include "shell/MainLoop.h"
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
    case os::WM_CLOSE:
        if (show)
            show->quitRequested = true;
        return 0;
    case os::WM_KEYDOWN:
        if (show && wParam == os::VK_ESCAPE)
            show->quitRequested = true;
        else if (show)
            NudgeSectionTime(show->loop);
        return 0;
    default:
        return os::DefWindowProc(window, message, wParam, lParam);
    }
}

void RunLive(Show& show, const std::function<int32_t()>& showClock)
{
    bool done = false;
    while (!done && !show.quitRequested) {
        done = RunFrame(show, showClock(), os::GetTickCount()).done;
        os::MSG message;
        if (os::PeekMessage(message, os::PM_REMOVE))
            os::DispatchMessage(message);
    }
}

std::optional<Failure> PlayLive(Show& show)
{
    if (std::optional<Failure> failure = StartMusic(show.music))
        return failure;
    show.loop.smoothedSectionTime = 0.0f;
    RunLive(show, [&] { return ShowTime(show.music); });
    return std::nullopt;
}

} // namespace shell
