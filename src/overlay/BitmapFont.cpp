/*
 * Packs the glyphs of a strip into texture pages and draws text from them in batches of vertices.
 * Build measures the cells, copies their boxes row by row onto pages and records where each one
 * went; DrawString looks up those records, places quads at a moving pen and cuts them to the clip
 * rectangle. Lock and Flush bracket a batch: vertices_ is non-null only while the buffer is
 * locked, and Flush unlocks it before drawing and sets batchCount_ back to 0.
 */
#include "overlay/BitmapFont.h"

#include "overlay/TextPermuters.h"
#include "overlay/TgaReader.h"
#include "platform/d3dx/D3DX8Tex.h"

#include <algorithm>
#include <cstring>

namespace overlay {

namespace {

constexpr int kMipLevels = 8;
constexpr int kPagePitch = kFontPageSize * 4;

struct Box {
    int minX, maxX, minY, maxY;
    bool empty;
};

// The box of the glyph pixels of cell k.
Box CellBox(const TgaImage& strip, int k, uint8_t key)
{
    const int W = strip.width;
    // Starts inside out, so the first glyph pixel sets all four sides.
    Box box{W, 0, W, 0, true};
    for (int y = 0; y < W; ++y) {
        const uint8_t* row = &strip.pixels[(size_t(k) * W + y) * size_t(W) * 4];
        for (int x = 0; x < W; ++x)
            if (row[x * 4] != key) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
                box.empty = false;
            }
    }
    // Without this reset an empty cell would keep minX = W and maxX = 0, and so a negative width.
    if (box.empty)
        box = Box{0, 0, 0, 0, true};
    return box;
}

IDirect3DTexture8* MakePageTexture(IDirect3DDevice8* device, const std::vector<uint32_t>& page)
{
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(D3DXCreateTexture(device, kFontPageSize, kFontPageSize, kMipLevels, 0, D3DFMT_A8R8G8B8,
                                 D3DPOOL_MANAGED, &texture)) ||
        !texture)
        return nullptr;
    const RECT whole{0, 0, kFontPageSize, kFontPageSize};
    // Each level is filtered down from the full page image, not from the level above. Eight levels
    // run from 256 down to 2 pixels.
    for (UINT level = 0; level < kMipLevels; ++level) {
        IDirect3DSurface8* surface = nullptr;
        bool loaded = SUCCEEDED(texture->GetSurfaceLevel(level, &surface)) && surface;
        if (loaded)
            loaded = SUCCEEDED(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, page.data(), D3DFMT_A8R8G8B8,
                                                         kPagePitch, nullptr, &whole, D3DX_FILTER_TRIANGLE, 0));
        // GetSurfaceLevel added a reference, which has to go whether or not the load worked.
        if (surface)
            surface->Release();
        if (!loaded) {
            texture->Release();
            return nullptr;
        }
    }
    return texture;
}

} // namespace

void BitmapFont::Build(IDirect3DDevice8* device, const CFLArchive& archive, const char* name)
{
    TgaImage strip;
    ReadTgaEntry(archive, name, strip);
    Build(device, strip);
}

