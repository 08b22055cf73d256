#include "music/Effects.h"

#include <algorithm>
#include <cmath>
#include <thread>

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
  // Both sides hear a little of the other, so a hard-panned send still fills
  // the room. Each side writes only its own output: the two run side by side.
  std::thread right([&] { ReverbSide(in.right, in.left, 0.8f, 0.2f, kSpread, feedback, damping, wet, out.right); });
  ReverbSide(in.left, in.right, 0.8f, 0.2f, 0, feedback, damping, wet, out.left);
  right.join();
}

void HighCut(Stereo& mix, float hz) {
  // Four two-pole sections with the quality factors of the eighth-order
  // Butterworth poles, 1 / (2 cos((2k - 1) pi / 16)); the filter's
  // resonance r gives Q = 1 / (2 - 2r).
  static constexpr float kQ[4] = {0.50979558f, 0.60134489f, 0.89997622f, 2.56291545f};
  // The two channels are filtered side by side.
  auto filter = [&](std::vector<float>& channel) {
    Svf sections[4];
    for (int k = 0; k < 4; ++k) sections[k].Set(hz, 1.0f - 0.5f / kQ[k]);
    for (float& x : channel) {
      float y = x;
      for (Svf& s : sections) y = s.Process(y).low;
      x = y;
    }
  };
  std::thread right([&] { filter(mix.right); });
  filter(mix.left);
  right.join();
}

}  // namespace content::music
