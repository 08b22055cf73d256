// Writes B,G,R,A frames as RGB PNG files (libpng).
#pragma once

#include <cstdint>
#include <string>

namespace shell {

bool WritePng(const std::string& path, const uint8_t* bgra, int width, int height, std::string& error);

} // namespace shell
