// The drawing helpers every world's textures use, and the textures several
// worlds share: the flare, stone, detail, chrome, concrete, glass and the
// shafts of light.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "ImageWriters.h"
#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace pal = content::palette;

bool Jpeg(const Canvas& c, std::vector<uint8_t>& bytes, std::string& error)
{
    return content::EncodeJpeg(c, c.Width(), c.Height(), bytes, error);
}

bool Tga(const Canvas& c, std::vector<uint8_t>& bytes, std::string&)
{
    bytes = content::EncodeTga(c);
    return true;
}

float TilingNoise(float x, float y, float size, int cells, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < octaves; ++octave, cells *= 2, amplitude *= 0.5f) {
        const float fx = x / size * float(cells), fy = y / size * float(cells);
        const float x0 = std::floor(fx), y0 = std::floor(fy);
        float tx = fx - x0, ty = fy - y0;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        auto lattice = [&](int i, int j) {
            return Hash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed + uint32_t(octave) * 101u);
        };
        const int i = int(x0), j = int(y0);
        const float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * tx;
        const float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * tx;
        sum += (top + (bottom - top) * ty) * amplitude;
        weight += amplitude;
    }
    return sum / weight;
}

// Vertical gradients for the sky domes: v = 0 at the zenith, 1 at the nadir.
bool SkyGradient(uint32_t zenith, uint32_t horizon, uint32_t below, float stars, uint32_t seed,
                 std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize * 2, kTextureSize * 2);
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

// A sphere map indexed by the surface normal as the camera sees it: the
// centre faces the viewer, the rim is the silhouette. Sky above, the dark
// sea below, a hot window of light upper left, a strip light on the right
// and a bright rim band tinted `rim`; `centre` is the brightness kept where
// the surface faces the viewer.
bool SphereMap(uint32_t sky, uint32_t sea, uint32_t rim, float centre, std::vector<uint8_t>& bytes,
               std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([&](float x, float y, Colour& p) {
        const float nx = (x / kTextureSize - 0.5f) / 0.4f, ny = (0.5f - y / kTextureSize) / 0.4f;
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

namespace {

// A soft round light, white at the core, pale blue-green at the rim; its
// alpha carries the shape.
bool Flare(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {0, 0, 0, 0});
    c.Shade([](float x, float y, Colour& p) {
        float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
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

// Rough stone, pale grey with green-blue mottling.
bool Stone(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = FractalNoise(x / 40.0f, y / 40.0f, 5, 21);
        float streak = FractalNoise(x / 200.0f, y / 12.0f, 3, 22);
        Colour col = Mix(Hex(0x8C9AA0), Hex(0xD8E0DC), n);
        p = Mix(col, Hex(0x607868), streak * 0.35f);
    });
    return Jpeg(c, bytes, error);
}

// A detail layer near white, so that modulating by it only adds grain. It
// repeats many times over large surfaces, so it tiles without seams.
bool Detail(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float n = TilingNoise(x, y, kTextureSize, 16, 4, 31);
        float g = 0.72f + 0.28f * n;
        p = {g, g, g, 1};
    });
    return Jpeg(c, bytes, error);
}

// A chrome ball's view of the world: sky above, ground below, a bright
// window of light upper left.
bool Chrome(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float v = y / kTextureSize;
        Colour sky = Mix(Hex(0xF0F8FF), Hex(pal::kSteelBlue), Ease(0.0f, 0.5f, v));
        Colour ground = Mix(Hex(0x7A8A90), Hex(0x3A484C), Ease(0.5f, 1.0f, v));
        Colour col = v < 0.5f ? sky : ground;
        col = Mix(col, Hex(0x405060), Ease(0.47f, 0.5f, v) * (1 - Ease(0.5f, 0.53f, v)));
        float dx = x / kTextureSize - 0.3f, dy = v - 0.25f;
        col = Mix(col, Hex(0xFFFFFF), Clamp01(1 - std::sqrt(dx * dx + dy * dy) * 8));
        p = col;
    });
    return Jpeg(c, bytes, error);
}

bool Concrete(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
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

// Green glass with streaks and a bright rim; alpha from the streaks.
bool Glass(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float streak = FractalNoise(x / 8.0f, y / 120.0f, 3, 81);
        float u = x / kTextureSize, v = y / kTextureSize;
        float rim = std::max(Ease(0.9f, 0.98f, std::max(u, 1 - u)), Ease(0.9f, 0.98f, std::max(v, 1 - v)));
        Colour col = Mix(Hex(pal::kGreen), Hex(pal::kPaleGreen), streak);
        col.a = Clamp01(0.25f + 0.35f * streak + rim);
        p = Mix(col, Colour{0.9f, 1.0f, 0.9f, col.a}, rim);
    });
    return Tga(c, bytes, error);
}

// A shaft of light along its length (v; the source at the top row): white,
// its alpha bright at the source and fading towards the end, with faint
// streaks of haze along it. An additive material adds its colour by it.
bool Beam(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float v = y / kTextureSize;
        const float streaks = 0.7f + 0.3f * TilingNoise(x, 0, kTextureSize, 8, 3, 41);
        p = {1, 1, 1, std::pow(1 - v, 1.4f) * streaks * Ease(0.0f, 0.05f, v)};
    });
    return Tga(c, bytes, error);
}

// The edge of a shaft of light, as the sphere map a reflection stage reads
// through the beam's outward normals: bright where the shaft is seen through
// its middle, fading to dim at its silhouette.
bool BeamEdge(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float nx = (x / kTextureSize - 0.5f) / 0.4f, ny = (0.5f - y / kTextureSize) / 0.4f;
        const float r = std::min(1.0f, std::sqrt(nx * nx + ny * ny));
        const float g = 0.12f + 0.88f * std::pow(1 - r * r, 1.5f);
        p = {g, g, g, 1};
    });
    return Jpeg(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& KitTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"flare.tga", Flare},
        {"stone.jpg", Stone},
        {"detail.jpg", Detail},
        {"chrome.jpg", Chrome},
        {"concrete.jpg", Concrete},
        {"glass.tga", Glass},
        {"beam.tga", Beam},
        {"beam_edge.jpg", BeamEdge},
    };
    return textures;
}

} // namespace content::worlds
