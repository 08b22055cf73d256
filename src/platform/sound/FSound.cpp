/*
 * Implements the music calls over one global state that holds the output, the mixer, the file
 * callbacks and a linked list of open streams. FSOUND_Init starts the output, which then pulls its
 * samples from the mixer through MixInto. Opening a stream links it into the list, playing
 * attaches it to a mixer channel, and closing detaches it before deletion. Playing, seeking,
 * checking a channel and closing a stream take the output's lock, since the mixer works on the
 * same streams during a pull.
 */
#include "platform/sound/FSound.h"

#include "platform/sound/AudioOutput.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/Stream.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr float kVersion = 3.5f;
constexpr unsigned kKnownModes = FSOUND_LOOP_OFF | FSOUND_8BITS | FSOUND_MONO;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChannels = 256;

// The streams form a linked list owned here. The output and mixer are null until initialised is
// true, so the calls test that flag before dereferencing them.
struct Library {
    bool initialised = false;
    int outputChoice = FSOUND_OUTPUT_DEVICE;
    int rate = 0;
    sound::FileCallbacks files;
    std::unique_ptr<sound::AudioOutput> output;
    std::unique_ptr<sound::Mixer> mixer;
    FSOUND_STREAM* streams = nullptr;
};

Library g_library;
std::atomic<int> g_error{FSOUND_ERR_NONE};

bool Fail(int code)
{
    g_error.store(code);
    return false;
}

bool Succeed()
{
    g_error.store(FSOUND_ERR_NONE);
    return true;
}

// Compares addresses only, so a null handle or one no longer in the list is refused without being
// dereferenced.
bool IsOpen(const FSOUND_STREAM* stream)
{
    for (const FSOUND_STREAM* s = g_library.streams; s; s = s->next)
        if (s == stream)
            return true;
    return false;
}

void MixInto(void* mixer, int16_t* out, int frames)
{
    static_cast<sound::Mixer*>(mixer)->Mix(out, frames);
}

