// The mixer: renders a score into one stereo master of a fixed length.
//
// Each instrument has a channel (level, reverb and echo sends, and whether
// the kick ducks it). The sends go through the echo and the reverb, the sum
// through a low cut, the master fade and the limiter, so the result never
// exceeds the ceiling and ends in silence.
#pragma once

#include <cstdint>

#include "music/Effects.h"
#include "music/Score.h"

namespace content::music {

constexpr float kCeiling = 0.87f;  // master peak, linear; leaves room for the encoder

// `fadeStart`..`fadeEnd` (frames): the master fades out over this stretch
// and stays silent after it.
Stereo Mix(const Score& score, int64_t frames, int64_t fadeStart, int64_t fadeEnd);

}  // namespace content::music
