// The hand (kaesi): its night sky, the moon and its path on the sea, foam,
// and the surfaces of the hand and its ring.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// A night sky over a green sea: deep blue at the zenith, teal at the
// horizon, the halo of a low moon a quarter of the way round (the +z side of
// the world; the moon itself is a mesh) and a few lit cloud bands. Below the
// horizon it is the colour of the world's fog, so the sea's far edge melts
// into it.
bool SkyHand(std::vector<uint8_t>& bytes, std::string& error)
{
    constexpr float kMoonU = 0.25f, kMoonV = 0.45f;
    Canvas c(kTextureSize * 2, kTextureSize * 2);
    c.Shade([&](float x, float y, Colour& p) {
        const float u = x / float(c.Width()), v = y / float(c.Height());
        Colour col = Mix(Hex(pal::kNight), Hex(0x0C2E44), Ease(0.0f, 0.42f, v));
        col = Mix(col, Hex(0x12443E), Ease(0.34f, 0.5f, v));
        // Angular distance to the moon in degrees.
        float du = u - kMoonU;
        du -= std::round(du);
        const float dx = du * 360.0f * 0.98f, dy = (v - kMoonV) * 180.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float halo = std::exp(-d / 9.0f) * 0.55f + std::exp(-d / 40.0f) * 0.25f;
        col = Mix(col, Hex(0x9CD8C4), Clamp01(halo));
        float cloud = FractalNoise(x / 70.0f, y / 9.0f, 4, 141);
        float band = Ease(0.55f, 0.8f, cloud) * Ease(0.2f, 0.4f, v) * (1 - Ease(0.47f, 0.5f, v));
        col = Mix(col, Hex(0x3A7068), band * (0.25f + 0.75f * Clamp01(halo * 3)));
        if (v < 0.4f && Hash01(int(x), int(y), 142) > 0.9975f) col = Mix(col, Hex(0xE8F8FF), 0.85f * (1 - halo));
        if (v > 0.5f) col = Mix(Hex(0x12443E), Hex(0x0A2A26), Ease(0.5f, 0.53f, v));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// The moon, drawn additively on black: a pale disc with soft grey seas
// and a glow that fades out before the picture's edge.
bool MoonHand(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy) * 2;
        const float mare = Ease(0.45f, 0.75f, FractalNoise(x / 40.0f, y / 40.0f, 4, 191));
        const Colour disc = Mix(Hex(0xF0FFF4), Hex(0xA8C4B8), mare * 0.7f);
        const float glow = 0.35f * std::pow(Clamp01(1 - d), 2.0f);
        p = Mix(Mix(Hex(0x000000), Hex(0x9CD8C4), glow), disc, 1 - Ease(0.44f, 0.47f, d));
    });
    return Jpeg(c, bytes, error);
}

// Foam round the arm where it breaks the water, drawn additively: a broken
// ring, dark in the middle where the arm stands and at the edges.
bool FoamHand(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy) * 2;
        const float a = std::atan2(dy, dx);
        const float broken = FractalNoise(std::cos(a) * 4 + 8, std::sin(a) * 4 + d * 10, 3, 201);
        const float band = Ease(0.3f, 0.42f, d) * (1 - Ease(0.5f, 0.95f, d));
        const float rings = 0.5f + 0.5f * std::sin(d * 40);
        p = Mix(Hex(0x000000), Hex(0xB8F0D8), Clamp01(band * (0.3f + 0.7f * broken) * (0.6f + 0.4f * rings)));
    });
    return Jpeg(c, bytes, error);
}

// Dark green water: long low swells and a scatter of lit ripples.
bool SeaHand(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float swell = FractalNoise(x / 48.0f, y / 10.0f, 4, 151);
        float ripple = Ease(0.62f, 0.8f, FractalNoise(x / 14.0f, y / 4.0f, 3, 152));
        Colour col = Mix(Hex(0x06221E), Hex(0x14463C), swell);
        p = Mix(col, Hex(0x3C8070), ripple * 0.6f);
    });
    return Jpeg(c, bytes, error);
}

// The moon's path on the water, drawn additively: a column of broken
// horizontal glints, brightest on its axis, fading at both ends.
bool GlintHand(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float u = x / kTextureSize - 0.5f, v = y / kTextureSize;
        const float column = std::exp(-std::pow(u / 0.2f, 2.0f));
        const float dashes = Ease(0.45f, 0.85f, FractalNoise(x / 10.0f, y / 2.5f, 3, 161));
        const float ends = Ease(0.0f, 0.25f, v) * (1 - Ease(0.8f, 1.0f, v));
        const float g = Clamp01(column * ends * (0.15f + 0.85f * dashes));
        p = Mix(Hex(0x000000), Hex(0xD8FFE8), g);
    });
    return Jpeg(c, bytes, error);
}

// A pearl-white ground for the hand, faintly clouded.
bool PearlHand(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 60.0f, y / 60.0f, 4, 171);
        float vein = std::pow(1 - std::fabs(2 * FractalNoise(x / 90.0f, y / 30.0f, 3, 172) - 1), 8.0f);
        p = Mix(Mix(Hex(0xF8FCFA), Hex(0xE0ECEA), n), Hex(0xC4E0D8), vein * 0.25f);
    });
    return Jpeg(c, bytes, error);
}

// Fine lengthwise streaks, near white: the brushed grain of the hand's metal.
bool BrushHand(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float streaks = FractalNoise(x / 1.5f, y / 40.0f, 3, 181), wash = FractalNoise(x / 20, y / 20, 2, 182);
        const float g = 0.86f + 0.1f * streaks + 0.04f * wash;
        p = {g, g, g, 1};
    });
    return Jpeg(c, bytes, error);
}

bool GlassMetalHand(std::vector<uint8_t>& b, std::string& e)
{
    return SphereMap(0xE8F2F4, 0x8AB4AA, 0xC8FFD8, 0.75f, b, e);
}

bool GoldHand(std::vector<uint8_t>& b, std::string& e)
{
    return SphereMap(0xFFF4D0, 0x8A6020, 0xFFE890, 0.85f, b, e);
}

} // namespace

const std::vector<WorldTexture>& HandTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"hand_sky.jpg", SkyHand},
        {"hand_sea.jpg", SeaHand},
        {"hand_glint.jpg", GlintHand},
        {"hand_pearl.jpg", PearlHand},
        {"hand_env.jpg", GlassMetalHand},
        {"hand_gold.jpg", GoldHand},
        {"hand_brush.jpg", BrushHand},
        {"hand_moon.jpg", MoonHand},
        {"hand_foam.jpg", FoamHand},
    };
    return textures;
}

} // namespace content::worlds
