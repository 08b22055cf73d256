// Lettering with FreeType: renders text or single glyphs of a font file into
// coverage masks, anti-aliased, at a size in pixels.
#pragma once

#include "Canvas.h"

#include <memory>
#include <string>

namespace content {

// One rendered glyph: its coverage and where it sits relative to the pen on
// the baseline (left and top are offsets to the mask's top-left corner; top
// grows upwards).
struct Glyph {
    Mask mask;
    int left = 0;
    int top = 0;
    int advance = 0;  // pen advance in whole pixels
};

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Opens a font file; false with `error` set when it cannot be read.
    bool Open(const std::string& path, std::string& error);
    // Opens one of the DejaVu faces ("DejaVuSans-Bold.ttf") from the
    // fonts-dejavu-core package.
    bool OpenDejaVu(const std::string& file, std::string& error);
    // Sets the size in pixels per em (fractions allowed).
    void SetSize(float pixelsPerEm);

    Glyph RenderGlyph(char c);
    // The whole text on one baseline with `tracking` extra pixels between
    // letters; `baseline` receives the baseline's row in the mask.
    Mask RenderText(const std::string& text, int& baseline, float tracking = 0);

private:
    struct Library;
    std::unique_ptr<Library> ft_;
};

} // namespace content
