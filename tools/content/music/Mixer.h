// The mixer: renders a score into one stereo master of a fixed length.
//
// Each instrument has a channel (level, reverb and echo sends, and whether
// the kick ducks it). The sends go through the echo and the reverb, the sum
// through a high cut at the encoder's band, a low cut and the master fade,
// so the result ends in silence. Its level is left to mastering.
#pragma once

#include <cstdint>

#include "music/Effects.h"
#include "music/Score.h"

namespace content::music {

// `fadeStart`..`fadeEnd` (frames): the master fades out over this stretch
// and stays silent after it.
Stereo Mix(const Score& score, int64_t frames, int64_t fadeStart, int64_t fadeEnd);

}  // namespace content::music
