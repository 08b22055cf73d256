// MP3 encoding of planar float stereo through LAME: 192 kbit/s constant
// rate, joint stereo, with the encoder's info frame (delay and padding) so
// decoders play back exactly the frames given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace content::music {

// Appends the encoded stream to `mp3`. Samples are in [-1, 1]. On failure
// returns false and says why in `error`.
bool EncodeMp3(const float* left, const float* right, size_t frames, int sampleRate, std::vector<uint8_t>& mp3,
               std::string& error);

}  // namespace content::music
