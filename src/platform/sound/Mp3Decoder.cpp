#include "platform/sound/Mp3Decoder.h"

#include "platform/sound/FSound.h"

#include <mpg123.h>

#include <climits>
#include <cstdio>
#include <mutex>

namespace sound {

namespace {

void InitialiseLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

Mp3Decoder::~Mp3Decoder()
{
    Close();
}

int Mp3Decoder::Open(const FileCallbacks& files, const char* name, int outputRate)
{
    Close();
    files_ = files;
    handle_ = files_.open(name);
    if (handle_ == 0)
        return FSOUND_ERR_FILE_NOT_FOUND;

    InitialiseLibraryOnce();
    int error = MPG123_OK;
    decoder_ = mpg123_new(nullptr, &error);
    if (!decoder_) {
        Close();
        return FSOUND_ERR_MEMORY;
    }
    mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Allowing only one output format makes the decoder convert everything
    // to it: mono to stereo, and any source rate to the output rate.
    mpg123_format_none(decoder_);
    if (mpg123_format(decoder_, outputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        Close();
        return FSOUND_ERR_INVALID_PARAM;
    }
    if (mpg123_replace_reader_handle(decoder_, ReadThunk, SeekThunk, nullptr) != MPG123_OK
        || mpg123_open_handle(decoder_, this) != MPG123_OK) {
        Close();
        return FSOUND_ERR_MEMORY;
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK) {
        int code = readFailed_ ? FSOUND_ERR_LOADING
                   : mpg123_errcode(decoder_) == MPG123_OUT_OF_MEM ? FSOUND_ERR_MEMORY
                                                                   : FSOUND_ERR_UNKNOWN_FORMAT;
        Close();
        return code;
    }
    if (rate != outputRate || channels != MPG123_STEREO || encoding != MPG123_ENC_SIGNED_16) {
        Close();
        return FSOUND_ERR_UNKNOWN_FORMAT;
    }
    return FSOUND_ERR_NONE;
}

int Mp3Decoder::Read(int16_t* out, int frames)
{
    const size_t wanted = size_t(frames) * 2 * sizeof(int16_t);
    size_t filled = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    while (filled < wanted && !atEnd_) {
        size_t done = 0;
        int result = mpg123_read(decoder_, bytes + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT)
            continue;
        // MPG123_DONE at the end; an error the decoder cannot resync past
        // ends the stream as well.
        atEnd_ = true;
    }
    return int(filled / (2 * sizeof(int16_t)));
}

bool Mp3Decoder::Seek(int64_t frame)
{
    if (!decoder_ || frame < 0)
        return false;
    // A full scan of the frame headers gives the exact length and a seek
    // index. A frame past the end is not sought at all: the decoder would
    // count its way there, which takes seconds for far-off frames when it
    // resamples.
    if (!scanned_) {
        if (mpg123_scan(decoder_) != MPG123_OK)
            return false;
        scanned_ = true;
    }
    const off_t length = mpg123_length(decoder_);
    if (length >= 0 && frame >= length) {
        atEnd_ = true;
        return true;
    }
    if (mpg123_seek(decoder_, off_t(frame), SEEK_SET) < 0)
        return false;
    atEnd_ = false;
    return true;
}

void Mp3Decoder::Close()
{
    if (decoder_) {
        mpg123_close(decoder_);
        mpg123_delete(decoder_);
        decoder_ = nullptr;
    }
    if (handle_ != 0) {
        files_.close(handle_);
        handle_ = 0;
    }
    readFailed_ = false;
    atEnd_ = false;
    scanned_ = false;
}

ssize_t Mp3Decoder::ReadThunk(void* self, void* buffer, size_t bytes)
{
    auto* decoder = static_cast<Mp3Decoder*>(self);
    int count = bytes > size_t(INT_MAX) ? INT_MAX : int(bytes);
    int read = decoder->files_.read(buffer, count, decoder->handle_);
    if (read < 0) {
        decoder->readFailed_ = true;
        return -1;
    }
    return read;
}

off_t Mp3Decoder::SeekThunk(void* self, off_t offset, int origin)
{
    auto* decoder = static_cast<Mp3Decoder*>(self);
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    if (decoder->files_.seek(decoder->handle_, int(offset), static_cast<signed char>(origin)) != 0)
        return -1;
    return decoder->files_.tell(decoder->handle_);
}

} // namespace sound
