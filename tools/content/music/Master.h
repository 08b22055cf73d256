// Mastering: brings a finished mix to a loudness and keeps its true peak
// under a ceiling.
//
// Master() scales the whole mix so its integrated loudness reads `loudness`
// (LUFS) and limits it so that no frame, nor any point a converter
// reconstructs between frames, exceeds `ceiling` (dBTP). The limiter's gain
// falls smoothly over a few milliseconds ahead of each peak and recovers
// within a few tenths of a second; elsewhere the mix only changes by the one
// overall gain. The loudness is measured after limiting, so the limiter's
// cuts do not leave the piece short of its target.
#pragma once

#include "music/Effects.h"

namespace content::music {

struct MasterFigures {
  double gainDb;        // overall gain applied
  double loudness;      // integrated loudness reached, LUFS
  double deepestCutDb;  // the limiter's largest reduction (0 or negative)
};

// A silent mix is left as it is.
MasterFigures Master(Stereo& mix, double loudness, double ceiling);

}  // namespace content::music
