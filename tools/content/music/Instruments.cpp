/*
 * Synthesises one score note at a time into a pair of float buffers, with a separate function for
 * each kind of sound. RenderNote picks the voice by the note's instrument. The voice sizes the
 * buffers, builds its oscillators, filters and noise as locals, fills the frames in order from the
 * note's start and returns the count. No voice keeps state between calls beyond the caller's
 * buffers, which is what lets the mixer render on two threads with a buffer pair each. Oscillators
 * and filters carry state from frame to frame, so a voice's frames cannot be computed out of order
 * or skipped.
 */
#include "music/Instruments.h"

#include <algorithm>
#include <cmath>

namespace content::music {
namespace {

constexpr float kDt = 1.0f / kSampleRate;

// Truncates toward zero, so a voice's length can fall up to one frame short of the exact time.
int64_t Frames(float seconds) { return static_cast<int64_t>(seconds * kSampleRate); }
float Seconds(int64_t frames) { return static_cast<float>(frames) * kDt; }

// Seed for a voice's noise: depends only on the note, so every render of the
// same score is identical.
uint32_t SeedOf(const Note& note, uint32_t salt) {
  // Pitch and velocity stay out of the hash: two notes of one instrument with the same start get
  // identical noise for a given salt. The salts, 1 to 9, differ between the voices and between
  // left and right, which keeps stereo noise decorrelated.
  uint64_t h = static_cast<uint64_t>(note.start) * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(note.instrument) + 1) * 0xC2B2AE3D27D4EB4Full;
  h ^= salt * 0x165667B19E3779F9ull;
  h ^= h >> 29;
  // The forced low bit means the seed is never zero.
  return static_cast<uint32_t>(h) | 1u;
}

// Maps a 0..1 brightness to a cutoff frequency on a log scale.
float ToneToHz(float tone, float lowHz, float highHz) {
  // Equal steps of tone are equal frequency ratios: with limits of 150 and 16000 Hz, a tone of 0.5
  // gives their geometric mean, about 1549 Hz. The clamp keeps an out-of-range tone within the two
  // limits.
  tone = std::clamp(tone, 0.0f, 1.0f);
  return lowHz * std::pow(highHz / lowHz, tone);
}

float Lerp(float a, float b, float x) { return a + (b - a) * x; }

// Makes room for n frames. Most voices write every frame; the ones that add
// layers ask for silence first.
void Prepare(std::vector<float>& l, std::vector<float>& r, int64_t n) {
  // Only the left size is tested, so both buffers must come in equally long. They never shrink and
  // keep the previous note's samples, so a voice that calls only this must assign all n frames.
  if (static_cast<int64_t>(l.size()) < n) {
    l.resize(n);
    r.resize(n);
  }
}

// Needed by voices that use +=, which would otherwise add to what the last note left behind.
// Frames from n on stay stale; the returned count keeps the mixer from reading them.
void PrepareSilence(std::vector<float>& l, std::vector<float>& r, int64_t n) {
  Prepare(l, r, n);
  std::fill(l.begin(), l.begin() + n, 0.0f);
  std::fill(r.begin(), r.begin() + n, 0.0f);
}

// Six square waves at inharmonic ratios: the metallic body of hats and cymbals.
struct Metal {
  Oscillator osc[6];
  float base;
  explicit Metal(float baseHz) : base(baseHz) {
    // Staggered starts keep the six waves from all switching together on the first frame.
    for (int i = 0; i < 6; ++i) osc[i] = Oscillator(0.13f * i);
  }
  float Next() {
    static constexpr float kRatios[6] = {1.0f, 1.4836f, 1.8012f, 2.5464f, 2.6307f, 3.8976f};
    float s = 0.0f;
    for (int i = 0; i < 6; ++i) s += osc[i].Pulse(base * kRatios[i]);
    return s * (1.0f / 6.0f);
  }
};

int64_t Kick(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const int64_t len = Frames(0.5f);
  Prepare(l, r, len);
  Oscillator body;
  Noise noise(SeedOf(n, 1));
  OnePole clickHp;
  clickHp.SetCutoff(2000.0f);
  OnePole tone;
  tone.SetCutoff(ToneToHz(n.tone, 150.0f, 16000.0f));
  const float low = MidiToHz(n.pitch);  // the drum's resting pitch
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // The sweep is a multiple of the resting pitch, so the drop spans the same interval whatever
    // note is played.
    const float hz = low + 3.2f * low * Decay(t, 0.03f);
    // The attack ramp reaches 1 after 1/800 s, or 1.25 ms, which avoids a step at the first frame.
    const float amp = std::min(1.0f, t * 800.0f) * Decay(t, 0.22f);
    const float click = clickHp.High(noise.Next()) * Decay(t, 0.004f) * 0.5f;
    // The envelope sits inside the tanh, so saturation eases off as the drum fades. The click is
    // added after it and stays undistorted, but still passes the tone filter.
    float s = std::tanh(1.6f * body.Sine(hz) * amp) + click;
    s = tone.Low(s) * n.velocity;
    l[i] = s;
    r[i] = s;
  }
  return len;
}

