// The score: every note of the piece as a flat list of events, and the tempo
// grid the arrangement places them on.
//
// The piece runs at 120 beats per minute (22050 frames a beat) on a grid whose
// first beat falls 27 ms in, which puts most of the show's section starts
// within a few milliseconds of a beat. Sections still begin on their exact
// times; the grid only decides where the notes inside them fall.
#pragma once

#include <cstdint>
#include <vector>

#include "music/Dsp.h"

namespace content::music {

constexpr int64_t kFramesPerBeat = kSampleRate / 2;
constexpr int64_t kGridOrigin = 27 * kSampleRate / 1000;  // frame of beat 0

inline int64_t MsToFrame(int64_t ms) { return ms * kSampleRate / 1000; }
inline int64_t BeatToFrame(double beat) {
  return kGridOrigin + static_cast<int64_t>(std::llround(beat * kFramesPerBeat));
}
inline double FrameToBeat(int64_t frame) {
  return static_cast<double>(frame - kGridOrigin) / kFramesPerBeat;
}

enum class Instrument : uint8_t {
  Kick,       // pitched sine thump
  Clap,       // burst noise clap
  Snare,      // tone and noise, for rolls
  ClosedHat,  // short high noise
  OpenHat,    // long high noise
  Crash,      // long bright cymbal wash
  Hit,        // the white-flash accent: boom, cymbal and chord stab in one
  Riser,      // noise swept upwards over its length
  Bass,       // saw and sub, filtered
  Pad,        // detuned saw chord voice, slow
  Pluck,      // arpeggio voice with a filter snap
  Lead,       // melody voice with vibrato
  Bell,       // FM bell
  Drone,      // low, slowly moving sub texture
};

struct Note {
  Instrument instrument;
  int64_t start;   // first frame
  int64_t length;  // frames the note is held
  float pitch;     // MIDI note number
  float velocity;  // 0..1
  float pan;       // -1 left .. +1 right
  float tone;      // brightness at the start, 0..1 (the filter's opening)
  float toneEnd;   // brightness at the end of the hold
};

using Score = std::vector<Note>;

}  // namespace content::music
