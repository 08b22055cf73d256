// The textures of the stone ring at dawn (amis): its sky, grass and the
// chrome sphere's surroundings.
#include "worlds/TextureKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// Dawn sky: deep blue overhead, pale blue-green at the horizon (the colour of
// the world's mist), and a warm glow low in the direction the sun rises
// (azimuth +z, a quarter of the way across the picture) with lit cloud
// streaks around it.
constexpr float kAmisSunU = 0.25f;
bool SkyAmis(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize * 2, kTextureSize * 2);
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
    Canvas c(kTextureSize, kTextureSize);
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
    Canvas c(kTextureSize, kTextureSize);
    c.Shade([](float x, float y, Colour& p) {
        float u = x / kTextureSize, v = y / kTextureSize;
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

} // namespace

const std::vector<WorldTexture>& AmisTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"amis_sky.jpg", SkyAmis},
        {"amis_grass.jpg", GrassAmis},
        {"amis_chrome.jpg", ChromeAmis},
    };
    return textures;
}

} // namespace content::worlds
