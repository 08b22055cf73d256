/*
 * Makes MP3 test data and serves it from memory. EncodeSine turns a computed sine into a complete
 * MP3 in a byte vector; a test registers such bytes under a name, and the five callbacks then
 * open, read and seek them like a file on disk. Registered files and open handles live in two
 * globals that Clear resets along with the counters, so a test calls Clear before it adds its
 * files.
 */
#include "Mp3Fixture.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

namespace soundtest {

std::vector<unsigned char> EncodeSine(int rate, int channels, double seconds,
                                      double frequency, double amplitude)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(lame, 5);
    lame_set_brate(lame, channels == 1 ? 64 : 128);
    lame_init_params(lame);

    const int frames = int(seconds * rate);
    std::vector<short> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        left[size_t(i)] = short(std::lround(amplitude * 32767.0
                                            * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));

    // LAME's stated worst case is 1.25 bytes per sample plus 7200; the extra 8192 leaves room for
    // the flush. For 66150 frames that is 82687 + 7200 + 8192 = 98079 bytes.
    std::vector<unsigned char> mp3(size_t(frames) * 5 / 4 + 7200 + 8192);
    int written = lame_encode_buffer(lame, left.data(), channels == 2 ? left.data() : nullptr,
                                     frames, mp3.data(), int(mp3.size()));
    written += lame_encode_flush(lame, mp3.data() + written, int(mp3.size()) - written);
    mp3.resize(size_t(std::max(written, 0)));

    // The tag frame goes over the first frame, which the encoder reserved.
    unsigned char tag[2880];
    // Asked for only after the flush, because the tag records totals and padding that are not
    // known before it.
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= mp3.size())
        std::memcpy(mp3.data(), tag, tagSize);
    lame_close(lame);
    return mp3;
}

namespace {

struct File {
    std::vector<unsigned char> bytes;
    bool unreadable = false;
};

struct OpenFile {
    // Points into g_files, whose map nodes keep their address when other names are added. Null
    // marks a closed handle.
    const File* file;
    int64_t position;
};

std::map<std::string, File> g_files;
std::vector<OpenFile> g_open;   // handle = index + 1

// The pointer holds only until the next Open, whose push_back may move the vector.
OpenFile* Lookup(FSOUND_FILE_HANDLE handle)
{
    if (handle == 0 || handle > g_open.size() || !g_open[handle - 1].file)
        return nullptr;
    return &g_open[handle - 1];
}

// Handle 0 means not found, so the first open gets 1. An unreadable file still opens; only its
// reads fail.
FSOUND_FILE_HANDLE Open(const char* name)
{
    auto it = g_files.find(name);
    if (it == g_files.end())
        return 0;
    g_open.push_back({&it->second, 0});
    ++MemoryFiles::opens;
    return g_open.size();
}

// Closing a handle twice counts once, so closes can equal opens only when each handle was really
// closed.
void Close(FSOUND_FILE_HANDLE handle)
{
    if (OpenFile* f = Lookup(handle)) {
        f->file = nullptr;
        ++MemoryFiles::closes;
    }
}

// Gives a short count near the end and 0 at it: with 10 bytes, position 8 and size 4, it returns
// 2. Failed reads are not counted.
int Read(void* buffer, int size, FSOUND_FILE_HANDLE handle)
{
    OpenFile* f = Lookup(handle);
    if (!f || f->file->unreadable)
        return -1;
    ++MemoryFiles::reads;
    int64_t available = int64_t(f->file->bytes.size()) - f->position;
    int count = int(std::clamp<int64_t>(available, 0, size));
    if (count > 0)
        std::memcpy(buffer, f->file->bytes.data() + f->position, size_t(count));
    f->position += count;
    MemoryFiles::bytesRead += count;
    return count;
}

int Seek(FSOUND_FILE_HANDLE handle, int position, signed char origin)
{
    OpenFile* f = Lookup(handle);
    if (!f)
        return -1;
    // Origins 0, 1 and 2 are start, current position and end. In a 100-byte file, origin 2 with
    // position -10 lands on 90.
    int64_t base = origin == 0 ? 0 : origin == 1 ? f->position : int64_t(f->file->bytes.size());
    int64_t target = base + position;
    // A refused seek leaves the position as it was; landing exactly on the end is allowed.
    if (origin < 0 || origin > 2 || target < 0 || target > int64_t(f->file->bytes.size()))
        return -1;
    f->position = target;
    return 0;
}

int Tell(FSOUND_FILE_HANDLE handle)
{
    OpenFile* f = Lookup(handle);
    return f ? int(f->position) : -1;
}

} // namespace

std::atomic<int> MemoryFiles::opens{0};
std::atomic<int> MemoryFiles::closes{0};
std::atomic<int> MemoryFiles::reads{0};
std::atomic<int64_t> MemoryFiles::bytesRead{0};

void MemoryFiles::Clear()
{
    g_files.clear();
    g_open.clear();
    opens = 0;
    closes = 0;
    reads = 0;
    bytesRead = 0;
}

void MemoryFiles::Add(const std::string& name, std::vector<unsigned char> bytes)
{
    g_files[name] = File{std::move(bytes), false};
}

void MemoryFiles::AddUnreadable(const std::string& name)
{
    // The file has a size, so seeks and tells work as usual and the failure shows first in a read.
    g_files[name] = File{std::vector<unsigned char>(4096, 0xFF), true};
}

sound::FileCallbacks MemoryFiles::Callbacks()
{
    return {Open, Close, Read, Seek, Tell};
}

} // namespace soundtest
