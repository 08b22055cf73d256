// Meters for the master: integrated loudness and true peak of a stereo mix.
//
// IntegratedLoudness() weights both channels with the K curve (a high shelf
// and a low cut), takes the mean square of 400 ms blocks overlapping by
// 300 ms, drops blocks below -70 LUFS and then blocks more than 10 LU under
// the mean of the rest, and returns the loudness of what remains in LUFS.
// A mix that is silent or shorter than one block reads minus infinity.
//
// FramePeaks() gives, for each frame, the largest magnitude of either
// channel at the frame itself and at the three points between it and the
// next frame, reconstructed by 4x oversampling: the peaks a converter or a
// decoder can produce between samples. TruePeak() is their maximum.
#pragma once

#include <cmath>
#include <vector>

#include "music/Effects.h"

namespace content::music {

double IntegratedLoudness(const Stereo& mix);
// The loudness the mix would have with each frame scaled by gain[frame]
// (`gain` as long as the mix): lets the master try a gain curve without
// writing the result.
double IntegratedLoudness(const Stereo& mix, const std::vector<float>& gain);

void FramePeaks(const Stereo& mix, std::vector<float>& peaks);
float TruePeak(const Stereo& mix);

// Level in decibels of a linear amplitude; minus infinity for zero.
double ToDb(double amplitude);
inline double FromDb(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace content::music
