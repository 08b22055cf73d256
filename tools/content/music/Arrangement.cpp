#include "music/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace content::music {
namespace {

// A beat this close before a section's start still belongs to the section:
// the grid and the section times differ by a few milliseconds.
constexpr int64_t kTolerance = 20 * kSampleRate / 1000;

// A chord: the bass root (between E1 and D#2) and four voices for the pad.
struct Chord {
  int bass;
  int voices[4];
};

constexpr Chord kAm9{33, {57, 60, 64, 71}};
constexpr Chord kAm{33, {57, 60, 64, 69}};
constexpr Chord kF{29, {57, 60, 65, 69}};
constexpr Chord kFmaj7{29, {53, 57, 60, 64}};
constexpr Chord kC{36, {55, 60, 64, 67}};
constexpr Chord kG{31, {55, 59, 62, 67}};
constexpr Chord kDm{38, {57, 62, 65, 69}};
constexpr Chord kE{28, {56, 59, 64, 68}};
constexpr Chord kEsus4{28, {57, 59, 64, 69}};
constexpr Chord kEm{28, {55, 59, 64, 67}};
// Low, close voicings for the dark passage.
constexpr Chord kAmLow{33, {45, 52, 57, 60}};
constexpr Chord kBbLow{34, {46, 53, 58, 62}};
constexpr Chord kDmLow{38, {50, 53, 57, 62}};

// A melody note: beat offset within its phrase, length in beats, pitch.
struct Tone {
  double beat;
  double beats;
  int pitch;
};

// Over Am F C G.
constexpr Tone kThemeA[] = {
    {0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72},  {3, 1, 71},  {4, 1.5, 72},  {5.5, 0.5, 69}, {6, 1, 72},
    {7, 1, 77},   {8, 2, 76},     {10, 1, 79}, {11, 1, 76}, {12, 3, 74},   {15, 1, 71},   {16, 1.5, 76},
    {17.5, 0.5, 77}, {18, 1, 76}, {19, 1, 72}, {20, 1.5, 77}, {21.5, 0.5, 76}, {22, 1, 77}, {23, 1, 81},
    {24, 2, 79},  {26, 1, 76},    {27, 1, 72}, {28, 2, 74},  {30, 2, 71},
};
// Over Dm Am F E.
constexpr Tone kThemeB[] = {
    {0, 1, 74},  {1, 1, 77},  {2, 1.5, 81}, {3.5, 0.5, 79}, {4, 2, 76},  {6, 1, 72},  {7, 1, 76},
    {8, 1, 77},  {9, 1, 76},  {10, 1, 74},  {11, 1, 72},    {12, 2, 71}, {14, 1, 68}, {15, 1, 71},
};
// Over C G Am F, high and bright.
constexpr Tone kThemeLift[] = {
    {0, 1, 79},  {1, 1, 84},  {2, 0.5, 83},    {2.5, 0.5, 84}, {3, 1, 86},  {4, 2, 83},  {6, 1, 79},
    {7, 1, 81},  {8, 1.5, 84}, {9.5, 0.5, 83}, {10, 1, 81},    {11, 1, 76}, {12, 2, 77}, {14, 1, 76},
    {15, 1, 74},
};
// Over F G Em Am.
constexpr Tone kThemeCredits[] = {
    {0, 1.5, 72}, {1.5, 0.5, 74}, {2, 1, 76},  {3, 1, 77},  {4, 1.5, 79}, {5.5, 0.5, 77}, {6, 1, 76},
    {7, 1, 74},   {8, 2, 76},     {10, 1, 79}, {11, 1, 83}, {12, 3, 81},  {15, 1, 76},
};

// Arpeggio orders over a chord's four voices and the first one an octave up.
constexpr int kArpRising[8] = {0, 1, 2, 3, 4, 3, 2, 1};
constexpr int kArpWeave[8] = {0, 2, 1, 3, 2, 4, 3, 1};

float Lerp(float a, float b, double x) { return a + (b - a) * static_cast<float>(std::clamp(x, 0.0, 1.0)); }

// Places notes on the grid inside one section's span.
class Writer {
 public:
  Writer(const Span& span, Score& score) : span_(span), score_(score) {}

