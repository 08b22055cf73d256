/*
 * Builds picture files in memory from raw pixels or header fields, so that the tests need no files
 * on disk. JPEGs go through libjpeg's fixed sequence of calls; TGAs are written field by field
 * without any check, which lets a test describe a file that contradicts itself.
 */
#include "ImageFiles.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

Bytes EncodeJpeg(const Bytes& pixels, int width, int height, JpegColours colours)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must be set before the compressor is created, which already reports errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    // The enum's values are the channel counts.
    info.input_components = int(colours);
    info.in_color_space = colours == JpegColours::Grey ? JCS_GRAYSCALE
                          : colours == JpegColours::Rgb ? JCS_RGB
                                                        : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Has to follow jpeg_set_defaults, which would put chroma subsampling back for colour
    // pictures.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const int stride = width * info.input_components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + info.next_scanline * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);

    Bytes out(buffer, buffer + size);
    // libjpeg allocated this buffer with malloc, and destroying the compressor does not release
    // it.
    free(buffer);
    return out;
}

Bytes MakeTga(const TgaHeader& h, const Bytes& body)
{
    // Two-byte fields are stored low byte first.
    Bytes out = {h.idLength,
                 h.mapType,
                 h.imageType,
                 uint8_t(h.mapFirst),
                 uint8_t(h.mapFirst >> 8),
                 uint8_t(h.mapLength),
                 uint8_t(h.mapLength >> 8),
                 h.mapBits,
                 0,
                 0,
                 0,
                 0,
                 uint8_t(h.width),
                 uint8_t(h.width >> 8),
                 uint8_t(h.height),
                 uint8_t(h.height >> 8),
                 h.depth,
                 h.descriptor};
    Append(out, body);
    return out;
}
