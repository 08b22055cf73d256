#include "shell/Benchmark.h"

#include "shell/FrameClock.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"
#include "shell/Schedule.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimelineFps = 60;

struct SectionFigures {
    int64_t frames = 0;
    double seconds = 0.0;
};

struct BenchmarkRun {
    FrameClock clock;
    int32_t to = 0;
    bool firstFramePresented = false;
    double startupMs = 0.0;
    int row = -1;
    Clock::time_point rowStarted;
    SectionFigures sections[kScheduleRows];
};

Clock::time_point g_mainEntered;
double g_beforeMainMs = 0.0;
BenchmarkRun* g_run = nullptr;

// Milliseconds from the process's creation to now, from the kernel's record
// of its start (in clock ticks since boot).
double MillisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t paren = text.rfind(')');
    if (paren == std::string::npos)
        return -1.0;
    // Field 22 (starttime) is the 20th field after the command name.
    const char* p = text.c_str() + paren + 2;
    unsigned long long startTicks = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 22)
            startTicks = std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / ticksPerSecond) * 1000.0;
}

int32_t BenchmarkClock()
{
    return g_run->clock.Read();
}

void CloseSection(Clock::time_point now)
{
    if (g_run->row >= 0)
        g_run->sections[g_run->row].seconds += std::chrono::duration<double>(now - g_run->rowStarted).count();
}

void CountFrame()
{
    BenchmarkRun& run = *g_run;
    const Clock::time_point now = Clock::now();
    if (!run.firstFramePresented) {
        run.firstFramePresented = true;
        run.startupMs = g_beforeMainMs + std::chrono::duration<double, std::milli>(now - g_mainEntered).count();
    }
    if (!run.clock.Running())
        return;
    if (run.clock.Last() > run.to) {
        g_quit = 1;
        return;
    }
    if (g_loop.row != run.row) {
        CloseSection(now);
        run.row = g_loop.row;
        run.rowStarted = now;
    }
    ++run.sections[run.row].frames;
}

} // namespace

void StartBenchmarkClock()
{
    g_mainEntered = Clock::now();
    g_beforeMainMs = MillisecondsSinceProcessStart();
    if (g_beforeMainMs < 0.0)
        g_beforeMainMs = 0.0;
}

void RunBenchmark()
{
    BenchmarkRun run;
    g_run = &run;
    run.to = g_options.toMs >= 0 ? g_options.toMs : g_schedule[kLastRow].start;
    run.clock.Start(g_options.fromMs, kTimelineFps);

    SetShowClock(BenchmarkClock);
    SetFrameHook(CountFrame);
    RunShow();
    SetShowClock(nullptr);
    SetFrameHook(nullptr);
    CloseSection(Clock::now());

    std::printf("start-up: %.1f ms from process start to the first presented frame (target 300 ms)\n", run.startupMs);
    std::printf("%-4s %-24s %8s %8s %10s\n", "row", "scene", "start s", "frames", "fps");
    for (int row = 0; row < kLastRow; ++row) {
        const SectionFigures& figures = run.sections[row];
        if (figures.frames == 0)
            continue;
        const char* scene = g_sceneTable[g_schedule[row].slot].fileName;
        std::printf("%-4d %-24s %8.1f %8lld %10.1f\n", row, scene ? scene : "(overlay only)",
                    g_schedule[row].start / 1000.0, static_cast<long long>(figures.frames),
                    figures.seconds > 0.0 ? figures.frames / figures.seconds : 0.0);
    }
    std::printf("target: 60 fps or more in every section at %dx%d\n", g_options.width, g_options.height);
    g_run = nullptr;
}

} // namespace shell
