// Whole-buffer effects for the mix: a ping-pong echo, a room reverb and a
// steep high cut. Each reads and writes planar stereo buffers of equal length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content::music {

struct Stereo {
  std::vector<float> left;
  std::vector<float> right;

  explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t Frames() const { return left.size(); }
};

// Echo bouncing between the sides: replaces the send `signal` with its
// echoes (the wet signal alone). The first repeat sounds on the left, the
// next on the right, and so on, each losing some of its top end.
void PingPongDelay(Stereo& signal, int64_t delayFrames, float feedback, float dampHz);

// A plate-like room: parallel damped combs into series allpasses per side,
// with slightly different lengths left and right for width. The wet signal
// of `in` is added to `out`.
void Reverb(const Stereo& in, float roomSize, float damping, float wet, Stereo& out);

// A steep low-pass in place (eighth-order Butterworth): flat to within
// 0.01 dB up to 0.9 * `hz`, 3 dB down at `hz`, 14 dB down 4% above it and
// 25 dB down 7% above it.
void HighCut(Stereo& mix, float hz);

}  // namespace content::music
