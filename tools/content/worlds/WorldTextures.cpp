#include "worlds/WorldTextures.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "ImageWriters.h"
#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace worlds {

using content::Canvas;
using content::Colour;
using content::FractalNoise;
using content::Hash01;
using content::Hex;
using content::Mix;
namespace pal = content::palette;

namespace {

constexpr int kSize = 256;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

bool Jpeg(const Canvas& c, std::vector<uint8_t>& bytes, std::string& error)
{
    return content::EncodeJpeg(c, c.Width(), c.Height(), bytes, error);
}

bool Tga(const Canvas& c, std::vector<uint8_t>& bytes, std::string&)
{
    bytes = content::EncodeTga(c);
    return true;
}

// A soft round light, white at the core, pale blue-green at the rim; its
// alpha carries the shape.
bool Flare(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize, {0, 0, 0, 0});
    c.Shade([](float x, float y, Colour& p) {
        float dx = x / kSize - 0.5f, dy = y / kSize - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy) * 2;
        float a = std::atan2(dy, dx);
        float core = std::pow(Clamp01(1 - d), 3.0f);
        float rays = std::pow(std::fabs(std::cos(a * 3)), 40.0f) * Clamp01(1 - d) * 0.5f;
        float halo = std::exp(-std::pow((d - 0.7f) / 0.05f, 2.0f)) * 0.18f;
        float v = Clamp01(core + rays + halo);
        Colour tint = Mix(Hex(0xC0E0FF), Hex(0xFFFFFF), Clamp01(core * 2));
        p = {tint.r, tint.g, tint.b, v};
    });
    return Tga(c, bytes, error);
}

// Vertical gradients for the sky domes: v = 0 at the zenith, 1 at the nadir.
bool SkyGradient(uint32_t zenith, uint32_t horizon, uint32_t below, float stars, uint32_t seed,
                 std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize * 2, kSize * 2);
    c.Shade([&](float x, float y, Colour& p) {
        float v = y / float(c.Height());
        float up = Clamp01(v / 0.5f);
        Colour col = Mix(Hex(zenith), Hex(horizon), std::pow(up, 3.0f));
        if (v > 0.5f) col = Mix(Hex(horizon), Hex(below), Ease(0.5f, 0.6f, v));
        float cloud = FractalNoise(x / 90.0f, y / 20.0f, 4, seed);
        col = Mix(col, Hex(horizon), Ease(0.55f, 0.8f, cloud) * 0.35f * Ease(0.1f, 0.45f, v));
        if (stars > 0 && v < 0.45f && Hash01(int(x), int(y), seed + 7) > 1 - stars) col = Mix(col, Hex(0xFFFFFF), 0.8f);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// Rough stone, pale grey with green-blue mottling.
bool Stone(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 40.0f, y / 40.0f, 5, 21);
        float streak = FractalNoise(x / 200.0f, y / 12.0f, 3, 22);
        Colour col = Mix(Hex(0x8C9AA0), Hex(0xD8E0DC), n);
        p = Mix(col, Hex(0x607868), streak * 0.35f);
    });
    return Jpeg(c, bytes, error);
}

// A detail layer near white, so that modulating by it only adds grain.
bool Detail(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 16.0f, y / 16.0f, 4, 31);
        float g = 0.72f + 0.28f * n;
        p = {g, g, g, 1};
    });
    return Jpeg(c, bytes, error);
}

