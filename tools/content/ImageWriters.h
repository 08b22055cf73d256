// File encoders for the generated pictures: our own TGA writer and JPEG
// through libjpeg.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// An uncompressed true-colour TGA (type 2), 32 bits with 8 alpha bits,
// stored top row first. `bgra` holds width × height × 4 bytes.
std::vector<uint8_t> EncodeTga(int width, int height, const std::vector<uint8_t>& bgra);
// A picture as a TGA of its own size, alpha kept.
std::vector<uint8_t> EncodeTga(const Canvas& picture);

// A baseline JPEG of the RGB pixels (width × height × 3 bytes). False with
// `error` set when the encoder fails.
bool EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality,
                std::vector<uint8_t>& out, std::string& error);
// A picture scaled to width × height and encoded as a JPEG of quality 90.
bool EncodeJpeg(const Canvas& picture, int width, int height, std::vector<uint8_t>& out, std::string& error);

} // namespace content
