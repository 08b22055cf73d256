// The instruments: each turns one note of the score into stereo samples.
//
// RenderNote writes the note, including its release and natural decay, into
// the two scratch buffers (resized as needed, reused between calls) and
// returns how many frames it wrote, counted from the note's start. The
// mixer adds them into the buses at the note's start frame.
#pragma once

#include <cstdint>
#include <vector>

#include "music/Score.h"

namespace content::music {

int64_t RenderNote(const Note& note, std::vector<float>& left, std::vector<float>& right);

}  // namespace content::music
