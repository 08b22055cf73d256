/*
 * Encodes one frame with libpng, writing rows straight to the opened file instead of building the
 * PNG in memory. Each return of false sets error first.
 */
#include "shell/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace shell {

bool WritePng(const std::string& path, const uint8_t* bgra, int width, int height, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With null handlers libpng reports an error by jumping back to here. A null png leaves info
    // null, so png_jmpbuf is not reached then.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    // The frame is B,G,R,A: swap to R,G,B and drop the alpha byte.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    // Widening y first keeps the offset from overflowing int; row 2 at width 640 starts at byte
    // 5120.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(bgra + static_cast<size_t>(y) * width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can first show here.
    if (std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace shell
