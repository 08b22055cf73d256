// The textures of the steel corridor: its wall panels.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// Corridor wall: riveted steel panels in steel blue.
bool Panels(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float fx = std::fmod(x, 128.0f), fy = std::fmod(y, 64.0f);
        float n = FractalNoise(x / 20, y / 20, 4, 91);
        Colour col = Mix(Hex(0x506478), Hex(0x90A8C0), n * 0.8f + 0.2f * (fy / 64));
        if (fx < 3 || fy < 3) col = Hex(0x1A2430);
        if (fx > 4 && fx < 7) col = Mix(col, Hex(0xC0D0E0), 0.4f);
        float rx = fx - 10, ry = fy - 10;
        if (rx * rx + ry * ry < 6) col = Hex(0xD0E0F0);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& CorridorTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"panels.jpg", Panels},
    };
    return textures;
}

} // namespace content::worlds
