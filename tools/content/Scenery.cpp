/*
 * Paints the layers of a night scene straight onto a canvas the caller owns. Each painter works
 * over what is already there, so the caller's order decides what covers what; PaintSky replaces
 * every pixel and therefore has to come first. Placement comes from a Sequence and texture from
 * FractalNoise, both fixed by seeds, so adding, removing or reordering a random draw changes
 * everything placed after it in that call.
 */
#include "Scenery.h"

#include "Noise.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace content {

void PaintSky(Canvas& canvas, float horizon, Colour top, Colour horizonColour, uint32_t seed)
{
    const float w = float(canvas.Width());
    canvas.Shade([&](float x, float y, Colour& p) {
        const float t = std::clamp(y / horizon, 0.0f, 1.0f);
        // The exponent holds the dark top colour longer: halfway down, t = 0.5 gives only about
        // 0.29 of the horizon colour.
        Colour c = Mix(top, horizonColour, std::pow(t, 1.8f));
        // Thin high cloud lit from below by the city.
        const float cloud = FractalNoise(x / w * 3.0f, y / w * 12.0f, 5, seed);
        // Noise up to 0.5 gives clear sky, and the cloud is twice as strong at the horizon (0.75)
        // as at the top... of the ramp it rises from (0.25 at t = 0).
        const float band = std::clamp((cloud - 0.5f) * 2.2f, 0.0f, 1.0f) * (0.25f + 0.5f * t);
        c = Mix(c, Hex(palette::kSteelBlue), band * 0.35f);
        c.a = 1;
        p = c;
    });
    Sequence seq(seed);
    // One star per 2500 pixels, so 1280 x 960 gets 491.
    const int stars = canvas.Width() * canvas.Height() / 2500;
    for (int i = 0; i < stars; ++i) {
        const float x = seq.Range(0, w), y = seq.Range(0, horizon * 0.8f);
        // Cubing makes bright stars rare: a draw of 0.5 becomes 0.125.
        const float b = std::pow(seq.Uniform(), 3.0f);
        const float size = 0.8f + 1.6f * b;
        canvas.Glow(x, y, size * 2.0f, Hex(0xDDE8FF), (0.25f + b) * (1 - y / horizon));
    }
}

void PaintMoonHalo(Canvas& canvas, float cx, float cy, float r, float ringRadius, float strength)
{
    canvas.Glow(cx, cy, ringRadius * 2.2f, Hex(palette::kSteelBlue), 0.35f * strength, 2.5f);
    // The ring: a soft band at ringRadius, a little reddish inside and blue
    // outside as real halos are.
    const float band = ringRadius * 0.06f;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // Signed distance from the ring line, negative inside. With ringRadius 200 the band is
            // 12, so 12 pixels off the line the inner term has dropped to about 0.61, while the
            // outer haze needs 48 pixels to fall to 1/e.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - ringRadius;
            const float inner = std::exp(-(d * d) / (2 * band * band));
            const float outer = d > 0 ? std::exp(-d / (band * 4)) * 0.35f : 0.0f;
            canvas.AddLight(x, y, d < 0 ? Hex(0xD0D8E8) : Hex(0xA8C8F0), strength * (0.55f * inner + outer * 0.5f));
        }
    canvas.Glow(cx, cy, r * 4, Hex(0xE8F0FF), 0.6f * strength, 2.0f);
    canvas.FillShape([&](float x, float y) { return CircleDistance(x, y, cx, cy, r); },
                     [&](float x, float y) {
                         // Dividing by r scales the mottling with the disc. The pattern is
                         // anchored to the canvas origin, not to the moon, so moving the moon
                         // changes its face.
                         const float n = FractalNoise(x / r * 1.5f, y / r * 1.5f, 4, 77);
                         return Mix(Hex(0xF4F8FF), Hex(0xB8C8D8), std::clamp((n - 0.45f) * 2.5f, 0.0f, 1.0f) * 0.6f);
                     },
                     int(cx - r - 2), int(cy - r - 2), int(cx + r + 2), int(cy + r + 2));
}

