// JPEG decoding through libjpeg-turbo. libjpeg reports fatal errors through
// a callback that must not return; ours jumps back to DecodeJpeg, which
// turns the error into D3DXERR_INVALIDDATA. Only trivially destructible
// objects live between the setjmp and the calls that may jump.
#include "platform/d3dx/ImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace d3dx {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnFatalError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr info, int level)
{
    // Compressed data that ends early, at the end of the file or at a marker
    // inside a scan, makes libjpeg warn and pad the rest of the picture with
    // grey; a picture cut short is corrupt data to us, so the warning ends
    // decoding at once (a few hundred bytes claiming 10000 x 2000 pixels
    // would otherwise cost the whole picture's memory and decoding time).
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)) {
        OnFatalError(info);
    }
}

void OnOutput(j_common_ptr) {}

// Grows the pixel buffer as rows arrive, so a header that lies about the
// size of a short file costs no more memory than the rows it really holds
// beyond a first block; a picture that fits the first block is sized once.
void EnsureRows(std::vector<BYTE>& pixels, size_t rowBytes, size_t rows, size_t totalRows)
{
    constexpr size_t kFirstBlock = 4u << 20;
    const size_t needed = rowBytes * rows;
    if (needed > pixels.size()) {
        const size_t total = rowBytes * totalRows;
        const size_t grown = std::max(pixels.size() * 2, kFirstBlock);
        pixels.resize(std::max(needed, std::min(grown, total)));
    }
}

// Runs the decompressor; may jump back to DecodeJpeg on a libjpeg error.
bool Decompress(jpeg_decompress_struct* info, DecodedImage* out)
{
    jpeg_read_header(info, TRUE);
    if (info->image_width == 0 || info->image_height == 0 || info->image_width > kMaxImageDimension ||
        info->image_height > kMaxImageDimension) {
        return false;
    }

    D3DFORMAT format = D3DFMT_X8R8G8B8;
    switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
        info->out_color_space = JCS_GRAYSCALE;
        format = D3DFMT_L8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info->out_color_space = JCS_CMYK;
        break;
    default:
        info->out_color_space = JCS_EXT_BGRA;
        break;
    }

    jpeg_start_decompress(info);
    const JDIMENSION width = info->output_width;
    const JDIMENSION height = info->output_height;
    const size_t pitch = size_t(width) * 4;
    const int components = info->output_components;
    JSAMPARRAY scratch = nullptr;
    if (info->out_color_space != JCS_EXT_BGRA) {
        scratch = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                            width * components, 1);
    }

    out->pixels.clear();
    while (info->output_scanline < height) {
        const JDIMENSION y = info->output_scanline;
        EnsureRows(out->pixels, pitch, y + 1, height);
        BYTE* row = out->pixels.data() + size_t(y) * pitch;
        if (!scratch) {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(info, rows, 1);
            continue;
        }
        jpeg_read_scanlines(info, scratch, 1);
        const BYTE* src = scratch[0];
        if (components == 1) {
            for (JDIMENSION x = 0; x < width; ++x, row += 4) {
                row[0] = row[1] = row[2] = src[x];
                row[3] = 0xFF;
            }
        } else {
            // Adobe writes CMYK inverted: each channel is already 255 - ink.
            for (JDIMENSION x = 0; x < width; ++x, row += 4, src += 4) {
                const unsigned k = src[3];
                row[0] = BYTE(src[2] * k / 255);
                row[1] = BYTE(src[1] * k / 255);
                row[2] = BYTE(src[0] * k / 255);
                row[3] = 0xFF;
            }
        }
    }
    jpeg_finish_decompress(info);

    out->width = width;
    out->height = height;
    out->fileFormat = format;
    out->fileType = ImageFileType::Jpeg;
    return true;
}

} // namespace

HRESULT DecodeJpeg(const void* data, size_t size, DecodedImage* out)
{
    if (!out || (!data && size != 0)) {
        return D3DERR_INVALIDCALL;
    }
    if (size == 0 || size > 0xFFFFFFFFu) {
        return D3DXERR_INVALIDDATA;
    }

    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnFatalError;
    errors.base.emit_message = OnMessage;
    errors.base.output_message = OnOutput;

    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        *out = DecodedImage();
        return D3DXERR_INVALIDDATA;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    const bool decoded = Decompress(&info, out);
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        *out = DecodedImage();
        return D3DXERR_INVALIDDATA;
    }
    return D3D_OK;
}

} // namespace d3dx
