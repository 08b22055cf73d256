// The list of archive entries the generator writes: each name with the
// function that makes its bytes. Add an entry here to have it generated.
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

const std::vector<Entry>& Entries();

} // namespace content
