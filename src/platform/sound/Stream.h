// One open music stream: its decoder, its channel and its play position.
//
// The position is written by the output's thread and read by the caller's
// without a lock; the channel is changed only under the output's lock.
#pragma once

#include "platform/sound/Mp3Decoder.h"

#include <atomic>
#include <cstdint>

struct FSOUND_STREAM {
    sound::Mp3Decoder decoder;
    int rate = 44100;
    int channel = -1;                        // -1 when not playing
    std::atomic<int64_t> framesPlayed{0};    // frames handed to the output
    std::atomic<bool> ended{false};          // played to its end
    FSOUND_STREAM* next = nullptr;           // the layer's list of open streams

    // Output thread: decodes up to `frames` frames into `out`, counts them
    // as played and returns how many; fewer when the stream ends.
    int Render(int16_t* out, int frames);

    // The play position in milliseconds.
    int TimeMs() const;
};