int64_t Clap(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const int64_t len = Frames(0.4f);
  Prepare(l, r, len);
  Noise nl(SeedOf(n, 2)), nr(SeedOf(n, 3));
  Svf fl, fr;
  fl.Set(1250.0f, 0.35f);
  fr.Set(1350.0f, 0.35f);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // Three quick slaps, then the room.
    float env = 0.0f;
    // Slaps start at 0, 11 and 22 ms, and the longer tail joins at 22 ms with the third. Taking
    // the maximum instead of the sum stops overlapping parts from stacking up in level.
    for (int k = 0; k < 3; ++k) {
      const float tk = t - 0.011f * k;
      if (tk >= 0.0f) env = std::max(env, Decay(tk, 0.006f));
    }
    if (t >= 0.022f) env = std::max(env, 0.8f * Decay(t - 0.022f, 0.11f));
    const float g = env * n.velocity * 2.2f;
    l[i] = fl.Process(nl.Next()).band * g;
    r[i] = fr.Process(nr.Next()).band * g;
  }
  return len;
}

int64_t Snare(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const int64_t len = Frames(0.3f);
  Prepare(l, r, len);
  Oscillator a, b;
  Noise noise(SeedOf(n, 4));
  OnePole hp;
  hp.SetCutoff(1400.0f);
  Svf lp;
  lp.Set(ToneToHz(n.tone, 2000.0f, 16000.0f), 0.0f);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // The body's two frequencies are fixed: the note's pitch has no effect on a snare, and its
    // tone only moves the rattle's cutoff.
    const float body = a.Sine(185.0f) * Decay(t, 0.05f) + 0.5f * b.Triangle(330.0f) * Decay(t, 0.03f);
    const float rattle = lp.Process(hp.High(noise.Next())).low * Decay(t, 0.09f);
    const float s = (0.6f * body + 0.9f * rattle) * n.velocity;
    l[i] = s;
    r[i] = s;
  }
  return len;
}

int64_t Hat(const Note& n, float decay, std::vector<float>& l, std::vector<float>& r) {
  const float gate = Seconds(n.length);
  // Stops at the gate or after five decay times, whichever is sooner, plus 20 ms for the fade. A
  // closed hat, with a decay of 0.035, lasts at most 0.195 s; an open one, with 0.22, at most 1.12
  // s.
  const int64_t len = Frames(std::min(gate, decay * 5.0f) + 0.02f);
  Prepare(l, r, len);
  Noise noise(SeedOf(n, 5));
  Metal metal(400.0f);
  Svf hp;
  hp.Set(ToneToHz(n.tone, 4000.0f, 11000.0f), 0.2f);
  OnePole air;
  air.SetCutoff(15000.0f);
  float gl, gr;
  PanGains(n.pan, gl, gr);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    float env = Decay(t, decay);
    // Linear fade over the 20 ms after the gate: with a gate of 0.1 s the factor is 0.5 at 0.11 s.
    // It reaches zero where a gate-limited buffer ends, so a short hat does not click.
    if (t > gate) env *= std::max(0.0f, 1.0f - (t - gate) / 0.02f);
    const float raw = 0.65f * noise.Next() + 0.35f * metal.Next();
    const float s = air.Low(hp.Process(raw).high) * env * n.velocity;
    l[i] = s * gl;
    r[i] = s * gr;
  }
  return len;
}

// Adds to the buffers instead of overwriting them, so the caller must have prepared and cleared at
// least len frames. The note serves only to seed the noise; its velocity counts only through
// amount.
int64_t Cymbal(const Note& n, float decay, float amount, std::vector<float>& l, std::vector<float>& r,
               int64_t len) {
  Noise nl(SeedOf(n, 6)), nr(SeedOf(n, 7));
  Metal ml(520.0f), mr(535.0f);
  Svf hl, hr;
  hl.Set(3800.0f, 0.1f);
  hr.Set(4000.0f, 0.1f);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // A 2 ms attack, then a slow decay mixed with one about seven times faster, which gives a
    // bright strike over a long wash.
    const float env = std::min(1.0f, t * 500.0f) * (0.6f * Decay(t, decay) + 0.4f * Decay(t, decay * 0.15f));
    const float g = env * amount;
    l[i] += hl.Process(0.7f * nl.Next() + 0.3f * ml.Next()).high * g;
    r[i] += hr.Process(0.7f * nr.Next() + 0.3f * mr.Next()).high * g;
  }
  return len;
}

