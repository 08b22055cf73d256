// Mastering a small mix: a steady bed with loud clicks that must be limited,
// checked with the same meters the master uses.
#include "music/Master.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "music/Dsp.h"
#include "music/Meter.h"

namespace {

using content::music::FromDb;
using content::music::kSampleRate;
using content::music::Stereo;

// Twenty seconds of a two-tone bed near -20 LUFS with a bright click every
// five seconds, 20 dB over the bed's peaks and peaking between samples.
Stereo BedWithClicks() {
  Stereo s(20 * kSampleRate);
  content::music::Noise noise(7);
  for (size_t i = 0; i < s.Frames(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double bed = 0.06 * std::sin(2 * M_PI * 110.0 * t) + 0.03 * std::sin(2 * M_PI * 1320.0 * t);
    const double since = std::fmod(t, 5.0) - 2.5;
    const double click =
        since >= 0.0 && since < 0.05 ? 0.9 * std::exp(-since / 0.01) * std::sin(2 * M_PI * 9000.0 * t + 0.7) : 0.0;
    s.left[i] = static_cast<float>(bed + click + 0.002 * noise.Next());
    s.right[i] = static_cast<float>(0.8 * bed - click);
  }
  return s;
}

bool NearClick(size_t frame) {
  const double since = std::fmod(static_cast<double>(frame) / kSampleRate, 5.0) - 2.5;
  return since > -0.05 && since < 2.0;  // the fall ahead, the click, the release
}

TEST(Master, ReachesTheLoudnessAndHoldsTheCeiling) {
  const Stereo mix = BedWithClicks();
  ASSERT_GT(content::music::TruePeak(mix), FromDb(-3.0));  // the clicks are over every ceiling
  struct Case {
    double lufs, ceiling;
  };
  for (const Case c : {Case{-14.0, -2.0}, Case{-20.0, -6.0}, Case{-10.0, -1.0}}) {
    SCOPED_TRACE(testing::Message() << c.lufs << " LUFS, " << c.ceiling << " dBTP");
    Stereo out = mix;
    const content::music::MasterFigures f = content::music::Master(out, c.lufs, c.ceiling);
    EXPECT_NEAR(content::music::IntegratedLoudness(out), c.lufs, 0.02);
    EXPECT_NEAR(f.loudness, c.lufs, 0.02);
    const double peak = content::music::ToDb(content::music::TruePeak(out));
    EXPECT_LE(peak, c.ceiling + 0.01);
    EXPECT_GT(peak, c.ceiling - 0.5) << "limited far below the ceiling";
    EXPECT_LT(f.deepestCutDb, -1.0);
    // Away from the clicks the mix keeps its shape: one gain throughout.
    const double gain = FromDb(f.gainDb);
    for (size_t i = 0; i < out.Frames(); i += 7) {
      if (NearClick(i)) continue;
      ASSERT_NEAR(out.left[i], mix.left[i] * gain, 1e-5) << "frame " << i;
      ASSERT_NEAR(out.right[i], mix.right[i] * gain, 1e-5) << "frame " << i;
    }
  }
}

TEST(Master, LeavesSilenceAlone) {
  Stereo silent(kSampleRate);
  const content::music::MasterFigures f = content::music::Master(silent, -14.0, -1.0);
  EXPECT_EQ(f.gainDb, 0.0);
  EXPECT_TRUE(std::isinf(f.loudness));
  for (float x : silent.left) ASSERT_EQ(x, 0.0f);
}

}  // namespace
