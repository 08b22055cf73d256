#include "platform/d3dx/ImageResample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace d3dx {
namespace {

// The source pixels one destination pixel covers along one axis, with the
// share of each.
struct Taps {
    std::vector<UINT> first;   // per destination pixel: index into weights
    std::vector<UINT> source;  // source pixel of each tap
    std::vector<float> weight;
};

Taps BoxTaps(UINT from, UINT to)
{
    Taps taps;
    taps.first.reserve(to + 1);
    const double scale = double(from) / to;
    for (UINT i = 0; i < to; ++i) {
        taps.first.push_back(UINT(taps.source.size()));
        const double lo = i * scale, hi = (i + 1) * scale;
        UINT s = UINT(lo);
        for (; s < from && s < hi; ++s) {
            const double covered = std::min(hi, s + 1.0) - std::max(lo, double(s));
            if (covered > 0.0) {
                taps.source.push_back(s);
                taps.weight.push_back(float(covered / scale));
            }
        }
    }
    taps.first.push_back(UINT(taps.source.size()));
    return taps;
}

void Box(const BYTE* src, UINT sw, UINT sh, size_t srcPitch, BYTE* dst, UINT dw, UINT dh, size_t dstPitch)
{
    const Taps across = BoxTaps(sw, dw);
    const Taps down = BoxTaps(sh, dh);
    // Filter along rows into a float buffer of dw x sh, then down the columns.
    std::vector<float> rows(size_t(dw) * sh * 4);
    for (UINT y = 0; y < sh; ++y) {
        const BYTE* line = src + y * srcPitch;
        float* out = rows.data() + size_t(y) * dw * 4;
        for (UINT x = 0; x < dw; ++x, out += 4) {
            float acc[4] = {0, 0, 0, 0};
            for (UINT t = across.first[x]; t < across.first[x + 1]; ++t) {
                const BYTE* p = line + size_t(across.source[t]) * 4;
                const float w = across.weight[t];
                for (int c = 0; c < 4; ++c) {
                    acc[c] += p[c] * w;
                }
            }
            std::memcpy(out, acc, sizeof acc);
        }
    }
    for (UINT y = 0; y < dh; ++y) {
        BYTE* out = dst + y * dstPitch;
        for (UINT x = 0; x < dw; ++x, out += 4) {
            float acc[4] = {0, 0, 0, 0};
            for (UINT t = down.first[y]; t < down.first[y + 1]; ++t) {
                const float* p = rows.data() + (size_t(down.source[t]) * dw + x) * 4;
                const float w = down.weight[t];
                for (int c = 0; c < 4; ++c) {
                    acc[c] += p[c] * w;
                }
            }
            for (int c = 0; c < 4; ++c) {
                out[c] = BYTE(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f));
            }
        }
    }
}

// The mip-chain case: each axis halved or kept, each destination pixel the
// rounded average of the 2 x 2, 2 x 1 or 1 x 2 pixels it covers. Gives the
// same bytes as Box for these sizes, in integers and without its buffers.
void Halve(const BYTE* src, size_t srcPitch, BYTE* dst, UINT dw, UINT dh, size_t dstPitch, UINT fx, UINT fy)
{
    if (fx == 2 && fy == 2) {
        // Both axes halved, the common step of a mip chain: the four channels
        // of a pixel are summed at once, two to a 32-bit word in 16-bit lanes
        // (at most 4 x 255 + 2), with the same rounding as below.
        constexpr uint32_t kLanes = 0x00FF00FFu, kRound = 0x00020002u;
        for (UINT y = 0; y < dh; ++y) {
            const BYTE* top = src + size_t(y) * 2 * srcPitch;
            const BYTE* bottom = top + srcPitch;
            BYTE* out = dst + y * dstPitch;
            for (UINT x = 0; x < dw; ++x) {
                uint32_t p[4];
                std::memcpy(p, top + size_t(x) * 8, 8);
                std::memcpy(p + 2, bottom + size_t(x) * 8, 8);
                const uint32_t even = (p[0] & kLanes) + (p[1] & kLanes) + (p[2] & kLanes) + (p[3] & kLanes) + kRound;
                const uint32_t odd = ((p[0] >> 8) & kLanes) + ((p[1] >> 8) & kLanes) + ((p[2] >> 8) & kLanes) +
                                     ((p[3] >> 8) & kLanes) + kRound;
                const uint32_t pixel = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
                std::memcpy(out + size_t(x) * 4, &pixel, 4);
            }
        }
        return;
    }
    const UINT count = fx * fy, half = count / 2;
    for (UINT y = 0; y < dh; ++y) {
        const BYTE* top = src + size_t(y) * fy * srcPitch;
        const BYTE* bottom = top + (fy - 1) * srcPitch;
        BYTE* out = dst + y * dstPitch;
        for (UINT x = 0; x < dw; ++x) {
            const BYTE* a = top + size_t(x) * fx * 4;
            const BYTE* b = bottom + size_t(x) * fx * 4;
            for (int c = 0; c < 4; ++c) {
                UINT sum = a[c] + (fx == 2 ? a[4 + c] : 0u);
                if (fy == 2)
                    sum += b[c] + (fx == 2 ? b[4 + c] : 0u);
                out[x * 4 + c] = BYTE((sum + half) / count);
            }
        }
    }
}

void Point(const BYTE* src, UINT sw, UINT sh, size_t srcPitch, BYTE* dst, UINT dw, UINT dh, size_t dstPitch)
{
    for (UINT y = 0; y < dh; ++y) {
        const UINT sy = UINT((y + 0.5) * sh / dh);
        const BYTE* line = src + std::min(sy, sh - 1) * srcPitch;
        BYTE* out = dst + y * dstPitch;
        for (UINT x = 0; x < dw; ++x, out += 4) {
            const UINT sx = std::min(UINT((x + 0.5) * sw / dw), sw - 1);
            std::memcpy(out, line + size_t(sx) * 4, 4);
        }
    }
}

} // namespace

void Resample(const BYTE* src, UINT sw, UINT sh, size_t srcPitch, BYTE* dst, UINT dw, UINT dh,
              size_t dstPitch, ResampleFilter filter)
{
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) {
        return;
    }
    if (filter == ResampleFilter::None || (sw == dw && sh == dh)) {
        const UINT w = std::min(sw, dw), h = std::min(sh, dh);
        for (UINT y = 0; y < h; ++y) {
            std::memcpy(dst + y * dstPitch, src + y * srcPitch, size_t(w) * 4);
        }
        return;
    }
    if (filter == ResampleFilter::Point) {
        Point(src, sw, sh, srcPitch, dst, dw, dh, dstPitch);
    } else if ((sw == dw || sw == 2 * dw) && (sh == dh || sh == 2 * dh)) {
        Halve(src, srcPitch, dst, dw, dh, dstPitch, sw / dw, sh / dh);
    } else {
        Box(src, sw, sh, srcPitch, dst, dw, dh, dstPitch);
    }
}

} // namespace d3dx
