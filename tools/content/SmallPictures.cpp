// The white texture the fades are drawn with, and the two sprites that swarm
// over the intro: a ring of light and a four-point star. The intro draws the
// sprites half transparent, spinning and scaled up to three times, so both
// are soft light on a clear background and fade out well inside their edges.
#include "Pictures.h"

#include "Canvas.h"
#include "ImageWriters.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr int kSprite = 128;
constexpr float kCentre = kSprite / 2.0f;

// Light along the rays of a star: bright near the centre, thin and fading
// towards each tip.
float Ray(float x, float y, float angle, float length, float width)
{
    const float ux = std::cos(angle), uy = std::sin(angle);
    const float along = x * ux + y * uy, across = std::abs(-x * uy + y * ux);
    if (along < 0 || along > length) return 0;
    const float t = 1 - along / length;
    return std::exp(-across / (width * (0.3f + 0.7f * t))) * t * t;
}

} // namespace

bool MakeWhite(Bytes& bytes, std::string&)
{
    bytes = EncodeTga(Canvas(8, 8, Colour{1, 1, 1, 1}));
    return true;
}

bool MakeHaloSprite(Bytes& bytes, std::string&)
{
    // Sixty of these overlap at once, up to three times enlarged: a fine
    // line with little haze keeps the swarm airy.
    Canvas c(kSprite, kSprite);
    const Colour tint = Hex(0xC8FFD0);
    const float ring = 34;
    // Three beads of different sizes on the ring make the spin readable.
    const float beads[][2] = {{0.3f, 4.0f}, {2.5f, 2.8f}, {4.4f, 2.0f}};
    c.Shade([&](float x, float y, Colour& p) {
        const float dx = x - kCentre, dy = y - kCentre, r = std::hypot(dx, dy);
        const float d = r - ring;
        float light = 0.7f * std::exp(-d * d / 1.6f) + 0.12f * std::exp(-d * d / 30.0f);
        for (const auto& [angle, size] : beads) {
            const float bx = std::cos(angle) * ring, by = std::sin(angle) * ring;
            const float e = std::hypot(dx - bx, dy - by);
            light += std::exp(-e * e / (size * size)) + 0.25f * std::exp(-e / (size * 1.5f));
        }
        light *= std::clamp((kCentre - 2 - r) / 12.0f, 0.0f, 1.0f);  // nothing reaches the edge
        const float a = std::clamp(light, 0.0f, 1.0f);
        p = Colour{tint.r + (1 - tint.r) * a * 0.6f, tint.g, tint.b + (1 - tint.b) * a * 0.6f, a};
    });
    bytes = EncodeTga(c);
    return true;
}

bool MakeStarSprite(Bytes& bytes, std::string&)
{
    Canvas c(kSprite, kSprite);
    const Colour tint = Hex(0xCFE0FF);
    c.Shade([&](float x, float y, Colour& p) {
        const float dx = x - kCentre, dy = y - kCentre, r = std::hypot(dx, dy);
        float light = 0;
        // Long rays across, shorter ones up and down, faint diagonals.
        light += Ray(dx, dy, 0.0f, 60, 2.2f) + Ray(dx, dy, 3.14159265f, 60, 2.2f);
        light += Ray(dx, dy, 1.5707963f, 40, 2.0f) + Ray(dx, dy, -1.5707963f, 40, 2.0f);
        for (int k = 0; k < 4; ++k) light += 0.5f * Ray(dx, dy, 0.785398f + k * 1.5707963f, 22, 1.5f);
        light += std::exp(-r * r / 30.0f) + 0.4f * std::exp(-r / 9.0f);
        // A thin sight ring, broken where the rays cross it.
        const float d = r - 20;
        const float gap = std::min(std::abs(dx), std::abs(dy)) < 5 ? 0.0f : 1.0f;
        light += 0.55f * std::exp(-d * d / 1.6f) * gap;
        light *= std::clamp((kCentre - 1 - r) / 8.0f, 0.0f, 1.0f);
        const float a = std::clamp(light, 0.0f, 1.0f);
        p = Colour{tint.r + (1 - tint.r) * a * 0.7f, tint.g + (1 - tint.g) * a * 0.7f, tint.b, a};
    });
    bytes = EncodeTga(c);
    return true;
}

} // namespace content
