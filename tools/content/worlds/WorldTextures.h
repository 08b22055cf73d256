// The worlds' textures: each drawn procedurally and encoded as the archive
// entry "data/<bare name>" that the scene files' texture names resolve to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worlds {

struct WorldTexture {
    const char* bareName;  // "flare.tga"
    bool (*make)(std::vector<uint8_t>& bytes, std::string& error);
};

const std::vector<WorldTexture>& WorldTextures();

} // namespace worlds
