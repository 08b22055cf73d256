// TGA decoding. Header layout (little-endian): 0 ID length, 1 colour map
// type, 2 image type, 3-4 first map index, 5-6 map length, 7 map entry bits,
// 8-11 origin (unused), 12-13 width, 14-15 height, 16 pixel bits,
// 17 descriptor (bits 0-3 alpha bits, bit 4 right-to-left, bit 5 top-down).
#include "platform/d3dx/ImageDecoder.h"

#include <cstring>

namespace d3dx {
namespace {

// Decode indexes bytes 0 to 17 of the header, so taking this many at once covers all of those
// reads.
constexpr size_t kHeaderSize = 18;

// Selects the conversion in Convert; the stored size of a pixel travels separately in Layout.
enum class PixelKind { Index8, Grey8, Rgb16, Rgb24, Rgba32 };

// The bytes of the file with a read position; every read is bounds-checked.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : data(data), size(size) {}

    // Comparing with the remaining size avoids pos + n, which could wrap for a huge n. The
    // subtraction cannot go below zero because pos never passes size.
    bool Has(size_t n) const { return n <= size - pos; }
    bool Skip(size_t n)
    {
        if (!Has(n)) {
            return false;
        }
        pos += n;
        return true;
    }
    // Returns a pointer into the caller's bytes, not a copy, and moves past them. When fewer than
    // n bytes remain it returns null and the position stays put.
    const BYTE* Take(size_t n)
    {
        if (!Has(n)) {
            return nullptr;
        }
        const BYTE* p = data + pos;
        pos += n;
        return p;
    }
    size_t Left() const { return size - pos; }

private:
    const BYTE* data;
    size_t size;
    size_t pos = 0;
};

// Repeats the top three bits in the low ones, so 16 becomes 132 and 31 becomes 255.
inline BYTE Expand5(unsigned v) { return BYTE((v << 3) | (v >> 2)); }

// A 15/16-bit value 0ARRRRRGGGGGBBBBB to B, G, R, A.
inline void From16(const BYTE* p, bool hasAlpha, BYTE* bgra)
{
    unsigned v = p[0] | (unsigned(p[1]) << 8);
    bgra[0] = Expand5(v & 31);
    bgra[1] = Expand5((v >> 5) & 31);
    bgra[2] = Expand5((v >> 10) & 31);
    // Without an alpha bit, bit 15 is ignored and the pixel is opaque.
    bgra[3] = (!hasAlpha || (v & 0x8000)) ? 0xFF : 0x00;
}

struct Layout {
    PixelKind kind;
    unsigned bytes;  // stored bytes per pixel
    bool alpha16;    // 16-bit pixels carry an alpha bit
};

// Writes the pixels in stored order to their place in the top-down image.
class PixelSink {
public:
    // Width and height must be non-zero and the buffer must hold width * height * 4 bytes, since
    // the first row is located right away.
    PixelSink(BYTE* pixels, UINT width, UINT height, bool topDown, bool rightToLeft)
        : pixels(pixels), width(width), height(height), topDown(topDown), rightToLeft(rightToLeft)
    {
        StartRow();
    }

    // Counts the pixels still to be stored: in a 4 x 3 image at row 1, column 2, that is 4 * 2 - 2
    // = 6. After the last pixel row equals height and column is 0, giving 0.
    size_t Left() const { return size_t(width) * (height - row) - column; }

    // Does no bounds check of its own, so callers must not put more pixels than Left() reports.
    void Put(const BYTE* bgra)
    {
        std::memcpy(cursor, bgra, 4);
        cursor += step;
        if (++column == width) {
            column = 0;
            ++row;
            // After the last row there is no next line to aim at; in a bottom-up image height - 1
            // - row would wrap around.
            if (row < height) {
                StartRow();
            }
        }
    }

private:
    void StartRow()
    {
        // In a bottom-up file of height 3, stored rows 0, 1, 2 land on image rows 2, 1, 0.
        UINT y = topDown ? row : height - 1 - row;
        BYTE* line = pixels + size_t(y) * width * 4;
        // A right-to-left row starts at its last pixel and the cursor steps backwards, which is
        // why step is signed.
        cursor = rightToLeft ? line + size_t(width - 1) * 4 : line;
        step = rightToLeft ? -4 : 4;
    }

    BYTE* pixels;
    UINT width, height;
    bool topDown, rightToLeft;
    UINT row = 0, column = 0;
    BYTE* cursor = nullptr;
    ptrdiff_t step = 4;
};

// Reads the file front to back through one Reader: header, ID field, colour map, then pixels,
// which go through Convert into a PixelSink. The read position and palette are not reset, so each
// object serves for one Decode call.
class TgaDecoder {
public:
    TgaDecoder(const BYTE* data, size_t size) : in(data, size) {}

