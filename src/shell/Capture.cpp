#include "shell/Capture.h"

#include "archive/CFLArchive.h"
#include "overlay/TextPermuters.h"
#include "shell/FrameClock.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"
#include "shell/Music.h"
#include "shell/PngWriter.h"
#include "shell/Schedule.h"
#include "shell/VideoEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

struct CaptureRun {
    FrameClock clock;
    int32_t from = 0;
    int32_t to = 0;
    bool video = false;
    VideoEncoder encoder;
    std::string directory;
    std::vector<uint8_t> frame;
    int64_t written = 0;
    int32_t firstFrameTime = -1;
    bool failed = false;
    std::string error;
    bool progress = false;
};

CaptureRun* g_run = nullptr;

int32_t CaptureClock()
{
    return g_run->clock.Read();
}

void ShowProgress(int32_t t)
{
    const double done = static_cast<double>(t - g_run->from) / (g_run->to - g_run->from);
    const int width = 40;
    const int filled = static_cast<int>(done * width + 0.5);
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %6.1f s", filled, "########################################",
                 width - filled, "", static_cast<int>(done * 100 + 0.5), t / 1000.0);
}

void WriteFrame()
{
    CaptureRun& run = *g_run;
    const int32_t t = run.clock.Last();
    if (!run.clock.Running() || t < run.from || run.failed)
        return;
    if (t > run.to) {
        g_quit = 1;
        return;
    }
    if (run.firstFrameTime < 0)
        run.firstFrameTime = t;
    if (FAILED(g_device->ReadBackBuffer(run.frame.data(), static_cast<UINT>(g_options.width) * 4))) {
        run.error = "cannot read the rendered frame back";
        run.failed = true;
    } else if (run.video) {
        run.failed = !run.encoder.Write(run.frame.data(), run.error);
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(run.written));
        run.failed = !WritePng(run.directory + "/" + name, run.frame.data(), g_options.width, g_options.height, run.error);
    }
    if (run.failed) {
        g_quit = 1;
        return;
    }
    ++run.written;
    if (run.progress && run.written % 15 == 0)
        ShowProgress(t);
}

// The music entry copied to a temporary file for ffmpeg to mux; empty when
// the archive has no music.
std::string WriteMusicFile(std::string& error)
{
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = g_archive->Fetch(kMusicEntry, size);
    if (!bytes)
        return {};
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/haloparvi-music-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        error = "cannot make a temporary file for the music";
        return {};
    }
    bool ok = ::write(fd, bytes.get(), size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        error = "cannot write a temporary file for the music";
        return {};
    }
    return path;
}

} // namespace

int RunCapture()
{
    CaptureRun run;
    g_run = &run;
    run.from = g_options.fromMs;
    run.to = g_options.toMs >= 0 ? g_options.toMs : g_schedule[kLastRow].start;
    run.video = IsVideoName(g_options.capture);
    run.frame.resize(static_cast<size_t>(g_options.width) * g_options.height * 4);
    run.progress = ::isatty(STDERR_FILENO);
    run.clock.Start(run.from, g_options.fps);

    std::string musicPath;
    if (run.video) {
        musicPath = WriteMusicFile(run.error);
        if (!run.error.empty()) {
            std::fprintf(stderr, "haloparvi: %s\n", run.error.c_str());
            return 1;
        }
        if (musicPath.empty())
            std::fprintf(stderr, "haloparvi: the archive has no \"%s\"; the video has no sound\n", kMusicEntry);
        // The first written frame is the first one at or after --from on the
        // frame grid of its section.
        const int32_t start = run.clock.StartTime();
        const int64_t skipped = (static_cast<int64_t>(run.from - start) * g_options.fps + 999) / 1000;
        const int32_t firstTime = start + static_cast<int32_t>(skipped * 1000 / g_options.fps);
        if (!run.encoder.Open(g_options.capture, g_options.width, g_options.height, g_options.fps, musicPath,
                              firstTime, run.error)) {
            std::fprintf(stderr, "haloparvi: %s\n", run.error.c_str());
            if (!musicPath.empty())
                ::unlink(musicPath.c_str());
            return 1;
        }
    } else {
        run.directory = g_options.capture;
        std::error_code ec;
        std::filesystem::create_directories(run.directory, ec);
        if (!std::filesystem::is_directory(run.directory)) {
            std::fprintf(stderr, "haloparvi: cannot make the directory %s\n", run.directory.c_str());
            return 1;
        }
    }

    // A capture renders at its own pace: the text waves follow the show
    // clock it sets, so the frames move as they would when played.
    overlay::Fontstorm_permuter::tickSource = [] { return static_cast<uint32_t>(g_loop.currentTime); };
    SetShowClock(CaptureClock);
    SetFrameHook(WriteFrame);
    RunShow();
    SetShowClock(nullptr);
    SetFrameHook(nullptr);

    if (run.progress)
        std::fputc('\n', stderr);
    if (run.video) {
        std::string closeError;
        if (!run.encoder.Close(closeError) && !run.failed) {
            run.failed = true;
            run.error = closeError;
        }
        if (!musicPath.empty())
            ::unlink(musicPath.c_str());
    }
    g_run = nullptr;
    if (run.failed) {
        std::fprintf(stderr, "haloparvi: capture failed: %s\n", run.error.c_str());
        return 1;
    }
    std::fprintf(stderr, "haloparvi: %lld frames written to %s\n", static_cast<long long>(run.written),
                 g_options.capture.c_str());
    return 0;
}

} // namespace shell
