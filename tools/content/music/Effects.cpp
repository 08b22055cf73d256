#include "music/Effects.h"

#include <algorithm>
#include <cmath>

#include "music/Dsp.h"

namespace content::music {

void PingPongDelay(Stereo& signal, int64_t delayFrames, float feedback, float dampHz) {
  const size_t n = signal.Frames();
  std::vector<float> lineL(delayFrames, 0.0f), lineR(delayFrames, 0.0f);
  OnePole dampL, dampR;
  dampL.SetCutoff(dampHz);
  dampR.SetCutoff(dampHz);
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    const float echoL = lineL[pos];
    const float echoR = lineR[pos];
    // The send enters on the left; each repeat crosses to the other side.
    lineL[pos] = 0.5f * (signal.left[i] + signal.right[i]) + dampL.Low(echoR * feedback);
    lineR[pos] = dampR.Low(echoL * feedback);
    signal.left[i] = echoL;
    signal.right[i] = echoR;
    if (++pos == static_cast<size_t>(delayFrames)) pos = 0;
  }
}

namespace {

class Comb {
 public:
  explicit Comb(int length) : buffer_(length, 0.0f) {}
  float Process(float x, float feedback, float damp) {
    const float y = buffer_[pos_];
    store_ = y * (1.0f - damp) + store_ * damp;
    buffer_[pos_] = x + store_ * feedback;
    if (++pos_ == buffer_.size()) pos_ = 0;
    return y;
  }

 private:
  std::vector<float> buffer_;
  size_t pos_ = 0;
  float store_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(int length) : buffer_(length, 0.0f) {}
  float Process(float x) {
    const float b = buffer_[pos_];
    buffer_[pos_] = x + b * 0.5f;
    if (++pos_ == buffer_.size()) pos_ = 0;
    return b - x;
  }

 private:
  std::vector<float> buffer_;
  size_t pos_ = 0;
};

constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[4] = {556, 441, 341, 225};
constexpr int kSpread = 23;

// One side of the room, fed `near` of its own channel and `far` of the other.
void ReverbSide(const std::vector<float>& own, const std::vector<float>& other, float near, float far, int spread,
                float feedback, float damp, float wet, std::vector<float>& out) {
  std::vector<Comb> combs;
  std::vector<Allpass> allpasses;
  for (int len : kCombLengths) combs.emplace_back(len + spread);
  for (int len : kAllpassLengths) allpasses.emplace_back(len + spread);
  const size_t n = own.size();
  for (size_t i = 0; i < n; ++i) {
    const float x = (near * own[i] + far * other[i]) * 0.015f;
    float s = 0.0f;
    for (Comb& c : combs) s += c.Process(x, feedback, damp);
    for (Allpass& a : allpasses) s = a.Process(s);
    out[i] += s * wet;
  }
}

}  // namespace

void Reverb(const Stereo& in, float roomSize, float damping, float wet, Stereo& out) {
  const float feedback = 0.7f + 0.28f * roomSize;
  // Both sides hear a little of the other, so a hard-panned send still fills the room.
  ReverbSide(in.left, in.right, 0.8f, 0.2f, 0, feedback, damping, wet, out.left);
  ReverbSide(in.right, in.left, 0.8f, 0.2f, kSpread, feedback, damping, wet, out.right);
}

void Limit(Stereo& mix, float ceiling, int64_t lookaheadFrames, float releaseSeconds) {
  const size_t n = mix.Frames();
  if (n == 0) return;
  std::vector<float> gain(n);
  for (size_t i = 0; i < n; ++i) {
    const float peak = std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i]));
    gain[i] = peak > ceiling ? ceiling / peak : 1.0f;
  }
  // Backwards: the gain may rise by at most 1/lookahead per frame when read
  // forwards, so it is already down when a peak arrives.
  const float attackStep = 1.0f / static_cast<float>(lookaheadFrames);
  for (size_t i = n - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + attackStep);
  // Forwards: after a peak the gain recovers exponentially.
  const float release = 1.0f - std::exp(-1.0f / (releaseSeconds * kSampleRate));
  for (size_t i = 1; i < n; ++i) gain[i] = std::min(gain[i], gain[i - 1] + (1.0f - gain[i - 1]) * release);
  for (size_t i = 0; i < n; ++i) {
    mix.left[i] *= gain[i];
    mix.right[i] *= gain[i];
  }
}

}  // namespace content::music
