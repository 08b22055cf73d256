/*
 * Plays audio through SDL's default device. Opening leaves the device paused; Start stores the
 * source and unpauses it, after which SDL's callback forwards each request for samples to that
 * source. Lock and Unlock use the device's own lock, so a caller holding it never overlaps a pull.
 */
#include "platform/sound/AudioOutput.h"

#include <SDL2/SDL.h>

namespace sound {

namespace {

class DeviceOutput final : public AudioOutput {
public:
    ~DeviceOutput() override
    {
        // Closing the device ends the callbacks, so it comes before the subsystem is released;
        // either step is skipped if Open did not get that far.
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        if (subsystemStarted_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Opens the default device, paused. SDL converts from our format to
    // whatever the device needs, so the format asked for is the one we get.
    bool Open(int rate, std::string& error)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        subsystemStarted_ = true;
        SDL_AudioSpec wanted = {};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained = {};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        chunkFrames_ = obtained.samples;
        return true;
    }

    int ChunkFrames() const override { return chunkFrames_; }

    bool Start(Source source, void* user) override
    {
        // Both fields must be set before the device is unpaused, because the callback calls
        // source_ without a null check.
        source_ = source;
        user_ = user;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Lock() override { SDL_LockAudioDevice(device_); }
    void Unlock() override { SDL_UnlockAudioDevice(device_); }

private:
    // SDL holds the device's lock around this call.
    static void Callback(void* self, Uint8* stream, int bytes)
    {
        auto* output = static_cast<DeviceOutput*>(self);
        // A stereo frame takes 4 bytes, so a 4096-byte request becomes 1024 frames.
        output->source_(output->user_, reinterpret_cast<int16_t*>(stream),
                        bytes / int(2 * sizeof(int16_t)));
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystemStarted_ = false;
    int chunkFrames_ = 0;
    Source source_ = nullptr;
    void* user_ = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput> OpenDeviceOutput(int rate, std::string& error)
{
    auto output = std::make_unique<DeviceOutput>();
    if (!output->Open(rate, error))
        return nullptr;
    return output;
}

} // namespace sound
