#include "shell/Startup.h"

#include "platform/os/System.h"
#include "shell/Benchmark.h"
#include "shell/Capture.h"
#include "shell/LivePlay.h"
#include "shell/Frame.h"
#include "shell/Show.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace shell {

namespace {

constexpr const char* kSideArchive = "kvarno.dat";
constexpr const char* kVersion = "haloparvi 0.1.0";

bool Windowless(const ShowOptions& options)
{
    return !options.capture.empty() || options.benchmark;
}

// Opens the --data file or else the archive appended to the program, else
// the side file; `why` says why none of them opened.
bool OpenArchive(CFLArchive& archive, const std::string& dataFile, std::string& why)
{
    if (!dataFile.empty())
        return archive.Open(dataFile.c_str(), &why);
    char path[1024];
    std::string own = "the program's own path cannot be read";
    if (os::GetModuleFileName(path, sizeof path) != 0 && archive.Open(path, &own))
        return true;
    std::string side;
    if (archive.Open(kSideArchive, &side))
        return true;
    why = own + "; " + side;
    return false;
}

// Whatever was printed on standard output reached it; a message when not.
bool StandardOutputWritten()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::fprintf(stderr, "haloparvi: cannot write to standard output: %s\n", std::strerror(errno));
    return false;
}

} // namespace

std::optional<Failure> StartShow(Show& show, const ShowOptions& options)
{
    std::string why;
    if (!OpenArchive(show.archive, options.dataFile, why))
        return ArchiveNotFound(why);
    std::optional<Failure> failure;
    const OutputSize size = {static_cast<unsigned>(options.width), static_cast<unsigned>(options.height)};
    if (Windowless(options)) {
        failure = CreateShowDevice(show.display, size);
    } else {
        // Live play renders at the display's own size unless one was given.
        const OutputSize liveSize = options.sizeGiven ? size : OutputSize();
        failure = InitMusic(show.music, show.archive, options.noSound);
        if (!failure)
            failure = AskDisplayMode(show.display, options.display);
        if (!failure)
            failure = CreateShowWindow(show.display, ShowWindowProcedure, &show, liveSize);
        if (!failure)
            failure = CreateShowDevice(show.display, liveSize);
    }
    if (!failure)
        failure = LoadContent(show.content, show.display.device, show.archive, show.schedule);
    // A windowless device has been coming up while the content loaded. Its
    // failure comes first, as it would have come before the content: the
    // content made on it is released, and made again on its replacement.
    if (show.display.device && FAILED(show.display.device->WaitUntilReady())) {
        ReleaseContent(show.content);
        if (std::optional<Failure> deviceFailure = ReplaceShowDevice(show.display))
            return deviceFailure;
        failure = LoadContent(show.content, show.display.device, show.archive, show.schedule);
    }
    if (failure)
        return failure;
    ResetFrameState(show);
    return std::nullopt;
}

int ShowMain(int argc, char** argv)
{
    const BenchmarkStart entered = BenchmarkStart::Now();
    ShowOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "haloparvi: %s\n", error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        if (options.help)
            std::fputs(UsageText(), stdout);
        else
            std::puts(kVersion);
        return StandardOutputWritten() ? 0 : 1;
    }
    if (!CheckTimeRange(options, kShowSchedule.End(), error)) {
        std::fprintf(stderr, "haloparvi: %s\n", error.c_str());
        return 2;
    }

    Show show(kShowSchedule);
    show.boxes = !Windowless(options);
    std::optional<Failure> failure = StartShow(show, options);
    if (!failure) {
        if (!options.capture.empty())
            failure = RunCapture(show, options);
        else if (options.benchmark)
            failure = RunBenchmark(show, options, entered);
        else
            failure = PlayLive(show, options.fromMs, options.toMs);
    }
    if (failure)
        return Fail(show, *failure);
    ReleaseShow(show);
    return 0;
}

} // namespace shell
