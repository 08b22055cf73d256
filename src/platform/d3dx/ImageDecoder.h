// Decoders for the picture files textures are made from: JPEG (through
// libjpeg-turbo) and TGA, read from bytes in memory.
//
// Every decoder gives 4 bytes per pixel, B, G, R, A (the A8R8G8B8 memory
// layout), rows top to bottom, and reports the pixel format the file itself
// stores:
//   JPEG colour      X8R8G8B8 (alpha 255)      JPEG grey        L8
//   TGA 32-bit       A8R8G8B8                  TGA 24-bit       R8G8B8
//   TGA 16/15-bit    A1R5G5B5 with an alpha bit, else X1R5G5B5
//   TGA grey 8-bit   L8                        TGA colour-mapped  the format of its map entries
// Formats without alpha decode with alpha 255; grey decodes to B = G = R.
//
// The bytes are outside input: a truncated or inconsistent file fails with
// D3DXERR_INVALIDDATA and is never read or written past its end. Images
// wider or taller than kMaxImageDimension are refused the same way.
#pragma once

#include "platform/d3d/D3D8.h"

#include <cstddef>
#include <vector>

namespace d3dx {

constexpr UINT kMaxImageDimension = 16384;

enum class ImageFileType { Jpeg, Tga };

struct DecodedImage {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT fileFormat = D3DFMT_UNKNOWN;  // pixel format stored in the file
    ImageFileType fileType = ImageFileType::Tga;
    std::vector<BYTE> pixels;  // width * height * 4 bytes: B, G, R, A
};

// Picks the decoder from the data: JPEG by its start-of-image marker, TGA
// otherwise (TGA has no signature; its header is checked for sense).
HRESULT DecodeImage(const void* data, size_t size, DecodedImage* out);

HRESULT DecodeJpeg(const void* data, size_t size, DecodedImage* out);

// TGA image types 1 and 9 (colour-mapped, 8-bit indices; map entries of 15,
// 16, 24 or 32 bits), 2 and 10 (true colour, 15, 16, 24 or 32 bits) and 3 and
// 11 (8-bit grey), plain and run-length encoded; either row order and either
// column order.
HRESULT DecodeTga(const void* data, size_t size, DecodedImage* out);

} // namespace d3dx
