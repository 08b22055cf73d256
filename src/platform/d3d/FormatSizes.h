// The sizes that texture formats, vertex formats and primitive types imply,
// shared by both device back ends and the D3DX helpers.
#pragma once

#include "platform/d3d/D3D8.h"

namespace d3d {

// Bytes per texel of a colour format, 0 for formats textures do not take.
UINT FormatBytesPerPixel(D3DFORMAT format);

// Vertex size in bytes that a flexible vertex format code describes.
UINT FvfVertexSize(DWORD fvf);

// Vertices a draw of `count` primitives of this type reads.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT count);

} // namespace d3d