// A chrome ball's view of the world: sky above, ground below, a bright
// window of light upper left.
bool Chrome(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float v = y / kSize;
        Colour sky = Mix(Hex(0xF0F8FF), Hex(pal::kSteelBlue), Ease(0.0f, 0.5f, v));
        Colour ground = Mix(Hex(0x7A8A90), Hex(0x3A484C), Ease(0.5f, 1.0f, v));
        Colour col = v < 0.5f ? sky : ground;
        col = Mix(col, Hex(0x405060), Ease(0.47f, 0.5f, v) * (1 - Ease(0.5f, 0.53f, v)));
        float dx = x / kSize - 0.3f, dy = v - 0.25f;
        col = Mix(col, Hex(0xFFFFFF), Clamp01(1 - std::sqrt(dx * dx + dy * dy) * 8));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// City facades: a dark curtain wall, eight window columns by eight storeys
// per repeat. Office storeys are lit cold as a whole or left dark; flats are
// lit warm here and there; unlit glass catches a little of the sky.
bool Facade(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        constexpr float cell = kSize / 8.0f;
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
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 5.0f, y / 5.0f, 3, 51);
        float g = 0.16f + 0.10f * n;
        const float lane = std::fmod(x, kSize / 4.0f) / (kSize / 4.0f);
        g *= 1 - 0.25f * std::exp(-std::pow((lane - 0.3f) / 0.06f, 2.0f)) - 0.25f * std::exp(-std::pow((lane - 0.7f) / 0.06f, 2.0f));
        Colour col{g, g, g * 1.12f, 1};
        const float centre = std::fabs(x - kSize / 2.0f);
        if (centre > 2 && centre < 5) col = Mix(col, Hex(0xC8B070), 0.85f);
        const bool dash = std::fmod(y, float(kSize)) < kSize * 0.4f;
        if (dash && (std::fabs(x - kSize / 4.0f) < 2 || std::fabs(x - kSize * 0.75f) < 2)) col = Mix(col, Hex(0xD0D4D8), 0.8f);
        if (x < 8 || x > kSize - 8) col = Mix(col, Hex(0x505458), 0.7f);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

bool Concrete(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 24.0f, y / 24.0f, 5, 61);
        float stain = Ease(0.5f, 0.8f, FractalNoise(x / 70.0f, y / 140.0f, 3, 62));
        Colour col = Mix(Hex(0x5A6068), Hex(0x9AA0A4), n);
        col = Mix(col, Hex(0x283830), stain * 0.5f);
        // Formwork joints.
        if (std::fmod(y, 64.0f) < 2 || std::fmod(x, 128.0f) < 2) col = Mix(col, Hex(0x202428), 0.6f);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// A floor grating and its opacity mask (same size: the mask's blue channel
// becomes the grating's alpha).
bool Grating(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 10, y / 10, 3, 71);
        p = Mix(Hex(0x384048), Hex(0x8890A0), n);
    });
    return Jpeg(c, bytes, error);
}

bool GratingMask(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float fx = std::fmod(x, 32.0f), fy = std::fmod(y, 32.0f);
        bool bar = fx < 6 || fy < 4;
        float v = bar ? 1.0f : 0.0f;
        p = {v, v, v, 1};
    });
    return Tga(c, bytes, error);
}

// Green glass with streaks and a bright rim; alpha from the streaks.
bool Glass(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float streak = FractalNoise(x / 8.0f, y / 120.0f, 3, 81);
        float u = x / kSize, v = y / kSize;
        float rim = std::max(Ease(0.9f, 0.98f, std::max(u, 1 - u)), Ease(0.9f, 0.98f, std::max(v, 1 - v)));
        Colour col = Mix(Hex(pal::kGreen), Hex(pal::kPaleGreen), streak);
        col.a = Clamp01(0.25f + 0.35f * streak + rim);
        p = Mix(col, Colour{0.9f, 1.0f, 0.9f, col.a}, rim);
    });
    return Tga(c, bytes, error);
}

// Corridor wall: riveted steel panels in steel blue.
bool Panels(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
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

// The hand (kaesi): its night sky, the moon and its path on the sea, foam,
// and the surfaces of the hand and its ring.

// A night sky over a green sea: deep blue at the zenith, teal at the
// horizon, the halo of a low moon a quarter of the way round (the +z side of
// the world; the moon itself is a mesh) and a few lit cloud bands. Below the
// horizon it is the colour of the world's fog, so the sea's far edge melts
// into it.
bool SkyHand(std::vector<uint8_t>& bytes, std::string& error)
{
    constexpr float kMoonU = 0.25f, kMoonV = 0.45f;
    Canvas c(kSize * 2, kSize * 2);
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
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kSize - 0.5f, dy = y / kSize - 0.5f;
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
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kSize - 0.5f, dy = y / kSize - 0.5f;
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
    Canvas c(kSize, kSize);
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
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float u = x / kSize - 0.5f, v = y / kSize;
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
    Canvas c(kSize, kSize);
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
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float streaks = FractalNoise(x / 1.5f, y / 40.0f, 3, 181), wash = FractalNoise(x / 20, y / 20, 2, 182);
        const float g = 0.86f + 0.1f * streaks + 0.04f * wash;
        p = {g, g, g, 1};
    });
    return Jpeg(c, bytes, error);
}

