// The page's program. It starts the show as the player does (the page has
// put the archive beside it as "kvarno.dat" and turned its query into
// options), then plays it on the browser's event loop: one frame per
// display refresh on the music's clock, the window's messages handled
// between frames, as the player's live loop does. Capture and benchmark
// runs keep their own loops. The page learns the exit status at the end.
#include "platform/os/BrowserLoop.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "shell/LivePlay.h"
#include "shell/Frame.h"
#include "shell/Music.h"
#include "shell/Schedule.h"
#include "shell/Show.h"
#include "shell/Startup.h"
#include "shell/Benchmark.h"
#include "shell/Capture.h"

#include <climits>
#include <cstdio>
#include <string>

namespace {

// What the frame function needs between frames; lives until the show ends.
struct PageRun {
    shell::Show show{shell::kShowSchedule};
    int32_t endMs = INT32_MAX;
};

// Ends the program: releases the show and tells the page.
void Finish(PageRun* run, int status)
{
    shell::ReleaseShow(run->show);
    delete run;
    std::fflush(stdout);
    std::fflush(stderr);
    os::ReportExit(status);
}

bool PlayFrame(void* user)
{
    auto* run = static_cast<PageRun*>(user);
    shell::Show& show = run->show;
    bool done = show.quitRequested;
    if (!done) {
        const int32_t t = shell::ShowTime(show.music);
        done = t > run->endMs || shell::RunFrame(show, t, os::GetTickCount()).done;
    }
    os::MSG message;
    while (os::PeekMessage(message, os::PM_REMOVE))
        os::DispatchMessage(message);
    if (!done)
        return true;
    Finish(run, 0);
    return false;
}

int Start(int argc, char** argv)
{
    const shell::BenchmarkStart entered = shell::BenchmarkStart::Now();
    shell::ShowOptions options;
    std::string error;
    if (!shell::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "haloparvi: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(shell::UsageText(), stdout);
        return 0;
    }
    if (!shell::CheckTimeRange(options, shell::kShowSchedule.End(), error)) {
        std::fprintf(stderr, "haloparvi: %s\n", error.c_str());
        return 2;
    }
    auto* run = new PageRun;
    shell::Show& show = run->show;
    std::optional<shell::Failure> failure = shell::StartShow(show, options);
    if (!failure && !options.capture.empty())
        failure = shell::RunCapture(show, options);
    else if (!failure && options.benchmark)
        failure = shell::RunBenchmark(show, options, entered);
    else if (!failure) {
        shell::EnterSection(show, options.fromMs);
        failure = shell::StartMusic(show.music, options.fromMs);
        if (!failure) {
            run->endMs = options.toMs < 0 ? INT32_MAX : options.toMs;
            os::RunInBrowser(PlayFrame, run);
            return -1;
        }
    }
    const int status = failure ? shell::Fail(show, *failure) : 0;
    delete run;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const int status = Start(argc, argv);
    if (status >= 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        os::ReportExit(status);
    }
    return status < 0 ? 0 : status;
}
