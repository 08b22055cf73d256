// Helpers for the device tests: device creation on either back end, reading
// frames back, and matrices built by hand.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d/D3D8.h"

enum class Backend { GL, Recording };
std::string BackendName(Backend backend);

// A windowless GL device (or a recording one) of the given output size.
IDirect3DDevice8* CreateTestDevice(Backend backend, UINT width = 640, UINT height = 480);

struct Frame {
    UINT width = 0, height = 0;
    std::vector<uint8_t> bgra;
    // The pixel at (x, y) as 0xAARRGGBB; (0, 0) is the top left.
    D3DCOLOR At(UINT x, UINT y) const;
};
Frame ReadFrame(IDirect3DDevice8* device);

// Channels of a colour.
inline int Red(D3DCOLOR c) { return (c >> 16) & 0xFF; }
inline int Green(D3DCOLOR c) { return (c >> 8) & 0xFF; }
inline int Blue(D3DCOLOR c) { return c & 0xFF; }
inline int Alpha(D3DCOLOR c) { return (c >> 24) & 0xFF; }

// Left-handed perspective as Direct3D applications build it: fovy in radians.
D3DMATRIX Perspective(float fovy, float aspect, float zn, float zf);
D3DMATRIX Identity();
D3DMATRIX Scaling(float x, float y, float z);

DWORD FloatBits(float value);

// Vertex layouts the engine uses.
struct ScreenVertex {  // 0x144: XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
struct MeshVertex {  // 0x112: XYZ | NORMAL | TEX1
    float x, y, z, nx, ny, nz, u, v;
};
struct ColourVertex {  // 0x142: XYZ | DIFFUSE | TEX1
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
struct PointVertex {  // 0x62: XYZ | PSIZE | DIFFUSE
    float x, y, z, size;
    D3DCOLOR colour;
};

// A 2 x 2 A8R8G8B8 texture with the texels top-left, top-right,
// bottom-left, bottom-right.
IDirect3DTexture8* MakeTexture2x2(IDirect3DDevice8* device, D3DCOLOR tl, D3DCOLOR tr, D3DCOLOR bl, D3DCOLOR br);