int64_t Crash(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const int64_t len = Frames(3.0f);
  PrepareSilence(l, r, len);
  return Cymbal(n, 0.9f, n.velocity, l, r, len);
}

// The white flash: a low boom, a cymbal and a bright minor chord stab whose
// filter closes within a few hundred milliseconds.
int64_t Hit(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const int64_t len = Frames(2.5f);
  PrepareSilence(l, r, len);
  Cymbal(n, 0.8f, 0.75f * n.velocity, l, r, len);
  // Semitones above the note's pitch: root, fifth, octave, minor third and fifth above the octave.
  static constexpr float kStack[5] = {0.0f, 7.0f, 12.0f, 15.0f, 19.0f};
  Oscillator boom;
  Oscillator stab[5][2];
  for (int k = 0; k < 5; ++k) {
    stab[k][0] = Oscillator(0.1f * k);
    stab[k][1] = Oscillator(0.37f + 0.1f * k);
  }
  Svf fl, fr;
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // Cutoffs are refreshed every 32 frames to save work. Frame 0 is included, so the filters are
    // set before their first use.
    if ((i & 31) == 0) {
      const float cut = 500.0f + 9000.0f * Decay(t, 0.12f);
      fl.Set(cut, 0.25f);
      fr.Set(cut * 1.03f, 0.25f);
    }
    float sl = 0.0f, sr = 0.0f;
    for (int k = 0; k < 5; ++k) {
      const float hz = MidiToHz(n.pitch + kStack[k]);
      // Left is tuned slightly flat and right slightly sharp, which widens the stab. The boom
      // below is the same on both sides and ignores the note's pitch.
      sl += stab[k][0].Saw(hz * 0.997f);
      sr += stab[k][1].Saw(hz * 1.003f);
    }
    const float stabEnv = std::min(1.0f, t * 300.0f) * Decay(t, 0.35f) * 0.45f;
    const float b = std::tanh(2.0f * boom.Sine(38.0f + 90.0f * Decay(t, 0.05f)) * Decay(t, 0.45f)) * 0.9f;
    l[i] += (fl.Process(sl).low * stabEnv + b) * n.velocity;
    r[i] += (fr.Process(sr).low * stabEnv + b) * n.velocity;
  }
  return len;
}

int64_t Riser(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const int64_t len = n.length + Frames(0.03f);
  Prepare(l, r, len);
  Noise nl(SeedOf(n, 8)), nr(SeedOf(n, 9));
  Svf fl, fr;
  const float gate = Seconds(n.length);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // Progress through the note, held at 1 during the 30 ms tail so the cutoff stays at toneEnd
    // while the level fades.
    const float x = std::min(1.0f, t / gate);
    if ((i & 31) == 0) {
      const float cut = ToneToHz(Lerp(n.tone, n.toneEnd, x), 200.0f, 12000.0f);
      fl.Set(cut, 0.55f);
      fr.Set(cut * 1.1f, 0.55f);
    }
    // The cube keeps most of the rise for the end: halfway through, the level is only 0.125.
    float env = x * x * x;
    if (t > gate) env *= std::max(0.0f, 1.0f - (t - gate) / 0.03f);
    const float g = env * n.velocity;
    l[i] = fl.Process(nl.Next()).band * g;
    r[i] = fr.Process(nr.Next()).band * g;
  }
  return len;
}

int64_t Bass(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const Adsr amp{0.003f, 0.2f, 0.75f, 0.05f};
  const float gate = Seconds(n.length);
  const int64_t len = Frames(amp.Length(gate));
  Prepare(l, r, len);
  const float hz = MidiToHz(n.pitch);
  Oscillator saw, sub(0.25f);
  Svf filter;
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    if ((i & 15) == 0) {
      const float base = ToneToHz(Lerp(n.tone, n.toneEnd, std::min(1.0f, t / gate)), 90.0f, 5000.0f);
      // The pluck-like sweep multiplies the cutoff after the tone mapping, so 5000 Hz limits the
      // base and not the swept value. Its speed is why this voice refreshes every 16 frames.
      filter.Set(base * (1.0f + 2.5f * Decay(t, 0.07f)), 0.3f);
    }
    // The sine runs at the saw's own frequency, not an octave below, and skips the filter, so the
    // fundamental holds when the tone is dark.
    const float s = filter.Process(saw.Saw(hz)).low * 0.7f + sub.Sine(hz) * 0.6f;
    // Unlike in the kick, the envelope comes after the tanh, so the drive stays the same while the
    // note fades.
    const float v = std::tanh(1.3f * s) * amp.At(t, gate) * n.velocity;
    l[i] = v;
    r[i] = v;
  }
  return len;
}

