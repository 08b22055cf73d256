// What the worlds' textures are drawn with: their size, the two encoders,
// the sky dome gradient and the sphere map. The textures themselves are
// listed in WorldTextures.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "worlds/WorldTextures.h"

namespace content::worlds {

constexpr int kTextureSize = 256;

inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Fractal value noise that tiles a `size`-pixel square seamlessly: its
// first octave has `cells` lattice cells across the square, each further
// octave twice as many at half the strength; result in [0, 1).
float TilingNoise(float x, float y, float size, int cells, int octaves, uint32_t seed);

// The canvas as a baseline JPEG or an uncompressed 32-bit TGA.
bool Jpeg(const Canvas& c, std::vector<uint8_t>& bytes, std::string& error);
bool Tga(const Canvas& c, std::vector<uint8_t>& bytes, std::string& error);

// A sky dome's picture, twice the texture size square: a vertical gradient
// from the zenith to the horizon colour, the `below` colour under the
// horizon, faint cloud bands and, when `stars` > 0, that share of stars.
bool SkyGradient(uint32_t zenith, uint32_t horizon, uint32_t below, float stars, uint32_t seed,
                 std::vector<uint8_t>& bytes, std::string& error);

// A sphere map for shiny surfaces, indexed by the normal as the camera sees
// it: sky above, sea below, windows of light and a rim band tinted `rim`;
// `centre` is the brightness kept where the surface faces the viewer.
bool SphereMap(uint32_t sky, uint32_t sea, uint32_t rim, float centre, std::vector<uint8_t>& bytes,
               std::string& error);

} // namespace content::worlds
