#include "platform/os/BrowserLoop.h"

#include <emscripten.h>

namespace os {

namespace {

FrameFunction currentFrame = nullptr;
void* currentUser = nullptr;

void CallFrame()
{
    if (!currentFrame(currentUser))
        emscripten_cancel_main_loop();
}

} // namespace

void RunInBrowser(FrameFunction frame, void* user)
{
    currentFrame = frame;
    currentUser = user;
    // fps 0: on the browser's animation frames; false: return to the caller.
    emscripten_set_main_loop(CallFrame, 0, false);
}

void ReportExit(int status)
{
    EM_ASM({ if (Module["onProgramExit"]) Module["onProgramExit"]($0); }, status);
}

} // namespace os
