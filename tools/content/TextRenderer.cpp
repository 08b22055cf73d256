/*
 * Wraps one FreeType library and one open face, and copies rendered glyphs out as float coverage
 * masks. A face has to be opened first and then given a size, since the size belongs to the face
 * and is lost when another is opened. RenderText builds on RenderGlyph, measuring all the letters
 * before it composes them into a single mask.
 */
#include "TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace content {

struct TextRenderer::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TextRenderer::TextRenderer() : ft_(std::make_unique<Library>()) {}

TextRenderer::~TextRenderer()
{
    // The face goes first, because FT_Done_FreeType also destroys the faces that belong to the
    // library.
    if (ft_->face) FT_Done_Face(ft_->face);
    if (ft_->library) FT_Done_FreeType(ft_->library);
}

bool TextRenderer::Open(const std::string& path, std::string& error)
{
    if (!ft_->library && FT_Init_FreeType(&ft_->library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    if (ft_->face) {
        FT_Done_Face(ft_->face);
        // Cleared at once so that a failed open cannot leave the destructor a face that was
        // already released.
        ft_->face = nullptr;
    }
    if (FT_New_Face(ft_->library, path.c_str(), 0, &ft_->face) != 0) {
        error = "cannot open the font " + path;
        return false;
    }
    return true;
}

void TextRenderer::SetSize(float pixelsPerEm)
{
    // FreeType takes sizes in 1/64 points, and at 72 dpi a point is a pixel: 196 becomes 12544.
    // The zero width means the same as the height.
    FT_Set_Char_Size(ft_->face, 0, FT_F26Dot6(std::lround(pixelsPerEm * 64)), 72, 72);
}

Glyph TextRenderer::RenderGlyph(char c)
{
    Glyph g;
    FT_Face face = ft_->face;
    // The cast keeps bytes above 127 from turning into huge character codes. Each byte is looked
    // up as one character, so multi-byte UTF-8 is not combined. On failure the glyph is empty with
    // no advance.
    if (!face || FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0) return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.mask.width = int(bm.width);
    g.mask.height = int(bm.rows);
    g.mask.value.resize(size_t(bm.width) * bm.rows);
    // Copied because the next load reuses the face's glyph slot. Rows are `pitch` bytes apart,
    // which can differ from the width.
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x)
            g.mask.value[size_t(y) * bm.width + x] = bm.buffer[y * bm.pitch + x] / 255.0f;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.advance = int(face->glyph->advance.x >> 6);
    return g;
}

Mask TextRenderer::RenderText(const std::string& text, int& baseline, float tracking)
{
    std::vector<Glyph> glyphs;
    float pen = 0;
    int minX = 0, maxX = 0, maxTop = 0, maxBottom = 0;
    std::vector<float> pens;
    for (char c : text) {
        Glyph g = RenderGlyph(c);
        pens.push_back(pen);
        // minX starts at 0 and drops only for a letter that reaches left of the origin: a first
        // glyph with left = -2 moves the whole text 2 pixels right.
        minX = std::min(minX, int(pen) + g.left);
        maxX = std::max(maxX, int(pen) + g.left + g.mask.width);
        maxTop = std::max(maxTop, g.top);
        maxBottom = std::max(maxBottom, g.mask.height - g.top);
        pen += g.advance + tracking;
        glyphs.push_back(std::move(g));
    }
    Mask out{maxX - minX, maxTop + maxBottom, {}};
    out.value.assign(size_t(out.width) * out.height, 0.0f);
    baseline = maxTop;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        // Truncates the pen just as the measuring pass did; different rounding here could put a
        // letter outside the mask.
        const int ox = int(pens[i]) + g.left - minX, oy = maxTop - g.top;
        for (int y = 0; y < g.mask.height; ++y)
            for (int x = 0; x < g.mask.width; ++x) {
                float& v = out.value[size_t(oy + y) * out.width + ox + x];
                // Neighbouring letters may overlap, so coverage adds up but stops at 1.
                v = std::min(1.0f, v + g.mask.At(x, y));
            }
    }
    return out;
}

bool TextRenderer::OpenDejaVu(const std::string& file, std::string& error)
{
    // The directory is found when the build is configured.
    const std::string directory = HALOPARVI_FONT_DIR;
    // Stops before Open would try a path at the file system root, and gives an error that names
    // the package to install.
    if (directory.empty()) {
        error = "the DejaVu fonts were not found when the build was configured (package fonts-dejavu-core)";
        return false;
    }
    return Open(directory + "/" + file, error);
}

} // namespace content
