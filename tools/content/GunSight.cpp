// The greetings emblem: a gun sight. Duplex crosshair with range dots, an
// inner and an outer ring, a scale of ticks, drawn in pale green with a dark
// edge so it reads over any world. The greetings draw it half transparent,
// unscaled, in the middle of the screen.
#include "Pictures.h"

#include "Canvas.h"
#include "ImageWriters.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr int kSize = 256;
constexpr float kC = kSize / 2.0f;
constexpr float kPi = 3.14159265f;

float Ring(float x, float y, float r, float halfWidth) { return std::abs(std::hypot(x - kC, y - kC) - r) - halfWidth; }

float SightDistance(float x, float y)
{
    float d = Ring(x, y, 118, 1.6f);
    d = std::min(d, Ring(x, y, 74, 0.9f));
    d = std::min(d, Ring(x, y, 5, 0.9f));
    // Ticks every 10 degrees, long ones every 30, broken where the bars cross.
    for (int k = 0; k < 36; ++k) {
        if (k % 9 == 0) continue;
        const float a = k * kPi / 18, inner = k % 3 == 0 ? 100.0f : 107.0f;
        const float ux = std::cos(a), uy = std::sin(a);
        d = std::min(d, CapsuleDistance(x, y, kC + ux * inner, kC + uy * inner, kC + ux * 113, kC + uy * 113, 0.9f));
    }
    // Duplex bars: heavy from the rim to the inner ring, fine towards the centre.
    for (int k = 0; k < 4; ++k) {
        const float ux = std::round(std::cos(k * kPi / 2)), uy = std::round(std::sin(k * kPi / 2));
        d = std::min(d, CapsuleDistance(x, y, kC + ux * 120, kC + uy * 120, kC + ux * 78, kC + uy * 78, 3.2f));
        d = std::min(d, CapsuleDistance(x, y, kC + ux * 72, kC + uy * 72, kC + ux * 12, kC + uy * 12, 0.8f));
        for (int m = 1; m <= 4; ++m) d = std::min(d, CircleDistance(x, y, kC + ux * 13.5f * m + ux * 6, kC + uy * 13.5f * m + uy * 6, 1.9f));
    }
    // A chevron under the centre marks the hold point.
    d = std::min(d, CapsuleDistance(x, y, kC - 9, kC + 27, kC, kC + 19, 1.0f));
    d = std::min(d, CapsuleDistance(x, y, kC + 9, kC + 27, kC, kC + 19, 1.0f));
    return d;
}

} // namespace

bool MakeGunSight(Bytes& bytes, std::string&)
{
    Canvas c(kSize, kSize);
    std::vector<float> field(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) field[size_t(y) * kSize + x] = SightDistance(x + 0.5f, y + 0.5f);
    auto at = [&](float x, float y) { return field[size_t(y) * kSize + size_t(x)]; };

    // Dark edge, a faint glass tint inside the outer ring, glow, then the lines.
    c.FillShape([&](float x, float y) { return std::hypot(x - kC, y - kC) - 117; }, Hex(palette::kNearBlack, 0.25f));
    c.FillShape([&](float x, float y) { return at(x, y) - 1.8f; }, Hex(palette::kNearBlack, 0.7f));
    c.Shade([&](float x, float y, Colour& p) {
        const float d = std::max(at(x, y), 0.0f);
        const float glow = 0.35f * std::exp(-d / 3.0f);
        if (glow > 0.01f) {
            const Colour g = Hex(palette::kPaleGreen);
            const float a = glow + p.a * (1 - glow);
            p = Colour{(g.r * glow + p.r * p.a * (1 - glow)) / a, (g.g * glow + p.g * p.a * (1 - glow)) / a,
                       (g.b * glow + p.b * p.a * (1 - glow)) / a, a};
        }
    });
    c.FillShape([&](float x, float y) { return at(x, y); },
                [&](float x, float y) {
                    const float r = std::hypot(x - kC, y - kC) / 120;
                    return Mix(Hex(0xE0FFE0), Hex(palette::kPaleGreen), std::clamp(r, 0.0f, 1.0f));
                },
                0, 0, kSize, kSize);
    bytes = EncodeTga(c);
    return true;
}

} // namespace content
