// The mix's high cut, measured on steady tones across its edge.
#include "music/Effects.h"

#include <cmath>

#include <gtest/gtest.h>

#include "music/Dsp.h"

namespace {

using content::music::kSampleRate;

// Level in dB of a full-scale sine at `hz` after the high cut at 18 kHz,
// measured over its second half second, once the filter has settled.
double LevelAfterHighCut(double hz) {
  content::music::Stereo s(kSampleRate);
  for (size_t i = 0; i < s.Frames(); ++i) {
    s.left[i] = static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kSampleRate));
    s.right[i] = -s.left[i];
  }
  content::music::HighCut(s, 18000.0f);
  double sum = 0.0;
  for (size_t i = s.Frames() / 2; i < s.Frames(); ++i) {
    sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
  }
  return 10.0 * std::log10(sum / static_cast<double>(s.Frames()) * 2.0);
}

TEST(Effects, HighCutKeepsTheBandAndDropsWhatIsAbove) {
  struct Case {
    double hz, lowDb, highDb;
  };
  const Case cases[] = {
      {100.0, -0.01, 0.01},  // flat, no ripple
      {1000.0, -0.01, 0.01},
      {16200.0, -0.01, 0.01},
      {18000.0, -3.1, -2.9},     // the corner
      {18720.0, -100.0, -14.0},  // steep above it
      {19200.0, -100.0, -25.0},
      {21000.0, -200.0, -60.0},
  };
  for (const Case& c : cases) {
    const double db = LevelAfterHighCut(c.hz);
    EXPECT_GE(db, c.lowDb) << c.hz << " Hz";
    EXPECT_LE(db, c.highDb) << c.hz << " Hz";
  }
}

}  // namespace
