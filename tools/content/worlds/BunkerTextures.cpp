// The textures of the bunker hall: the floor grating and its mask.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// A floor grating and its opacity mask (same size: the mask's blue channel
// becomes the grating's alpha).
bool Grating(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 10, y / 10, 3, 71);
        p = Mix(Hex(0x384048), Hex(0x8890A0), n);
    });
    return Jpeg(c, bytes, error);
}

bool GratingMask(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float fx = std::fmod(x, 32.0f), fy = std::fmod(y, 32.0f);
        bool bar = fx < 6 || fy < 4;
        float v = bar ? 1.0f : 0.0f;
        p = {v, v, v, 1};
    });
    return Tga(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& BunkerTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"grating.jpg", Grating},
        {"grating_mask.tga", GratingMask},
    };
    return textures;
}

} // namespace content::worlds
