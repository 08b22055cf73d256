// The physics world (fyssa): a dark laboratory. Its sky fades from near-black to
// a dark steel horizon that the fog matches; the floor is dark slate tiles;
// its metal reflects a dim room with a few bright lamps; each lamp leaves a
// soft pool of light on the floor, under a soft shaft of dusty air.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

bool SkyLab(std::vector<uint8_t>& b, std::string& e)
{
    return SkyGradient(0x010408, 0x1A2A36, 0x0A1218, 0, 16, b, e);
}

// Slate tiles, eight by eight, each a slightly different dark grey-blue,
// with fine dark joints.
bool LabFloor(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float tile = kTextureSize / 8.0f;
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
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float u = x / kTextureSize, v = y / kTextureSize;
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

// What the orrery's brass sees, as a sphere map: the same dim room as
// ChromeLab in warm metal: deep umber at the silhouette and towards the
// floor, gold round the middle, and the lamps overhead as broad cream
// highlights, so surfaces that face up catch the light.
bool BrassLab(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float nx = (x / kTextureSize - 0.5f) / 0.4f, ny = (0.5f - y / kTextureSize) / 0.4f;
        const float r = std::min(1.0f, std::sqrt(nx * nx + ny * ny));
        Colour col = Mix(Hex(0x6A4418), Hex(0xC89448), Ease(-0.6f, 0.3f, ny));
        col = Mix(col, Hex(0xF0C878), Ease(0.35f, 0.7f, ny) * (1 - Ease(0.92f, 1.0f, ny)));
        struct Lamp {
            float x, y, size;
        };
        const Lamp lamps[] = {{-0.32f, 0.72f, 0.2f}, {0.42f, 0.6f, 0.14f}, {-0.62f, 0.2f, 0.09f}};
        for (const Lamp& l : lamps) {
            const float d = std::hypot(nx - l.x, ny - l.y) / l.size;
            col = Mix(col, Hex(0xFFF2D0), Clamp01(1.3f - d) + 0.3f * std::exp(-d * d * 0.15f));
        }
        col = Mix(col, Hex(0x2A1806), Ease(0.78f, 0.97f, r) * 0.7f);
        p = col;
    });
    return Jpeg(c, bytes, error);
}

// Turned brass: fine concentric rings from the lathe, near white so the
// material's colour gives the metal its tint.
bool BrassRings(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x - kTextureSize / 2.0f, dy = y - kTextureSize / 2.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float rings = 0.5f + 0.5f * std::sin(r * 1.7f + 3 * FractalNoise(r / 6.0f, 0.5f, 2, 171));
        const float g = 0.82f + 0.12f * rings + 0.06f * FractalNoise(x / 5.0f, y / 5.0f, 2, 172);
        p = {g, g * 0.97f, g * 0.92f, 1};
    });
    return Jpeg(c, bytes, error);
}

// The pool of light a lamp leaves on the floor: white, its alpha falling
// off from the middle and clear at the rim.
bool Pool(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {0, 0, 0, 0});
    c.Shade([](float x, float y, Colour& p) {
        float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy) * 2;
        p = {1, 1, 1, std::pow(Clamp01(1 - d), 1.6f) * 0.5f};
    });
    return Tga(c, bytes, error);
}

// A lamp's shaft through the dusty air, as a flat card: across it (u) soft
// to nothing at both edges, along it (v; the lamp at the top row) rising
// just under the shade, strongest in the upper third and thinning towards
// the floor without vanishing, with faint streaks of haze along it.
bool LabBeam(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float u = x / kTextureSize * 2 - 1, v = y / kTextureSize;
        const float streaks = 0.75f + 0.25f * TilingNoise(x, 0, kTextureSize, 6, 3, 57);
        const float across = std::pow(Clamp01(1 - u * u), 1.5f);
        const float along = 0.35f + 0.65f * std::pow(1 - v, 1.3f);
        p = {1, 1, 1, across * along * streaks * Ease(0.0f, 0.12f, v)};
    });
    return Tga(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& PhysicsTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"sky_lab.jpg", SkyLab},
        {"lab_floor.jpg", LabFloor},
        {"chrome_lab.jpg", ChromeLab},
        {"pool.tga", Pool},
        {"brass_lab.jpg", BrassLab},
        {"brass.jpg", BrassRings},
        {"lab_beam.tga", LabBeam},
    };
    return textures;
}

} // namespace content::worlds