    HRESULT Decode(DecodedImage* out)
    {
        const BYTE* h = in.Take(kHeaderSize);
        if (!h) {
            return D3DXERR_INVALIDDATA;
        }
        const unsigned idLength = h[0];
        const unsigned mapType = h[1];
        const unsigned imageType = h[2];
        const unsigned mapFirst = h[3] | (h[4] << 8);
        const unsigned mapLength = h[5] | (h[6] << 8);
        const unsigned mapBits = h[7];
        const UINT width = h[12] | (h[13] << 8);
        const UINT height = h[14] | (h[15] << 8);
        const unsigned depth = h[16];
        const unsigned descriptor = h[17];

        // The size limit also bounds the later arithmetic: 16384 x 16384 pixels at 4 bytes is 1
        // GiB, which still fits a 32-bit size_t.
        if (mapType > 1 || width == 0 || height == 0 || width > kMaxImageDimension ||
            height > kMaxImageDimension) {
            return D3DXERR_INVALIDDATA;
        }
        // Run-length types are the plain ones plus 8, so 10 becomes base type 2. Type 8 is not
        // counted as run-length and is refused by the switch below.
        const bool rle = imageType >= 9;
        const unsigned baseType = rle ? imageType - 8 : imageType;
        const bool alphaBit = (descriptor & 0x0F) != 0;

        Layout layout;
        D3DFORMAT format;
        switch (baseType) {
        case 1:
            if (mapType != 1 || depth != 8 || mapLength == 0) {
                return D3DXERR_INVALIDDATA;
            }
            layout = {PixelKind::Index8, 1, false};
            // The pixels are only indices, so the reported format comes from the map entries, and
            // an unsupported entry size is refused here before ReadMap runs.
            format = MapFormat(mapBits, alphaBit);
            if (format == D3DFMT_UNKNOWN) {
                return D3DXERR_INVALIDDATA;
            }
            break;
        case 2:
            switch (depth) {
            case 15:
            case 16:
                // A 15-bit pixel also fills two bytes, but its top bit is never taken as alpha,
                // whatever the descriptor says.
                layout = {PixelKind::Rgb16, 2, depth == 16 && alphaBit};
                format = layout.alpha16 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
                break;
            case 24:
                layout = {PixelKind::Rgb24, 3, false};
                format = D3DFMT_R8G8B8;
                break;
            case 32:
                layout = {PixelKind::Rgba32, 4, false};
                format = D3DFMT_A8R8G8B8;
                break;
            default:
                return D3DXERR_INVALIDDATA;
            }
            break;
        case 3:
            if (depth != 8) {
                return D3DXERR_INVALIDDATA;
            }
            layout = {PixelKind::Grey8, 1, false};
            format = D3DFMT_L8;
            break;
        default:
            return D3DXERR_INVALIDDATA;
        }
        if (imageType != baseType && imageType != baseType + 8) {
            return D3DXERR_INVALIDDATA;
        }

        // The ID field lies between the header and the map, so it has to be stepped over even
        // though its content is not used.
        if (!in.Skip(idLength)) {
            return D3DXERR_INVALIDDATA;
        }
        // Grey and true-colour files may carry a map too. It is skipped by its full size so that
        // the reader stands at the first pixel.
        if (mapType == 1) {
            // Rounds up to whole bytes: 15 bits take 2 bytes and 24 bits take 3.
            const size_t entryBytes = (mapBits + 7) / 8;
            if (layout.kind == PixelKind::Index8) {
                if (!ReadMap(mapFirst, mapLength, mapBits, alphaBit)) {
                    return D3DXERR_INVALIDDATA;
                }
            } else if (!in.Skip(size_t(mapLength) * entryBytes)) {
                return D3DXERR_INVALIDDATA;
            }
        }

        // Refuse a size the data cannot hold before allocating for it: plain
        // pixels need all their bytes, run-length packets at least one
        // header and one value per 128 pixels.
        const size_t count = size_t(width) * height;
        // For 300 pixels of 24 bits, plain data needs 900 bytes, while run-length data needs at
        // least 3 packets of 1 + 3 bytes, 12 in all.
        const size_t least = rle ? (count + 127) / 128 * (1 + layout.bytes) : count * layout.bytes;
        if (in.Left() < least) {
            return D3DXERR_INVALIDDATA;
        }

        std::vector<BYTE> pixels(count * 4);
        PixelSink sink(pixels.data(), width, height, (descriptor & 0x20) != 0, (descriptor & 0x10) != 0);
        const bool ok = rle ? ReadRunLength(layout, sink) : ReadPlain(layout, sink, count);
        if (!ok) {
            return D3DXERR_INVALIDDATA;
        }

        // The result is first touched here, after every check has passed, so a failed decode
        // leaves the caller's image as it was.
        out->width = width;
        out->height = height;
        out->fileFormat = format;
        out->fileType = ImageFileType::Tga;
        out->pixels = std::move(pixels);
        return D3D_OK;
    }

private:
    static D3DFORMAT MapFormat(unsigned bits, bool alphaBit)
    {
        switch (bits) {
        case 15: return D3DFMT_X1R5G5B5;
        case 16: return alphaBit ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        case 24: return D3DFMT_R8G8B8;
        case 32: return D3DFMT_A8R8G8B8;
        default: return D3DFMT_UNKNOWN;
        }
    }

