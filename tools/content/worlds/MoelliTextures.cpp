// The liquid-metal sea (moelli): an open pale sky with a low soft sun and
// long streaks of cloud; the pale metal of the sea and the ring reflecting
// it; the sea's own slow sheen under that reflection.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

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
    Canvas c(kTextureSize * 2, kTextureSize * 2);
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
    Canvas c(kTextureSize, kTextureSize, {0, 0, 0, 0});
    c.Shade([](float x, float y, Colour& p) {
        const float dx = x / kTextureSize - 0.5f, dy = y / kTextureSize - 0.5f;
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
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float ny = (0.5f - y / kTextureSize) / 0.4f;
        Colour col = Mix(Hex(0x8CA4B0), Hex(0xF0F6F6), Ease(0.7f, 1.0f, ny));
        const float band = Ease(0.9f, 0.96f, ny) * (1 - Ease(0.995f, 1.0f, ny));
        const float sparkle = Ease(0.6f, 0.72f, FractalNoise(x / 4.0f, y / 1.5f, 3, 221));
        p = Mix(col, Hex(0xFFFFFF), band * sparkle);
    });
    return Jpeg(c, bytes, error);
}

// Noise that tiles both ways over a kTextureSize square: four samples a tile
// apart, blended by position.
float TiledNoise(float x, float y, float scaleX, float scaleY, int octaves, uint32_t seed)
{
    const float s = kTextureSize, u = x / s, v = y / s;
    auto n = [&](float px, float py) { return FractalNoise(px / scaleX, py / scaleY, octaves, seed); };
    return (n(x, y) * (1 - u) + n(x - s, y) * u) * (1 - v) + (n(x, y - s) * (1 - u) + n(x - s, y - s) * u) * v;
}

// Long low swells in pale steel, lighter crests streaked along them; it
// repeats across the sea without seams.
bool MoelliSea(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        const float swell = TiledNoise(x, y, 64.0f, 14.0f, 4, 211);
        const float crest = Ease(0.6f, 0.8f, TiledNoise(x, y, 18.0f, 5.0f, 3, 212));
        p = Mix(Mix(Hex(0xA8C0C6), Hex(0xE0ECEC), swell), Hex(0xFFFFFF), crest * 0.5f);
    });
    return Jpeg(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& MoelliTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"moelli_sky.jpg", MoelliSky},
        {"moelli_metal.jpg", MoelliMetal},
        {"moelli_sea.jpg", MoelliSea},
        {"moelli_flare.tga", MoelliFlare},
        {"moelli_sheen.jpg", MoelliSeaSheen},
    };
    return textures;
}

} // namespace content::worlds
