// The show: everything one run of the player creates, in one object.
//
// Start-up (Startup.h) fills it in order: the archive, the music (live play
// only), the display (question, window, device) and the content (worlds,
// overlay pictures and fonts). A driver then plays it frame by frame with
// RunFrame (Frame.h): live play on the music clock (LivePlay.h), capture
// and benchmark on a frame clock (Capture.h, Benchmark.h). ReleaseShow,
// which Fail and the destructor also call, releases whatever exists in the
// shutdown order: content, music, device, window. Everything runs on the
// main thread.
#pragma once

#include "archive/CFLArchive.h"
#include "scene/WorldParticleSystem.h"
#include "shell/Content.h"
#include "shell/Display.h"
#include "shell/Failure.h"
#include "shell/Music.h"
#include "shell/Schedule.h"

#include <cstdint>

namespace shell {

// What one frame leaves for the next: the row playing, its timing and the
// frame rate measurement.
struct FrameState {
    int row = 0;                     // the row whose section is playing
    scene::TWorld* world = nullptr;  // its world, or null
    int64_t sectionStart = 0;        // show time at which the row was entered
    float smoothedSectionTime = 0.0f;
    int64_t currentTime = 0;         // the show time of the last frame
    uint64_t frameCounter = 0;       // frames since the last rate measurement
    int64_t lastRateTime = 0;
    float frameRate = 0.0f;          // the last measured rate
    // Seconds: what the worlds' particle systems advance by each frame, the
    // inverse of the last measured rate (until then the first step).
    float particleTimeStep = scene::kFirstParticleTimeStep;
};

struct Show {
    explicit Show(const Schedule& schedule);
    ~Show();
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    const Schedule& schedule;
    CFLArchive archive;         // lives as long as the show
    Music music;
    Display display;
    ShowContent content;
    FrameState frame;
    bool quitRequested = false; // Escape or closing the window
    bool boxes = true;          // failures open message boxes; capture and benchmark open none
};

// Releases the content, closes the music, releases the device and destroys
// the window, each only if it exists; the show can be released again.
void ReleaseShow(Show& show);

// Tells the user of the failure, releases the show and returns the
// failure's exit code for the process. Without boxes (show.boxes off) the
// text of each box goes to standard error instead.
int Fail(Show& show, const Failure& failure);

} // namespace shell
