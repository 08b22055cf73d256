// WritePng for the web build, which has zlib but no libpng: the same RGB
// PNG file, its chunks written here and its image data deflated by zlib.
#include "shell/PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace shell {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

} // namespace

bool WritePng(const std::string& path, const uint8_t* bgra, int width, int height, std::string& error)
{
    // Each row: filter type 0, then R, G, B from the frame's B, G, R, A.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t* p = bgra + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, p += 4)
            raw.insert(raw.end(), {p[2], p[1], p[0]});
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 3) != Z_OK) {
        error = "cannot encode " + path;
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});

    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        if (out)
            std::fclose(out);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace shell
