// The show's music, composed and decoded back: format, length, loudness and
// true peak as played, and the loudness changes the pictures are cut to.
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/Meter.h"
#include "music/Music.h"

namespace {

struct Decoded {
  long rate = 0;
  int channels = 0;
  int kbps = 0;  // of the last frame
  bool constantRate = false;
  std::vector<float> samples;  // interleaved
  std::string error;

  size_t Frames() const { return channels ? samples.size() / channels : 0; }
  double Seconds() const { return rate ? static_cast<double>(Frames()) / rate : 0.0; }

  // Root mean square over both channels of [from, to) seconds.
  double Rms(double from, double to) const {
    const size_t a = static_cast<size_t>(from * rate) * channels;
    const size_t b = std::min(static_cast<size_t>(to * rate) * channels, samples.size());
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
  }
};

double Db(double level) { return 20.0 * std::log10(level + 1e-12); }

Decoded Decode(const std::vector<uint8_t>& mp3) {
  Decoded out;
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (!h) {
    out.error = "mpg123_new failed";
    return out;
  }
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0.0);
  if (mpg123_open_feed(h) != MPG123_OK ||
      mpg123_feed(h, mp3.data(), mp3.size()) != MPG123_OK) {
    out.error = mpg123_strerror(h);
    mpg123_delete(h);
    return out;
  }
  std::vector<unsigned char> chunk(1 << 16);
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(h, chunk.data(), chunk.size(), &done);
    const float* f = reinterpret_cast<const float*>(chunk.data());
    out.samples.insert(out.samples.end(), f, f + done / sizeof(float));
    if (rc == MPG123_NEW_FORMAT) {
      int encoding = 0;
      mpg123_getformat(h, &out.rate, &out.channels, &encoding);
      if (encoding != MPG123_ENC_FLOAT_32) out.error = "decoder did not give float samples";
    } else if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) {
      break;
    } else if (rc != MPG123_OK) {
      out.error = mpg123_plain_strerror(rc);
      break;
    }
  }
  mpg123_frameinfo info{};
  if (mpg123_info(h, &info) == MPG123_OK) {
    out.kbps = info.bitrate;
    out.constantRate = info.vbr == MPG123_CBR;
  }
  mpg123_delete(h);
  return out;
}

// Each check below looks at one property of the decoded piece. Composing
// takes seconds, so a single test composes it (twice, for determinism) and
// runs them all.

void ExpectFormat(const Decoded& d, size_t mp3Bytes) {
  EXPECT_EQ(d.rate, 44100);
  EXPECT_EQ(d.channels, 2);
  EXPECT_GE(d.Seconds(), 154.5);
  EXPECT_LE(d.Seconds(), 158.0);
  EXPECT_TRUE(d.constantRate);
  EXPECT_GE(d.kbps, 192);
  // The whole stream at that rate: a broken encoder loop shows as a far
  // smaller one.
  EXPECT_GT(mp3Bytes, static_cast<size_t>(d.Seconds() * d.kbps * 1000 / 8 * 0.98));
}

// What the player plays: streaming loudness, and true peaks under -1 dBTP
// even after the encoder's overshoot.
void ExpectMastered(const Decoded& d) {
  content::music::Stereo played(d.Frames());
  for (size_t i = 0; i < d.Frames(); ++i) {
    played.left[i] = d.samples[2 * i];
    played.right[i] = d.samples[2 * i + 1];
  }
  // The encoder keeps the level it was given (it would scale it by 0.97).
  EXPECT_NEAR(content::music::IntegratedLoudness(played), -14.0, 0.1);
  EXPECT_LE(content::music::ToDb(content::music::TruePeak(played)), -1.0);
}

