// Whole-buffer effects for the mix: a ping-pong echo, a room reverb and the
// master limiter. Each reads and writes planar stereo buffers of equal length.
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

// Brings the whole mix under `ceiling` (linear) without clipping: the gain
// falls ahead of every peak over `lookaheadFrames` and recovers with
// `releaseSeconds`.
void Limit(Stereo& mix, float ceiling, int64_t lookaheadFrames, float releaseSeconds);

}  // namespace content::music
