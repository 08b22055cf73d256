// One archive entry the generator writes: its name and the function that
// makes its bytes. The pictures, the music and the worlds each list theirs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

using MakeEntry = bool (*)(std::vector<uint8_t>& bytes, std::string& error);

struct Entry {
    const char* name;  // archive entry name, "data/white.tga"
    MakeEntry make;
};

} // namespace content
