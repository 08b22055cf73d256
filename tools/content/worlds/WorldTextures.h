// The worlds' textures: each drawn procedurally and encoded as the archive
// entry "data/<bare name>" that the scene files' texture names resolve to.
// A world's own textures are drawn beside it (AmisTextures.cpp, ...); those
// that several worlds share form the kit (TextureKit.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::worlds {

struct WorldTexture {
    const char* bareName;  // "flare.tga"
    bool (*make)(std::vector<uint8_t>& bytes, std::string& error);
};

const std::vector<WorldTexture>& KitTextures();  // flare, stone, detail, chrome, concrete, glass, beam
const std::vector<WorldTexture>& AmisTextures();
const std::vector<WorldTexture>& CityTextures();
const std::vector<WorldTexture>& MoelliTextures();
const std::vector<WorldTexture>& BunkerTextures();
const std::vector<WorldTexture>& HandTextures();
const std::vector<WorldTexture>& CorridorTextures();
const std::vector<WorldTexture>& PhysicsTextures();
const std::vector<WorldTexture>& ParticleTextures();  // the particles' sprites (ParticleKit.h)

// All of them, the kit first, then the worlds in running order, then the
// particles' sprites.
const std::vector<WorldTexture>& WorldTextures();

} // namespace content::worlds