int64_t Pad(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const float gate = Seconds(n.length);
  // The first value scales with the gate so that short pads still swell in: 0.35 s for a 1 s note,
  // capped at 0.9 s from about 2.6 s on.
  const Adsr amp{std::min(0.9f, 0.35f * gate), 0.5f, 0.85f, 1.4f};
  const int64_t len = Frames(amp.Length(gate));
  Prepare(l, r, len);
  static constexpr float kDetune[4] = {-0.11f, -0.04f, 0.05f, 0.12f};
  Oscillator osc[4];
  // Start phases also depend on the pitch, so the notes of a chord do not line up, except those a
  // multiple of seven semitones apart.
  for (int k = 0; k < 4; ++k) osc[k] = Oscillator(0.21f * k + 0.05f * (static_cast<int>(n.pitch) % 7));
  float hz[4];
  for (int k = 0; k < 4; ++k) hz[k] = MidiToHz(n.pitch + kDetune[k]);
  Svf fl, fr;
  float gl, gr;
  PanGains(n.pan, gl, gr);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    if ((i & 31) == 0) {
      const float x = std::min(1.0f, t / gate);
      const float cut = ToneToHz(Lerp(n.tone, n.toneEnd, x), 120.0f, 14000.0f);
      fl.Set(cut, 0.15f);
      fr.Set(cut, 0.15f);
    }
    const float a = osc[0].Saw(hz[0]) + osc[2].Saw(hz[2]);
    const float b = osc[1].Saw(hz[1]) + osc[3].Saw(hz[3]);
    const float e = amp.At(t, gate) * n.velocity * 0.35f;
    // Each side takes three quarters of one detuned pair and a quarter of the other, giving width
    // while both pairs remain audible on both sides.
    l[i] = fl.Process(0.75f * a + 0.25f * b).low * e * gl;
    r[i] = fr.Process(0.25f * a + 0.75f * b).low * e * gr;
  }
  return len;
}

int64_t Pluck(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const Adsr amp{0.002f, 0.25f, 0.0f, 0.06f};
  const float gate = Seconds(n.length);
  // A gate of 0.1 s gives 0.16 s of sound; long notes are cut at 0.45 s, as the envelope's third
  // value, 0, leaves nothing to hold.
  const int64_t len = Frames(std::min(gate + 0.06f, 0.45f));
  Prepare(l, r, len);
  const float hz = MidiToHz(n.pitch);
  Oscillator saw, pulse(0.5f);
  Svf filter;
  float gl, gr;
  PanGains(n.pan, gl, gr);
  const float base = ToneToHz(n.tone, 200.0f, 9000.0f);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    if ((i & 15) == 0) filter.Set(base * (1.0f + 4.0f * Decay(t, 0.05f)), 0.35f);
    const float s = filter.Process(0.6f * saw.Saw(hz) + 0.4f * pulse.Pulse(hz * 1.002f, 0.3f)).low;
    const float v = s * amp.At(t, gate) * n.velocity * 0.6f;
    l[i] = v * gl;
    r[i] = v * gr;
  }
  return len;
}

int64_t Lead(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const Adsr amp{0.015f, 0.3f, 0.7f, 0.25f};
  const float gate = Seconds(n.length);
  const int64_t len = Frames(amp.Length(gate));
  Prepare(l, r, len);
  Oscillator a, b(0.3f), c(0.6f), lfo;
  Svf filter;
  float gl, gr;
  PanGains(n.pan, gl, gr);
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // Vibrato is absent for the first 0.25 s, then grows to 0.18 semitones by about 0.58 s, so
    // quick notes stay steady. The oscillator is still stepped on every frame, which keeps its
    // rate at 5.3 Hz.
    const float vibrato = 0.18f * std::min(1.0f, std::max(0.0f, t - 0.25f) * 3.0f) * lfo.Sine(5.3f);
    const float hz = MidiToHz(n.pitch + vibrato);
    if ((i & 31) == 0) {
      const float x = std::min(1.0f, t / gate);
      filter.Set(ToneToHz(Lerp(n.tone, n.toneEnd, x), 300.0f, 12000.0f) * (1.0f + Decay(t, 0.1f)), 0.2f);
    }
    // Two saws detuned either side of the pitch, plus a quieter pulse an octave below.
    const float s = a.Saw(hz * 0.9965f) + b.Saw(hz * 1.0035f) + 0.5f * c.Pulse(hz * 0.5f, 0.4f);
    const float v = filter.Process(s).low * amp.At(t, gate) * n.velocity * 0.3f;
    l[i] = v * gl;
    r[i] = v * gr;
  }
  return len;
}

