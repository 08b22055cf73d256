// Test fixtures for the sound layer: MP3 sines made with LAME, and the five
// file callbacks over named in-memory files, counting their calls.
#pragma once

#include "platform/sound/FileCallbacks.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// `seconds` of a sine of `frequency` Hz at `amplitude` (0..1 of full scale),
// encoded at `rate` Hz with 1 or 2 identical channels. The encoder's tag
// frame is written, so a decoder can trim the encoder's delay and padding.
std::vector<unsigned char> EncodeSine(int rate, int channels, double seconds,
                                      double frequency, double amplitude);

// The in-memory file system behind the callbacks.
struct MemoryFiles {
    static void Clear();
    static void Add(const std::string& name, std::vector<unsigned char> bytes);
    // Reads of this file fail (the read callback returns -1).
    static void AddUnreadable(const std::string& name);

    static std::atomic<int> opens;   // successful opens
    static std::atomic<int> closes;
    static std::atomic<int> reads;
    static std::atomic<int64_t> bytesRead;

    static sound::FileCallbacks Callbacks();
};

} // namespace soundtest
