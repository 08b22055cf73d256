// The music stream and the show clock.
//
// InitMusic opens "data/lumotrackXP.mp3" from the archive through the sound
// layer's file callbacks; StartMusic plays it; from then on ShowTime is the
// stream's play position in milliseconds, the clock of the whole show.
// Failures show a box with the sound layer's error text and end the process
// with exit code 1. Main thread only.
#pragma once

#include <cstdint>

namespace shell {

constexpr const char* kMusicEntry = "data/lumotrackXP.mp3";

// Initialises the sound layer and opens the stream; returns only on success.
// `silent` plays to a silent output that still runs the clock.
void InitMusic(bool silent);

// Starts playback and the clock; returns only on success.
void StartMusic();

// Milliseconds of music played; 0 before StartMusic and after CloseMusic.
int32_t ShowTime();

// Stops the clock, closes the stream and the sound layer.
void CloseMusic();

// The user's text for a sound layer error code; "Unknown error" for codes
// outside the table, negative ones included.
const char* SoundErrorText(int code);

} // namespace shell
