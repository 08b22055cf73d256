/*
 * Sets up and tears down a show. The destructor and Fail both go through ReleaseShow, which must
 * stay repeatable because one run can reach it several times.
 */
#include "shell/Show.h"

#include "platform/os/MessageBox.h"
#include "platform/os/System.h"

#include <cstdio>

namespace shell {

Show::Show(const Schedule& schedule_) : schedule(schedule_)
{
    // One place per slot, counting slot 0, which names no file.
    content.worlds.resize(schedule.slots.size());
}

Show::~Show()
{
    ReleaseShow(*this);
}

void ReleaseShow(Show& show)
{
    // Drop the borrowed pointer before its world is released.
    show.frame.world = nullptr;
    ReleaseContent(show.content);
    CloseMusic(show.music);
    ReleaseDevice(show.display);
    DestroyShowWindow(show.display);
}

int Fail(Show& show, const Failure& failure)
{
    // Some failures take the window down before their message appears.
    if (failure.releaseFirst)
        ReleaseShow(show);
    if (!failure.reason.empty())
        std::fprintf(stderr, "haloparvi: %s\n", failure.reason.c_str());
    if (!failure.debugOutput.empty())
        os::OutputDebugString(failure.debugOutput.c_str());
    for (const MessageBoxText& box : failure.boxes) {
        if (show.boxes)
            os::MessageBox(box.text.c_str(), box.caption.c_str(), box.style);
        else
            std::fprintf(stderr, "haloparvi: %s: %s\n", box.caption.c_str(), box.text.c_str());
    }
    ReleaseShow(show);
    return failure.exitCode;
}

} // namespace shell
