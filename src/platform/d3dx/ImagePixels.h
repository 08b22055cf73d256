// Conversion of texel rows between the device's texture formats and plain
// B, G, R, A bytes, the form every image operation of the layer works in.
//
// Handled formats: A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5,
// A4R4G4B4, A8, L8, A8L8. Reading a format without alpha gives alpha 255, a
// format without colour gives black; writing rounds each channel to the
// nearest value the format holds, and grey is the luminance of the colour.
#pragma once

#include "platform/d3d/D3D8.h"

namespace d3dx {

bool FormatHasAlpha(D3DFORMAT format);

// `count` texels of `format` at src to B, G, R, A bytes at bgra.
void ReadPixels(D3DFORMAT format, const BYTE* src, UINT count, BYTE* bgra);
// `count` B, G, R, A pixels to texels of `format` at dst.
void WritePixels(D3DFORMAT format, const BYTE* bgra, UINT count, BYTE* dst);

} // namespace d3dx