    bool ReadMap(unsigned first, unsigned length, unsigned bits, bool alphaBit)
    {
        const unsigned entryBytes = (bits + 7) / 8;
        // Takes the whole map even when part of it is not stored, which leaves the reader at the
        // pixels. With first 250 and length 10, entries 250 to 255 are kept and the last four
        // dropped.
        const BYTE* p = in.Take(size_t(length) * entryBytes);
        if (!p) {
            return false;
        }
        // Entries past index 255 cannot be reached by 8-bit indices.
        for (unsigned i = 0; i < length && first + i < 256; ++i, p += entryBytes) {
            BYTE* e = palette[first + i];
            switch (bits) {
            case 15:
            case 16:
                From16(p, bits == 16 && alphaBit, e);
                break;
            case 24:
                e[0] = p[0], e[1] = p[1], e[2] = p[2], e[3] = 0xFF;
                break;
            // Only 32-bit entries get here, because MapFormat has already turned away other sizes.
            default:
                std::memcpy(e, p, 4);
                break;
            }
            valid[first + i] = true;
        }
        return true;
    }

    // One stored pixel to B, G, R, A; false for an index outside the map.
    bool Convert(const Layout& layout, const BYTE* p, BYTE* bgra) const
    {
        switch (layout.kind) {
        case PixelKind::Index8:
            // An index the file gave no entry for fails the whole decode instead of yielding a
            // made-up colour.
            if (!valid[p[0]]) {
                return false;
            }
            std::memcpy(bgra, palette[p[0]], 4);
            return true;
        case PixelKind::Grey8:
            bgra[0] = bgra[1] = bgra[2] = p[0];
            bgra[3] = 0xFF;
            return true;
        case PixelKind::Rgb16:
            From16(p, layout.alpha16, bgra);
            return true;
        case PixelKind::Rgb24:
            bgra[0] = p[0], bgra[1] = p[1], bgra[2] = p[2], bgra[3] = 0xFF;
            return true;
        case PixelKind::Rgba32:
            std::memcpy(bgra, p, 4);
            return true;
        }
        return false;
    }

    bool ReadPlain(const Layout& layout, PixelSink& sink, size_t count)
    {
        // Claims all pixel bytes in one bounds-checked step, so the loop needs no further checks.
        const BYTE* p = in.Take(count * layout.bytes);
        if (!p) {
            return false;
        }
        BYTE bgra[4];
        for (size_t i = 0; i < count; ++i, p += layout.bytes) {
            if (!Convert(layout, p, bgra)) {
                return false;
            }
            sink.Put(bgra);
        }
        return true;
    }

    // Packets may run across row ends; a packet longer than the pixels left
    // is cut at the end of the image.
    bool ReadRunLength(const Layout& layout, PixelSink& sink)
    {
        BYTE bgra[4];
        while (sink.Left() > 0) {
            const BYTE* header = in.Take(1);
            if (!header) {
                return false;
            }
            // The low seven bits store the count minus one: 0x83 is one value repeated 4 times,
            // 0x03 is 4 separate values.
            size_t n = (header[0] & 0x7F) + 1;
            // Cutting before the read means a literal packet needs only the bytes of the pixels
            // that are used, and Put never runs past the image.
            if (n > sink.Left()) {
                n = sink.Left();
            }
            if (header[0] & 0x80) {
                // A run stores its value once, so it is converted once and then put n times.
                const BYTE* p = in.Take(layout.bytes);
                if (!p || !Convert(layout, p, bgra)) {
                    return false;
                }
                while (n--) {
                    sink.Put(bgra);
                }
            } else {
                const BYTE* p = in.Take(n * layout.bytes);
                if (!p) {
                    return false;
                }
                for (; n > 0; --n, p += layout.bytes) {
                    if (!Convert(layout, p, bgra)) {
                        return false;
                    }
                    sink.Put(bgra);
                }
            }
        }
        return true;
    }

    Reader in;
    BYTE palette[256][4] = {};
    // Marks the entries ReadMap filled. The palette alone cannot show this, as an unfilled entry
    // looks like a stored transparent black.
    bool valid[256] = {};
};

} // namespace

HRESULT DecodeTga(const void* data, size_t size, DecodedImage* out)
{
    // Null data with a non-zero size is a caller error, while empty input passes on and fails as
    // invalid data when the header is taken.
    if (!out || (!data && size != 0)) {
        return D3DERR_INVALIDCALL;
    }
    TgaDecoder decoder(static_cast<const BYTE*>(data), size);
    return decoder.Decode(out);
}

} // namespace d3dx
