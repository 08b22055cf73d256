/*
 * Creates textures, fills them from encoded pictures, copies raw pixels into surfaces and builds
 * mip levels. Pixel data passes through tightly packed buffers of four bytes per pixel in B, G, R,
 * A order: ReadPixels converts into that layout, Resample scales within it, and WritePixels
 * converts to the format of the target. Loading a file reads it into memory, decodes it, creates
 * the texture, applies the colour key, writes level 0 and then lets D3DXFilterTexture derive the
 * smaller levels. Nothing is kept between calls, and failures come back as HRESULT codes.
 */
#include "platform/d3dx/D3DX8Tex.h"

#include "platform/d3d/FormatSizes.h"
#include "platform/d3dx/ImageDecoder.h"
#include "platform/d3dx/ImagePixels.h"
#include "platform/d3dx/ImageResample.h"
#include "platform/file/RegularFile.h"

#include <vector>

using d3d::FormatBytesPerPixel;
using d3dx::ResampleFilter;

namespace {

// Maps a D3DX filter value to one of the three resampling modes; linear, triangle and box all
// become Box. False means the value names no known filter, and `out` is then left unset.
bool ParseFilter(DWORD filter, ResampleFilter* out)
{
    // Tested before the mask below, since the low 16 bits of D3DX_DEFAULT match none of the cases.
    if (filter == D3DX_DEFAULT) {
        *out = ResampleFilter::Box;
        return true;
    }
    // Only the low 16 bits select the filter; flag bits above them are ignored.
    switch (filter & 0xFFFF) {
    case D3DX_FILTER_NONE: *out = ResampleFilter::None; return true;
    case D3DX_FILTER_POINT: *out = ResampleFilter::Point; return true;
    case D3DX_FILTER_LINEAR:
    case D3DX_FILTER_TRIANGLE:
    case D3DX_FILTER_BOX: *out = ResampleFilter::Box; return true;
    default: return false;
    }
}

// Counts the levels down to 1 x 1 by halving the longer side: 256 x 64 gives 9 (256, 128, 64, 32,
// 16, 8, 4, 2, 1).
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = width > height ? width : height; size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

// Pixels of colour `key` become transparent black.
void ApplyColourKey(BYTE* bgra, size_t count, D3DCOLOR key)
{
    // A key of 0 means no colour keying.
    if (key == 0) {
        return;
    }
    for (size_t i = 0; i < count; ++i, bgra += 4) {
        // Packs the bytes into a D3DCOLOR, alpha on top: B 255, G 0, R 255, A 255 becomes
        // 0xFFFF00FF. The comparison is exact and includes alpha, so the same colour with alpha
        // 254 is kept. The cast keeps a high alpha byte from being shifted into the sign bit of an
        // int.
        const D3DCOLOR c = bgra[0] | (bgra[1] << 8) | (bgra[2] << 16) | (D3DCOLOR(bgra[3]) << 24);
        if (c == key) {
            bgra[0] = bgra[1] = bgra[2] = bgra[3] = 0;
        }
    }
}

// Reads a whole level into B, G, R, A pixels.
HRESULT ReadLevel(IDirect3DTexture8* texture, UINT level, const D3DSURFACE_DESC& desc, std::vector<BYTE>& bgra)
{
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) {
        return hr;
    }
    bgra.resize(size_t(desc.Width) * desc.Height * 4);
    // The rows of the locked level are Pitch bytes apart, which may be more than the pixels take;
    // the output rows follow each other without gaps.
    for (UINT y = 0; y < desc.Height; ++y) {
        d3dx::ReadPixels(desc.Format, static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch,
                         desc.Width, bgra.data() + size_t(y) * desc.Width * 4);
    }
    return texture->UnlockRect(level);
}

// Writes w x h B, G, R, A pixels to the top-left of a level.
HRESULT WriteLevel(IDirect3DTexture8* texture, UINT level, const D3DSURFACE_DESC& desc, const BYTE* bgra, UINT w,
                   UINT h)
{
    // The caller must keep w and h within the level, as nothing here clips them. Source rows are w
    // * 4 bytes apart.
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT y = 0; y < h; ++y) {
        d3dx::WritePixels(desc.Format, bgra + size_t(y) * w * 4, w,
                          static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch);
    }
    return texture->UnlockRect(level);
}

