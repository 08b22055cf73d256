// The music as the content build makes it: composing, mixing, mastering and
// encoding the whole piece, beside the encoder alone on the same master.
//
// The build renders the piece once; it should take under 5 s. The encoder's
// share is the part no change to the synthesis or the master can remove.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "music/Arrangement.h"
#include "music/Master.h"
#include "music/Mixer.h"
#include "music/Mp3Encoder.h"
#include "music/Music.h"

namespace {

using namespace content::music;

void BM_ComposeMusic(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> mp3;
    std::string error;
    if (!content::ComposeMusic(mp3, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mp3.data());
  }
}

void BM_EncodeOnly(benchmark::State& state) {
  static const Stereo master = [] {
    Stereo mix = Mix(Arrange(), kPieceFrames, MsToFrame(153400), MsToFrame(154600));
    Master(mix, -14.0, -2.0);
    return mix;
  }();
  for (auto _ : state) {
    std::vector<uint8_t> mp3;
    std::string error;
    if (!EncodeMp3(master.left.data(), master.right.data(), master.Frames(), kSampleRate, mp3, error)) {
      state.SkipWithError(error.c_str());
    }
    benchmark::DoNotOptimize(mp3.data());
  }
}

BENCHMARK(BM_ComposeMusic)->Unit(benchmark::kSecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kSecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();

// Prints the console report, then the whole render beside its 5 s target
// and the encoder's share, in wall-clock time and the CPU time of all
// the threads of the process (the notes render on two).
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      real_[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpu_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char* whole = "BM_ComposeMusic";
    const char* encoder = "BM_EncodeOnly";
    if (!real_.count(whole) || !real_.count(encoder)) return;
    std::printf("music render: %.2f s real, %.2f s CPU (target under 5 s); the encoder alone %.2f s real, %.2f s CPU\n",
                real_[whole], cpu_[whole], real_[encoder], cpu_[encoder]);
  }

 private:
  std::map<std::string, double> real_, cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
