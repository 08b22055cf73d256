#include "shell/Startup.h"

#include "particles/ParticleState.h"
#include "platform/os/System.h"
#include "shell/Benchmark.h"
#include "shell/Capture.h"
#include "shell/LivePlay.h"
#include "shell/MainLoop.h"
#include "shell/Show.h"

#include <cstdio>
#include <string>

namespace shell {

namespace {

constexpr const char* kSideArchive = "kvarno.dat";
constexpr const char* kVersion = "haloparvi 0.1.0";

bool Windowless(const ShowOptions& options)
{
    return !options.capture.empty() || options.benchmark;
}

bool OpenArchive(CFLArchive& archive, const std::string& dataFile)
{
    if (!dataFile.empty())
        return archive.Open(dataFile.c_str());
    char path[1024];
    return (os::GetModuleFileName(path, sizeof path) != 0 && archive.Open(path)) || archive.Open(kSideArchive);
}

} // namespace

std::optional<Failure> StartShow(Show& show, const ShowOptions& options)
{
    if (!OpenArchive(show.archive, options.dataFile))
        return ArchiveNotFound();
    std::optional<Failure> failure;
    if (Windowless(options)) {
        failure = CreateShowDevice(show.display, static_cast<unsigned>(options.width),
                                   static_cast<unsigned>(options.height));
    } else {
        failure = InitMusic(show.music, show.archive, options.noSound);
        if (!failure)
            failure = AskDisplayMode(show.display, options.display);
        if (!failure)
            failure = CreateShowWindow(show.display, ShowWindowProcedure, &show);
        if (!failure)
            failure = CreateShowDevice(show.display, 640, 480);
    }
    if (!failure)
        failure = LoadContent(show.content, show.display.device, show.archive, show.schedule);
    if (failure)
        return failure;
    ResetLoop(show);
    particles::pTimeStep(0.02f);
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
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(kVersion);
        return 0;
    }

    Show show(kShowSchedule);
    std::optional<Failure> failure = StartShow(show, options);
    if (!failure) {
        if (!options.capture.empty())
            failure = RunCapture(show, options);
        else if (options.benchmark)
            RunBenchmark(show, options, entered);
        else
            failure = PlayLive(show);
    }
    if (failure)
        return Fail(show, *failure);
    ReleaseShow(show);
    return 0;
}

} // namespace shell
