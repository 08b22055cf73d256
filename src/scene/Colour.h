// Float colour channels to bytes and packed D3DCOLORs.
#pragma once

#include "platform/d3d/D3D8Types.h"

namespace scene {

// 255 at or above 1, 0 at or below 0 (and for NaN), else trunc(v * 255 + 0.5).
inline DWORD FloatToByte(float v)
{
    if (v >= 1.0f) return 255;
    if (!(v > 0.0f)) return 0;
    return static_cast<DWORD>(v * 255.0f + 0.5f);
}

inline D3DCOLOR PackColour(float a, float r, float g, float b)
{
    return D3DCOLOR_ARGB(FloatToByte(a), FloatToByte(r), FloatToByte(g), FloatToByte(b));
}

} // namespace scene
