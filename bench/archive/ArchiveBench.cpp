// Fetch of a 3 MB zlib entry from an archive file, beside zlib's own
// uncompress of the same stream into a buffer allocated once. Fetch adds the
// file read, the allocation and the directory lookup to the inflate; the
// ratio of the two is printed at the end.
#include "archive/CFLArchive.h"
#include "archive/CFLArchiveWriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t ENTRY_SIZE = 3 * 1024 * 1024;
constexpr const char* ENTRY_NAME = "data/music.raw";

// Sound-like content: two 16-bit tones with noise; deflate shrinks it to
// about half, like the kind of entry the show streams.
std::vector<uint8_t> MakeEntry()
{
    std::vector<uint8_t> data(ENTRY_SIZE);
    std::mt19937 random(7);
    for (uint32_t i = 0; i + 1 < ENTRY_SIZE; i += 2) {
        const double t = i / 2.0;
        const int sample = int(6000 * std::sin(t * 0.031) + 3000 * std::sin(t * 0.0071)) + int(random() % 64) - 32;
        data[i] = uint8_t(sample);
        data[i + 1] = uint8_t(sample >> 8);
    }
    return data;
}

struct Fixture {
    std::string path;
    CFLArchive archive;
    std::vector<uint8_t> payload; // the entry's zlib payload: length, stream
    uint32_t size = 0;

    Fixture()
    {
        const std::vector<uint8_t> data = MakeEntry();
        CFLArchiveWriter writer;
        writer.Add(ENTRY_NAME, data.data(), ENTRY_SIZE, 1);
        std::vector<uint8_t> image;
        writer.Finish(image);
        path = (std::filesystem::temp_directory_path() / ("cfl-bench-" + std::to_string(getpid()) + ".dat")).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), file);
        std::fclose(file);
        if (!archive.Open(path.c_str()))
            std::abort();
        const uint32_t offset = archive.Lookup(ENTRY_NAME)->offset;
        const uint32_t stored = uint32_t(image[offset]) | uint32_t(image[offset + 1]) << 8 |
                                uint32_t(image[offset + 2]) << 16 | uint32_t(image[offset + 3]) << 24;
        payload.assign(image.begin() + offset + 4, image.begin() + offset + 4 + stored);
        size = ENTRY_SIZE;
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_Fetch(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> data = f.archive.Fetch(ENTRY_NAME, size);
        if (!data || size != f.size)
            state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.size);
    state.counters["packed_bytes"] = double(f.payload.size());
}

void BM_ZlibUncompress(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<uint8_t> out(f.size);
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        const int result = uncompress(out.data(), &length, f.payload.data() + 4, uLong(f.payload.size() - 4));
        if (result != Z_OK || length != f.size)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.size);
}

BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fetch)->Unit(benchmark::kMillisecond);

// Prints the console report and then Fetch's time over raw inflate's, for
// wall-clock and CPU time (the median when repetitions are asked for).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
                real_[name] = run.GetAdjustedRealTime();
                cpu_[name] = run.GetAdjustedCPUTime();
                if (median)
                    medians_.insert(name);
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char* fetch = "BM_Fetch";
        const char* inflate = "BM_ZlibUncompress";
        if (real_.count(fetch) && real_.count(inflate))
            std::printf("Fetch %.2f ms, uncompress %.2f ms (real); Fetch %.2f ms, uncompress %.2f ms (CPU)\n"
                        "Fetch / uncompress: %.3fx real, %.3fx CPU (target 1.1x)\n",
                        real_[fetch], real_[inflate], cpu_[fetch], cpu_[inflate],
                        real_[fetch] / real_[inflate], cpu_[fetch] / cpu_[inflate]);
    }

private:
    std::map<std::string, double> real_, cpu_;
    std::set<std::string> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