// A sphere map indexed by the surface normal as the camera sees it: the
// centre faces the viewer, the rim is the silhouette. Sky above, the dark
// sea below, a hot window of light upper left, a strip light on the right
// and a bright rim band tinted `rim`; `centre` is the brightness kept where
// the surface faces the viewer.
bool SphereMap(uint32_t sky, uint32_t sea, uint32_t rim, float centre, std::vector<uint8_t>& bytes,
               std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([&](float x, float y, Colour& p) {
        const float nx = (x / kSize - 0.5f) / 0.4f, ny = (0.5f - y / kSize) / 0.4f;
        const float r = std::min(1.0f, std::sqrt(nx * nx + ny * ny));
        Colour col = Mix(Hex(sea), Hex(sky), Ease(-0.35f, 0.15f, ny));
        col = Mix(col, Hex(0x000000), (1 - centre) * (1 - r * r));
        const float hx = nx + 0.38f, hy = ny - 0.42f;
        col = Mix(col, Hex(0xFFFFFF), 1 - Ease(0.08f, 0.24f, std::sqrt(hx * hx + hy * hy)));
        const float strip = (1 - Ease(0.05f, 0.12f, std::fabs(nx - 0.55f))) * Ease(-0.4f, 0.2f, ny);
        col = Mix(col, Hex(0xFFFFFF), strip * 0.8f);
        col = Mix(col, Hex(rim), Ease(0.72f, 0.95f, r));
        p = col;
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

// The physics world (fyssa): a dark laboratory. Its sky fades from near-black to
// a dark steel horizon that the fog matches; the floor is dark slate tiles;
// its metal reflects a dim room with a few bright lamps; each lamp leaves a
// soft pool of light on the floor.

bool SkyLab(std::vector<uint8_t>& b, std::string& e)
{
    return SkyGradient(0x010408, 0x1A2A36, 0x0A1218, 0, 16, b, e);
}

// Slate tiles, eight by eight, each a slightly different dark grey-blue,
// with fine dark joints.
bool LabFloor(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float tile = kSize / 8.0f;
        int cx = int(x / tile), cy = int(y / tile);
        float fx = std::fmod(x, tile), fy = std::fmod(y, tile);
        float shade = Hash01(cx, cy, 161);
        float n = FractalNoise(x / 8.0f, y / 8.0f, 4, 162);
        Colour col = Mix(Hex(0x26323A), Hex(0x3C4A52), 0.3f * shade + 0.5f * n);
        col = Mix(col, Hex(0x1C2A24), 0.25f * Ease(0.55f, 0.8f, FractalNoise(x / 50.0f, y / 50.0f, 3, 163)));
        float joint = std::min(std::min(fx, tile - fx), std::min(fy, tile - fy));
        col = Mix(Hex(0x10161A), col, Ease(0.3f, 1.4f, joint));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// What a steel ball sees in the dark room, as the sphere map a reflection
// stage reads (up at the top edge, the camera's side in the middle): a dark
// ceiling with two pale lamps and a small warm one off to the side, a steel
// horizon and the dim floor below.
bool ChromeLab(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float u = x / kSize, v = y / kSize;
        Colour col = Mix(Hex(0x18242E), Hex(0x7090A8), Ease(0.1f, 0.48f, v));
        if (v > 0.5f) col = Mix(Hex(0x587080), Hex(0x202A32), Ease(0.5f, 0.85f, v));
        col = Mix(col, Hex(0xC0D8E4), Ease(0.45f, 0.5f, v) * (1 - Ease(0.5f, 0.53f, v)));
        struct Lamp {
            float u, v, size;
            uint32_t rgb;
        };
        const Lamp lamps[] = {{0.34f, 0.2f, 0.07f, 0xFFFFFF}, {0.7f, 0.27f, 0.05f, 0xC0FFC8},
                              {0.18f, 0.4f, 0.035f, pal::kSodium}};
        for (const Lamp& l : lamps) {
            float d = std::sqrt((u - l.u) * (u - l.u) + (v - l.v) * (v - l.v)) / l.size;
            col = Mix(col, Hex(l.rgb), Clamp01(1.4f - d) + 0.25f * std::exp(-d * d * 0.2f));
        }
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// The pool of light a lamp leaves on the floor: white, its alpha falling
// off from the middle and clear at the rim.
bool Pool(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize, {0, 0, 0, 0});
    c.Shade([](float x, float y, Colour& p) {
        float dx = x / kSize - 0.5f, dy = y / kSize - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy) * 2;
        p = {1, 1, 1, std::pow(Clamp01(1 - d), 1.6f) * 0.5f};
    });
    return Tga(c, bytes, error);
}

// The city (kaupunki).

// Ground-floor shops along the avenue, one storey band: u repeats every
// three shop fronts, v runs from the top of the band to the pavement. Each
// front has a lit sign over a lit window, or a closed shutter.
bool CityShops(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        constexpr float front = kSize / 3.0f;
        const int shop = int(x / front);
        const float fx = std::fmod(x, front) / front, fy = y / kSize;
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
    Canvas c(kSize, kSize, {1, 1, 1, 0});
    c.Shade([](float x, float y, Colour& p) {
        float dx = x / kSize - 0.5f, dy = y / kSize - 0.5f;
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

// The stone ring at dawn (amis).

// Dawn sky: deep blue overhead, pale blue-green at the horizon (the colour of
// the world's mist), and a warm glow low in the direction the sun rises
// (azimuth +z, a quarter of the way across the picture) with lit cloud
// streaks around it.
constexpr float kAmisSunU = 0.25f;
bool SkyAmis(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize * 2, kSize * 2);
    c.Shade([&](float x, float y, Colour& p) {
        float u = x / float(c.Width()), v = y / float(c.Height());
        float du = u - kAmisSunU;
        du -= std::round(du);
        float elevation = (0.5f - v) * kPi;  // radians above the horizon
        float dx = du * 2 * kPi * std::cos(elevation), dy = elevation - 0.1f;
        float d = std::sqrt(dx * dx + dy * dy);
        float up = Clamp01(v / 0.5f);
        Colour col = Mix(Hex(0x0A2040), Hex(pal::kSteelBlue), std::pow(up, 1.6f));
        col = Mix(col, Hex(0x9DB4B8), Ease(0.32f, 0.5f, v));
        float streak = Ease(0.55f, 0.8f, FractalNoise(x / 70.0f, y / 5.0f, 4, 41)) * Ease(0.25f, 0.44f, v) *
                       (1 - Ease(0.47f, 0.5f, v));
        float warmth = std::exp(-d / 0.45f) * (1 - Ease(0.5f, 0.56f, v));
        col = Mix(col, Hex(0xE8F0F0), streak * 0.35f);
        col = Mix(col, Hex(0xF0B080), Clamp01(warmth * 0.9f + streak * warmth * 0.8f));
        col = Mix(col, Hex(0xFFF4E0), Clamp01(std::exp(-d / 0.06f) * 1.4f));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// Short turf: grey-green with darker mossy patches, paler dry grass and
// worn earth showing through here and there.
bool GrassAmis(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float patch = FractalNoise(x / 48.0f, y / 48.0f, 4, 51);
        float blade = FractalNoise(x / 3.0f, y / 9.0f, 2, 52);
        float earth = Ease(0.62f, 0.75f, FractalNoise(x / 30.0f, y / 30.0f, 3, 53));
        Colour col = Mix(Hex(0x3E5A48), Hex(0x8AA58A), patch);
        col = Mix(col, Hex(0xB0B890), Ease(0.5f, 0.9f, blade) * 0.35f);
        p = Mix(col, Hex(0x6A6458), earth * 0.6f);
    });
    return Jpeg(c, bytes, error);
}

// The chrome sphere's view of the dawn: bright sky above, a warm band on the
// horizon to one side, dark turf below.
bool ChromeAmis(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        float u = x / kSize, v = y / kSize;
        Colour sky = Mix(Hex(0xF4FAFF), Hex(0x80A8C8), Ease(0.0f, 0.48f, v));
        Colour ground = Mix(Hex(0x40584C), Hex(0x1C2A26), Ease(0.5f, 1.0f, v));
        Colour col = v < 0.5f ? sky : ground;
        float band = std::exp(-std::pow((v - 0.49f) / 0.035f, 2.0f));
        float side = std::exp(-std::pow((u - 0.7f) / 0.18f, 2.0f));
        col = Mix(col, Hex(0xFFD0A0), band * (0.35f + 0.65f * side));
        float dx = u - 0.3f, dy = v - 0.22f;
        p = Mix(col, Hex(0xFFFFFF), Clamp01(1 - std::sqrt(dx * dx + dy * dy) * 7));
    });
    return Jpeg(c, bytes, error);
}

// The liquid-metal sea (moelli): an open pale sky with a low soft sun and
// long streaks of cloud; the pale metal of the sea and the ring reflecting
// it; the sea's own slow sheen under that reflection.

// Noise that wraps round the dome: two samples a picture's width apart,
// crossfaded, so the seam at u = 0 does not show.
float WrappedNoise(float x, float y, float width, float scaleX, float scaleY, int octaves, uint32_t seed)
{
    const float w = x / width;
    return FractalNoise(x / scaleX, y / scaleY, octaves, seed) * (1 - w) +
           FractalNoise((x - width) / scaleX, y / scaleY, octaves, seed) * w;
}

bool MoelliSky(std::vector<uint8_t>& bytes, std::string& error)
{
    constexpr float kSunU = 0.25f, kSunV = 0.43f;
    Canvas c(kSize * 2, kSize * 2);
    const float width = float(c.Width());
    c.Shade([&](float x, float y, Colour& p) {
        const float u = x / width, v = y / float(c.Height());
        Colour col = Mix(Hex(0x9CBCC8), Hex(0xEEF4F2), std::pow(Clamp01(v / 0.5f), 1.6f));
        if (v > 0.5f) col = Mix(Hex(0xEEF4F2), Hex(0xD4E2E2), Ease(0.5f, 0.6f, v));
        float du = std::fabs(u - kSunU);
        du = std::min(du, 1 - du);
        const float dv = v - kSunV;
        const float glow = std::exp(-(du * du) / 0.012f - (dv * dv) / 0.02f);
        const float sun = std::exp(-(du * du) / 0.0004f - (dv * dv) / 0.0008f);
        col = Mix(col, Hex(0xFFF6E0), Clamp01(glow * 0.7f + sun));
        const float cloud = Ease(0.5f, 0.75f, WrappedNoise(x, y, width, 110.0f, 14.0f, 5, 201));
        const float band = Ease(0.12f, 0.35f, v) * (1 - Ease(0.46f, 0.5f, v));
        col = Mix(col, Mix(Hex(0xFFFFFF), Hex(0xD8E2E6), Ease(0.6f, 0.9f, cloud)), cloud * band * 0.75f);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

bool MoelliMetal(std::vector<uint8_t>& b, std::string& e)
{
    return SphereMap(0xF6FAFA, 0x8EA6AE, 0xFFFFFF, 0.92f, b, e);
}

// The orbs' flare, blended over the bright haze rather than added to it
// (light added to white stays white): a green glow with a pale core.
bool MoelliFlare(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize, {0, 0, 0, 0});
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kSize - 0.5f, dy = y / kSize - 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy) * 2;
        const float core = std::pow(Clamp01(1 - d), 4.0f), glow = Ease(1.0f, 0.3f, d);
        const Colour tint = Mix(Hex(0x30D050), Hex(0xA0FFB0), Clamp01(core * 2.5f));
        p = {tint.r, tint.g, tint.b, Clamp01(glow * 0.85f + core)};
    });
    return Tga(c, bytes, error);
}

// The sea's view of the world, as a sphere map (centre facing the viewer,
// top the surface seen edge-on): slopes turned towards the viewer darken to
// steel, crests take the pale sky, and the steep faces of the swell carry
// broken glints.
bool MoelliSeaSheen(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float ny = (0.5f - y / kSize) / 0.4f;
        Colour col = Mix(Hex(0x8CA4B0), Hex(0xF0F6F6), Ease(0.7f, 1.0f, ny));
        const float band = Ease(0.9f, 0.96f, ny) * (1 - Ease(0.995f, 1.0f, ny));
        const float sparkle = Ease(0.6f, 0.72f, FractalNoise(x / 4.0f, y / 1.5f, 3, 221));
        p = Mix(col, Hex(0xFFFFFF), band * sparkle);
    });
    return Jpeg(c, bytes, error);
}

// Noise that tiles both ways over a kSize square: four samples a tile
// apart, blended by position.
float TiledNoise(float x, float y, float scaleX, float scaleY, int octaves, uint32_t seed)
{
    const float s = kSize, u = x / s, v = y / s;
    auto n = [&](float px, float py) { return FractalNoise(px / scaleX, py / scaleY, octaves, seed); };
    return (n(x, y) * (1 - u) + n(x - s, y) * u) * (1 - v) + (n(x, y - s) * (1 - u) + n(x - s, y - s) * u) * v;
}

// Long low swells in pale steel, lighter crests streaked along them; it
// repeats across the sea without seams.
bool MoelliSea(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kSize, kSize);
    c.Shade([](float x, float y, Colour& p) {
        const float swell = TiledNoise(x, y, 64.0f, 14.0f, 4, 211);
        const float crest = Ease(0.6f, 0.8f, TiledNoise(x, y, 18.0f, 5.0f, 3, 212));
        p = Mix(Mix(Hex(0xA8C0C6), Hex(0xE0ECEC), swell), Hex(0xFFFFFF), crest * 0.5f);
    });
    return Jpeg(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& WorldTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"flare.tga", Flare},
        {"stone.jpg", Stone},       {"detail.jpg", Detail},     {"chrome.jpg", Chrome},
        {"facade.jpg", Facade},     {"asphalt.jpg", Asphalt},   {"concrete.jpg", Concrete},
        {"grating.jpg", Grating},   {"grating_mask.tga", GratingMask}, {"glass.tga", Glass},
        {"panels.jpg", Panels},
        // The hand (kaesi).
        {"hand_sky.jpg", SkyHand},  {"hand_sea.jpg", SeaHand},  {"hand_glint.jpg", GlintHand},
        {"hand_pearl.jpg", PearlHand}, {"hand_env.jpg", GlassMetalHand}, {"hand_gold.jpg", GoldHand},
        {"hand_brush.jpg", BrushHand}, {"hand_moon.jpg", MoonHand},
        {"hand_foam.jpg", FoamHand},
        // The physics world (fyssa).
        {"sky_lab.jpg", SkyLab},    {"lab_floor.jpg", LabFloor}, {"chrome_lab.jpg", ChromeLab},
        {"pool.tga", Pool},
        // The city (kaupunki).
        {"city_shops.jpg", CityShops}, {"city_glow.tga", CityGlow}, {"city_sky.jpg", CitySky},
        // The stone ring (amis).
        {"amis_sky.jpg", SkyAmis}, {"amis_grass.jpg", GrassAmis}, {"amis_chrome.jpg", ChromeAmis},
        // The liquid-metal sea (moelli).
        {"moelli_sky.jpg", MoelliSky}, {"moelli_metal.jpg", MoelliMetal}, {"moelli_sea.jpg", MoelliSea},
        {"moelli_flare.tga", MoelliFlare}, {"moelli_sheen.jpg", MoelliSeaSheen},
    };
    return textures;
}

} // namespace worlds
