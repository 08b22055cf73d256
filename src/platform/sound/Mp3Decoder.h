// An MP3 decoder that reads its file only through the file callbacks.
//
//   sound::Mp3Decoder decoder;
//   int error = decoder.Open(callbacks, "data/music.mp3", 44100);  // FSOUND_ERR_ code
//   int frames = decoder.Read(buffer, 1024);   // interleaved 16-bit stereo
//
// Whatever the file's rate and channels, the output is 16-bit stereo at the
// rate given to Open (mono is doubled, other rates resampled). Not thread
// safe: one thread at a time.
#pragma once

#include "platform/sound/FileCallbacks.h"

#include <cstdint>
#include <sys/types.h>

struct mpg123_handle_struct;

namespace sound {

class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Opens `name` with the callbacks and decodes up to the first audio
    // frame. Returns FSOUND_ERR_NONE, or FILE_NOT_FOUND (open failed),
    // UNKNOWN_FORMAT (no MP3 audio found), LOADING (read failed), MEMORY or
    // INVALID_PARAM (an output rate the decoder cannot produce); on failure
    // the file is closed again.
    int Open(const FileCallbacks& files, const char* name, int outputRate);

    // Decodes up to `frames` stereo frames into `out` (2 * frames samples) and
    // returns how many it wrote: fewer only when the stream has ended. A
    // damaged frame that the decoder cannot step over ends the stream.
    int Read(int16_t* out, int frames);

    bool AtEnd() const { return atEnd_; }

    // Moves to output frame `frame` (0 is the first), so that Read goes on
    // from there. A frame at or past the end leaves the decoder at its end.
    // False for a negative frame or a file that cannot seek.
    bool Seek(int64_t frame);

    // Goes back to the first frame; false when the file cannot seek.
    bool Rewind() { return Seek(0); }

    // Closes the decoder and the file; Open may be called again.
    void Close();

private:
    static ssize_t ReadThunk(void* self, void* buffer, size_t bytes);
    static off_t SeekThunk(void* self, off_t offset, int origin);

    FileCallbacks files_;
    FSOUND_FILE_HANDLE handle_ = 0;
    mpg123_handle_struct* decoder_ = nullptr;
    bool readFailed_ = false;
    bool atEnd_ = false;
    bool scanned_ = false;   // the whole file's frames were counted
};

} // namespace sound
