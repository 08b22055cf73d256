/*
 * Turns pixel arrays into complete image files held in memory. The TGA path puts a fixed header in
 * front of the copied pixels and has no failure to report, while the JPEG path drives libjpeg and
 * turns its fatal errors into a false return by way of a long jump. The Canvas overloads only
 * settle size and channel order, then hand over to the array versions.
 */
#include "ImageWriters.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <cstdlib>

namespace content {

std::vector<uint8_t> EncodeTga(int width, int height, const std::vector<uint8_t>& bgra)
{
    // Sizes are split low byte first, so a width of 1280 becomes 0x00, 0x05; 16 bits limit each
    // side to 65535.
    const uint8_t header[18] = {
        0, 0, 2,           // no ID, no colour map, true colour uncompressed
        0, 0, 0, 0, 0,     // colour map fields
        0, 0, 0, 0,        // origin
        uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(height & 0xFF), uint8_t(height >> 8),
        32, 0x20 | 8,      // 32 bits; top row first, 8 alpha bits
    };
    std::vector<uint8_t> out(sizeof header + bgra.size());
    std::memcpy(out.data(), header, sizeof header);
    if (!bgra.empty()) std::memcpy(out.data() + sizeof header, bgra.data(), bgra.size());
    return out;
}

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, and OnJpegError
// casts that to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    longjmp(trap->back, 1);
}

} // namespace

bool EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality,
                std::vector<uint8_t>& out, std::string& error)
{
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(trap.back)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = std::string("JPEG encoder: ") + trap.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and reset the quantisation tables, so this
    // call comes after the one and before the quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. A failed run never gets here, so
    // `out` then keeps its old content.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

} // namespace content

namespace content {

std::vector<uint8_t> EncodeTga(const Canvas& picture)
{
    return EncodeTga(picture.Width(), picture.Height(), picture.ToBgra());
}

bool EncodeJpeg(const Canvas& picture, int width, int height, std::vector<uint8_t>& out, std::string& error)
{
    const Canvas sized = picture.Width() == width && picture.Height() == height ? picture
                                                                               : picture.Resized(width, height);
    return EncodeJpeg(width, height, sized.ToRgb(), 90, out, error);
}

} // namespace content
