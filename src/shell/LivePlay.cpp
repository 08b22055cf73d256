#include "shell/LivePlay.h"

#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "shell/Show.h"

namespace shell {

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
