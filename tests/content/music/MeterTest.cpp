// The master's meters on signals whose loudness and peaks are known: tones
// at set levels, gated stretches, and peaks that fall between samples.
#include "music/Meter.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "music/Dsp.h"

namespace {

using content::music::FromDb;
using content::music::kSampleRate;
using content::music::Stereo;

// Appends `seconds` of a sine at `hz` with `amplitude` (linear) on each side,
// starting at `phase` radians.
void AppendTone(Stereo& s, double seconds, double hz, double left, double right, double phase = 0.0) {
  const int64_t n = static_cast<int64_t>(seconds * kSampleRate);
  for (int64_t i = 0; i < n; ++i) {
    const double v = std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kSampleRate + phase);
    s.left.push_back(static_cast<float>(left * v));
    s.right.push_back(static_cast<float>(right * v));
  }
}

TEST(Meter, LoudnessOfTonesAndGatedStretches) {
  // A 997 Hz sine at full scale in one channel reads -3.01 LUFS; both
  // channels add 3 dB. Silence and stretches more than 10 LU under the rest
  // are gated out; a stretch 6 dB down still counts, energy-averaged.
  struct Stretch {
    double seconds, dbfs;
  };
  struct Case {
    const char* name;
    std::vector<Stretch> stretches;
    bool leftOnly;
    double lufs;
    double tolerance;  // blocks straddling a change read between the two levels
  };
  const Case cases[] = {
      {"both channels at -20 dBFS", {{5, -20}}, false, -20.0, 0.02},
      {"left only at 0 dBFS", {{5, 0}}, true, -3.01, 0.02},
      {"left only at -30 dBFS", {{5, -30}}, true, -33.01, 0.02},
      {"then silence", {{10, -20}, {10, -200}}, false, -20.0, 0.1},
      {"then 20 dB down", {{10, -20}, {10, -40}}, false, -20.0, 0.1},
      {"then 6 dB down", {{10, -20}, {10, -26}}, false, 10.0 * std::log10((1.0 + std::pow(10.0, -0.6)) / 2.0) - 20.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stereo s;
    for (const Stretch& st : c.stretches) {
      const double a = st.dbfs < -150 ? 0.0 : FromDb(st.dbfs);
      AppendTone(s, st.seconds, 997.0, a, c.leftOnly ? 0.0 : a);
    }
    EXPECT_NEAR(content::music::IntegratedLoudness(s), c.lufs, c.tolerance);
  }
}

TEST(Meter, LoudnessOfNothing) {
  Stereo silent(kSampleRate * 2);
  EXPECT_TRUE(std::isinf(content::music::IntegratedLoudness(silent)));
  Stereo shorter;  // one gating block needs 400 ms
  AppendTone(shorter, 0.3, 997.0, 0.5, 0.5);
  EXPECT_TRUE(std::isinf(content::music::IntegratedLoudness(shorter)));
}

TEST(Meter, LoudnessWithAGainCurveMatchesTheScaledMix) {
  Stereo s;
  AppendTone(s, 3.0, 440.0, 0.5, 0.25);
  std::vector<float> gain(s.Frames());
  Stereo scaled = s;
  for (size_t i = 0; i < s.Frames(); ++i) {
    gain[i] = i < s.Frames() / 2 ? 0.5f : 1.0f;
    scaled.left[i] *= gain[i];
    scaled.right[i] *= gain[i];
  }
  EXPECT_DOUBLE_EQ(content::music::IntegratedLoudness(s, gain), content::music::IntegratedLoudness(scaled));
  EXPECT_LT(content::music::IntegratedLoudness(scaled), content::music::IntegratedLoudness(s) - 1.0);
}

TEST(Meter, TruePeakFindsPeaksBetweenSamples) {
  // A quarter-rate sine an eighth of a cycle off: every sample sits at 0.707
  // of the amplitude, and a crest falls half way between every other pair.
  Stereo quarter;
  AppendTone(quarter, 0.5, kSampleRate / 4.0, 0.9, 0.3, M_PI / 4.0);
  Stereo faded = quarter;  // without the ringing of an abrupt start and end
  for (size_t i = 0; i < 100; ++i) {
    const float fade = static_cast<float>(i) / 100.0f;
    faded.left[i] *= fade;
    faded.right[i] *= fade;
    faded.left[faded.Frames() - 1 - i] *= fade;
    faded.right[faded.Frames() - 1 - i] *= fade;
  }
  std::vector<float> peaks;
  content::music::FramePeaks(quarter, peaks);
  ASSERT_EQ(peaks.size(), quarter.Frames());
  float sampleMax = 0.0f;
  for (size_t i = 0; i < quarter.Frames(); ++i) sampleMax = std::max(sampleMax, std::fabs(quarter.left[i]));
  EXPECT_NEAR(sampleMax, 0.9 * std::sqrt(0.5), 1e-3);
  // Frames near the ends lack neighbours and are skipped.
  for (size_t i = 100; i + 100 < peaks.size(); ++i) {
    const float expected = i % 2 == 0 ? 0.9f : sampleMax;
    ASSERT_NEAR(peaks[i], expected, expected * 0.002f) << "frame " << i;
  }
  EXPECT_NEAR(content::music::TruePeak(faded), 0.9f, 0.9f * 0.002f);

  // A slow tone reads its own amplitude: no gain and no ringing.
  Stereo slow;
  AppendTone(slow, 0.5, 100.0, 0.25, 0.5);
  EXPECT_NEAR(content::music::TruePeak(slow), 0.5f, 0.5f * 0.001f);

  Stereo silent(1000);
  EXPECT_EQ(content::music::TruePeak(silent), 0.0f);
  EXPECT_TRUE(std::isinf(content::music::ToDb(0.0)));
}

}  // namespace
