// The channels of the output and the mix of the streams playing on them.
//
// Mix runs on the output's thread; Attach and Detach on the caller's. Both
// sides hold the output's lock, so a stream is never detached (or closed)
// in the middle of being decoded. Buffers are allocated once, here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FSOUND_STREAM;

namespace sound {

class Mixer {
public:
    Mixer(int channels, int maxFrames);

    // Fills `out` with `frames` interleaved stereo frames: the sum of the
    // playing streams, clipped, or silence. A stream that ends leaves its
    // channel and is marked ended.
    void Mix(int16_t* out, int frames);

    // Puts a stream on `channel` (-1: the first free one), stopping the
    // stream there before; returns the channel, or -1 when none is free or
    // the number is out of range.
    int Attach(FSOUND_STREAM* stream, int channel);

    // Takes a stream off its channel, if it is on one.
    void Detach(FSOUND_STREAM* stream);

    // Whether a stream is on `channel` (in range).
    bool Playing(int channel) const { return slots_[size_t(channel)] != nullptr; }

    int Channels() const { return int(slots_.size()); }

private:
    void MixChunk(int16_t* out, int frames);

    std::vector<FSOUND_STREAM*> slots_;
    std::vector<int32_t> sum_;
    std::vector<int16_t> decoded_;
    int maxFrames_;
};

} // namespace sound
