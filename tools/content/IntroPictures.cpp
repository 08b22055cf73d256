// The intro's two full-screen pictures. The scenery (the night city under a
// haloed moon) shows first; the title picture, the same city with the name
// lettered in a ring of light, fades in over it. Both are drawn at 4:3 and
// stretched into square textures, as the intro stretches them back.
#include "Pictures.h"

#include "Canvas.h"
#include "ImageWriters.h"
#include "Noise.h"
#include "Palette.h"
#include "Scenery.h"
#include "TextRenderer.h"

#include <cmath>

namespace content {
namespace {

constexpr int kWidth = 1280, kHeight = 960;  // drawn at twice the screen's 640 x 480
constexpr int kTextureSize = 512;
constexpr float kHorizon = kHeight * 0.74f;

void PaintCity(Canvas& c, bool withMoon)
{
    PaintSky(c, kHorizon, Hex(palette::kNight), Hex(0x2A5070), 11);
    if (withMoon) PaintMoonHalo(c, kWidth * 0.72f, kHeight * 0.25f, 26, 200, 1.0f);
    PaintSkyline(c, kHeight * 0.80f, kHeight * 0.20f, Hex(0x14304A), 0.12f, 1.0f, 21);
    PaintFog(c, kHeight * 0.79f, 40, Hex(palette::kSteelBlue), 0.55f, 31);
    PaintSkyline(c, kHeight * 1.02f, kHeight * 0.36f, Hex(palette::kSilhouette), 0.22f, 1.7f, 41);
    PaintFog(c, kHeight * 0.98f, 50, Hex(0x1A3450), 0.6f, 51);
}

} // namespace

bool MakeIntroScenery(Bytes& bytes, std::string& error)
{
    Canvas c(kWidth, kHeight);
    PaintCity(c, true);
    return EncodeJpeg(c, kTextureSize, kTextureSize, bytes, error);
}

bool MakeIntroTitle(Bytes& bytes, std::string& error)
{
    TextRenderer text;
    if (!text.OpenDejaVu("DejaVuSans-Bold.ttf", error)) return false;

    Canvas c(kWidth, kHeight);
    PaintCity(c, false);
    // Darken the sky towards the top so the lettering carries the picture.
    c.Shade([](float x, float y, Colour& p) {
        const float dx = (x - kWidth * 0.5f) / kWidth, dy = (y - kHeight * 0.42f) / kHeight;
        const float v = std::clamp(1.0f - 1.6f * (dx * dx + dy * dy), 0.35f, 1.0f);
        p.r *= v;
        p.g *= v;
        p.b *= v;
    });

    const float cx = kWidth * 0.5f, cy = kHeight * 0.42f;
    PaintMoonHalo(c, cx, cy, 0, 300, 0.9f);
    // A swarm of small lights strung along the ring.
    Sequence seq(7);
    for (int i = 0; i < 140; ++i) {
        const float a = seq.Range(0, 6.2831853f), r = 300 + seq.Range(-22, 22) * seq.Uniform();
        const float b = seq.Range(0.3f, 1.0f);
        c.Glow(cx + std::cos(a) * r, cy + std::sin(a) * r, 3 + 4 * b, Hex(0xC8FFD0), b);
    }

    text.SetSize(196);
    int baseline = 0;
    const Mask title = Padded(text.RenderText("Haloparvi", baseline, 2), 40);
    const int tx = int(cx) - title.width / 2, ty = int(cy) - (baseline + 40) + 70;
    c.AddMask(Blurred(title, 14), tx, ty, Hex(palette::kPaleGreen), 1.1f);
    c.AddMask(Blurred(title, 4), tx, ty, Hex(0xD8FFE0), 0.6f);
    // Shadow, then the letters with a cold-to-pale gradient.
    c.DrawMask(Blurred(title, 3), tx + 5, ty + 7, Colour{0, 0.02f, 0.06f, 0.8f});
    const float top = float(ty + 40), bottom = float(ty + 40 + baseline);
    for (int y = 0; y < title.height; ++y)
        for (int x = 0; x < title.width; ++x) {
            const float t = std::clamp((ty + y - top) / (bottom - top), 0.0f, 1.0f);
            c.Blend(tx + x, ty + y, Mix(Hex(0xFFFFFF), Hex(0xA8F0B8), t), title.At(x, y));
        }

    text.SetSize(44);
    const Mask caption = Padded(text.RenderText("k v a r n o", baseline, 4), 12);
    const int kx = int(cx) - caption.width / 2, ky = ty + title.height - 10;
    c.AddMask(Blurred(caption, 6), kx, ky, Hex(palette::kSteelBlue), 0.7f);
    c.DrawMask(caption, kx, ky, Hex(0xC8D8E8));
    return EncodeJpeg(c, kTextureSize, kTextureSize, bytes, error);
}

} // namespace content