class OutputLock {
public:
    explicit OutputLock(sound::AudioOutput& output) : output_(output) { output_.Lock(); }
    ~OutputLock() { output_.Unlock(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    sound::AudioOutput& output_;
};

void Unlink(FSOUND_STREAM* stream)
{
    // Here link points at the pointer that leads to the current stream, so removing the head needs
    // no special case.
    for (FSOUND_STREAM** link = &g_library.streams; *link; link = &(*link)->next) {
        if (*link == stream) {
            *link = stream->next;
            return;
        }
    }
}

} // namespace

float FSOUND_GetVersion()
{
    return kVersion;
}

bool FSOUND_SetOutput(int output)
{
    if (g_library.initialised)
        return Fail(FSOUND_ERR_AFTER_INIT);
    if (output != FSOUND_OUTPUT_DEVICE && output != FSOUND_OUTPUT_SILENT)
        return Fail(FSOUND_ERR_INVALID_PARAM);
    g_library.outputChoice = output;
    return Succeed();
}

bool FSOUND_Init(int mixrate, int maxchannels, unsigned flags)
{
    if (g_library.initialised)
        return Fail(FSOUND_ERR_AFTER_INIT);
    if (mixrate < kMinRate || mixrate > kMaxRate || maxchannels < 1
        || maxchannels > kMaxChannels || flags != 0)
        return Fail(FSOUND_ERR_INVALID_PARAM);

    std::unique_ptr<sound::AudioOutput> output;
    if (g_library.outputChoice == FSOUND_OUTPUT_DEVICE) {
        std::string reason;
        output = sound::OpenDeviceOutput(mixrate, reason);
        if (!output)
            std::fprintf(stderr, "sound: no audio device (%s); the music plays silently\n",
                         reason.c_str());
    }
    // The output is null here either because silence was chosen or because the device failed to
    // open; both go on at the same rate.
    if (!output)
        output = sound::OpenSilentOutput(mixrate);

    // The mixer's buffers take their size from the output's pull size, so the output has to be
    // opened first. The raw pointer given to Start stays valid after the move below, since moving
    // a unique_ptr leaves the object in place.
    auto mixer = std::make_unique<sound::Mixer>(maxchannels, output->ChunkFrames());
    if (!output->Start(MixInto, mixer.get()))
        return Fail(FSOUND_ERR_OUTPUT_INIT);

    g_library.rate = mixrate;
    g_library.mixer = std::move(mixer);
    g_library.output = std::move(output);
    g_library.initialised = true;
    return Succeed();
}

bool FSOUND_File_SetCallbacks(FSOUND_OPENCALLBACK open, FSOUND_CLOSECALLBACK close,
                              FSOUND_READCALLBACK read, FSOUND_SEEKCALLBACK seek,
                              FSOUND_TELLCALLBACK tell)
{
    sound::FileCallbacks files{open, close, read, seek, tell};
    if (!files.Complete())
        return Fail(FSOUND_ERR_INVALID_PARAM);
    g_library.files = files;
    return Succeed();
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned mode, int length)
{
    if (!g_library.initialised) {
        Fail(FSOUND_ERR_NOT_INITIALISED);
        return nullptr;
    }
    if (!name || (mode & ~kKnownModes) != 0 || !g_library.files.Complete()) {
        Fail(FSOUND_ERR_INVALID_PARAM);
        return nullptr;
    }
    auto* stream = new (std::nothrow) FSOUND_STREAM;
    if (!stream) {
        Fail(FSOUND_ERR_MEMORY);
        return nullptr;
    }
    // The stream is not in the list yet, so a failed open only has to delete it.
    int error = stream->decoder.Open(g_library.files, name, g_library.rate);
    if (error != FSOUND_ERR_NONE) {
        delete stream;
        Fail(error);
        return nullptr;
    }
    stream->rate = g_library.rate;
    stream->next = g_library.streams;
    g_library.streams = stream;
    Succeed();
    return stream;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    if (!g_library.initialised) {
        Fail(FSOUND_ERR_NOT_INITIALISED);
        return -1;
    }
    if (!IsOpen(stream) || channel < FSOUND_FREE || channel >= g_library.mixer->Channels()) {
        Fail(FSOUND_ERR_INVALID_PARAM);
        return -1;
    }
    // The lock comes before the channel test because a mix resets channel and sets ended when a
    // stream plays out.
    OutputLock lock(*g_library.output);
    if (stream->channel >= 0) {
        Fail(FSOUND_ERR_INVALID_PARAM);
        return -1;
    }
    if (stream->ended.load(std::memory_order_acquire)) {
        if (!stream->decoder.Rewind()) {
            Fail(FSOUND_ERR_PLAY);
            return -1;
        }
        stream->framesPlayed.store(0);
        stream->ended.store(false);
    }
    int played = g_library.mixer->Attach(stream, channel);
    if (played < 0) {
        Fail(FSOUND_ERR_CHANNEL_ALLOC);
        return -1;
    }
    Succeed();
    return played;
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream)
{
    if (!IsOpen(stream)) {
        Fail(FSOUND_ERR_INVALID_PARAM);
        return 0;
    }
    return stream->TimeMs();
}

bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms)
{
    if (!g_library.initialised)
        return Fail(FSOUND_ERR_NOT_INITIALISED);
    if (!IsOpen(stream) || ms < 0)
        return Fail(FSOUND_ERR_INVALID_PARAM);
    OutputLock lock(*g_library.output);
    // Widened before multiplying: 72000 ms at 44100 Hz gives 3175200000, too large for a 32-bit
    // int, and then frame 3175200.
    const int64_t frame = int64_t(ms) * stream->rate / 1000;
    if (!stream->decoder.Seek(frame))
        return Fail(FSOUND_ERR_LOADING);
    stream->framesPlayed.store(frame);
    // A stream that had played out plays on from here when started again,
    // not from its beginning.
    stream->ended.store(false);
    return Succeed();
}

bool FSOUND_IsPlaying(int channel)
{
    if (!g_library.initialised || channel < 0 || channel >= g_library.mixer->Channels())
        return false;
    OutputLock lock(*g_library.output);
    return g_library.mixer->Playing(channel);
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    if (!g_library.initialised)
        return Fail(FSOUND_ERR_NOT_INITIALISED);
    if (!IsOpen(stream))
        return Fail(FSOUND_ERR_INVALID_PARAM);
    {
        // Once detached under the lock, the stream can no longer be reached by a mix, so it is
        // unlinked and deleted after the lock is released.
        OutputLock lock(*g_library.output);
        g_library.mixer->Detach(stream);
    }
    Unlink(stream);
    delete stream;
    return Succeed();
}

void FSOUND_Close()
{
    if (!g_library.initialised)
        return;
    g_library.output.reset();   // no more pulls after this
    // Streams are deleted without detaching: the mixer still holds their addresses, but nothing
    // mixes any more and it is dropped next.
    while (FSOUND_STREAM* stream = g_library.streams) {
        g_library.streams = stream->next;
        delete stream;
    }
    g_library.mixer.reset();
    // The output choice and file callbacks are kept, so a later FSOUND_Init starts with them.
    g_library.rate = 0;
    g_library.initialised = false;
}

int FSOUND_GetError()
{
    return g_error.load();
}
