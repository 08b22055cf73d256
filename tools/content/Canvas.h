// A floating-point RGBA raster with the drawing primitives the pictures are
// made of: gradients, anti-aliased shapes given as signed distance functions,
// soft glows, masks (lettering) and blurs. Colours are straight (not
// premultiplied) with channels in 0..1; a picture is drawn at any size and
// resampled to its texture size at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace content {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with the given alpha.
Colour Hex(uint32_t rgb, float alpha = 1.0f);
Colour Mix(const Colour& a, const Colour& b, float t);

// A coverage mask, 0..1 per pixel: rendered lettering or a shape.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> value;
    float At(int x, int y) const { return value[size_t(y) * width + x]; }
};

// Signed distance from (x, y) to a shape's edge: negative inside.
using DistanceField = std::function<float(float x, float y)>;

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour& At(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
    const Colour& At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

    // Lays `c` over the pixel with weight coverage × c.a (source over).
    void Blend(int x, int y, const Colour& c, float coverage);
    // Adds light: rgb += c.rgb × amount, and alpha grows towards opaque.
    void AddLight(int x, int y, const Colour& c, float amount);

    // Calls shade(x + 0.5, y + 0.5, pixel) for every pixel.
    void Shade(const std::function<void(float x, float y, Colour& pixel)>& shade);

    // Fills the shape inside the box [x0, x1) × [y0, y1) with 1-pixel
    // anti-aliased edges; colour may vary per pixel.
    void FillShape(const DistanceField& shape, const std::function<Colour(float x, float y)>& colour,
                   int x0, int y0, int x1, int y1);
    void FillShape(const DistanceField& shape, const Colour& colour, int x0, int y0, int x1, int y1);
    void FillShape(const DistanceField& shape, const Colour& colour);

    // A soft light around (cx, cy): brightness (1 - d / radius)^falloff.
    void Glow(float cx, float cy, float radius, const Colour& c, float strength, float falloff = 2.0f);

    // Lays the mask at (x, y) in colour c.
    void DrawMask(const Mask& mask, int x, int y, const Colour& c);
    // Adds the mask's light at (x, y) in colour c.
    void AddMask(const Mask& mask, int x, int y, const Colour& c, float strength);

    // The picture scaled to a new size (area average when shrinking).
    Canvas Resized(int width, int height) const;

    // Bytes for the writers: BGRA (TGA order) or RGB (JPEG order).
    std::vector<uint8_t> ToBgra() const;
    std::vector<uint8_t> ToRgb() const;

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// Approximately Gaussian blur of a mask (three box passes).
Mask Blurred(const Mask& mask, int radius);
// A mask grown by `border` pixels on every side, contents centred.
Mask Padded(const Mask& mask, int border);
// Coverage of a pixel whose centre lies at signed distance d from an edge.
float EdgeCoverage(float d);

// Shape helpers for distance fields.
float CircleDistance(float x, float y, float cx, float cy, float r);
float CapsuleDistance(float x, float y, float ax, float ay, float bx, float by, float r);
float BoxDistance(float x, float y, float cx, float cy, float halfW, float halfH);
// Smooth union of two distances, blending over k pixels.
float SmoothUnion(float a, float b, float k);

} // namespace content
