/*
 * Advances the play position by what the decoder really delivered and converts it to milliseconds.
 */
#include "platform/sound/Stream.h"

#include <climits>

int FSOUND_STREAM::Render(int16_t* out, int frames)
{
    int rendered = decoder.Read(out, frames);
    framesPlayed.fetch_add(rendered, std::memory_order_relaxed);
    return rendered;
}

int FSOUND_STREAM::TimeMs() const
{
    // Multiplying first keeps fractions of a second: 66150 frames at 44100 give 1500.
    int64_t ms = framesPlayed.load(std::memory_order_relaxed) * 1000 / rate;
    return ms > INT_MAX ? INT_MAX : int(ms);
}
