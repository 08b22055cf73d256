// Where mixed samples go: the audio device, or a silent sink that takes
// them at the same pace.
//
// An output pulls 16-bit interleaved stereo frames from its source on its
// own thread, holding its lock for each pull; the caller takes the same lock
// to change what the source plays. Destroying an output stops the pulls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sound {

class AudioOutput {
public:
    using Source = void (*)(void* user, int16_t* out, int frames);

    virtual ~AudioOutput() = default;

    // The most frames one pull asks for.
    virtual int ChunkFrames() const = 0;

    // Begins pulling from `source`; false when the output cannot run.
    virtual bool Start(Source source, void* user) = 0;

    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// The system's default audio device at `rate` Hz, or null with the reason
// in `error`.
std::unique_ptr<AudioOutput> OpenDeviceOutput(int rate, std::string& error);

// A sink that pulls `rate` frames per second of the steady clock and
// discards them. After a stall of its thread it does not catch up more than
// a tenth of a second, as a starved device would not either.
std::unique_ptr<AudioOutput> OpenSilentOutput(int rate);

} // namespace sound
