// The music stream and the show clock of live play.
//
// InitMusic opens "data/lumotrackXP.mp3" from the show's archive through the
// sound layer's file callbacks; StartMusic plays it, from the beginning or
// from a later time; from then on ShowTime is the stream's play position in
// milliseconds, the clock of the whole show. Should the music end before
// the show does, the clock goes on from there with the system tick, so the
// show still reaches its end. Failures come back as values with the sound
// layer's error text. Main thread only; the archive must outlive the stream.
#pragma once

#include "shell/Failure.h"

#include <cstdint>
#include <optional>

class CFLArchive;
struct FSOUND_STREAM;

namespace shell {

constexpr const char* kMusicEntry = "data/lumotrackXP.mp3";

struct Music {
    bool initialised = false;        // the sound layer is up; CloseMusic closes it
    FSOUND_STREAM* stream = nullptr;
    int channel = -1;                // the channel it plays on
    int32_t tickBase = -1;           // tick count when playback started; -1 while not playing
    bool ended = false;              // the music played out; the tick runs the clock
    int32_t endTime = 0;             // the play position it ended at
    uint32_t endTick = 0;            // the tick count when that was seen
};

// Initialises the sound layer and opens the stream. A sound layer of another
// version shows a warning and goes on. `silent` plays to a silent output
// that still runs the clock.
std::optional<Failure> InitMusic(Music& music, const CFLArchive& archive, bool silent);

// Starts playback and the clock at `fromMs` milliseconds into the music.
std::optional<Failure> StartMusic(Music& music, int32_t fromMs = 0);

// The show clock in milliseconds: the music's play position, and once the
// music has played out, that position plus the ticks since; 0 before
// StartMusic and after CloseMusic.
int32_t ShowTime(Music& music);

// Stops the clock, closes the stream and the sound layer; nothing when the
// layer was never initialised.
void CloseMusic(Music& music);

// The user's text for a sound layer error code; "Unknown error" for codes
// outside the table, negative ones included.
const char* SoundErrorText(int code);

} // namespace shell
