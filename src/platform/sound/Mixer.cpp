/*
 * Sums the playing streams into 16-bit stereo, one slot per channel. Mix cuts a request into
 * chunks that fit the preallocated buffers; MixChunk adds the streams in 32 bits, clips the total
 * and frees the slots of those that ran out. Attach and Detach keep a slot and its stream's
 * channel number in agreement.
 */
#include "platform/sound/Mixer.h"

#include "platform/sound/Stream.h"

#include <algorithm>
#include <cstring>

namespace sound {

Mixer::Mixer(int channels, int maxFrames)
    : slots_(size_t(channels), nullptr),
      sum_(size_t(maxFrames) * 2),
      decoded_(size_t(maxFrames) * 2),
      maxFrames_(maxFrames)
{
}

void Mixer::Mix(int16_t* out, int frames)
{
    while (frames > 0) {
        // With room for 1024 frames, a request for 2500 is mixed as 1024, 1024 and 452.
        int chunk = std::min(frames, maxFrames_);
        MixChunk(out, chunk);
        out += size_t(chunk) * 2;
        frames -= chunk;
    }
}

void Mixer::MixChunk(int16_t* out, int frames)
{
    const size_t samples = size_t(frames) * 2;
    std::fill_n(sum_.begin(), samples, 0);
    bool any = false;
    for (FSOUND_STREAM*& slot : slots_) {
        if (!slot)
            continue;
        any = true;
        int rendered = slot->Render(decoded_.data(), frames);
        for (size_t i = 0; i < size_t(rendered) * 2; ++i)
            sum_[i] += decoded_[i];
        // A short count is how a stream's end shows; what it did render is already in the sum.
        if (rendered < frames) {
            slot->channel = -1;
            slot->ended.store(true, std::memory_order_release);
            slot = nullptr;
        }
    }
    if (!any) {
        std::memset(out, 0, samples * sizeof(int16_t));
        return;
    }
    // Samples of 30000 and 10000 sum to 40000 and come out as 32767 instead of wrapping negative.
    for (size_t i = 0; i < samples; ++i)
        out[i] = int16_t(std::clamp(sum_[i], int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

int Mixer::Attach(FSOUND_STREAM* stream, int channel)
{
    if (channel < 0) {
        auto free = std::find(slots_.begin(), slots_.end(), nullptr);
        if (free == slots_.end())
            return -1;
        channel = int(free - slots_.begin());
    } else if (channel >= Channels()) {
        return -1;
    }
    // The displaced stream is not marked ended, so playing it again later does not rewind it.
    if (FSOUND_STREAM* previous = slots_[size_t(channel)])
        previous->channel = -1;
    slots_[size_t(channel)] = stream;
    stream->channel = channel;
    return channel;
}

void Mixer::Detach(FSOUND_STREAM* stream)
{
    if (stream->channel >= 0 && stream->channel < Channels()
        && slots_[size_t(stream->channel)] == stream)
        slots_[size_t(stream->channel)] = nullptr;
    stream->channel = -1;
}

} // namespace sound
