// The show: everything one run of the player creates, in one object.
//
// Start-up (Startup.h) fills it in order: the archive, the music (live play
// only), the display (question, window, device) and the content (worlds,
// overlay pictures and fonts, Content.h). A driver then plays it frame by
// frame with RunFrame (MainLoop.h): live play on the music clock
// (LivePlay.h), capture and benchmark on a frame clock (Capture.h,
// Benchmark.h). ReleaseShow, which Fail and the destructor also call,
// releases whatever exists in the shutdown order: content, music, device,
// window. Everything runs on the main thread.
#pragma once

#include "archive/CFLArchive.h"
#include "overlay/OverlayContent.h"
#include "scene/World.h"
#include "shell/Display.h"
#include "shell/MainLoop.h"
#include "shell/Music.h"
#include "shell/Schedule.h"

#include <memory>
#include <vector>

namespace shell {

struct Show {
    explicit Show(const Schedule& schedule);
    ~Show();
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // The world shown by a scene slot; null for a slot without one.
    scene::TWorld* WorldOfSlot(int slot) const;

    const Schedule& schedule;
    CFLArchive archive;                                  // lives as long as the show
    Music music;
    Display display;
    std::vector<std::unique_ptr<scene::TWorld>> worlds;  // by scene slot; null where a slot has none
    overlay::OverlayContent overlays;
    LoopState loop;
    bool quitRequested = false;                          // Escape or closing the window
};

// Releases the content, closes the music, releases the device and destroys
// the window, each only if it exists; the show can be released again.
void ReleaseShow(Show& show);

} // namespace shell
