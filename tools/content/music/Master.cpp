#include "music/Master.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "music/Dsp.h"
#include "music/Meter.h"

namespace content::music {
namespace {

// The limiter's shape, in frames: each cut is held over the frames the
// oversampling filter reads around the peak (12 on each side) and a little
// more, approached by two box averages of 0.75 ms each (a 3 ms fall), and
// left with an exponential release.
constexpr int64_t kSmooth = kSampleRate * 3 / 4000;
constexpr int64_t kHold = 2 * kSmooth + 12 + kSampleRate / 1000;
constexpr float kReleaseSeconds = 0.15f;

// out[i] = the smallest of in[i - radius .. i + radius]: a running minimum
// over a queue of candidate frames whose values rise from front to back.
void MovingMin(const std::vector<float>& in, int64_t radius, std::vector<float>& out) {
  const int64_t n = static_cast<int64_t>(in.size());
  int64_t capacity = 1;  // a power of two above the window's 2 * radius + 1 frames
  while (capacity < 2 * radius + 2) capacity *= 2;
  const int64_t mask = capacity - 1;
  std::vector<int64_t> queue(capacity);
  int64_t head = 0, tail = 0, next = 0;  // the queue is queue[head & mask] .. queue[(tail - 1) & mask]
  for (int64_t i = 0; i < n; ++i) {
    for (const int64_t last = std::min(n - 1, i + radius); next <= last; ++next) {
      while (tail > head && in[queue[(tail - 1) & mask]] >= in[next]) --tail;
      queue[tail++ & mask] = next;
    }
    while (queue[head & mask] < i - radius) ++head;
    out[i] = in[queue[head & mask]];
  }
}

// out[i] = the mean of in[i - radius .. i + radius], the ends repeated.
void BoxAverage(const std::vector<float>& in, int64_t radius, std::vector<float>& out) {
  const int64_t n = static_cast<int64_t>(in.size());
  const auto at = [&](int64_t k) { return static_cast<double>(in[std::clamp<int64_t>(k, 0, n - 1)]); };
  const double width = static_cast<double>(2 * radius + 1);
  double sum = 0.0;
  for (int64_t k = -radius; k <= radius; ++k) sum += at(k);
  for (int64_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(sum / width);
    sum += at(i + radius + 1) - at(i - radius);
  }
}

// The limiter's gain for every frame, at most ceiling / peaks[i] around each
// frame whose peak is over the ceiling, 1 far from any. `scratch` is a
// working buffer.
void LimiterGain(const std::vector<float>& peaks, float ceiling, std::vector<float>& gain,
                 std::vector<float>& scratch) {
  const size_t n = peaks.size();
  gain.resize(n);
  scratch.resize(n);
  for (size_t i = 0; i < n; ++i) scratch[i] = peaks[i] > ceiling ? ceiling / peaks[i] : 1.0f;
  MovingMin(scratch, kHold, gain);
  // The release shrinks the cut (1 - gain) by a constant factor a frame:
  // kept as the cut, it fades out completely instead of stalling a few
  // rounding steps short of unity.
  const float keep = std::exp(-1.0f / (kReleaseSeconds * kSampleRate));
  float cut = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    cut = std::max(1.0f - gain[i], cut * keep);
    gain[i] = 1.0f - cut;
  }
  // Each average can only spread a cut by kSmooth frames, and the hold
  // reaches 2 * kSmooth beyond the frames that need the cut.
  BoxAverage(gain, kSmooth, scratch);
  BoxAverage(scratch, kSmooth, gain);
}

}  // namespace

MasterFigures Master(Stereo& mix, double loudness, double ceiling) {
  const double before = IntegratedLoudness(mix);
  if (!std::isfinite(before)) return {0.0, before, 0.0};

  std::vector<float> peaks, gain, scratch;
  FramePeaks(mix, peaks);
  // Level the mix, limit it, measure what the limiter left, and correct the
  // level by the difference; the correction converges within a few passes.
  double gainDb = loudness - before;
  double reached = before;
  float level = 1.0f;
  for (int pass = 0;; ++pass) {
    level = static_cast<float>(FromDb(gainDb));
    LimiterGain(peaks, static_cast<float>(FromDb(ceiling)) / level, gain, scratch);
    scratch = gain;
    for (float& g : scratch) g *= level;
    reached = IntegratedLoudness(mix, scratch);
    if (std::fabs(reached - loudness) < 0.01 || pass == 3) break;
    gainDb += loudness - reached;
  }
  const float deepest = *std::min_element(gain.begin(), gain.end());
  for (size_t i = 0; i < mix.Frames(); ++i) {
    mix.left[i] *= scratch[i];
    mix.right[i] *= scratch[i];
  }
  return {gainDb, reached, ToDb(deepest)};
}

}  // namespace content::music
