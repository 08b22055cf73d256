/*
 * Decodes TGA bytes into a top-down pixel array, with one byte per pixel at depth 8 and four
 * otherwise. ReadTga parses the header, sizes and clears the output, then moves one cursor through
 * the id field, the colour map and the pixels. That order matters, because each part starts where
 * the one before it ended. The image type picks the row reader or the packet reader, and both stop
 * when the bytes run out, leaving the remaining pixels zero. ReadTgaEntry feeds the same path from
 * an archive entry.
 */
#include "overlay/TgaReader.h"

#include "archive/MemoryFile.h"

#include <algorithm>
#include <cstring>

namespace overlay {
namespace {

enum ImageType : uint8_t {
    kColourMapped = 1,
    kTrueColour = 2,
    kColourMappedRle = 9,
    kTrueColourRle = 10,
};

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopFirst = 0x20;  // descriptor bit 5: first stored row is the top row

// A read cursor over the picture's bytes; reads past the end fail.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // pos_ never passes size_, so this subtraction cannot wrap.
    size_t Remaining() const { return size_ - pos_; }
    const uint8_t* Take(size_t n)
    {
        // All or nothing: a failed Take leaves the position unchanged. Comparing with what remains
        // avoids the overflow that pos_ + n could have.
        if (n > Remaining()) return nullptr;
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    // Stops at the end instead of failing, so an oversized skip makes the next non-empty Take
    // return null.
    void Skip(size_t n) { pos_ += std::min(n, Remaining()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Low byte first: 0x80, 0x02 gives 640. Values from 0x8000 up come out negative.
int16_t Signed16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Converts one stored true-colour pixel of `depth` bits (16, 24 or 32) to
// blue, green, red, alpha.
void ConvertPixel(const uint8_t* src, int depth, uint8_t* dst)
{
    switch (depth) {
    case 16: {
        const unsigned v = src[0] | (src[1] << 8);
        // Five-bit channels are shifted, not stretched, so full intensity 31 becomes 248. Blue
        // sits in the lowest bits and the top bit is the alpha.
        dst[0] = static_cast<uint8_t>((v & 31) << 3);
        dst[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
        dst[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
        dst[3] = (v & 0x8000) ? 255 : 0;
        break;
    }
    case 24:
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        // There is no stored alpha at this depth; the pixel gets 0, not opaque.
        dst[3] = 0;
        break;
    case 32:
        // The stored order is already blue, green, red, alpha.
        std::memcpy(dst, src, 4);
        break;
    }
}

bool IsTrueColourDepth(int depth) { return depth == 16 || depth == 24 || depth == 32; }

void ReadColourMap(Cursor& in, int first, int length, int entryBits, TgaImage& out)
{
    const int entryBytes = entryBits / 8;
    if (entryBits != 16 && entryBits != 24 && entryBits != 32) return;  // not read
    for (int i = 0; i < length; ++i) {
        const uint8_t* e = in.Take(entryBytes);
        if (!e) return;
        const int slot = first + i;
        // The entry's bytes are already taken, so skipping a slot outside the palette keeps the
        // cursor in step with the pixels that follow.
        if (slot < 0 || slot > 255) continue;
        uint8_t* rgb = &out.palette[slot * 3];
        if (entryBits == 16) {
            const unsigned v = e[0] | (e[1] << 8);
            // Palette channels run 0 to 63 and red comes first, while the file stores blue lowest.
            // Doubling takes 31 to 62; the 8-bit branch divides by 4, taking 255 to 63.
            rgb[0] = static_cast<uint8_t>(((v >> 10) & 31) * 2);
            rgb[1] = static_cast<uint8_t>(((v >> 5) & 31) * 2);
            rgb[2] = static_cast<uint8_t>((v & 31) * 2);
        } else {
            rgb[0] = e[2] / 4;
            rgb[1] = e[1] / 4;
            rgb[2] = e[0] / 4;
        }
    }
}

// Rows stored one after another, uncompressed.
void ReadRows(Cursor& in, int type, int depth, bool topFirst, TgaImage& out)
{
    if (out.pixels.empty()) return;  // no rows or no columns: nothing to fill
    const size_t rowBytes = size_t(out.width) * out.bytesPerPixel;
    for (int n = 0; n < out.height; ++n) {
        // With bottom-first storage in a picture of 480 rows, stored row 0 lands in row 479.
        const int row = topFirst ? n : out.height - 1 - n;
        uint8_t* dst = out.pixels.data() + size_t(row) * rowBytes;
        if (type == kColourMapped) {
            // Copied as stored; a depth wider than the record's pixel keeps
            // only what fits the row.
            const size_t stored = size_t(out.width) * (depth / 8);
            // Limiting the request to what remains means Take cannot fail here, so a cut-off last
            // row is still copied in part before the loop stops.
            const size_t have = std::min(stored, in.Remaining());
            const uint8_t* src = in.Take(have);
            std::memcpy(dst, src, std::min(have, rowBytes));
            if (have < stored) return;
        } else {
            if (!IsTrueColourDepth(depth)) return;
            const size_t pixelBytes = depth / 8;
            for (int x = 0; x < out.width; ++x) {
                const uint8_t* src = in.Take(pixelBytes);
                if (!src) return;
                ConvertPixel(src, depth, dst + size_t(x) * 4);
            }
        }
    }
}

// Run-length packets. Output runs along the rows in stored order and wraps
// from the end of one row to the start of the next, so a packet may span
// several rows.
void ReadPackets(Cursor& in, int type, int depth, bool topFirst, TgaImage& out)
{
    const bool mapped = type == kColourMappedRle;
    if (!mapped && !IsTrueColourDepth(depth)) return;
    const size_t valueBytes = mapped ? 1 : size_t(depth / 8);
    const size_t bpp = out.bytesPerPixel;
    // With no columns, put would write into an empty array and its end-of-row test would never
    // match.
    if (out.width <= 0) return;

    int n = 0;  // stored row
    int x = 0;
    // Writes one pixel at the current position and advances. It does not check n itself, so
    // callers must test n < out.height before each call.
    auto put = [&](const uint8_t* value) {
        const int row = topFirst ? n : out.height - 1 - n;
        uint8_t* dst = out.pixels.data() + (size_t(row) * out.width + x) * bpp;
        if (mapped)
            dst[0] = value[0];
        else
            ConvertPixel(value, depth, dst);
        if (++x == out.width) {
            x = 0;
            ++n;
        }
    };

    while (n < out.height) {
        const uint8_t* header = in.Take(1);
        if (!header) return;
        // The low seven bits hold the count less one: 0x83 repeats one value 4 times, and 0x03 is
        // followed by 4 separate values.
        const int count = (header[0] & 0x7F) + 1;
        if (header[0] & 0x80) {
            const uint8_t* value = in.Take(valueBytes);
            if (!value) return;
            // The row test cuts off a packet that is longer than the space left in the picture.
            for (int i = 0; i < count && n < out.height; ++i) put(value);
        } else {
            for (int i = 0; i < count && n < out.height; ++i) {
                const uint8_t* value = in.Take(valueBytes);
                if (!value) return;
                put(value);
            }
        }
    }
}

} // namespace

void ReadTga(const uint8_t* data, size_t size, TgaImage& out)
{
    if (!data) return;

    uint8_t h[kHeaderSize] = {};
    // Copies only the bytes present; the zeroed array stands in for the rest of a short header.
    std::memcpy(h, data, std::min(size, kHeaderSize));
    Cursor in(data, size);
    in.Skip(kHeaderSize);

    const int idLength = h[0];
    const int colourMapType = h[1];
    const int type = h[2];
    const int mapFirst = Signed16(h + 3);
    const int mapLength = Signed16(h + 5);
    const int mapEntryBits = h[7];
    const int depth = h[16];
    const bool topFirst = (h[17] & kTopFirst) != 0;

    // A negative size becomes 0 here, before it is converted to size_t below, where it would turn
    // into a huge number.
    out.width = std::max<int>(Signed16(h + 12), 0);
    out.height = std::max<int>(Signed16(h + 14), 0);
    out.bitsPerPixel = depth == 8 ? 8 : 32;
    out.bytesPerPixel = out.bitsPerPixel / 8;
    out.palette.fill(0);
    // Even 32767 x 32767 x 4 is 4294705156, which fits in 32 bits, so the product cannot wrap and
    // slip under the limit.
    const size_t pixelBytes = size_t(out.width) * out.height * out.bytesPerPixel;
    if (pixelBytes > kTgaMaxPixelBytes) {
        out.width = out.height = 0;
        out.pixels.clear();
        return;
    }
    // Clears a reused record too, so pixels that are never decoded read as zero and not as the
    // previous picture.
    out.pixels.assign(pixelBytes, 0);

    in.Skip(idLength);

    // A true-colour picture may carry a map it does not use. Its bytes still have to be passed
    // over to reach the pixels: 256 entries of 24 bits are 768 bytes.
    if (colourMapType == 1) {
        if ((type == kColourMapped || type == kColourMappedRle) && mapLength > 0)
            ReadColourMap(in, mapFirst, mapLength, mapEntryBits, out);
        else if ((type == kTrueColour || type == kTrueColourRle) && mapLength > 0)
            in.Skip(size_t(mapLength) * (mapEntryBits / 8));
    }

    switch (type) {
    case kColourMapped:
    case kTrueColour:
        ReadRows(in, type, depth, topFirst, out);
        break;
    case kColourMappedRle:
    case kTrueColourRle:
        ReadPackets(in, type, depth, topFirst, out);
        break;
    default:
        break;  // unsupported: pixels stay zero
    }
}

void ReadTgaEntry(const CFLArchive& archive, const char* name, TgaImage& out)
{
    MemoryFile* file = MemoryFileOpen(archive, name);
    if (!file)
        return;
    ReadTga(file->data.get(), file->size, out);
    // The pixels have been copied into the record by now, so nothing in it depends on the file's
    // buffer.
    MemoryFileClose(file);
}

} // namespace overlay