  // A note at a grid beat, held for `beats`. Notes outside the section are
  // dropped and holds are cut at its end.
  void Add(Instrument instrument, double beat, double beats, float pitch, float velocity, float pan = 0.0f,
           float tone = 0.5f, float toneEnd = -1.0f) {
    const int64_t start = BeatToFrame(beat);
    const int64_t length = BeatToFrame(beat + beats) - start;
    AddAt(instrument, start, length, pitch, velocity, pan, tone, toneEnd);
  }

  void AddAt(Instrument instrument, int64_t start, int64_t length, float pitch, float velocity, float pan = 0.0f,
             float tone = 0.5f, float toneEnd = -1.0f) {
    if (start < span_.start - kTolerance || start >= span_.end - kTolerance) return;
    length = std::min(length, span_.end - start);
    if (length <= 0 || velocity <= 0.0f) return;
    score_.push_back({instrument, start, length, pitch, velocity, pan, tone, toneEnd < 0.0f ? tone : toneEnd});
  }

  const Span& span() const { return span_; }

 private:
  const Span& span_;
  Score& score_;
};

// Chords that change every `each` beats from `from`, cycling through `chords`.
class Progression {
 public:
  Progression(double from, double each, std::initializer_list<Chord> chords)
      : from_(from), each_(each), chords_(chords) {}
  const Chord& At(double beat) const {
    const int i = static_cast<int>(std::floor((beat - from_) / each_ + 1e-9));
    const int n = static_cast<int>(chords_.size());
    return chords_[((i % n) + n) % n];
  }
  double from() const { return from_; }
  double each() const { return each_; }

