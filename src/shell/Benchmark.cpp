/*
 * Measures rendering speed by counting frames and real time per schedule row inside the callback
 * it gives to PlayOnFrameClock. BenchmarkStart::Now pairs the process's age with a steady clock
 * reading, and RunBenchmark later adds the time since that reading to get the start-up figure.
 * Show time comes from the FrameClock and real time from the steady clock, so the two advance
 * independently. The table is printed once playing has ended.
 */
#include "shell/Benchmark.h"

#include "shell/FrameClock.h"
#include "shell/Show.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimelineFps = 60;

struct SectionFigures {
    int64_t frames = 0;
    double seconds = 0.0;
};

// Milliseconds from the process's creation to now, from the kernel's record
// of its start (in clock ticks since boot).
double MillisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or ")", so fields are
    // counted from the last ")".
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
    // CLOCK_BOOTTIME counts from boot, as the start ticks do. With 100 ticks per second, a start
    // at 12345 ticks and a clock of 123.50 s give 50 ms.
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / ticksPerSecond) * 1000.0;
}

} // namespace

BenchmarkStart BenchmarkStart::Now()
{
    BenchmarkStart start;
    start.mainEntered = Clock::now();
    // A failed read gives -1, which becomes 0, so the start-up figure then counts from main only.
    start.beforeMainMs = std::max(MillisecondsSinceProcessStart(), 0.0);
    return start;
}

std::optional<Failure> RunBenchmark(Show& show, const ShowOptions& options, const BenchmarkStart& start)
{
    const Schedule& schedule = show.schedule;
    const int32_t to = options.toMs >= 0 ? options.toMs : schedule.End();
    FrameClock clock(schedule, options.fromMs, kTimelineFps);
    std::vector<SectionFigures> sections(schedule.rows.size());
    double startupMs = -1.0;
    int row = -1;
    Clock::time_point rowStarted;
    // Adds the time since rowStarted to the current row. A row that is entered again keeps adding
    // to its figures; before the first row there is nothing to close.
    auto closeSection = [&](Clock::time_point now) {
        if (row >= 0)
            sections[row].seconds += std::chrono::duration<double>(now - rowStarted).count();
    };

    PlayOnFrameClock(show, clock, [&](const FrameResult& frame) {
        const Clock::time_point now = Clock::now();
        // Negative means not yet measured, so only the first callback sets it, even if the clock
        // is not running yet.
        if (startupMs < 0.0)
            startupMs = start.beforeMainMs + std::chrono::duration<double, std::milli>(now - start.mainEntered).count();
        if (!clock.Running())
            return true;
        if (clock.Last() > to)
            return false;
        if (frame.row != row) {
            closeSection(now);
            row = frame.row;
            rowStarted = now;
        }
        ++sections[row].frames;
        return true;
    });
    // The last row has no following row to close it.
    closeSection(Clock::now());

    std::printf("start-up: %.1f ms from process start to the first presented frame (target 300 ms)\n", startupMs);
    std::printf("%-4s %-24s %8s %8s %10s\n", "row", "scene", "start s", "frames", "fps");
    for (int r = 0; r < schedule.LastRow(); ++r) {
        const SectionFigures& figures = sections[r];
        // Rows outside the played range have no frames and are left out.
        if (figures.frames == 0)
            continue;
        const char* scene = schedule.slots[schedule.rows[r].slot].fileName;
        std::printf("%-4d %-24s %8.1f %8lld %10.1f\n", r, scene ? scene : "(overlay only)",
                    schedule.rows[r].start / 1000.0, static_cast<long long>(figures.frames),
                    figures.seconds > 0.0 ? figures.frames / figures.seconds : 0.0);
    }
    std::printf("target: 60 fps or more in every section at %dx%d\n", options.width, options.height);
    // Output may still sit in the buffer, so a full disk can show up only at the flush; ferror
    // catches failures of the earlier prints.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return RunFailure(std::string("cannot write the figures to standard output: ") + std::strerror(errno));
    return std::nullopt;
}

} // namespace shell