void BitmapFont::Build(IDirect3DDevice8* device, const TgaImage& strip)
{
    Destroy();
    device_ = device;
    // A rebuild drops the permuter and the clip rectangle, so callers set both after Build.
    permuter_ = nullptr;
    clipLeft_ = 0, clipRight_ = 640, clipTop_ = 0, clipBottom_ = 480;

    // Cells wider than a page cannot be packed; anything but a strip of
    // 32-bit cells gives no glyphs.
    const int W = strip.width;
    const bool usable = strip.bytesPerPixel == 4 && W > 0 && W <= kFontPageSize && strip.height >= W &&
                        strip.pixels.size() >= size_t(W) * size_t(strip.height) * 4;
    if (usable) {
        // Rows after the last whole cell are ignored: a 32 x 100 strip gives 3 glyphs.
        const int count = strip.height / W;
        const uint8_t key = strip.pixels[0];

        std::vector<Box> boxes(count);
        int maxHeight = 0;
        for (int k = 0; k < count; ++k) {
            boxes[k] = CellBox(strip, k, key);
            maxHeight = std::max(maxHeight, boxes[k].maxY - boxes[k].minY);
        }

        // The fill value holds the key in its blue byte and 0 elsewhere, so the page background
        // has zero alpha.
        std::vector<std::vector<uint32_t>> pageImages(1, std::vector<uint32_t>(kFontPageSize * kFontPageSize, key));
        glyphs_.resize(count);
        // Glyphs go left to right from column 1 with one free column between them. All rows are as
        // high as the tallest box, so a row number alone gives its top.
        int x = 1, row = 0;
        for (int k = 0; k < count; ++k) {
            const Box& box = boxes[k];
            const int w = box.maxX - box.minX, h = box.maxY - box.minY;
            if (w + x > kFontPageSize - 1) {
                x = 1;
                ++row;
                // With a tallest box of 40, rows 0 to 5 fit (6 * 40 = 240); row 6 would need 280,
                // more than 254, and opens a new page.
                if ((row + 1) * maxHeight > kFontPageSize - 2) {
                    pageImages.emplace_back(kFontPageSize * kFontPageSize, key);
                    row = 0;
                }
            }
            const int top = row * maxHeight;
            GlyphInfo& g = glyphs_[k];
            g.page = static_cast<int>(pageImages.size()) - 1;
            g.tu0 = float(x) / kFontPageSize;
            g.tv0 = float(top) / kFontPageSize;
            g.tu1 = float(x + w) / kFontPageSize;
            g.tv1 = float(top + h) / kFontPageSize;
            g.xOffset = 0.0f;
            // A box 20 pixels wide in a 32-pixel cell gives 0.625, so at size 48 the pen moves 30
            // pixels.
            g.advance = float(w) / W;
            g.yOffset = float(box.minY) / W;
            g.width = float(w) / W;
            g.height = float(h) / W;

            std::vector<uint32_t>& page = pageImages.back();
            for (int y = 0; y < h; ++y) {
                const uint8_t* src = &strip.pixels[((size_t(k) * W + box.minY + y) * W + box.minX) * 4];
                std::memcpy(&page[size_t(top + y) * kFontPageSize + x], src, size_t(w) * 4);
            }
            x += w + 1;
        }

        // A failed page is stored as null rather than left out, because the glyphs refer to pages
        // by index.
        for (const std::vector<uint32_t>& image : pageImages)
            pages_.push_back(MakePageTexture(device, image));
    }

    // Made even when there are no glyphs. If this fails the pointer stays null and DrawString
    // returns at once. Memory from the default pool must be released before a device reset, unlike
    // the managed page textures.
    device->CreateVertexBuffer(kFontBatchVertices * sizeof(FontVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                               kFontVertexFormat, D3DPOOL_DEFAULT, &vertexBuffer_);
}

void BitmapFont::Destroy()
{
    for (IDirect3DTexture8* page : pages_)
        if (page)
            page->Release();
    pages_.clear();
    if (vertexBuffer_)
        vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
    glyphs_.clear();
    device_ = nullptr;
}

void BitmapFont::SetClipRect(int left, int top, int right, int bottom)
{
    clipLeft_ = left;
    clipTop_ = top;
    clipRight_ = right;
    clipBottom_ = bottom;
}

bool BitmapFont::Lock()
{
    BYTE* data = nullptr;
    // Discard hands out fresh memory, so the previous batch may still be in use by the device
    // while this one is written.
    if (FAILED(vertexBuffer_->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data) {
        vertices_ = nullptr;
        return false;
    }
    vertices_ = reinterpret_cast<FontVertex*>(data);
    return true;
}

void BitmapFont::Flush()
{
    const bool hasPage = batchPage_ >= 0 && batchPage_ < static_cast<int>(pages_.size());
    device_->SetTexture(0, hasPage ? pages_[batchPage_] : nullptr);
    if (vertices_) {
        vertexBuffer_->Unlock();
        vertices_ = nullptr;
    }
    // A strip of n vertices holds n - 2 triangles: two glyphs make 10 vertices and 8 triangles.
    // The count must not be 0 here, or the subtraction would wrap; both calls in DrawString check
    // that first.
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(batchCount_ - 2));
    batchCount_ = 0;
}

void BitmapFont::DrawString(float x, float y, float size, const char* text, uint32_t now)
{
    if (!vertexBuffer_ || !text)
        return;
    if (permuter_)
        permuter_->Update(now);

    device_->SetStreamSource(0, vertexBuffer_, sizeof(FontVertex));
    device_->SetVertexShader(kFontVertexFormat);
    if (!Lock())
        return;

    const float left = float(clipLeft_), right = float(clipRight_);
    const float top = float(clipTop_), bottom = float(clipBottom_);
    const int glyphCount = static_cast<int>(glyphs_.size());
    float penX = x, penY = y;
    batchPage_ = -1;
    batchCount_ = 0;

    for (int i = 0; text[i] != '\0'; ++i) {
        // Read as signed, so bytes from 128 up become negative and fall out at the range test
        // below.
        const int c = static_cast<signed char>(text[i]);
        if (c == ' ') {
            penX += size * 0.5f;
            continue;
        }
        if (c == '\n') {
            penY += size;
            penX = x;
            continue;
        }
        if (c < 33 || c > 127 || c - 33 >= glyphCount)
            continue;

        const GlyphInfo& g = glyphs_[c - 33];
        const float startX = penX + size * g.xOffset;
        float x0 = startX;
        float y0 = penY + size * g.yOffset;

        // The first glyph of a batch takes 4 vertices and each later one 6, so 11 glyphs fill the
        // 64 exactly (4 + 10 * 6).
        if (g.page != batchPage_ || batchCount_ + 6 > kFontBatchVertices) {
            // An empty batch has nothing to draw, so it keeps its lock and only changes page.
            if (batchCount_ > 0) {
                Flush();
                if (!Lock())
                    return;
            }
            batchPage_ = g.page;
        }
        int n = batchCount_;
        if (n > 0)
            n += 2;  // room for the two joining vertices

        // The permuter gets copies of the position and size. The pen moves on from startX and
        // size, so whatever it does to one glyph leaves the places of the following ones alone.
        float scale = size;
        if (permuter_)
            permuter_->Permute(i, c, x0, y0, scale);
        const float x1 = x0 + scale * g.width;
        const float y1 = y0 + scale * g.height;

        // The strict comparisons also guard the divisions below: an edge is cut only when it lies
        // strictly between the quad's two sides, so w or h is above 0 there.
        if (left < x1 && top < y1 && right > x0 && bottom > y0) {
            FontVertex* v = vertices_ + n;
            v[0] = {x0, y0, 0.0f, 1.0f, 0xFFFFFFFF, g.tu0, g.tv0};
            v[1] = {x1, y0, 0.0f, 1.0f, 0xFFFFFFFF, g.tu1, g.tv0};
            v[2] = {x0, y1, 0.0f, 1.0f, 0xFFFFFFFF, g.tu0, g.tv1};
            v[3] = {x1, y1, 0.0f, 1.0f, 0xFFFFFFFF, g.tu1, g.tv1};
            const float w = x1 - x0, h = y1 - y0;
            const float du = g.tu1 - g.tu0, dv = g.tv1 - g.tv0;
            // Each cut moves the texture coordinate by the fraction of the uncut quad removed:
            // with x0 = -10, x1 = 30 and left = 0, f is 0.25 and u moves a quarter of du. Both
            // sides can be cut, as each starts from the original coordinates.
            if (left > x0) {
                const float f = (left - x0) / w;
                v[0].x = v[2].x = left;
                v[0].u = v[2].u = g.tu0 + du * f;
            }
            if (top > y0) {
                const float f = (top - y0) / h;
                v[0].y = v[1].y = top;
                v[0].v = v[1].v = g.tv0 + dv * f;
            }
            if (x1 > right) {
                const float f = (x1 - right) / w;
                v[1].x = v[3].x = right;
                v[1].u = v[3].u = g.tu1 - du * f;
            }
            if (y1 > bottom) {
                const float f = (y1 - bottom) / h;
                v[2].y = v[3].y = bottom;
                v[2].v = v[3].v = g.tv1 - dv * f;
            }
            // Repeats the previous glyph's last vertex and this glyph's first, giving triangles
            // without area between the quads. For the second glyph n is 6: vertex 4 copies 3, and
            // 5 copies 6. This runs after clipping so that the copy has the final corner.
            if (n > 0) {
                vertices_[n - 2] = vertices_[n - 3];
                vertices_[n - 1] = vertices_[n];
            }
            // Reached only for visible glyphs; a glyph outside the rectangle uses no vertices,
            // though the pen still advances.
            batchCount_ = n + 4;
        }
        penX = startX + size * g.advance;
    }

    // Unlocks even when no glyph was visible, as Flush is then not called.
    if (vertices_) {
        vertexBuffer_->Unlock();
        vertices_ = nullptr;
    }
    if (batchCount_ > 0)
        Flush();
}

} // namespace overlay
