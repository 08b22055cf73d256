/*
 * Draws antialiased shapes, glows and masks on a floating-point image and converts it to bytes. A
 * shape is a signed distance in pixels, negative inside: FillShape samples it at pixel centres,
 * EdgeCoverage turns it into coverage and Blend composites the colour. Glow and AddMask go through
 * AddLight, which brightens instead of covering. Stored colours are not premultiplied, so
 * blending, lighting and resizing weight them by alpha and divide it out again.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace content {

// Takes 0xRRGGBB and ignores higher bits: 0xFF8000 gives red 1, green 128/255 and blue 0.
Colour Hex(uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// `t` is not clamped, so values outside 0 to 1 extrapolate.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The edge is a ramp one pixel wide: coverage is 1 at -0.5 or less, one half on the outline and 0
// from 0.5 outwards.
float EdgeCoverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float CircleDistance(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

float CapsuleDistance(float x, float y, float ax, float ay, float bx, float by, float r)
{
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // The nearest point of the segment, as a fraction from a to b. Clamping it makes the ends
    // round; a segment of no length becomes a circle instead of dividing by zero.
    const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - r;
}

float BoxDistance(float x, float y, float cx, float cy, float halfW, float halfH)
{
    const float qx = std::abs(x - cx) - halfW, qy = std::abs(y - cy) - halfH;
    // The first term is the distance outside the box, rounded at corners; the second is the
    // negative depth inside. At the centre of a box with half sizes 4 and 2 the result is -2, the
    // nearer side.
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
}

// Where the distances differ by `k` or more this is the plain minimum; closer together, the joint
// bulges, by k/4 where they are equal. `k` must be above zero.
float SmoothUnion(float a, float b, float k)
{
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill)
{
}

void Canvas::Blend(int x, int y, const Colour& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = std::clamp(coverage * c.a, 0.0f, 1.0f);
    if (sa <= 0) return;
    Colour& d = At(x, y);
    // Source over destination: alpha 0.5 over alpha 0.5 gives 0.75. The old colour counts only by
    // its own alpha, so a clear pixel's colour never shows through.
    const float outA = sa + d.a * (1 - sa);
    if (outA <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / outA;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / outA;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / outA;
    d.a = outA;
}

void Canvas::AddLight(int x, int y, const Colour& c, float amount)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) return;
    Colour& d = At(x, y);
    const float add = amount * c.a;
    // Premultiply, add, and unpremultiply so light also shows on clear pixels.
    float r = d.r * d.a + c.r * add, g = d.g * d.a + c.g * add, b = d.b * d.a + c.b * add;
    // Alpha grows with the light's brightest channel. White light of 0.5 on a clear pixel gives
    // white at alpha 0.5; on an opaque pixel alpha stays 1 and the channels saturate.
    const float a = std::min(1.0f, d.a + add * std::max({c.r, c.g, c.b}));
    if (a > 0) {
        d.r = std::min(1.0f, r / a);
        d.g = std::min(1.0f, g / a);
        d.b = std::min(1.0f, b / a);
    }
    d.a = a;
}

void Canvas::Shade(const std::function<void(float, float, Colour&)>& shade)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) shade(x + 0.5f, y + 0.5f, At(x, y));
}

void Canvas::FillShape(const DistanceField& shape, const std::function<Colour(float, float)>& colour,
                       int x0, int y0, int x1, int y1)
{
    // x1 and y1 are exclusive. Clipping first spares calls to `shape` for pixels off the canvas.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float cover = EdgeCoverage(shape(fx, fy));
            if (cover > 0) Blend(x, y, colour(fx, fy), cover);
        }
}

void Canvas::FillShape(const DistanceField& shape, const Colour& colour, int x0, int y0, int x1, int y1)
{
    FillShape(shape, [&](float, float) { return colour; }, x0, y0, x1, y1);
}

void Canvas::FillShape(const DistanceField& shape, const Colour& colour)
{
    FillShape(shape, colour, 0, 0, width_, height_);
}

void Canvas::Glow(float cx, float cy, float radius, const Colour& c, float strength, float falloff)
{
    const int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
    const int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            // Distance as a fraction of the radius, which must not be zero. With falloff 2, a
            // pixel halfway out gets a quarter of the strength.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1) AddLight(x, y, c, strength * std::pow(1 - d, falloff));
        }
}

void Canvas::DrawMask(const Mask& mask, int x, int y, const Colour& c)
{
    // A mask may hang over the canvas edge, as Blend skips pixels outside.
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) Blend(x + mx, y + my, c, mask.At(mx, my));
}

void Canvas::AddMask(const Mask& mask, int x, int y, const Colour& c, float strength)
{
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) AddLight(x + mx, y + my, c, strength * mask.At(mx, my));
}

Canvas Canvas::Resized(int width, int height) const
{
    Canvas out(width, height);
    // Source pixels per target pixel, so neither target size may be zero. Going from 3 to 2 wide
    // gives 1.5: the first target pixel takes all of source pixel 0 and half of pixel 1.
    const float sx = float(width_) / width, sy = float(height_) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Average the source pixels under the target pixel, weighted by
            // the area they share with it and by their alpha.
            const float fx0 = x * sx, fx1 = (x + 1) * sx, fy0 = y * sy, fy1 = (y + 1) * sy;
            float r = 0, g = 0, b = 0, a = 0, weight = 0;
            for (int sy0 = int(fy0); sy0 < std::min(int(std::ceil(fy1)), height_); ++sy0) {
                const float wy = std::min(fy1, sy0 + 1.0f) - std::max(fy0, float(sy0));
                for (int sx0 = int(fx0); sx0 < std::min(int(std::ceil(fx1)), width_); ++sx0) {
                    const float w = wy * (std::min(fx1, sx0 + 1.0f) - std::max(fx0, float(sx0)));
                    if (w <= 0) continue;
                    const Colour& c = At(sx0, sy0);
                    r += c.r * c.a * w;
                    g += c.g * c.a * w;
                    b += c.b * c.a * w;
                    a += c.a * w;
                    weight += w;
                }
            }
            Colour& d = out.At(x, y);
            // Colour is divided by the summed alpha, so clear pixels do not darken edges; alpha is
            // divided by the area.
            if (weight > 0 && a > 0) d = {r / a, g / a, b / a, a / weight};
            else d = {0, 0, 0, 0};
        }
    return out;
}

namespace {

// Rounds to the nearest step, so 0.5 becomes 128.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

std::vector<uint8_t> Canvas::ToBgra() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (const Colour& c : pixels_) out.insert(out.end(), {ToByte(c.b), ToByte(c.g), ToByte(c.r), ToByte(c.a)});
    return out;
}

std::vector<uint8_t> Canvas::ToRgb() const
{
    // Flattened over black.
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 3);
    for (const Colour& c : pixels_) out.insert(out.end(), {ToByte(c.r * c.a), ToByte(c.g * c.a), ToByte(c.b * c.a)});
    return out;
}

namespace {

// Averages each row or column over 2 * radius + 1 values with a running sum, so the cost does not
// grow with the radius.
void BoxPass(std::vector<float>& v, int width, int height, int radius, bool horizontal)
{
    std::vector<float> line(horizontal ? width : height);
    const int n = int(line.size()), lines = horizontal ? height : width;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? v[size_t(l) * width + i] : v[size_t(i) * width + l];
        };
        // The sum needs the original values after `at(i)` has been overwritten, hence the copy.
        for (int i = 0; i < n; ++i) line[i] = at(i);
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? line[i] : 0;
        for (int i = 0; i < n; ++i) {
            // Values beyond the ends count as zero but the divisor stays the same, so the result
            // fades at the borders.
            at(i) = sum / (2 * radius + 1);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[out];
            if (in < n) sum += line[in];
        }
    }
}

} // namespace

// Three box passes each way approximate a Gaussian blur. The size stays the same and values spread
// up to 3 * radius, so a mask needs that much empty border, as from Padded, to keep its whole
// halo.
Mask Blurred(const Mask& mask, int radius)
{
    Mask out = mask;
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.value, out.width, out.height, radius, true);
        BoxPass(out.value, out.width, out.height, radius, false);
    }
    return out;
}

// The content moves right and down by `border`, so the result must be drawn that much further left
// and up to stay in place.
Mask Padded(const Mask& mask, int border)
{
    Mask out{mask.width + 2 * border, mask.height + 2 * border, {}};
    out.value.assign(size_t(out.width) * out.height, 0.0f);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            out.value[size_t(y + border) * out.width + x + border] = mask.At(x, y);
    return out;
}

} // namespace content
