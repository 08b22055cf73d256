// The textures of the corridor: its glazed tiles over a painted dado, the
// frosted windows, and the steel panels of the doors at its end.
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

// One bay of wall from the ceiling (top row) to the floor: pale green glazed
// tiles in dark grout, a dark band, and below it a dado in deep green paint,
// scuffed and grimy towards the floor. Tiles across tile seamlessly.
bool CorridorWall(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float v = y / kTextureSize;
        const float grime = TilingNoise(x, y, kTextureSize, 8, 4, 211);
        Colour col;
        if (v < 0.66f) {
            const float fx = std::fmod(x, 32.0f), fy = std::fmod(y, 16.0f);
            const int tile = int(x / 32) * 31 + int(y / 16);
            col = Mix(Hex(0x7E9C88), Hex(0xA8C4AE), 0.5f * Hash01(tile, 3, 212) + 0.5f * grime);
            // A glint along each tile's top edge, grout round it.
            if (fy > 2 && fy < 4) col = Mix(col, Hex(0xD8ECDC), 0.45f);
            if (fx < 2 || fy < 2) col = Hex(0x26322A);
        } else if (v < 0.70f) {
            col = Mix(Hex(0x14201A), Hex(0x24362C), grime);
        } else {
            const float low = (v - 0.70f) / 0.30f;
            col = Mix(Hex(0x365C44), Hex(0x1C3024), 0.5f * grime + 0.5f * low);
            col = Mix(col, Hex(0x7A8878), 0.6f * Ease(0.72f, 0.9f, TilingNoise(x, y, kTextureSize, 32, 2, 213)));
        }
        p = Mix(col, Hex(0x3A3420), 0.3f * Ease(0.55f, 0.85f, TilingNoise(x, y * 0.25f, kTextureSize, 16, 3, 214)));
    });
    return Jpeg(c, bytes, error);
}

// A frosted window in its frame, three panes high and two across: cold
// light, brighter at the top, the glazing bars dark.
bool CorridorWindow(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float u = x / kTextureSize, v = y / kTextureSize;
        Colour col = Mix(Hex(0xE8F4FF), Hex(0x7890B0), v * 0.8f + 0.2f * FractalNoise(x / 10.0f, y / 10.0f, 3, 221));
        const float bx = std::fabs(std::fmod(u * 2 + 0.5f, 1.0f) - 0.5f), by = std::fabs(std::fmod(v * 3 + 0.5f, 1.0f) - 0.5f);
        const float frame = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        if (bx > 0.47f || by > 0.46f || frame < 0.04f) col = Hex(0x1A222A);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// The light falling through a window, from the window (top row) to the
// floor: white, its alpha soft at both edges across (u) and fading on the
// way down, with faint streaks of dust. An additive material adds its
// colour by it.
bool CorridorShaft(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float u = x / kTextureSize, v = y / kTextureSize;
        const float across = std::pow(std::sin(kPi * u), 1.5f);
        const float streaks = 0.75f + 0.25f * TilingNoise(x, y * 0.05f, kTextureSize, 16, 2, 231);
        p = {1, 1, 1, across * streaks * (1 - 0.6f * v) * Ease(0.0f, 0.06f, v)};
    });
    return Tga(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& CorridorTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"panels.jpg", Panels},
        {"corridor_wall.jpg", CorridorWall},
        {"corridor_window.jpg", CorridorWindow},
        {"corridor_shaft.tga", CorridorShaft},
    };
    return textures;
}

} // namespace content::worlds
