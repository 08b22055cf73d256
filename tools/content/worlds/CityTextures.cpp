// The textures of the city at night: facades, asphalt, shop fronts, the
// glow of the street and the night sky.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// City facades: a dark curtain wall, eight window columns by eight storeys
// per repeat. Office storeys are lit cold as a whole or left dark; flats are
// lit warm here and there; unlit glass catches a little of the sky.
bool Facade(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        constexpr float cell = kTextureSize / 8.0f;
        const int cx = int(x / cell), cy = int(y / cell);
        const float fx = std::fmod(x, cell) / cell, fy = std::fmod(y, cell) / cell;
        const float wall = 0.03f + 0.03f * FractalNoise(x / 24, y / 24, 3, 41);
        Colour col{wall * 0.9f, wall, wall * 1.4f, 1};
        if (fy > 0.86f) col = Mix(col, Hex(0x262E3C), 0.6f);  // floor slab
        const bool glass = fx > 0.1f && fx < 0.9f && fy > 0.14f && fy < 0.8f && std::fabs(fx - 0.5f) > 0.03f;
        if (glass) {
            const float storey = Hash01(0, cy, 42);  // how busy the storey is
            const bool office = storey > 0.55f;
            const bool lit = Hash01(cx, cy, 43) < (office ? 0.9f : 0.35f);
            if (lit) {
                Colour light = office ? Hex(0xD0E4FF) : Hash01(cx, cy, 44) > 0.4f ? Hex(0xFFC070) : Hex(0xFFE6C0);
                float level = (0.55f + 0.45f * Hash01(cx, cy, 45)) * (0.75f + 0.25f * Ease(0.8f, 0.2f, fy));
                col = Mix(Hex(0x101820), light, level);
            } else {
                col = Mix(Hex(0x1A2A40), Hex(0x080E18), Ease(0.14f, 0.8f, fy));
            }
        }
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// The avenue's carriageway across u (one repeat from kerb to kerb), along v
// one stretch of lane dashes: a double centre line, two dashed lane lines,
// gutters at both kerbs and darker wheel tracks.
bool Asphalt(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 5.0f, y / 5.0f, 3, 51);
        float g = 0.16f + 0.10f * n;
        const float lane = std::fmod(x, kTextureSize / 4.0f) / (kTextureSize / 4.0f);
        g *= 1 - 0.25f * std::exp(-std::pow((lane - 0.3f) / 0.06f, 2.0f)) - 0.25f * std::exp(-std::pow((lane - 0.7f) / 0.06f, 2.0f));
        Colour col{g, g, g * 1.12f, 1};
        const float centre = std::fabs(x - kTextureSize / 2.0f);
        if (centre > 2 && centre < 5) col = Mix(col, Hex(0xC8B070), 0.85f);
        const bool dash = std::fmod(y, float(kTextureSize)) < kTextureSize * 0.4f;
        if (dash && (std::fabs(x - kTextureSize / 4.0f) < 2 || std::fabs(x - kTextureSize * 0.75f) < 2)) col = Mix(col, Hex(0xD0D4D8), 0.8f);
        if (x < 8 || x > kTextureSize - 8) col = Mix(col, Hex(0x505458), 0.7f);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// The city (kaupunki).

// Ground-floor shops along the avenue, one storey band: u repeats every
// three shop fronts, v runs from the top of the band to the pavement. Each
// front has a lit sign over a lit window, or a closed shutter.
bool CityShops(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        constexpr float front = kTextureSize / 3.0f;
        const int shop = int(x / front);
        const float fx = std::fmod(x, front) / front, fy = y / kTextureSize;
        const float n = FractalNoise(x / 12, y / 12, 3, 121);
        Colour col = Mix(Hex(0x101418), Hex(0x20262C), n);
        const bool pillar = fx < 0.06f || fx > 0.94f;
        const uint32_t signs[] = {pal::kSodium, pal::kPaleGreen, 0xE8F0FF, 0xFF5040, 0x60A0FF};
        if (!pillar && fy > 0.12f && fy < 0.3f) {
            Colour sign = Hex(signs[int(Hash01(shop, 0, 122) * 5)]);
            float letters = Hash01(int(x / 6), int(y / 10), 123) > 0.35f ? 1.0f : 0.55f;
            if (fx > 0.15f && fx < 0.85f && fy > 0.16f && fy < 0.26f) col = Mix(col, sign, letters);
            else col = Mix(col, sign, 0.25f);
        } else if (!pillar && fy > 0.36f && fy < 0.96f) {
            if (Hash01(shop, 1, 124) > 0.25f) {
                Colour light = Hash01(shop, 2, 125) > 0.5f ? Hex(0xFFE0A8) : Hex(0xE0ECFF);
                col = Mix(light, Hex(0x604830), Ease(0.4f, 1.0f, fy) * 0.6f + 0.1f * n);
                if (std::fabs(fx - 0.5f) < 0.015f) col = Hex(0x181C20);  // door frame
            } else {
                float rib = std::fmod(y, 6.0f) < 1.5f ? 0.4f : 1.0f;  // closed: a shutter
                col = Mix(Hex(0x0C1014), Mix(Hex(0x303840), Hex(0x505860), n), rib);
            }
        }
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// A round soft light for lamps, car lights and beacons, white with its shape
// in the alpha: a bright core in a wide halo, fully clear at the rim so that
// the alpha test drops the square's corners.
bool CityGlow(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {1, 1, 1, 0});
    c.Shade([](float x, float y, Colour& p) {
        float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy);
        float core = std::exp(-std::pow(d / 0.12f, 2.0f));
        float halo = 0.6f * std::exp(-std::pow(d / 0.25f, 2.0f));
        p = {1, 1, 1, Clamp01(core + halo) * Ease(0.5f, 0.4f, d)};
    });
    return Tga(c, bytes, error);
}

// The night sky over the city: its horizon is the colour of the city's fog,
// so that the farthest towers melt into it.
bool CitySky(std::vector<uint8_t>& b, std::string& e)
{
    return SkyGradient(0x000612, pal::kDeepBlue, pal::kDeepBlue, 0.0015f, 16, b, e);
}

} // namespace

const std::vector<WorldTexture>& CityTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"facade.jpg", Facade},
        {"asphalt.jpg", Asphalt},
        {"city_shops.jpg", CityShops},
        {"city_glow.tga", CityGlow},
        {"city_sky.jpg", CitySky},
    };
    return textures;
}

} // namespace content::worlds
