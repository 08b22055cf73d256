/*
 * Converts rows of texels to and from four-byte B, G, R, A pixels, with one switch case per stored
 * layout. ReadPixels widens packed channels through Expand, and WritePixels packs them again
 * through Narrow or reduces colour to grey through Luminance. No state is kept between calls, and
 * the caller supplies buffers large enough for count texels. A format outside the switch returns
 * without touching the destination and without reporting an error.
 */
#include "platform/d3dx/ImagePixels.h"

#include <cstring>

namespace d3dx {
namespace {

// v must already be masked to its bit count. A 5-bit 16 becomes 128 | 4 = 132, and 31 becomes 248
// | 7 = 255.
inline BYTE Expand(unsigned v, unsigned bits)
{
    // Replicates the high bits into the low ones, so the largest value maps to 255.
    switch (bits) {
    // Multiplying by 17 equals (v << 4) | v, so 0xA becomes 0xAA.
    case 4: return BYTE(v * 17);
    case 5: return BYTE((v << 3) | (v >> 2));
    case 6: return BYTE((v << 2) | (v >> 4));
    default: return v ? 0xFF : 0x00;
    }
}

// Adding 127 before the division rounds to nearest: 128 with max 31 gives 4095 / 255 = 16, where
// plain truncation would give 15. Values widened by Expand come back unchanged.
inline unsigned Narrow(BYTE v, unsigned max) { return (v * max + 127) / 255; }

// Because the weights add up to 256, a grey pixel keeps its exact value and white gives 65408 >> 8
// = 255, so the byte cannot overflow.
inline BYTE Luminance(const BYTE* bgra)
{
    // Rec. 709 weights in 8-bit fixed point (54 + 183 + 19 = 256).
    return BYTE((bgra[2] * 54u + bgra[1] * 183u + bgra[0] * 19u + 128u) >> 8);
}

// Assembling the value byte by byte, low byte first, works at any address alignment and on any
// host byte order.
inline unsigned Load16(const BYTE* p) { return p[0] | (unsigned(p[1]) << 8); }
inline void Store16(BYTE* p, unsigned v) { p[0] = BYTE(v), p[1] = BYTE(v >> 8); }

} // namespace

bool FormatHasAlpha(D3DFORMAT format)
{
    // The X formats are left out because ReadPixels ignores their spare bits and reports alpha
    // 255.
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4 ||
           format == D3DFMT_A8 || format == D3DFMT_A8L8;
}

void ReadPixels(D3DFORMAT format, const BYTE* src, UINT count, BYTE* bgra)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        std::memcpy(bgra, src, size_t(count) * 4);
        return;
    case D3DFMT_X8R8G8B8:
        for (UINT i = 0; i < count; ++i, src += 4, bgra += 4) {
            // The fourth source byte may hold anything, so it is replaced rather than copied.
            bgra[0] = src[0], bgra[1] = src[1], bgra[2] = src[2], bgra[3] = 0xFF;
        }
        return;
    case D3DFMT_R8G8B8:
        for (UINT i = 0; i < count; ++i, src += 3, bgra += 4) {
            bgra[0] = src[0], bgra[1] = src[1], bgra[2] = src[2], bgra[3] = 0xFF;
        }
        return;
    case D3DFMT_R5G6B5:
        for (UINT i = 0; i < count; ++i, src += 2, bgra += 4) {
            unsigned v = Load16(src);
            bgra[0] = Expand(v & 31, 5), bgra[1] = Expand((v >> 5) & 63, 6);
            // Load16 yields at most 16 bits, so shifting by 11 leaves just the five red bits and
            // needs no mask.
            bgra[2] = Expand(v >> 11, 5), bgra[3] = 0xFF;
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (UINT i = 0; i < count; ++i, src += 2, bgra += 4) {
            unsigned v = Load16(src);
            bgra[0] = Expand(v & 31, 5), bgra[1] = Expand((v >> 5) & 31, 5);
            bgra[2] = Expand((v >> 10) & 31, 5);
            // Bit 15 counts as alpha only for A1R5G5B5; in X1R5G5B5 it is ignored.
            bgra[3] = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 0xFF : 0x00;
        }
        return;
    case D3DFMT_A4R4G4B4:
        for (UINT i = 0; i < count; ++i, src += 2, bgra += 4) {
            unsigned v = Load16(src);
            bgra[0] = Expand(v & 15, 4), bgra[1] = Expand((v >> 4) & 15, 4);
            bgra[2] = Expand((v >> 8) & 15, 4), bgra[3] = Expand(v >> 12, 4);
        }
        return;
    case D3DFMT_A8:
        for (UINT i = 0; i < count; ++i, ++src, bgra += 4) {
            bgra[0] = bgra[1] = bgra[2] = 0, bgra[3] = src[0];
        }
        return;
    case D3DFMT_L8:
        for (UINT i = 0; i < count; ++i, ++src, bgra += 4) {
            bgra[0] = bgra[1] = bgra[2] = src[0], bgra[3] = 0xFF;
        }
        return;
    case D3DFMT_A8L8:
        for (UINT i = 0; i < count; ++i, src += 2, bgra += 4) {
            // The low byte holds the grey value and the high byte the alpha; WritePixels stores
            // them in the same order.
            bgra[0] = bgra[1] = bgra[2] = src[0], bgra[3] = src[1];
        }
        return;
    default:
        return;
    }
}

