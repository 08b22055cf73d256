// The two glyph strips the bitmap fonts are built from: one 32 x 32 cell per
// character from '!' to '~', stacked top to bottom, 32 bits with alpha.
//
// How the font builder reads a strip decides how the strip is laid out:
// - The blue byte of the top-left pixel is the key; every pixel whose blue
//   byte differs from it belongs to a glyph. Clear pixels are all zero (the
//   key), and every pixel with any alpha keeps a blue byte of at least 1.
// - A glyph's box runs from its leftmost to its rightmost glyph pixel, and
//   its width is also the pen's advance; the box's last column and last row
//   are not drawn. Each cell therefore carries two invisible markers (blue 1,
//   alpha 0): one at the pen's origin on the glyph's top row, one at the
//   advance on the row below the glyph. The box then spans exactly the
//   advance and every drawn row.
// - The top of the box below the cell's top is the glyph's drop below the
//   pen, so all glyphs sit on one baseline row of the cell.
#include "Pictures.h"

#include "Canvas.h"
#include "ImageWriters.h"
#include "Palette.h"
#include "TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr int kCell = 32;
constexpr int kFirst = '!', kLast = '~';
constexpr int kGlyphs = kLast - kFirst + 1;  // 94

struct StripStyle {
    const char* font;      // file in the DejaVu directory
    float pixelsPerEm;     // largest size tried; shrunk until every glyph fits
    int fixedAdvance;      // 0: the font's own advance
    int outline;           // dark edge around the letters, pixels
    Colour top, bottom;    // fill from the cap height to the baseline
    Colour edge;
};

// Coverage grown by `radius` pixels: the outline under a glyph.
Mask Grown(const Mask& m, int radius)
{
    Mask out{m.width, m.height, std::vector<float>(m.value.size(), 0.0f)};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float v = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= m.width || sy >= m.height) continue;
                    const float dist = std::hypot(float(dx), float(dy));
                    const float reach = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
                    v = std::max(v, m.At(sx, sy) * reach);
                }
            out.value[size_t(y) * m.width + x] = v;
        }
    return out;
}

bool MakeStrip(const StripStyle& style, Bytes& bytes, std::string& error)
{
    TextRenderer text;
    if (!text.OpenDejaVu(style.font, error)) return false;

    // Shrink the face until every glyph and its outline fit a cell, with a
    // clear first row and column (the key pixel) and room for the markers.
    std::vector<Glyph> glyphs;
    int maxTop = 0, maxBottom = 0, minLeft = 0, maxRight = 0;
    for (float em = style.pixelsPerEm;; em -= 0.25f) {
        if (em < 8) {
            error = std::string("glyphs of ") + style.font + " do not fit a cell";
            return false;
        }
        text.SetSize(em);
        glyphs.clear();
        maxTop = maxBottom = minLeft = maxRight = 0;
        for (int c = kFirst; c <= kLast; ++c) {
            Glyph g = text.RenderGlyph(char(c));
            maxTop = std::max(maxTop, g.top);
            maxBottom = std::max(maxBottom, g.mask.height - g.top);
            minLeft = std::min(minLeft, g.left);
            const int advance = style.fixedAdvance ? style.fixedAdvance : g.advance;
            maxRight = std::max({maxRight, g.left + g.mask.width, advance});
            glyphs.push_back(std::move(g));
        }
        const bool fitsAcross = 1 + style.outline - minLeft + maxRight + style.outline < kCell;
        const bool fitsDown = 1 + style.outline + maxTop + maxBottom + style.outline < kCell;
        if (fitsAcross && fitsDown) break;
    }
    const int ascent = glyphs['H' - kFirst].top;
    const int baseline = 1 + style.outline + maxTop;
    const int originX = 1 + style.outline - minLeft;

    Canvas strip(kCell, kCell * kGlyphs);
    for (int k = 0; k < kGlyphs; ++k) {
        const Glyph& g = glyphs[k];
        // The glyph and its outline in a cell-sized mask.
        Mask ink{kCell, kCell, std::vector<float>(kCell * kCell, 0.0f)};
        for (int y = 0; y < g.mask.height; ++y)
            for (int x = 0; x < g.mask.width; ++x) {
                const int cx = originX + g.left + x, cy = baseline - g.top + y;
                if (cx >= 0 && cy >= 0 && cx < kCell && cy < kCell) ink.value[cy * kCell + cx] = g.mask.At(x, y);
            }
        const int cellTop = k * kCell;
        if (style.outline > 0) strip.DrawMask(Grown(ink, style.outline), 0, cellTop, style.edge);
        for (int y = 0; y < kCell; ++y) {
            const float t = std::clamp(float(y - (baseline - ascent)) / float(ascent), 0.0f, 1.0f);
            const Colour fill = Mix(style.top, style.bottom, t);
            for (int x = 0; x < kCell; ++x) strip.Blend(x, cellTop + y, fill, ink.At(x, y));
        }
    }

    std::vector<uint8_t> bgra = strip.ToBgra();
    auto pixel = [&](int x, int y) { return &bgra[(size_t(y) * kCell + x) * 4]; };
    for (size_t i = 0; i < bgra.size(); i += 4) {
        if (bgra[i + 3] == 0) bgra[i] = bgra[i + 1] = bgra[i + 2] = 0;  // clear is exactly the key
        else bgra[i] = std::max<uint8_t>(bgra[i], 1);                     // ink never matches the key
    }
    for (int k = 0; k < kGlyphs; ++k) {
        const Glyph& g = glyphs[k];
        int minY = kCell, maxY = -1;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (pixel(x, k * kCell + y)[3] != 0) {
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (maxY < 0) minY = maxY = baseline - 1;
        const int advance = style.fixedAdvance ? style.fixedAdvance : g.advance;
        const int markers[2][2] = {{originX, minY}, {originX + advance, std::min(maxY + 1, kCell - 1)}};
        for (const auto& [x, y] : markers) {
            uint8_t* p = pixel(x, k * kCell + y);
            if (p[3] == 0) p[0] = 1;
        }
    }
    bytes = EncodeTga(kCell, kCell * kGlyphs, bgra);
    return true;
}

} // namespace

bool MakeGreetingFont(Bytes& bytes, std::string& error)
{
    // A bold sans with a dark edge: it stays readable while it waves over
    // the bunker.
    const StripStyle style{"DejaVuSans-Bold.ttf", 22.0f, 0, 1, Hex(0xFFFFFF), Hex(0xA8F0B8), Hex(0x001428, 0.9f)};
    return MakeStrip(style, bytes, error);
}

bool MakeCreditsFont(Bytes& bytes, std::string& error)
{
    // A monospaced bold whose advance equals the builder's space (half a
    // cell), so names set flush right with spaces line up. The credits draw
    // their own dark pass, so no edge.
    const StripStyle style{"DejaVuSansMono-Bold.ttf", 27.0f, kCell / 2, 0, Hex(0xFFFFFF), Hex(palette::kPaleGreen), Hex(0)};
    return MakeStrip(style, bytes, error);
}

} // namespace content
