// The show's music: a piece of about 156 s, 44.1 kHz stereo, composed and
// rendered from code and encoded as MP3. Its sections change at the show's
// schedule times, so the pictures follow the music.
//
// The result is the same bytes on every call and every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// What the piece reached before encoding, for people tuning the mix.
struct MusicFigures {
  double loudness;      // integrated, LUFS
  double truePeakDb;    // dBTP
  double gainDb;        // mastering's overall gain
  double deepestCutDb;  // the limiter's largest reduction (0 or negative)
};

// Replaces `mp3` with the encoded piece. On failure returns false and says
// why in `error`. With `figures`, also measures the master it encoded.
bool ComposeMusic(std::vector<uint8_t>& mp3, std::string& error);
bool ComposeMusic(std::vector<uint8_t>& mp3, std::string& error, MusicFigures* figures);

}  // namespace content
