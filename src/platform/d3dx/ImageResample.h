// Scaling of B, G, R, A pixel blocks, used when a picture is loaded into a
// texture level of another size and when mip levels are built.
//
//   ResampleFilter::None   copies the overlapping top-left block unscaled
//                          and leaves the rest of the destination as it was;
//   ResampleFilter::Point  takes the source pixel under each pixel's centre;
//   ResampleFilter::Box    averages the source area each pixel covers (an
//                          exact 2 x 2 average when halving).
#pragma once

#include "platform/d3d/D3D8Types.h"

#include <cstddef>

namespace d3dx {

enum class ResampleFilter { None, Point, Box };

// src is sw x sh pixels, rows srcPitch bytes apart; dst is dw x dh, rows
// dstPitch bytes apart. The blocks must not overlap.
void Resample(const BYTE* src, UINT sw, UINT sh, size_t srcPitch, BYTE* dst, UINT dw, UINT dh,
              size_t dstPitch, ResampleFilter filter);

} // namespace d3dx
