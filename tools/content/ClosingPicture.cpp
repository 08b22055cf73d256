// The last picture: the city gone dark under the haloed moon, a last swarm
// of lights rising, and a good night in small letters.
#include "Pictures.h"

#include "Canvas.h"
#include "ImageWriters.h"
#include "Noise.h"
#include "Palette.h"
#include "Scenery.h"
#include "TextRenderer.h"

#include <cmath>

namespace content {

bool MakeClosingPicture(Bytes& bytes, std::string& error)
{
    constexpr int kWidth = 1024, kHeight = 768;
    TextRenderer text;
    if (!text.OpenDejaVu("DejaVuSans.ttf", error)) return false;

    Canvas c(kWidth, kHeight);
    const float horizon = kHeight * 0.78f;
    PaintSky(c, horizon, Hex(0x000604), Hex(0x1C3A30), 91);
    PaintMoonHalo(c, kWidth * 0.5f, kHeight * 0.36f, 30, 170, 0.9f);
    PaintSkyline(c, kHeight * 0.84f, kHeight * 0.16f, Hex(0x0C2018), 0.05f, 1.0f, 92);
    PaintFog(c, kHeight * 0.83f, 36, Hex(palette::kGreen), 0.45f, 93);
    PaintSkyline(c, kHeight * 1.02f, kHeight * 0.28f, Hex(0x010402), 0.08f, 1.5f, 94);

    text.SetSize(46);
    int baseline = 0;
    const Mask words = Padded(text.RenderText("hyvaa yota", baseline, 12), 10);
    const int wx = kWidth / 2 - words.width / 2, wy = int(kHeight * 0.36f + 200);

    // The swarm rising from the city, kept off the moon and the lettering.
    Sequence seq(95);
    for (int i = 0; i < 70; ++i) {
        const float x = kWidth * 0.5f + seq.Range(-1, 1) * seq.Range(0.1f, 1) * kWidth * 0.48f;
        const float y = horizon - std::pow(seq.Uniform(), 0.7f) * kHeight * 0.6f;
        const float b = seq.Range(0.2f, 1.0f);
        const bool onMoon = std::hypot(x - kWidth * 0.5f, y - kHeight * 0.36f) < 150;
        const bool onWords = x > wx - 20 && x < wx + words.width + 20 && y > wy - 20 && y < wy + words.height + 20;
        if (!onMoon && !onWords) c.Glow(x, y, 5 + 7 * b, Hex(0xC8FFC0), 0.4f + 0.6f * b);
    }

    c.AddMask(Blurred(words, 5), wx, wy, Hex(palette::kPaleGreen), 0.7f);
    c.DrawMask(words, wx, wy, Hex(0xE0F0E8));
    return EncodeJpeg(c, 256, 256, bytes, error);
}

} // namespace content