void ExpectNoClipping(const Decoded& d) {
  float peak = 0.0f;
  size_t run = 0, longest = 0;
  for (float s : d.samples) {
    const float a = std::fabs(s);
    peak = std::max(peak, a);
    run = a >= 0.999f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(peak, 1.0f);
  EXPECT_EQ(longest, 0u);
  // Not timid either: the loud moments come within a few decibels of full scale.
  EXPECT_GT(peak, 0.5f);
}

void ExpectStereoSpread(const Decoded& d) {
  // Pads, pans and the echo spread the mix; identical channels would mean a
  // mono render or an interleaving mistake.
  double side = 0.0, mid = 0.0;
  for (size_t i = 0; i + 1 < d.samples.size(); i += 2) {
    const double l = d.samples[i], r = d.samples[i + 1];
    side += (l - r) * (l - r);
    mid += (l + r) * (l + r);
  }
  EXPECT_GT(side, mid * 0.01);
  EXPECT_LT(side, mid);
}

void ExpectDropAtTwelveSeconds(const Decoded& d) {
  const double before = d.Rms(11.527, 12.027);
  const double after = d.Rms(12.027, 12.527);
  EXPECT_GT(Db(after) - Db(before), 4.0) << "before " << Db(before) << " dB, after " << Db(after) << " dB";
}

void ExpectFlashesArePeaks(const Decoded& d) {
  // Each cut-away to the city is a hit on its exact start, after a short
  // break, louder than the section it interrupts and than its own echo.
  for (double flash : {33.459, 69.044, 94.969}) {
    const double section = d.Rms(flash - 4.0, flash - 0.5);
    const double pause = d.Rms(flash - 0.4, flash);
    const double hit = d.Rms(flash, flash + 0.25);
    const double later = d.Rms(flash + 0.75, flash + 1.0);
    EXPECT_GT(Db(hit) - Db(pause), 10.0) << "flash at " << flash;
    EXPECT_GT(Db(hit) - Db(section), 1.5) << "flash at " << flash;
    EXPECT_GT(Db(hit) - Db(later), 3.0) << "flash at " << flash;
  }
}

void ExpectSectionsDifferInLoudness(const Decoded& d) {
  // The still pictures sit well below the full sections either side of
  // them, and the credits begin softly after the lift.
  const double drop = d.Rms(12.027, 33.459);
  const double breakdown = d.Rms(60.011, 69.044);
  const double interlude = d.Rms(93.019, 94.969);
  const double lift = d.Rms(96.026, 108.030);
  const double creditsStart = d.Rms(108.030, 114.0);
  EXPECT_GT(Db(drop) - Db(breakdown), 4.0);
  EXPECT_GT(Db(lift) - Db(interlude), 4.0);
  EXPECT_GT(Db(lift) - Db(creditsStart), 6.0);
}

void ExpectSilenceAfterTheLastFade(const Decoded& d) {
  const double lastChord = d.Rms(151.5, 152.5);
  const double fading = d.Rms(154.0, 154.4);
  const double tail = d.Rms(154.7, d.Seconds());
  EXPECT_GT(Db(lastChord), -40.0);
  EXPECT_LT(Db(fading), Db(lastChord) - 6.0);
  EXPECT_LT(Db(tail), -70.0);
}

TEST(Music, ComposesThePieceTheShowIsCutTo) {
  std::vector<uint8_t> mp3 = {1, 2, 3};  // replaced, not appended to
  std::string error;
  content::MusicFigures master{};
  ASSERT_TRUE(content::ComposeMusic(mp3, error, &master)) << error;
  {
    SCOPED_TRACE("master before encoding");
    EXPECT_NEAR(master.loudness, -14.0, 0.05);
    EXPECT_LE(master.truePeakDb, -1.9);  // with room for the encoder
    // The limiter only tames the flash hits; a deeper cut would flatten them.
    EXPECT_GT(master.deepestCutDb, -7.0);
  }
  std::vector<uint8_t> again;
  ASSERT_TRUE(content::ComposeMusic(again, error)) << error;
  EXPECT_TRUE(again == mp3) << "two compositions differ";

  mpg123_init();
  const Decoded d = Decode(mp3);
  ASSERT_TRUE(d.error.empty()) << d.error;
  {
    SCOPED_TRACE("format");
    ExpectFormat(d, mp3.size());
  }
  {
    SCOPED_TRACE("clipping");
    ExpectNoClipping(d);
  }
  {
    SCOPED_TRACE("mastered");
    ExpectMastered(d);
  }
  {
    SCOPED_TRACE("stereo");
    ExpectStereoSpread(d);
  }
  {
    SCOPED_TRACE("drop");
    ExpectDropAtTwelveSeconds(d);
  }
  {
    SCOPED_TRACE("flashes");
    ExpectFlashesArePeaks(d);
  }
  {
    SCOPED_TRACE("sections");
    ExpectSectionsDifferInLoudness(d);
  }
  {
    SCOPED_TRACE("ending");
    ExpectSilenceAfterTheLastFade(d);
  }
}

}  // namespace