int64_t Bell(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const float gate = Seconds(n.length);
  const int64_t len = Frames(gate + 2.5f);
  Prepare(l, r, len);
  const float hz = MidiToHz(n.pitch);
  Oscillator carrier, modulator, partial, partialMod;
  float gl, gr;
  PanGains(n.pan, gl, gr);
  const float index = 0.3f + 1.5f * n.tone;
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // Frequency ratios that are not whole numbers make the bell's partials inharmonic. The
    // modulation fades faster than the level, so the strike is bright and the ring purer; tone
    // sets the depth, from 0.3 at 0 to 1.8 at 1.
    const float m = modulator.Sine(hz * 3.5f) * index * Decay(t, 0.4f);
    const float m2 = partialMod.Sine(hz * 1.41f) * 0.5f * Decay(t, 0.3f);
    float env = std::min(1.0f, t * 400.0f) * Decay(t, 0.9f);
    // The bell rings on past the gate; this ramp takes it down to zero at the buffer's end, 2.5 s
    // later.
    if (t > gate) env *= std::max(0.0f, 1.0f - (t - gate) / 2.5f);
    const float s = (carrier.SinePm(hz, m) + 0.35f * partial.SinePm(hz * 2.76f, m2) * Decay(t, 0.35f)) * env;
    const float v = s * n.velocity * 0.4f;
    l[i] = v * gl;
    r[i] = v * gr;
  }
  return len;
}

int64_t Drone(const Note& n, std::vector<float>& l, std::vector<float>& r) {
  const float gate = Seconds(n.length);
  const Adsr amp{std::min(2.5f, 0.3f * gate), 1.0f, 1.0f, 2.0f};
  const int64_t len = Frames(amp.Length(gate));
  Prepare(l, r, len);
  const float hz = MidiToHz(n.pitch);
  Oscillator s1, s2(0.5f), saw, lfo;
  Svf filter;
  for (int64_t i = 0; i < len; ++i) {
    const float t = Seconds(i);
    // Read on every frame although the filter uses it only on every 64th: each call advances the
    // phase, so moving it into the block below would slow the wobble 64 times.
    const float wobble = lfo.Sine(0.13f);
    if ((i & 63) == 0) {
      const float x = std::min(1.0f, t / gate);
      filter.Set(ToneToHz(Lerp(n.tone, n.toneEnd, x), 80.0f, 3000.0f) * (1.0f + 0.4f * wobble), 0.5f);
    }
    const float e = amp.At(t, gate) * n.velocity;
    const float body = filter.Process(saw.Saw(hz * 2.0f)).low * 0.5f;
    l[i] = (s1.Sine(hz) * 0.6f + body) * e;
    // The right sine is 0.3 percent sharp, so the sides drift slowly in and out of phase: at 55
    // Hz, once in about 6 s. The filtered saw, an octave up, is common to both.
    r[i] = (s2.Sine(hz * 1.003f) * 0.6f + body) * e;
  }
  return len;
}

}  // namespace

int64_t RenderNote(const Note& note, std::vector<float>& left, std::vector<float>& right) {
  switch (note.instrument) {
    case Instrument::Kick: return Kick(note, left, right);
    case Instrument::Clap: return Clap(note, left, right);
    case Instrument::Snare: return Snare(note, left, right);
    // Both hats share one voice and differ in decay time; the instrument also enters the seed, so
    // their noise differs even at the same start.
    case Instrument::ClosedHat: return Hat(note, 0.035f, left, right);
    case Instrument::OpenHat: return Hat(note, 0.22f, left, right);
    case Instrument::Crash: return Crash(note, left, right);
    case Instrument::Hit: return Hit(note, left, right);
    case Instrument::Riser: return Riser(note, left, right);
    case Instrument::Bass: return Bass(note, left, right);
    case Instrument::Pad: return Pad(note, left, right);
    case Instrument::Pluck: return Pluck(note, left, right);
    case Instrument::Lead: return Lead(note, left, right);
    case Instrument::Bell: return Bell(note, left, right);
    case Instrument::Drone: return Drone(note, left, right);
  }
  // Reached only for a value outside the cases above. The buffers are untouched, and a count of 0
  // makes the mixer add nothing. A new instrument needs a case here and a level in the mixer's
  // ChannelOf, which otherwise returns silence.
  return 0;
}

}  // namespace content::music
