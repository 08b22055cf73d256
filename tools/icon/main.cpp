// icon OUT.png [SIZE]: draws the show's icon, a golden halo round a small
// chrome sphere on a disc of night sky, as an RGBA PNG of SIZE x SIZE pixels
// (default 128). Each pixel averages 4 x 4 samples, so edges are smooth.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Colour {
    float r, g, b, a;
};

Colour Mix(const Colour& under, const Colour& over, float amount)
{
    amount = std::clamp(amount, 0.0f, 1.0f);
    return {under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
            under.b + (over.b - under.b) * amount, under.a + (over.a - under.a) * amount};
}

// The picture at (x, y) in -1..1, y pointing down.
Colour Sample(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    if (r > 0.96f)
        return {0, 0, 0, 0};
    // Night sky: deep blue at the rim, lighter violet towards the middle.
    Colour c = Mix({0.16f, 0.12f, 0.34f, 1}, {0.02f, 0.03f, 0.12f, 1}, r / 0.96f);
    // The halo: a ring at radius 0.62 with a soft glow either side.
    const float ring = std::fabs(r - 0.62f);
    c = Mix(c, {1.0f, 0.78f, 0.36f, 1}, std::exp(-ring * ring / 0.0035f) * 0.85f);
    c = Mix(c, {1.0f, 0.97f, 0.85f, 1}, std::exp(-ring * ring / 0.0004f));
    // The sphere: shaded chrome, lit from the upper left, with a highlight.
    const float sphere = 0.3f;
    if (r < sphere) {
        const float nz = std::sqrt(1.0f - (r / sphere) * (r / sphere));
        const float nx = x / sphere, ny = y / sphere;
        const float light = std::max(0.0f, -0.5f * nx - 0.6f * ny + 0.62f * nz);
        Colour metal = Mix({0.18f, 0.2f, 0.3f, 1}, {0.85f, 0.88f, 0.95f, 1}, light);
        metal = Mix(metal, {1, 1, 1, 1}, std::pow(light, 24.0f));
        c = Mix(c, metal, (sphere - r) * 60.0f); // an antialiased edge
    }
    // The disc's own edge.
    c.a *= std::clamp((0.96f - r) * 60.0f, 0.0f, 1.0f);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: icon OUT.png [SIZE]\n");
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 128;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "icon: SIZE must be from 16 to 1024\n");
        return 2;
    }
    std::vector<png_byte> pixels(size_t(size) * size * 4);
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Colour sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = ((px + (sx + 0.5f) / kSamples) / size) * 2.0f - 1.0f;
                    const float y = ((py + (sy + 0.5f) / kSamples) / size) * 2.0f - 1.0f;
                    const Colour c = Sample(x, y);
                    // Colours weighted by their coverage, divided out below.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            png_byte* out = &pixels[(size_t(py) * size + px) * 4];
            const float alpha = sum.a / (kSamples * kSamples);
            const float scale = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            out[0] = png_byte(std::lround(std::clamp(sum.r * scale, 0.0f, 1.0f) * 255));
            out[1] = png_byte(std::lround(std::clamp(sum.g * scale, 0.0f, 1.0f) * 255));
            out[2] = png_byte(std::lround(std::clamp(sum.b * scale, 0.0f, 1.0f) * 255));
            out[3] = png_byte(std::lround(alpha * 255));
        }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "icon: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
