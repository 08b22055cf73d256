// The textures of the bunker: the grating and its mask, the round blast
// door's face, the painted steel of the crates and the night outside.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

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

// The blast door's face as its round cap maps it (the centre of the picture
// is the centre of the door): grey steel plates meeting at the hub, a ring
// of bolts, and a band of worn yellow and black hazard stripes at the rim.
bool BunkerDoor(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2, a = std::atan2(dy, dx);
        const float grime = FractalNoise(x / 14.0f, y / 14.0f, 4, 181);
        Colour col = Mix(Hex(0x56606A), Hex(0x8A949C), grime);
        // Plates: six sectors with dark seams, and the hub plate.
        const float sector = std::fmod(a / (2 * kPi) * 6 + 6.5f, 1.0f);
        if (r > 0.3f && (sector < 0.015f || sector > 0.985f)) col = Mix(col, Hex(0x1A1E22), 0.8f);
        if (std::fabs(r - 0.3f) < 0.012f || std::fabs(r - 0.82f) < 0.01f) col = Mix(col, Hex(0x1A1E22), 0.8f);
        // Bolts round the plates' rim.
        const float boltA = std::fmod(a / (2 * kPi) * 24 + 24.5f, 1.0f) - 0.5f;
        const float bx = boltA * 2 * kPi * 0.76f / 24 * 2, by = r - 0.76f;
        const float bolt = std::sqrt(bx * bx + by * by);
        if (bolt < 0.025f) col = Mix(Hex(0xB8C0C8), Hex(0x40464C), Clamp01(bolt / 0.025f + by * 20));
        // Hazard stripes, scuffed.
        if (r > 0.86f) {
            const float stripe = std::fmod(a / (2 * kPi) * 28 + r * 3 + 28, 1.0f);
            const Colour paint = stripe < 0.5f ? Hex(0xB89030) : Hex(0x202020);
            col = Mix(col, paint, Ease(0.3f, 0.55f, FractalNoise(x / 6.0f, y / 6.0f, 3, 182)) * 0.3f + 0.45f);
        }
        // Rust running down from the bolts.
        col = Mix(col, Hex(0x6A3A20), 0.35f * Ease(0.62f, 0.85f, FractalNoise(x / 30.0f, y / 4.0f, 3, 183)));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// Painted steel for the crates: olive panels with pressed ribs and a pale
// stencilled band, scratched to bare metal at the edges.
bool BunkerCrate(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float fx = std::fmod(x, 128.0f), fy = std::fmod(y, 128.0f);
        Colour col = Mix(Hex(0x4A5638), Hex(0x6C7A50), TilingNoise(x, y, kTextureSize, 16, 3, 191));
        const float edge = std::min(std::min(fx, 128 - fx), std::min(fy, 128 - fy));
        col = Mix(Hex(0x2A3020), col, Ease(2.0f, 6.0f, edge));
        if (std::fabs(fx - 64) < 3) col = Mix(col, Hex(0x8A9870), 0.5f);
        if (fy > 84 && fy < 98 && fx > 16 && fx < 112 && std::fmod(fx, 12.0f) < 8) col = Mix(col, Hex(0xD8D8C8), 0.75f);
        col = Mix(col, Hex(0x9A9C98), Ease(0.75f, 0.9f, TilingNoise(x, y, kTextureSize, 64, 2, 192)) * (1 - Ease(4.0f, 14.0f, edge)));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// The night beyond the door, bottom row at the horizon: a faint blue glow
// low down, darkening upwards, thin cloud and a scatter of stars.
bool BunkerNight(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float up = 1 - y / kTextureSize;
        Colour col = Mix(Hex(0x285880), Hex(0x041024), std::pow(up, 0.5f));
        const float cloud = Ease(0.5f, 0.8f, FractalNoise(x / 60.0f, y / 12.0f, 4, 195));
        col = Mix(col, Hex(0x1C3450), cloud * 0.5f * (1 - up));
        const float star = Hash01(int(x), int(y), 196);
        if (star > 0.993f) col = Mix(col, Hex(0xE0ECFF), (star - 0.993f) / 0.007f * Ease(0.15f, 0.4f, up) * (1 - cloud));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& BunkerTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"grating.jpg", Grating},
        {"grating_mask.tga", GratingMask},
        {"bunker_door.jpg", BunkerDoor},
        {"bunker_crate.jpg", BunkerCrate},
        {"bunker_night.jpg", BunkerNight},
    };
    return textures;
}

} // namespace content::worlds
