// The two hand pictures. The first shows the hand raised against the night
// city, backlit by a halo, with a swarm of small lights about it. The second,
// shown between white flashes, draws the same hand as contour lines on pale
// grey, like a survey of it.
#include "Pictures.h"

#include "Canvas.h"
#include "Hand.h"
#include "ImageWriters.h"
#include "Noise.h"
#include "Palette.h"
#include "Scenery.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr int kWidth = 1280, kHeight = 960;  // drawn at 4:3, stored square
constexpr int kTextureSize = 512;

// Placement of the hand on the picture: pixels per hand unit and the wrist.
struct HandFrame {
    float scale, ox, oy;
    float Distance(float x, float y) const { return HandDistance((x - ox) / scale, (oy - y) / scale) * scale; }
};

} // namespace

bool MakeHandAtNight(Bytes& bytes, std::string& error)
{
    Canvas c(kWidth, kHeight);
    const float horizon = kHeight * 0.82f;
    PaintSky(c, horizon, Hex(palette::kNight), Hex(0x305878), 61);
    PaintSkyline(c, kHeight * 0.86f, kHeight * 0.12f, Hex(0x102840), 0.15f, 0.8f, 62);
    PaintFog(c, kHeight * 0.85f, 30, Hex(palette::kSteelBlue), 0.5f, 63);

    const HandFrame hand{760, kWidth * 0.5f, kHeight * 1.02f};
    const float palmX = hand.ox, palmY = hand.oy - 0.45f * hand.scale;
    PaintMoonHalo(c, palmX, palmY - 40, 0, 330, 1.0f);
    c.Glow(palmX, palmY, 520, Hex(palette::kPaleGreen), 0.25f, 2.0f);

    // The hand in silhouette with pale light wrapping its edges.
    const int x0 = int(hand.ox - 0.45f * hand.scale), x1 = int(hand.ox + 0.45f * hand.scale);
    c.FillShape([&](float x, float y) { return hand.Distance(x, y); },
                [&](float x, float y) {
                    const float d = -hand.Distance(x, y);  // depth inside, pixels
                    const float rim = std::exp(-d / 5.0f) * 0.9f + std::exp(-d / 28.0f) * 0.25f;
                    const float shade = FractalNoise(x / 180, y / 180, 4, 64) * 0.05f;
                    const Colour body = Hex(0x030A14);
                    return Mix(Colour{body.r + shade, body.g + shade, body.b + shade * 1.5f, 1}, Hex(0xC0FFD0), rim);
                },
                x0, 0, x1, kHeight);

    // Fireflies: a loose swarm drifting round the hand.
    Sequence seq(65);
    for (int i = 0; i < 90; ++i) {
        const float a = seq.Range(0, 6.2831853f);
        const float r = seq.Range(0.35f, 0.75f) * hand.scale;
        const float x = palmX + std::cos(a) * r * 1.15f, y = palmY - 60 + std::sin(a) * r * 0.8f;
        if (y > horizon + 40) continue;
        const float b = std::pow(seq.Uniform(), 1.5f);
        c.Glow(x, y, 8 + 14 * b, Hex(0xD8FFB0), 0.5f + 0.8f * b);
        c.Glow(x, y, 3, Hex(0xFFFFFF), 0.9f);
    }
    return EncodeJpeg(c, kTextureSize, kTextureSize, bytes, error);
}

bool MakeHandContours(Bytes& bytes, std::string& error)
{
    Canvas c(kWidth, kHeight);
    const HandFrame hand{820, kWidth * 0.47f, kHeight * 1.04f};
    const Colour paper = Hex(palette::kPaleGrey), ink = Hex(palette::kDeepBlue), faint = Hex(palette::kSteelBlue);
    const float spacing = 11.0f;
    c.Shade([&](float x, float y, Colour& p) {
        // Paper: pale grey, lighter towards the middle, with fine grain.
        const float dx = (x - kWidth * 0.5f) / kWidth, dy = (y - kHeight * 0.45f) / kHeight;
        const float grain = (Hash01(int(x), int(y), 66) - 0.5f) * 0.025f;
        const Colour base = Mix(Hex(0xFFFFFF), paper, std::min(1.0f, 2.2f * (dx * dx + dy * dy) + 0.4f));
        p = Colour{base.r + grain, base.g + grain, base.b + grain, 1};

        const float d = hand.Distance(x, y);
        // Contour lines every `spacing` pixels: dense ink inside the hand,
        // ripples outside fading with distance.
        const float phase = d / spacing - std::floor(d / spacing);
        const float line = std::abs(phase - 0.5f) * spacing;  // distance to the nearest contour, pixels
        if (d < 0) {
            const float width = 1.4f + 0.8f * std::clamp(-d / 120.0f, 0.0f, 1.0f);
            p = Mix(p, ink, EdgeCoverage(std::abs(line - spacing * 0.5f) - width * 0.5f) * 0.9f);
            p = Mix(p, ink, 0.06f);
        } else {
            const float fade = std::exp(-d / 160.0f);
            p = Mix(p, faint, EdgeCoverage(std::abs(line - spacing * 0.5f) - 0.6f) * 0.55f * fade);
        }
        // The outline itself, heavier.
        p = Mix(p, ink, EdgeCoverage(std::abs(d) - 2.2f));
    });
    // Survey marks on the fingertips and the middle of the palm.
    std::vector<HandPoint> marks = HandFingertips();
    marks.push_back({0.0f, 0.30f});
    for (const HandPoint& m : marks) {
        const float x = hand.ox + m.x * hand.scale, y = hand.oy - m.y * hand.scale;
        const int x0 = int(x) - 32, y0 = int(y) - 32, x1 = int(x) + 33, y1 = int(y) + 33;
        c.FillShape([&](float px, float py) { return std::abs(CircleDistance(px, py, x, y, 16)) - 1.6f; },
                    Hex(palette::kGreen), x0, y0, x1, y1);
        c.FillShape([&](float px, float py) {
            return std::min(CapsuleDistance(px, py, x - 26, y, x + 26, y, 1.0f), CapsuleDistance(px, py, x, y - 26, x, y + 26, 1.0f));
        }, Hex(palette::kGreen), x0, y0, x1, y1);
    }
    return EncodeJpeg(c, kTextureSize, kTextureSize, bytes, error);
}

} // namespace content
