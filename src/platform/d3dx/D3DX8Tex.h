// Texture helpers over the device: textures from JPEG and TGA files (in
// memory or on disk), texture creation with a mip chain, loading a surface
// from pixels in memory, and building mip levels.
//
// Filters: D3DX_FILTER_NONE copies without scaling, D3DX_FILTER_POINT takes
// the nearest pixel, every other filter (LINEAR, TRIANGLE, BOX and
// D3DX_DEFAULT) averages the covered area (a box filter). The MIRROR and
// DITHER bits are accepted and ignored.
//
// Texels are converted between the formats ImagePixels.h handles; a texture
// or source in any other format fails with D3DERR_INVALIDCALL. Undecodable
// file data fails with D3DXERR_INVALIDDATA. The returned texture belongs to
// the caller (Release it).
#pragma once

#include "platform/d3d/D3D8.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x10000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x20000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x40000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x70000;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
};

// What a picture file holds, filled by the texture-from-file calls.
struct D3DXIMAGE_INFO {
    UINT Width;        // the picture's own size, before any scaling
    UINT Height;
    UINT Depth;        // 1
    UINT MipLevels;    // 1
    D3DFORMAT Format;  // the pixel format stored in the file (see ImageDecoder.h)
    D3DRESOURCETYPE ResourceType;  // D3DRTYPE_TEXTURE
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// A texture of width x height (D3DX_DEFAULT: 256, 0: 1) with `mipLevels`
// levels (0 or D3DX_DEFAULT: the full chain down to 1 x 1; more than the
// full chain is cut to it); format D3DFMT_UNKNOWN means A8R8G8B8.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// A texture from the bytes of a JPEG or TGA file. width, height 0 or
// D3DX_DEFAULT take the picture's size; otherwise the picture is scaled
// with `filter`. Level 0 is loaded and the lower levels are built with
// `mipFilter` (D3DX_FILTER_NONE leaves them as created). format
// D3DFMT_UNKNOWN picks A8R8G8B8 for a file with alpha, X8R8G8B8 otherwise.
// A non-zero colorKey (0xAARRGGBB; opaque formats read with alpha 0xFF)
// replaces every pixel of that colour with transparent black. info (may be
// null) receives the file's description; palette is ignored.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT dataSize, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture);

// The same from a file on disk; a file that cannot be read fails with
// D3DERR_NOTFOUND.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture);

// Loads srcRect of the pixels at src (srcFormat, rows srcPitch bytes apart)
// into destRect of the surface (null: all of it), scaled with `filter` and
// converted to the surface's format. srcRect is required. Palettes are
// ignored.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, const void* src, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey);

// Rebuilds every level below srcLevel (D3DX_DEFAULT: 0) from the level above
// it with `filter` (D3DX_DEFAULT: box).
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* texture, const PALETTEENTRY* palette, UINT srcLevel,
                          DWORD filter);