void WritePixels(D3DFORMAT format, const BYTE* bgra, UINT count, BYTE* dst)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        std::memcpy(dst, bgra, size_t(count) * 4);
        return;
    case D3DFMT_X8R8G8B8:
        for (UINT i = 0; i < count; ++i, dst += 4, bgra += 4) {
            dst[0] = bgra[0], dst[1] = bgra[1], dst[2] = bgra[2], dst[3] = 0xFF;
        }
        return;
    case D3DFMT_R8G8B8:
        for (UINT i = 0; i < count; ++i, dst += 3, bgra += 4) {
            dst[0] = bgra[0], dst[1] = bgra[1], dst[2] = bgra[2];
        }
        return;
    case D3DFMT_R5G6B5:
        for (UINT i = 0; i < count; ++i, dst += 2, bgra += 4) {
            // Narrow never exceeds its max, so no field spills into its neighbour: pure red
            // becomes 31 << 11 = 0xF800.
            Store16(dst, Narrow(bgra[0], 31) | (Narrow(bgra[1], 63) << 5) | (Narrow(bgra[2], 31) << 11));
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (UINT i = 0; i < count; ++i, dst += 2, bgra += 4) {
            // One bit of alpha is a threshold: 127 becomes 0 and 128 becomes 1. For X1R5G5B5 the
            // spare bit is set every time.
            unsigned a = format == D3DFMT_X1R5G5B5 || bgra[3] >= 0x80;
            Store16(dst, Narrow(bgra[0], 31) | (Narrow(bgra[1], 31) << 5) | (Narrow(bgra[2], 31) << 10) |
                             (a << 15));
        }
        return;
    case D3DFMT_A4R4G4B4:
        for (UINT i = 0; i < count; ++i, dst += 2, bgra += 4) {
            Store16(dst, Narrow(bgra[0], 15) | (Narrow(bgra[1], 15) << 4) | (Narrow(bgra[2], 15) << 8) |
                             (Narrow(bgra[3], 15) << 12));
        }
        return;
    case D3DFMT_A8:
        for (UINT i = 0; i < count; ++i, ++dst, bgra += 4) {
            dst[0] = bgra[3];
        }
        return;
    case D3DFMT_L8:
        for (UINT i = 0; i < count; ++i, ++dst, bgra += 4) {
            dst[0] = Luminance(bgra);
        }
        return;
    case D3DFMT_A8L8:
        for (UINT i = 0; i < count; ++i, dst += 2, bgra += 4) {
            dst[0] = Luminance(bgra), dst[1] = bgra[3];
        }
        return;
    default:
        return;
    }
}

} // namespace d3dx
