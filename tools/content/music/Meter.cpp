#include "music/Meter.h"

#include <algorithm>
#include <array>
#include <limits>

#include "music/Dsp.h"

namespace content::music {
namespace {

// A biquad with double state: the K curve's low cut sits near 38 Hz, where
// single precision would drown the signal in rounding.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

  double Process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K curve, made for the piece's rate from the
// analogue filters that define them: a +4 dB shelf for the head's effect on
// high frequencies, and a second-order low cut.
Biquad KShelf() {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(M_PI * f0 / kSampleRate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad KLowCut() {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(M_PI * f0 / kSampleRate);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

constexpr int64_t kStep = kSampleRate / 10;  // 100 ms; a gating block is four steps
constexpr double kAbsoluteGate = -70.0;      // LUFS
constexpr double kRelativeGate = -10.0;      // LU under the mean of the blocks above the absolute gate

double LoudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

template <class GainAt>
double Integrated(const Stereo& mix, GainAt gainAt) {
  Biquad shelfL = KShelf(), shelfR = KShelf(), cutL = KLowCut(), cutR = KLowCut();
  const int64_t steps = static_cast<int64_t>(mix.Frames()) / kStep;
  std::vector<double> stepEnergy(steps);
  for (int64_t s = 0; s < steps; ++s) {
    double sum = 0.0;
    for (int64_t i = s * kStep; i < (s + 1) * kStep; ++i) {
      const double g = gainAt(i);
      const double l = cutL.Process(shelfL.Process(mix.left[i] * g));
      const double r = cutR.Process(shelfR.Process(mix.right[i] * g));
      sum += l * l + r * r;
    }
    stepEnergy[s] = sum;
  }
  std::vector<double> blocks;  // mean square of each 400 ms block, both channels summed
  for (int64_t s = 0; s + 4 <= steps; ++s) {
    blocks.push_back((stepEnergy[s] + stepEnergy[s + 1] + stepEnergy[s + 2] + stepEnergy[s + 3]) / (4 * kStep));
  }
  const auto meanAbove = [&blocks](double gateLufs) {
    double sum = 0.0;
    int64_t count = 0;
    for (double z : blocks) {
      if (z > 0.0 && LoudnessOf(z) > gateLufs) {
        sum += z;
        ++count;
      }
    }
    return count ? sum / count : 0.0;
  };
  const double ungated = meanAbove(kAbsoluteGate);
  if (ungated <= 0.0) return -std::numeric_limits<double>::infinity();
  return LoudnessOf(meanAbove(std::max(kAbsoluteGate, LoudnessOf(ungated) + kRelativeGate)));
}

// 4x oversampling: three interpolating filters give the points a quarter,
// a half and three quarters of the way from a frame to the next. Each is a
// Kaiser-windowed sinc over 24 frames (11 before the frame, 12 from it on),
// flat within 0.1 dB to 18.5 kHz, with its taps scaled to unit sum.
constexpr int kTaps = 24;
constexpr int kTapsBefore = 11;
using Interpolators = std::array<std::array<float, kTaps>, 3>;

const Interpolators& Oversampling() {
  static const Interpolators filters = [] {
    constexpr double kBeta = 7.0;
    constexpr double kHalfWidth = 2.0 * kTaps;  // in quarter frames
    Interpolators f{};
    for (int p = 1; p <= 3; ++p) {
      double taps[kTaps];
      double sum = 0.0;
      for (int t = 0; t < kTaps; ++t) {
        // Tap t weighs frame i - 11 + t for the point i + p/4: a distance of
        // m quarter frames.
        const double m = 4.0 * (kTapsBefore - t) + p;
        const double x = M_PI * m / 4.0;
        const double r = m / kHalfWidth;
        const double window =
            std::cyl_bessel_i(0.0, kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / std::cyl_bessel_i(0.0, kBeta);
        taps[t] = std::sin(x) / x * window;
        sum += taps[t];
      }
      for (int t = 0; t < kTaps; ++t) f[p - 1][t] = static_cast<float>(taps[t] / sum);
    }
    return f;
  }();
  return filters;
}

// Raises peaks[i] to the largest magnitude of `x` at frame i and between it
// and the next. Works in blocks of a fixed length (the last one padded with
// silence), so the working set stays in cache and the loops vectorise.
void ChannelPeaks(const std::vector<float>& x, std::vector<float>& peaks) {
  constexpr int64_t kBlock = 1024;
  const Interpolators& filters = Oversampling();
  const int64_t n = static_cast<int64_t>(x.size());
  alignas(64) float window[kBlock + kTaps - 1];
  alignas(64) float point[kBlock];
  alignas(64) float most[kBlock];
  for (int64_t start = 0; start < n; start += kBlock) {
    for (int64_t k = 0; k < kBlock + kTaps - 1; ++k) {
      const int64_t f = start - kTapsBefore + k;
      window[k] = f >= 0 && f < n ? x[f] : 0.0f;
    }
    for (int64_t i = 0; i < kBlock; ++i) most[i] = std::fabs(window[i + kTapsBefore]);
    for (const auto& taps : filters) {
      for (int64_t i = 0; i < kBlock; ++i) point[i] = 0.0f;
      for (int t = 0; t < kTaps; ++t) {
        const float c = taps[t];
        const float* in = window + t;
        for (int64_t i = 0; i < kBlock; ++i) point[i] += c * in[i];
      }
      for (int64_t i = 0; i < kBlock; ++i) most[i] = std::max(most[i], std::fabs(point[i]));
    }
    float* peak = peaks.data() + start;
    const int64_t len = std::min(kBlock, n - start);
    for (int64_t i = 0; i < len; ++i) peak[i] = std::max(peak[i], most[i]);
  }
}

}  // namespace

double IntegratedLoudness(const Stereo& mix) {
  return Integrated(mix, [](int64_t) { return 1.0f; });
}

double IntegratedLoudness(const Stereo& mix, const std::vector<float>& gain) {
  return Integrated(mix, [&gain](int64_t i) { return gain[i]; });
}

void FramePeaks(const Stereo& mix, std::vector<float>& peaks) {
  peaks.assign(mix.Frames(), 0.0f);
  ChannelPeaks(mix.left, peaks);
  ChannelPeaks(mix.right, peaks);
}

float TruePeak(const Stereo& mix) {
  std::vector<float> peaks;
  FramePeaks(mix, peaks);
  return peaks.empty() ? 0.0f : *std::max_element(peaks.begin(), peaks.end());
}

double ToDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

}  // namespace content::music
