// The synthesis kit: oscillators, envelopes, noise and filters.
//
// Everything here is a small value type with inline per-sample methods, so
// the instruments can build a voice from parts on the stack and run it over a
// note without calls in the inner loop. All rates are in frames of the
// piece's sample rate.
#pragma once

#include <cmath>
#include <cstdint>

namespace content::music {

constexpr int kSampleRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

inline float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// White noise in [-1, 1) from a 32-bit xorshift. Each voice seeds its own, so
// a note always sounds the same and the piece is reproducible.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
  }

 private:
  uint32_t state_;
};

// Correction for the step of a discontinuous waveform, spread over one
// sample on each side (t: phase in [0, 1), dt: phase increment).
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// A phase accumulator with band-limited saw and pulse and plain sine and
// triangle shapes. Call one shape per sample; it advances the phase.
class Oscillator {
 public:
  explicit Oscillator(float phase = 0.0f) : phase_(phase) {}

  float Saw(float hz) {
    const float dt = hz / kSampleRate;
    const float v = 2.0f * phase_ - 1.0f - PolyBlep(phase_, dt);
    Advance(dt);
    return v;
  }
  float Pulse(float hz, float width = 0.5f) {
    const float dt = hz / kSampleRate;
    float v = phase_ < width ? 1.0f : -1.0f;
    v += PolyBlep(phase_, dt);
    float shifted = phase_ + 1.0f - width;
    if (shifted >= 1.0f) shifted -= 1.0f;
    v -= PolyBlep(shifted, dt);
    Advance(dt);
    return v;
  }
  float Sine(float hz) {
    const float v = std::sin(kTwoPi * phase_);
    Advance(hz / kSampleRate);
    return v;
  }
  float Triangle(float hz) {
    const float v = phase_ < 0.5f ? 4.0f * phase_ - 1.0f : 3.0f - 4.0f * phase_;
    Advance(hz / kSampleRate);
    return v;
  }
  // Sine with its phase offset by `mod` cycles: the carrier of an FM pair.
  float SinePm(float hz, float mod) {
    const float v = std::sin(kTwoPi * (phase_ + mod));
    Advance(hz / kSampleRate);
    return v;
  }

 private:
  void Advance(float dt) {
    phase_ += dt;
    phase_ -= std::floor(phase_);
  }
  float phase_;
};

// Attack-decay-sustain-release as a function of time since the note began
// (seconds), for a note held for `gate` seconds. Attack is linear, decay and
// release are exponential-looking curves that reach zero at their end.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 1.0f;
  float release = 0.05f;

  float Held(float t) const {
    if (t < attack) return t / attack;
    const float d = t - attack;
    if (d >= decay) return sustain;
    const float x = 1.0f - d / decay;
    return sustain + (1.0f - sustain) * x * x;
  }
  float At(float t, float gate) const {
    if (t < gate) return Held(t);
    const float r = (t - gate) / release;
    if (r >= 1.0f) return 0.0f;
    const float x = 1.0f - r;
    return Held(gate) * x * x;
  }
  // Seconds after which the envelope stays at zero.
  float Length(float gate) const { return gate + release; }
};

// Exponential decay to 1/e after `time` seconds.
inline float Decay(float t, float time) { return std::exp(-t / time); }

// One-pole low-pass; High() gives the matching high-pass of the same input.
class OnePole {
 public:
  void SetCutoff(float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz / kSampleRate); }
  float Low(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }
  float High(float x) { return x - Low(x); }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

// Resonant state-variable filter (trapezoidal integration, stable under fast
// cutoff changes). Process() returns the three responses at once.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };

  // resonance in [0, 1): 0 is Q 0.5, towards 1 it rings.
  void Set(float hz, float resonance) {
    hz = std::fmin(std::fmax(hz, 10.0f), 0.45f * kSampleRate);
    g_ = std::tan(kPi * hz / kSampleRate);
    k_ = 2.0f - 2.0f * resonance;
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
  }
  Out Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }

 private:
  float g_ = 0.0f, k_ = 2.0f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Equal-power pan: -1 hard left, +1 hard right.
inline void PanGains(float pan, float& left, float& right) {
  const float a = (pan + 1.0f) * 0.25f * kPi;
  left = std::cos(a) * 1.41421356f;
  right = std::sin(a) * 1.41421356f;
}

}  // namespace content::music
