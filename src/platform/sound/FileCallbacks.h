// The five file callbacks through which the sound layer reads every file.
//
// The layer never opens a file itself: a stream's name goes to `open`, and
// all its bytes come through `read`, `seek` and `tell` on the handle that
// `open` returned, until `close`. The callbacks are called from the thread
// that opens a stream and from the audio output's thread, never from two
// threads at once for one handle.
#pragma once

#include <cstdint>

// A file handle chosen by the caller's `open`; 0 means failure.
using FSOUND_FILE_HANDLE = uintptr_t;

// Opens the named file; returns its handle, or 0 when it cannot be opened.
using FSOUND_OPENCALLBACK = FSOUND_FILE_HANDLE (*)(const char* name);
// Closes a handle returned by open.
using FSOUND_CLOSECALLBACK = void (*)(FSOUND_FILE_HANDLE handle);
// Reads up to `size` bytes into `buffer`; returns the bytes read (0 at the
// end of the file, negative on an error).
using FSOUND_READCALLBACK = int (*)(void* buffer, int size, FSOUND_FILE_HANDLE handle);
// Moves the position: origin 0 from the start, 1 from the current position,
// 2 from the end. Returns 0 on success.
using FSOUND_SEEKCALLBACK = int (*)(FSOUND_FILE_HANDLE handle, int position, signed char origin);
// The current position in bytes from the start.
using FSOUND_TELLCALLBACK = int (*)(FSOUND_FILE_HANDLE handle);

namespace sound {

struct FileCallbacks {
    FSOUND_OPENCALLBACK open = nullptr;
    FSOUND_CLOSECALLBACK close = nullptr;
    FSOUND_READCALLBACK read = nullptr;
    FSOUND_SEEKCALLBACK seek = nullptr;
    FSOUND_TELLCALLBACK tell = nullptr;

    bool Complete() const { return open && close && read && seek && tell; }
};

} // namespace sound
