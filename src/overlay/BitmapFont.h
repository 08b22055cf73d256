// Bitmap fonts: text drawn as textured screen-space quads.
//
// A font is built from a glyph strip: a 32-bit picture holding one square
// cell per character from '!' to '~', stacked top to bottom. The top-left
// pixel's blue byte is the key; every pixel whose blue byte differs from it
// belongs to a glyph. Each glyph's box (leftmost to rightmost and top to
// bottom glyph pixel, the last column and row not drawn) is packed into
// 256 x 256 pages with mip levels; its width is also the pen's advance and
// its top below the cell's top is its drop below the pen.
//
//   BitmapFont font;
//   font.Build(device, archive, "data/font1.tga");
//   font.SetPermuter(&wave);                  // optional
//   font.DrawString(64.0f, 48.0f, 48.0f, "Hello\nworld", now);   // inside a scene
//   font.Destroy();
//
// DrawString writes into one dynamic vertex buffer of 64 vertices, locked
// with discard for every batch, and draws triangle strips of up to 11 glyphs
// joined by degenerate triangles; a new batch starts at a page change. It
// sets the stream, the vertex format and the texture of stage 0, but no
// render states: blending and the stage operations are the caller's.
//
// Building has no error result. A page whose texture cannot be made draws
// its glyphs untextured; a picture that is not a strip of 32-bit cells (no
// pixels, cells wider than a page) gives a font without glyphs, which draws
// nothing. A cell without any glyph pixel becomes an empty glyph (zero box
// and advance).
#pragma once

#include "platform/d3d/D3D8.h"

#include <cstdint>
#include <vector>

class CFLArchive;

namespace overlay {

class Fontstorm_permuter;
struct TgaImage;

// Metrics are in units of the font size (pixels divided by the cell size).
struct GlyphInfo {
    int page;
    float tu0, tv0, tu1, tv1;  // the box in its page: left, top, right, bottom
    float xOffset;             // always 0
    float advance;             // pen advance after the glyph
    float yOffset;             // top of the box below the pen
    float width, height;       // size of the drawn quad
};

// The font's vertex: screen position, colour and one texture coordinate.
struct FontVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kFontVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144
constexpr int kFontBatchVertices = 64;
constexpr int kFontPageSize = 256;

class BitmapFont {
public:
    // The font holds device resources until Destroy; it does not release
    // them by itself, since a font in a process-wide record may outlive its
    // device.
    BitmapFont() = default;
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Builds the font from the strip in archive entry `name`; a missing entry
    // gives a font without glyphs.
    void Build(IDirect3DDevice8* device, const CFLArchive& archive, const char* name);
    // Builds the font from a decoded strip.
    void Build(IDirect3DDevice8* device, const TgaImage& strip);
    // Releases the page textures and the vertex buffer. The font can be
    // built again afterwards.
    void Destroy();

    // Glyphs outside the rectangle are not drawn; glyphs across its edges
    // are cut, their texture coordinates by the same fraction.
    void SetClipRect(int left, int top, int right, int bottom);
    // The permuter is not owned; null detaches it.
    void SetPermuter(Fontstorm_permuter* permuter) { permuter_ = permuter; }

    // Draws `text` with its first pen position at (x, y) and `size` pixels
    // per cell. Space advances half the size, '\n' starts a new line `size`
    // lower; other characters without a glyph are skipped. `now` is the
    // millisecond clock an attached permuter's Update follows (unused
    // without one).
    void DrawString(float x, float y, float size, const char* text, uint32_t now = 0);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    IDirect3DTexture8* Page(int index) const { return pages_[index]; }
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }
    const GlyphInfo& Glyph(int index) const { return glyphs_[index]; }

private:
    bool Lock();
    void Flush();

    IDirect3DDevice8* device_ = nullptr;
    std::vector<IDirect3DTexture8*> pages_;  // null where the texture failed
    IDirect3DVertexBuffer8* vertexBuffer_ = nullptr;
    std::vector<GlyphInfo> glyphs_;          // cell k is character 33 + k
    Fontstorm_permuter* permuter_ = nullptr;
    int clipLeft_ = 0, clipRight_ = 640, clipTop_ = 0, clipBottom_ = 480;

    // The batch being written by DrawString.
    FontVertex* vertices_ = nullptr;  // the locked buffer, or null
    int batchPage_ = -1;
    int batchCount_ = 0;
};

} // namespace overlay
