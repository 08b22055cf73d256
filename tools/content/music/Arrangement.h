// The arrangement: the piece as a table of sections keyed by their start time
// in milliseconds, the same times at which the show's schedule changes
// pictures, and the writer that fills each section with notes.
//
// Arrange() runs every section's writer and returns the whole score. A
// section's notes start inside its own time span; their tails may ring into
// the next one.
#pragma once

#include <cstdint>
#include <span>

#include "music/Score.h"

namespace content::music {

constexpr int64_t kPieceFrames = 156 * kSampleRate;  // the show ends at 154.4 s; then a short tail

// The part of the grid a section owns.
struct Span {
  int64_t start;     // first frame of the section (its exact start time)
  int64_t end;       // first frame of the next section
  double firstBeat;  // first grid beat the section plays
  double endBeat;    // grid position of `end` (fractional)
};

struct Section {
  int32_t startMs;
  const char* mood;
  void (*write)(const Span& span, Score& score);  // null for the end marker
};

// Every section in time order, ending with a marker at the show's end.
std::span<const Section> Sections();

Score Arrange();

}  // namespace content::music