// Fetches the description of a level and also fails for formats without a per-pixel byte size.
// ReadLevel and WriteLevel convert pixel by pixel, so callers go through this check first.
HRESULT LevelDesc(IDirect3DTexture8* texture, UINT level, D3DSURFACE_DESC* desc)
{
    HRESULT hr = texture->GetLevelDesc(level, desc);
    if (FAILED(hr)) {
        return hr;
    }
    return FormatBytesPerPixel(desc->Format) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Loads a w x h picture into level 0, scaled to the level's size.
HRESULT LoadTopLevel(IDirect3DTexture8* texture, const BYTE* bgra, UINT w, UINT h, ResampleFilter filter)
{
    D3DSURFACE_DESC desc;
    HRESULT hr = LevelDesc(texture, 0, &desc);
    if (FAILED(hr)) {
        return hr;
    }
    // With equal sizes the filter does not matter, and the picture is written without a scaled
    // copy.
    if (desc.Width == w && desc.Height == h) {
        return WriteLevel(texture, 0, desc, bgra, w, h);
    }
    if (filter == ResampleFilter::None) {
        // Unscaled: only the overlap is written, the rest stays as created.
        std::vector<BYTE> block;
        // A 300 x 200 picture for a 256 x 256 level gives a block of 256 x 200, which fits both
        // the picture and the level.
        const UINT cw = w < desc.Width ? w : desc.Width, ch = h < desc.Height ? h : desc.Height;
        block.resize(size_t(cw) * ch * 4);
        d3dx::Resample(bgra, w, h, size_t(w) * 4, block.data(), cw, ch, size_t(cw) * 4, filter);
        return WriteLevel(texture, 0, desc, block.data(), cw, ch);
    }
    std::vector<BYTE> scaled(size_t(desc.Width) * desc.Height * 4);
    d3dx::Resample(bgra, w, h, size_t(w) * 4, scaled.data(), desc.Width, desc.Height, size_t(desc.Width) * 4,
                   filter);
    return WriteLevel(texture, 0, desc, scaled.data(), desc.Width, desc.Height);
}

} // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!device || !texture) {
        return D3DERR_INVALIDCALL;
    }
    // D3DX_DEFAULT stands for 256 and 0 for 1, so a side is at least 1 from here on.
    width = width == D3DX_DEFAULT ? 256 : width == 0 ? 1 : width;
    height = height == D3DX_DEFAULT ? 256 : height == 0 ? 1 : height;
    if (format == D3DFMT_UNKNOWN || DWORD(format) == D3DX_DEFAULT) {
        format = D3DFMT_A8R8G8B8;
    }
    // Needs the final sizes, so it follows the defaults above. Requests beyond the full chain are
    // cut down: 10 levels for a 16 x 16 texture become 5.
    const UINT full = FullChain(width, height);
    if (mipLevels == 0 || mipLevels == D3DX_DEFAULT || mipLevels > full) {
        mipLevels = full;
    }
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT dataSize, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture8** texture)
{
    ResampleFilter imageFilter, levelFilter;
    // Both filters are parsed before any work is done, so a bad value fails before decoding or
    // creating a texture.
    if (!device || !data || dataSize == 0 || !texture || !ParseFilter(filter, &imageFilter) ||
        !ParseFilter(mipFilter, &levelFilter)) {
        return D3DERR_INVALIDCALL;
    }
    d3dx::DecodedImage image;
    HRESULT hr = d3dx::DecodeImage(data, dataSize, &image);
    if (FAILED(hr)) {
        return hr;
    }
    // Here 0 and D3DX_DEFAULT both mean the size of the picture. They must be replaced before
    // D3DXCreateTexture sees them, as it would turn them into 1 and 256.
    if (width == 0 || width == D3DX_DEFAULT) {
        width = image.width;
    }
    if (height == 0 || height == D3DX_DEFAULT) {
        height = image.height;
    }
    if (format == D3DFMT_UNKNOWN || DWORD(format) == D3DX_DEFAULT) {
        format = d3dx::FormatHasAlpha(image.fileFormat) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }

    // Held locally until everything has succeeded, so on failure the caller's pointer is not
    // written and the texture is released here.
    IDirect3DTexture8* created = nullptr;
    hr = D3DXCreateTexture(device, width, height, mipLevels, usage, format, pool, &created);
    if (FAILED(hr)) {
        return hr;
    }
    // Keying comes before scaling: filtering mixes neighbouring pixels, and the mixed colours
    // would no longer equal the key.
    ApplyColourKey(image.pixels.data(), size_t(image.width) * image.height, colorKey);
    hr = LoadTopLevel(created, image.pixels.data(), image.width, image.height, imageFilter);
    // Without a mip filter the lower levels stay as created, and a texture of one level has none
    // to fill. D3DXFilterTexture parses the filter itself, so it gets the raw mipFilter value.
    if (SUCCEEDED(hr) && levelFilter != ResampleFilter::None && created->GetLevelCount() > 1) {
        hr = D3DXFilterTexture(created, nullptr, 0, mipFilter);
    }
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    // Describes the picture as stored, not the texture: width, height and format can differ from
    // those of the texture when the caller asked for others.
    if (info) {
        info->Width = image.width;
        info->Height = image.height;
        info->Depth = 1;
        info->MipLevels = 1;
        info->Format = image.fileFormat;
        info->ResourceType = D3DRTYPE_TEXTURE;
        info->ImageFileFormat = image.fileType == d3dx::ImageFileType::Jpeg ? D3DXIFF_JPG : D3DXIFF_TGA;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture)
{
    if (!path) {
        return D3DERR_INVALIDCALL;
    }
    // Regular files only (a device would be read without end), and no larger
    // than the largest picture the decoders accept could be stored in: 16384
    // x 16384 pixels of 4 bytes, plus room for headers and run-length packets.
    constexpr uint64_t kMaxPictureFileBytes = uint64_t(1) << 31;
    std::vector<uint8_t> bytes;
    // A missing, unreadable or empty file gives the same result, D3DERR_NOTFOUND.
    if (!platform::ReadRegularFile(path, kMaxPictureFileBytes, bytes) || bytes.empty()) {
        return D3DERR_NOTFOUND;
    }
    // The size limit of 2^31 bytes, twice the 2^30 that 16384 x 16384 x 4 makes, still fits a
    // 32-bit UINT, so the cast loses nothing.
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, info, palette,
                                               texture);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, const void* src, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey)
{
    ResampleFilter resample;
    const UINT srcBytes = FormatBytesPerPixel(srcFormat);
    // The source rectangle is mandatory, because plain memory carries no size to fall back on. It
    // must be non-empty and start at or after (0, 0); whether its far edges lie within the memory
    // is up to the caller.
    if (!destSurface || !src || !srcRect || srcBytes == 0 || !ParseFilter(filter, &resample) ||
        srcRect->left < 0 || srcRect->top < 0 || srcRect->right <= srcRect->left ||
        srcRect->bottom <= srcRect->top) {
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc;
    HRESULT hr = destSurface->GetDesc(&desc);
    if (FAILED(hr)) {
        return hr;
    }
    if (FormatBytesPerPixel(desc.Format) == 0) {
        return D3DERR_INVALIDCALL;
    }
    const RECT whole = {0, 0, LONG(desc.Width), LONG(desc.Height)};
    const RECT& dr = destRect ? *destRect : whole;
    // An empty destination rectangle or one reaching past the surface is refused, not clipped; the
    // writes below rely on this.
    if (dr.left < 0 || dr.top < 0 || dr.right <= dr.left || dr.bottom <= dr.top || dr.right > whole.right ||
        dr.bottom > whole.bottom) {
        return D3DERR_INVALIDCALL;
    }

    const UINT sw = UINT(srcRect->right - srcRect->left), sh = UINT(srcRect->bottom - srcRect->top);
    UINT dw = UINT(dr.right - dr.left), dh = UINT(dr.bottom - dr.top);
    std::vector<BYTE> pixels(size_t(sw) * sh * 4);
    // Address of the first wanted pixel: with left 8, top 2, a pitch of 256 and 4 bytes per pixel
    // it lies 2 * 256 + 8 * 4 = 544 bytes in.
    const BYTE* first = static_cast<const BYTE*>(src) + size_t(srcRect->top) * srcPitch +
                        size_t(srcRect->left) * srcBytes;
    for (UINT y = 0; y < sh; ++y) {
        d3dx::ReadPixels(srcFormat, first + size_t(y) * srcPitch, sw, pixels.data() + size_t(y) * sw * 4);
    }
    ApplyColourKey(pixels.data(), pixels.size() / 4, colorKey);

    // Shrinking dw and dh keeps the copy anchored at the top-left of the destination rectangle. A
    // 64 x 64 source for a 100 x 50 rectangle writes 64 x 50 pixels.
    if (resample == ResampleFilter::None) {
        // Unscaled: only the overlap is written.
        dw = dw < sw ? dw : sw;
        dh = dh < sh ? dh : sh;
    }
    std::vector<BYTE> scaled;
    // Points at whichever buffer holds the final pixels, so equal sizes need no second buffer.
    const BYTE* out = pixels.data();
    if (dw != sw || dh != sh) {
        scaled.resize(size_t(dw) * dh * 4);
        d3dx::Resample(pixels.data(), sw, sh, size_t(sw) * 4, scaled.data(), dw, dh, size_t(dw) * 4, resample);
        out = scaled.data();
    }

    D3DLOCKED_RECT locked;
    // Locked only once the pixels are ready, so the error returns above have no lock to undo. The
    // whole surface is locked, which is why the offset of the destination rectangle is added by
    // hand below.
    hr = destSurface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    const UINT dstBytes = FormatBytesPerPixel(desc.Format);
    BYTE* target = static_cast<BYTE*>(locked.pBits) + size_t(dr.top) * locked.Pitch + size_t(dr.left) * dstBytes;
    for (UINT y = 0; y < dh; ++y) {
        d3dx::WritePixels(desc.Format, out + size_t(y) * dw * 4, dw, target + size_t(y) * locked.Pitch);
    }
    return destSurface->UnlockRect();
}

// Fills the levels below srcLevel, each from the one directly above it: with srcLevel 0, a 4 x 4
// texture gives 2 x 2, then 1 x 1. Only srcLevel is read back from the texture; later sources are
// the buffers just written. A failure midway leaves the levels already written in place.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* base, const PALETTEENTRY* palette, UINT srcLevel, DWORD filter)
{
    ResampleFilter resample;
    // The type test has to pass before the cast to IDirect3DTexture8 below is valid.
    if (!base || base->GetType() != D3DRTYPE_TEXTURE || !ParseFilter(filter, &resample)) {
        return D3DERR_INVALIDCALL;
    }
    auto* texture = static_cast<IDirect3DTexture8*>(base);
    if (srcLevel == D3DX_DEFAULT) {
        srcLevel = 0;
    }
    const UINT levels = texture->GetLevelCount();
    if (srcLevel >= levels) {
        return D3DERR_INVALIDCALL;
    }
    // No filter means nothing to derive, which counts as success.
    if (resample == ResampleFilter::None) {
        return D3D_OK;
    }
    std::vector<BYTE> above, below;
    D3DSURFACE_DESC aboveDesc;
    HRESULT hr = LevelDesc(texture, srcLevel, &aboveDesc);
    if (SUCCEEDED(hr)) {
        hr = ReadLevel(texture, srcLevel, aboveDesc, above);
    }
    // The test of hr also skips the loop when reading the source level failed.
    for (UINT level = srcLevel + 1; level < levels && SUCCEEDED(hr); ++level) {
        D3DSURFACE_DESC desc;
        hr = LevelDesc(texture, level, &desc);
        if (FAILED(hr)) {
            break;
        }
        below.resize(size_t(desc.Width) * desc.Height * 4);
        d3dx::Resample(above.data(), aboveDesc.Width, aboveDesc.Height, size_t(aboveDesc.Width) * 4, below.data(),
                       desc.Width, desc.Height, size_t(desc.Width) * 4, resample);
        hr = WriteLevel(texture, level, desc, below.data(), desc.Width, desc.Height);
        // The level just made becomes the source of the next one, and its description must move
        // along with it. Swapping reuses the two buffers; the resize above sets the exact size for
        // each level.
        above.swap(below);
        aboveDesc = desc;
    }
    return hr;
}