void PaintSkyline(Canvas& canvas, float base, float maxHeight, Colour body, float lit, float scale, uint32_t seed)
{
    Sequence seq(seed);
    // Starts up to 40 units left of the canvas so that the first building can be cut by the edge.
    // `scale` must be positive, or x would not advance and the loop would not end.
    float x = -seq.Range(0, 40) * scale;
    const float w = float(canvas.Width());
    while (x < w) {
        const float bw = seq.Range(30, 110) * scale;
        // Heights run from a quarter of maxHeight upwards and lean low: a draw of 0.5 gives about
        // 0.5 of maxHeight, not 0.625.
        float bh = maxHeight * (0.25f + 0.75f * std::pow(seq.Uniform(), 1.6f));
        if (seq.Uniform() < 0.12f) bh = maxHeight;  // now and then a tower
        const float left = x, right = x + bw, top = base - bh;
        canvas.FillShape([&](float px, float py) {
            // The box reaches 20 pixels below `base`, so the building's lower edge lies beneath
            // its nominal ground line.
            return BoxDistance(px, py, (left + right) / 2, (top + base + 20) / 2, bw / 2, (base + 20 - top) / 2);
        }, body, int(left) - 1, int(top) - 1, int(right) + 2, int(base) + 22);
        // Roof details: a mast or a stepped top on some.
        if (seq.Uniform() < 0.2f) {
            const float mx = seq.Range(left + bw * 0.2f, right - bw * 0.2f), mh = seq.Range(20, 60) * scale;
            canvas.FillShape([&](float px, float py) { return CapsuleDistance(px, py, mx, top, mx, top - mh, 1.2f * scale); },
                             body, int(mx - 4 * scale), int(top - mh - 4 * scale), int(mx + 4 * scale), int(top + 2));
            canvas.Glow(mx, top - mh, 6 * scale, Hex(0xFF4030), 0.8f);  // aircraft warning light
        } else if (seq.Uniform() < 0.4f) {
            // Reached by 40 percent of the buildings without a mast, about 32 percent of all. The
            // second draw happens only when the first one fails, which shifts the sequence for
            // what follows.
            const float sw = bw * seq.Range(0.3f, 0.6f), sh = seq.Range(10, 30) * scale;
            const float sx = seq.Range(left, right - sw);
            // The + 1 sinks the step one pixel into the body, so no seam shows between them.
            canvas.FillShape([&](float px, float py) { return BoxDistance(px, py, sx + sw / 2, top - sh / 2 + 1, sw / 2, sh / 2); },
                             body, int(sx) - 1, int(top - sh) - 1, int(sx + sw) + 2, int(top) + 2);
        }
        // Windows on a grid; lit ones glow pale, a few warm.
        const float ww = 4.0f * scale, wh = 5.0f * scale, gx = 9.0f * scale, gy = 11.0f * scale;
        // Paler, more distant layers get dimmer windows: a body red of 0.08 gives 0.76, and from
        // about 0.27 up it stays at 0.2.
        const float bright = std::clamp(1.0f - body.r * 3, 0.2f, 1.0f);
        for (float wy = top + 8 * scale; wy + wh < base - 4 * scale; wy += gy)
            for (float wx = left + 6 * scale; wx + ww < right - 4 * scale; wx += gx) {
                // A dark window uses one draw and a lit one three, so changing `lit` also changes
                // the buildings further right.
                if (seq.Uniform() >= lit) continue;
                const float kind = seq.Uniform();
                const Colour c = kind < 0.12f ? Hex(palette::kSodium) : kind < 0.55f ? Hex(0xCFE8FF) : Hex(0xB8F0B8);
                const float glow = seq.Range(0.35f, 1.0f) * bright;
                canvas.FillShape([&](float px, float py) { return BoxDistance(px, py, wx + ww / 2, wy + wh / 2, ww / 2, wh / 2); },
                                 Colour{c.r, c.g, c.b, glow}, int(wx) - 1, int(wy) - 1, int(wx + ww) + 2, int(wy + wh) + 2);
            }
        x = right + seq.Range(0, 12) * scale;
    }
}

void PaintFog(Canvas& canvas, float y, float thickness, Colour colour, float strength, uint32_t seed)
{
    const float w = float(canvas.Width());
    canvas.Shade([&](float px, float py, Colour& p) {
        const float d = (py - y) / thickness;
        // Bell-shaped falloff: at one `thickness` from row y, about 0.37 of the density is left.
        const float profile = std::exp(-d * d);
        const float n = FractalNoise(px / w * 6.0f, py / thickness * 1.5f, 4, seed);
        const float a = std::clamp(profile * (0.5f + n) * strength, 0.0f, 1.0f);
        // The target colour takes the pixel's own alpha, so the fog tints without changing
        // coverage.
        p = Mix(p, Colour{colour.r, colour.g, colour.b, p.a}, a);
    });
}

} // namespace content