 private:
  double from_;
  double each_;
  std::vector<Chord> chords_;
};

void Pads(Writer& w, const Progression& p, double from, double to, float velocity, float tone0, float tone1) {
  static constexpr float kPans[4] = {-0.5f, -0.15f, 0.2f, 0.5f};
  for (double b = from; b < to - 1e-9; b += p.each()) {
    const double end = std::min(b + p.each(), to);
    const Chord& c = p.At(b);
    const float t0 = Lerp(tone0, tone1, (b - from) / (to - from));
    const float t1 = Lerp(tone0, tone1, (end - from) / (to - from));
    for (int v = 0; v < 4; ++v) w.Add(Instrument::Pad, b, end - b, c.voices[v], velocity, kPans[v], t0, t1);
  }
}

void Arp(Writer& w, const Progression& p, double from, double to, double step, const int (&order)[8], float vel0,
         float vel1, float tone0, float tone1, int octave = 12) {
  int i = 0;
  for (double b = from; b < to - 1e-9; b += step, ++i) {
    const Chord& c = p.At(b);
    const int k = order[i % 8];
    const int pitch = (k < 4 ? c.voices[k] : c.voices[0] + 12) + octave;
    const double x = (b - from) / (to - from);
    w.Add(Instrument::Pluck, b, step * 0.8, pitch, Lerp(vel0, vel1, x), (i % 2) ? 0.45f : -0.45f,
          Lerp(tone0, tone1, x));
  }
}

void Bells(Writer& w, const Progression& p, double from, double to, double step, float velocity, float tone) {
  static constexpr int kOrder[5] = {3, 1, 2, 0, 2};
  int i = 0;
  for (double b = from; b < to - 1e-9; b += step, ++i) {
    const Chord& c = p.At(b);
    w.Add(Instrument::Bell, b, step, c.voices[kOrder[i % 5]] + 12, velocity, (i % 3 - 1) * 0.6f, tone);
  }
}

// Three sixteenths between the kicks: root, octave, root.
void BassRolling(Writer& w, const Progression& p, double from, double to, float velocity, float tone) {
  static constexpr int kOctave[3] = {0, 12, 0};
  for (double b = std::floor(from); b < to - 1e-9; b += 1.0) {
    const Chord& c = p.At(b);
    for (int k = 0; k < 3; ++k) {
      const double at = b + 0.25 * (k + 1);
      if (at >= from && at < to) w.Add(Instrument::Bass, at, 0.2, c.bass + kOctave[k], velocity, 0, tone, tone * 0.7f);
    }
  }
}

// One note on every off-beat eighth, every other one up an octave.
void BassOffbeat(Writer& w, const Progression& p, double from, double to, float velocity, float tone) {
  int i = 0;
  for (double b = std::floor(from); b < to - 1e-9; b += 1.0, ++i) {
    const double at = b + 0.5;
    if (at >= from && at < to) w.Add(Instrument::Bass, at, 0.4, p.At(b).bass + (i % 4 == 3 ? 12 : 0), velocity, 0, tone);
  }
}

void BassLong(Writer& w, const Progression& p, double from, double to, float velocity, float tone) {
  for (double b = from; b < to - 1e-9; b += p.each()) {
    w.Add(Instrument::Bass, b, std::min(p.each(), to - b) * 0.98, p.At(b).bass, velocity, 0, tone, tone * 0.5f);
  }
}

void Kicks(Writer& w, double from, double to, float velocity, float tone = 1.0f, double step = 1.0) {
  for (double b = from; b < to - 1e-9; b += step) w.Add(Instrument::Kick, b, 0.5, 33, velocity, 0, tone);
}

// Claps on the second and fourth beat of bars starting at `from`.
void Claps(Writer& w, double from, double to, float velocity) {
  for (double b = from + 1.0; b < to - 1e-9; b += 2.0) w.Add(Instrument::Clap, b, 0.5, 0, velocity);
}

void Hats(Writer& w, double from, double to, float velocity, float tone, bool open, bool sixteenths) {
  for (double b = from; b < to - 1e-9; b += 1.0) {
    if (open) {
      w.Add(Instrument::OpenHat, b + 0.5, 0.4, 0, velocity, 0.25f, tone);
    } else {
      w.Add(Instrument::ClosedHat, b + 0.5, 0.2, 0, velocity, 0.25f, tone);
    }
    if (sixteenths) {
      w.Add(Instrument::ClosedHat, b + 0.25, 0.1, 0, velocity * 0.5f, -0.3f, tone);
      w.Add(Instrument::ClosedHat, b + 0.75, 0.1, 0, velocity * 0.6f, -0.3f, tone);
    }
  }
}

// Eighths for the first half, sixteenths for the second, getting louder.
void SnareRoll(Writer& w, double from, double to, float vel0, float vel1) {
  const double half = from + std::floor(to - from) / 2.0;
  for (double b = from; b < to - 1e-9; b += b < half ? 0.5 : 0.25) {
    const double x = (b - from) / (to - from);
    w.Add(Instrument::Snare, b, 0.25, 0, Lerp(vel0, vel1, x), 0, Lerp(0.3f, 0.9f, x));
  }
}

void Riser(Writer& w, double from, double to, float velocity) {
  w.Add(Instrument::Riser, from, to - from, 0, velocity, 0, 0.0f, 1.0f);
}

template <size_t N>
void Melody(Writer& w, const Tone (&theme)[N], double from, double to, int transpose, float velocity, float tone) {
  double length = 0.0;
  for (const Tone& t : theme) length = std::max(length, t.beat + t.beats);
  length = std::ceil(length / 4.0) * 4.0;
  for (double phrase = from; phrase < to - 1e-9; phrase += length) {
    for (size_t i = 0; i < N; ++i) {
      const Tone& t = theme[i];
      const double b = phrase + t.beat;
      if (b >= to) break;
      w.Add(Instrument::Lead, b, std::min(t.beats * 0.95, to - b), t.pitch + transpose, velocity,
            (i % 2) ? 0.12f : -0.12f, tone, tone * 0.85f);
    }
  }
}

// The white flash: the accent lands on the section's exact start.
void FlashHit(Writer& w, float velocity) {
  const Span& s = w.span();
  w.AddAt(Instrument::Hit, s.start, kSampleRate / 2, 45, velocity);
  w.AddAt(Instrument::Crash, s.start, kSampleRate, 0, 0.8f * velocity);
}

// 0 - 12.0 s: a lone pad, bells and a drone; the arpeggio opens, then kick,
// hats, a snare roll and a riser build towards the drop, and everything
// stops half a beat before it.
void WriteIntro(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double cut = std::floor(s.endBeat) - 0.5;
  const Progression p(b, 8, {kAm9, kFmaj7, kG});
  Pads(w, p, b, b + 20, 0.75f, 0.12f, 0.62f);
  const Progression last(b + 20, 2, {kEsus4, kE});
  Pads(w, last, b + 20, cut, 0.8f, 0.62f, 0.75f);
  w.Add(Instrument::Drone, b, 16, 33, 0.6f, 0, 0.15f, 0.45f);
  Bells(w, p, b, b + 16, 1.0, 0.45f, 0.7f);
  Arp(w, p, b + 8, b + 20, 0.25, kArpRising, 0.25f, 0.6f, 0.1f, 0.55f);
  Arp(w, last, b + 20, cut, 0.25, kArpRising, 0.6f, 0.75f, 0.55f, 0.7f);
  Kicks(w, b + 16, b + 22, 0.5f, 0.15f);
  Hats(w, b + 16, cut, 0.35f, 0.4f, false, false);
  SnareRoll(w, b + 20, cut, 0.25f, 0.8f);
  Riser(w, b + 14, cut, 0.5f);
}

// 12.0 s: the first world appears; full drums, rolling bass, theme A.
void WriteDrop(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double cut = std::floor(s.endBeat);  // silence before the flash
  const Progression p(b, 4, {kAm, kF, kC, kG});
  w.Add(Instrument::Crash, b, 4, 0, 0.9f);
  Kicks(w, b, cut, 1.0f);
  Claps(w, b, cut, 0.8f);
  Hats(w, b, cut, 0.5f, 0.7f, true, true);
  BassRolling(w, p, b, cut, 0.9f, 0.45f);
  Pads(w, p, b, cut, 0.6f, 0.5f, 0.62f);
  Arp(w, p, b, cut, 0.25, kArpWeave, 0.5f, 0.55f, 0.5f, 0.6f);
  Melody(w, kThemeA, b + 8, cut, 0, 0.75f, 0.6f);
  Riser(w, cut - 8, cut, 0.45f);
}

// The city cut-aways: a bright hit on the white flash, then a short build
// into the next section.
void WriteFlashIntoMoelli(const Span& s, Score& score) {
  Writer w(s, score);
  FlashHit(w, 1.0f);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  const Progression p(b, 8, {kFmaj7});
  Pads(w, p, b, end - 0.25, 0.45f, 0.3f, 0.65f);
  SnareRoll(w, b + 1, end - 0.25, 0.15f, 0.6f);
  Riser(w, b, end - 0.25, 0.4f);
}

void WriteFlashIntoGreetings(const Span& s, Score& score) {
  Writer w(s, score);
  FlashHit(w, 1.0f);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  const Progression p(b, 8, {kE});
  Pads(w, p, b, end - 0.25, 0.45f, 0.35f, 0.55f);
  w.Add(Instrument::Drone, b, end - b, 28, 0.5f, 0, 0.3f, 0.5f);
  SnareRoll(w, b + 1, end - 0.25, 0.15f, 0.6f);
  Riser(w, b, end - 0.25, 0.35f);
}

void WriteFlashIntoHand(const Span& s, Score& score) {
  Writer w(s, score);
  FlashHit(w, 1.0f);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  SnareRoll(w, b, end - 0.25, 0.2f, 0.6f);
  Riser(w, b, end - 0.25, 0.35f);
}

// 36.0 s: the second world; harmonic minor, theme B, a build into white.
void WriteMoelli(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  const Progression p(b, 4, {kDm, kAm, kF, kE});
  w.Add(Instrument::Crash, b, 4, 0, 0.9f);
  Kicks(w, b, end - 1, 1.0f);
  Claps(w, b, end - 1, 0.8f);
  Hats(w, b, end - 8, 0.45f, 0.6f, true, false);
  Hats(w, end - 8, end - 1, 0.5f, 0.8f, true, true);
  BassOffbeat(w, p, b, end - 1, 0.95f, 0.5f);
  Pads(w, p, b, end, 0.6f, 0.45f, 0.7f);
  Arp(w, p, b, end - 1, 0.5, kArpRising, 0.45f, 0.55f, 0.4f, 0.65f);
  Bells(w, p, b, b + 16, 4.0, 0.3f, 0.5f);
  Melody(w, kThemeB, b + 16, end - 1, 0, 0.75f, 0.55f);
  SnareRoll(w, end - 8, end - 1, 0.2f, 0.6f);
  Riser(w, end - 8, end - 0.5, 0.45f);
}

// 60.0 s: the first still picture; a breakdown without drums, falling quiet
// before the next flash.
void WriteBreakdown(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double cut = std::floor(s.endBeat) - 0.5;
  const Progression p(b, 4, {kFmaj7, kG, kAm9, kEm, kEsus4});
  w.Add(Instrument::Crash, b, 4, 0, 0.6f);
  Pads(w, p, b, cut, 0.6f, 0.3f, 0.5f);
  BassLong(w, p, b, cut, 0.6f, 0.15f);
  Arp(w, p, b + 4, cut, 0.5, kArpWeave, 0.25f, 0.4f, 0.25f, 0.4f);
  Bells(w, p, b, cut, 2.0, 0.4f, 0.6f);
}

// 72.0 s: the greetings in the bunker; half time, low and dark, Phrygian
// colour from the flat second.
void WriteDark(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  const double drumsEnd = end;
  const Progression p(b, 4, {kAmLow, kBbLow, kDmLow, kAmLow});
  w.Add(Instrument::Drone, b, end - b, 33, 0.7f, 0, 0.15f, 0.5f);
  Pads(w, p, b, end, 0.65f, 0.22f, 0.32f);
  BassLong(w, p, b, drumsEnd, 0.8f, 0.12f);
  for (double bar = b; bar < drumsEnd - 1e-9; bar += 4.0) {
    w.Add(Instrument::Kick, bar, 0.5, 31, 1.0f, 0, 0.5f);
    w.Add(Instrument::Kick, bar + 2.5, 0.5, 31, 0.8f, 0, 0.5f);
    w.Add(Instrument::Snare, bar + 2, 0.5, 0, 0.85f, 0, 0.25f);
  }
  Hats(w, b, drumsEnd, 0.3f, 0.15f, false, true);
  for (double bar = b; bar < end - 1e-9; bar += 4.0) {
    const Chord& c = p.At(bar);
    w.Add(Instrument::Bell, bar, 2, c.voices[2], 0.45f, -0.3f, 0.5f);
    w.Add(Instrument::Bell, bar + 1.5, 2, c.voices[3], 0.3f, 0.3f, 0.4f);
  }
  Arp(w, p, b + 16, drumsEnd, 0.5, kArpWeave, 0.25f, 0.35f, 0.15f, 0.3f, 0);
}

// 93.0 s: the second still picture; a suspended swell, quiet before the flash.
void WriteInterlude(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double cut = std::floor(s.endBeat * 2.0) / 2.0 - 0.25;
  const Progression p(b, 8, {kEsus4});
  Pads(w, p, b, cut, 0.55f, 0.3f, 0.6f);
  Bells(w, p, b, cut, 1.0, 0.35f, 0.6f);
  Hats(w, b, cut, 0.2f, 0.5f, false, true);
}

// 96.0 s: the hand; the relative major, everything bright and open.
void WriteLift(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  const Progression p(b, 4, {kC, kG, kAm, kF});
  w.Add(Instrument::Crash, b, 4, 0, 1.0f);
  Kicks(w, b, end - 1, 1.0f);
  Claps(w, b, end - 1, 0.85f);
  Hats(w, b, end - 1, 0.55f, 0.9f, true, true);
  BassRolling(w, p, b, end - 1, 0.9f, 0.6f);
  Pads(w, p, b, end, 0.65f, 0.75f, 0.85f);
  Arp(w, p, b, end - 2, 0.25, kArpWeave, 0.5f, 0.55f, 0.75f, 0.85f, 24);
  Melody(w, kThemeLift, b, end - 2, 0, 0.7f, 0.8f);
  for (double bar = b; bar < end - 2; bar += 4.0) w.Add(Instrument::Bell, bar, 2, p.At(bar).voices[3] + 24, 0.3f, 0.4f, 0.8f);
  SnareRoll(w, end - 2, end - 0.25, 0.4f, 0.7f);
}

// 108.0 s: the credits; one long arc from a soft arpeggio to the fullest
// point of the piece.
void WriteCredits(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double end = std::round(s.endBeat);
  const Progression p(b, 4, {kFmaj7, kG, kEm, kAm});
  const double cut = end - 0.5;  // a breath before the finale
  Pads(w, p, b, cut, 0.6f, 0.25f, 0.85f);
  Arp(w, p, b, cut, 0.25, kArpRising, 0.35f, 0.6f, 0.2f, 0.85f);
  for (int v = 0; v < 4; ++v) w.Add(Instrument::Bell, b + 0.25 * v, 3, kFmaj7.voices[v] + 12, 0.4f, -0.45f + 0.3f * v, 0.6f);
  Bells(w, p, b, b + 16, 2.0, 0.35f, 0.6f);
  w.Add(Instrument::Crash, b + 16, 4, 0, 0.6f);
  Kicks(w, b + 16, b + 32, 0.9f, 0.6f);
  BassOffbeat(w, p, b + 16, b + 32, 0.8f, 0.35f);
  Hats(w, b + 24, b + 32, 0.35f, 0.6f, false, false);
  Riser(w, b + 24, b + 32, 0.4f);
  w.Add(Instrument::Crash, b + 32, 4, 0, 1.0f);
  Kicks(w, b + 32, cut, 1.0f);
  Claps(w, b + 32, cut, 0.85f);
  Hats(w, b + 32, cut, 0.55f, 0.85f, true, true);
  BassRolling(w, p, b + 32, cut, 0.95f, 0.55f);
  Melody(w, kThemeCredits, b + 32, cut, 0, 0.75f, 0.75f);
  Riser(w, end - 4, cut, 0.4f);
}

// 132.0 s: the last world; theme A returns in full, then the drums leave and
// the music thins out under the long fade to near black.
void WriteFinale(const Span& s, Score& score) {
  Writer w(s, score);
  const double b = s.firstBeat;
  const double fade = b + 28;
  const double end = s.endBeat;
  const Progression p(b, 4, {kAm, kF, kC, kG, kAm, kF, kC, kG, kFmaj7, kEsus4});
  w.Add(Instrument::Crash, b, 4, 0, 1.0f);
  Kicks(w, b, fade, 1.0f);
  Claps(w, b, fade, 0.85f);
  Hats(w, b, fade, 0.5f, 0.75f, true, true);
  BassRolling(w, p, b, fade, 0.9f, 0.5f);
  Pads(w, p, b, fade, 0.6f, 0.55f, 0.65f);
  Pads(w, p, fade, end, 0.6f, 0.65f, 0.2f);
  Arp(w, p, b, end, 0.25, kArpWeave, 0.55f, 0.1f, 0.6f, 0.2f);
  Melody(w, kThemeA, b, fade, 0, 0.75f, 0.65f);
  w.Add(Instrument::Crash, fade, 4, 0, 0.6f);
  Bells(w, p, fade, end, 2.0, 0.3f, 0.5f);
  BassLong(w, p, fade, end, 0.5f, 0.1f);
}

// 151.4 s: the closing picture; one last chord, strummed on bells, that dies
// away with the fade to black.
void WriteOutro(const Span& s, Score& score) {
  Writer w(s, score);
  const int64_t hold = s.end - s.start;
  w.AddAt(Instrument::Crash, s.start, kSampleRate, 0, 0.35f);
  for (int v = 0; v < 4; ++v) {
    w.AddAt(Instrument::Pad, s.start, hold, kAm9.voices[v], 0.6f, -0.45f + 0.3f * v, 0.5f, 0.15f);
  }
  w.AddAt(Instrument::Drone, s.start, hold, 33, 0.5f, 0, 0.3f, 0.1f);
  static constexpr int kStrum[5] = {57, 64, 69, 72, 76};
  for (int k = 0; k < 5; ++k) {
    w.AddAt(Instrument::Bell, s.start + k * kSampleRate * 3 / 100, hold, kStrum[k] + 12, 0.4f, -0.5f + 0.25f * k, 0.6f);
  }
}

constexpr Section kSections[] = {
    {0, "intro: builds from a lone pad to the drop", WriteIntro},
    {12027, "first drop", WriteDrop},
    {33459, "white flash, build", WriteFlashIntoMoelli},
    {36025, "second theme, harmonic minor", WriteMoelli},
    {60011, "breakdown", WriteBreakdown},
    {69044, "white flash, build", WriteFlashIntoGreetings},
    {72028, "dark half-time passage", WriteDark},
    {93019, "suspended interlude", WriteInterlude},
    {94969, "white flash, roll", WriteFlashIntoHand},
    {96026, "lift into the relative major", WriteLift},
    {108030, "long arc", WriteCredits},
    {132028, "finale, thinning out", WriteFinale},
    {151393, "last chord", WriteOutro},
    {154400, "end", nullptr},
};

}  // namespace

std::span<const Section> Sections() { return kSections; }

Score Arrange() {
  Score score;
  const auto sections = Sections();
  for (size_t i = 0; i + 1 < sections.size(); ++i) {
    Span span;
    span.start = MsToFrame(sections[i].startMs);
    span.end = MsToFrame(sections[i + 1].startMs);
    span.firstBeat = std::max(0.0, std::ceil(FrameToBeat(span.start - kTolerance)));
    span.endBeat = FrameToBeat(span.end);
    sections[i].write(span, score);
  }
  std::stable_sort(score.begin(), score.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
  return score;
}

}  // namespace content::music
