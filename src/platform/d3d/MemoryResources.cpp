/*
 * Keeps textures, vertex buffers and index buffers in ordinary memory. Create allocates an object
 * and lets Init check the arguments; on refusal the object is released and the caller gets null.
 * Contents are reached by a lock, which hands out a pointer into the storage, and the matching
 * unlock raises a version number to mark them as possibly changed. A texture level or a buffer
 * takes one lock at a time.
 */
#include "platform/d3d/MemoryResources.h"

#include <algorithm>

namespace d3d {

// ---------------------------------------------------------------- textures

MemoryTexture* MemoryTexture::Create(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool)
{
    auto* texture = new MemoryTexture;
    if (!texture->Init(width, height, levels, usage, format, pool)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

bool MemoryTexture::Init(UINT width, UINT height, UINT levelCount, DWORD usage_, D3DFORMAT format_,
                         D3DPOOL pool_)
{
    const UINT bytes = FormatBytesPerPixel(format_);
    if (bytes == 0 || width == 0 || height == 0 || width > 8192 || height > 8192)
        return false;
    // Counts the levels down to 1 by 1, holding the shorter side at 1 once it gets there: 256 by
    // 64 takes eight halvings and so has 9 levels.
    UINT fullChain = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++fullChain;
    // Zero asks for the full chain, and a larger request is cut down to it.
    if (levelCount == 0 || levelCount > fullChain)
        levelCount = fullChain;
    format = format_;
    usage = usage_;
    pool = pool_;
    levels.resize(levelCount);
    locked.assign(levelCount, false);
    UINT w = width, h = height;
    for (auto& level : levels) {
        level.width = w;
        level.height = h;
        // Rows are packed without padding, so a 5 texel row at 3 bytes has a pitch of 15.
        level.pitch = w * bytes;
        level.texels.assign(static_cast<size_t>(level.pitch) * h, 0);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return true;
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels.size() || !desc)
        return D3DERR_INVALIDCALL;
    const TextureLevel& l = levels[level];
    *desc = D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, usage, pool, static_cast<UINT>(l.texels.size()),
                            D3DMULTISAMPLE_NONE, l.width, l.height};
    return D3D_OK;
}

HRESULT MemoryTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    // Each successful call makes a new surface object, so two calls for the same level return
    // different pointers.
    if (level >= levels.size() || !surface)
        return D3DERR_INVALIDCALL;
    *surface = new MemorySurface(this, level);
    return D3D_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* out, const RECT* rect, DWORD flags)
{
    if (level >= levels.size() || !out || locked[level])
        return D3DERR_INVALIDCALL;
    TextureLevel& l = levels[level];
    size_t offset = 0;
    if (rect) {
        // Right and bottom are exclusive, and empty rectangles are refused. The sign tests come
        // first, so the casts to UINT see positive values.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > l.width || static_cast<UINT>(rect->bottom) > l.height)
            return D3DERR_INVALIDCALL;
        // In a level 16 texels wide at 4 bytes, left 2 and top 3 give 3 * 64 + 2 * 4 = 200. The
        // pitch returned is still that of the whole level, so callers step rows by it.
        offset = static_cast<size_t>(rect->top) * l.pitch + static_cast<size_t>(rect->left) * FormatBytesPerPixel(format);
    }
    out->Pitch = static_cast<INT>(l.pitch);
    out->pBits = l.texels.data() + offset;
    locked[level] = true;
    return D3D_OK;
}

HRESULT MemoryTexture::UnlockRect(UINT level)
{
    if (level >= levels.size() || !locked[level])
        return D3DERR_INVALIDCALL;
    locked[level] = false;
    // Counted for the texture as a whole, whichever level was unlocked and whether or not it was
    // written.
    ++version;
    return D3D_OK;
}

MemorySurface::MemorySurface(MemoryTexture* texture_, UINT level_) : texture(texture_), level(level_)
{
    // The surface holds a reference to its texture, so the texels outlive the caller's own texture
    // pointer. The destructor gives it back.
    texture->AddRef();
}

MemorySurface::~MemorySurface() { texture->Release(); }

// ---------------------------------------------------------------- buffers

HRESULT BufferBytes::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    if (!data || locked || offset > bytes.size())
        return D3DERR_INVALIDCALL;
    // Zero means the rest of the buffer: offset 40 in 100 bytes locks 60.
    if (size == 0)
        size = static_cast<UINT>(bytes.size()) - offset;
    // The offset was checked above, so this subtraction cannot go below zero, whereas offset +
    // size could wrap.
    if (size > bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    *data = bytes.data() + offset;
    locked = true;
    return D3D_OK;
}

HRESULT BufferBytes::Unlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    ++version;
    return D3D_OK;
}

MemoryVertexBuffer* MemoryVertexBuffer::Create(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
{
    auto* buffer = new MemoryVertexBuffer;
    if (!buffer->Init(length, usage, fvf, pool)) {
        buffer->RefCounted<IDirect3DVertexBuffer8>::Release();
        return nullptr;
    }
    return buffer;
}

bool MemoryVertexBuffer::Init(UINT length, DWORD usage_, DWORD fvf_, D3DPOOL pool_)
{
    // The cap of 268435456 bytes keeps the length within a UINT, so the casts in Lock and GetDesc
    // lose nothing.
    if (length == 0 || length > (1u << 28))
        return false;
    bytes.assign(length, 0);
    usage = usage_;
    pool = pool_;
    fvf = fvf_;
    return true;
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool,
                                 static_cast<UINT>(bytes.size()), fvf};
    return D3D_OK;
}

MemoryIndexBuffer* MemoryIndexBuffer::Create(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    auto* buffer = new MemoryIndexBuffer;
    if (!buffer->Init(length, usage, format, pool)) {
        buffer->RefCounted<IDirect3DIndexBuffer8>::Release();
        return nullptr;
    }
    return buffer;
}

bool MemoryIndexBuffer::Init(UINT length, DWORD usage_, D3DFORMAT format_, D3DPOOL pool_)
{
    // Only the two index formats pass, so a draw deals with indices of 2 or 4 bytes.
    if (length == 0 || length > (1u << 28) || (format_ != D3DFMT_INDEX16 && format_ != D3DFMT_INDEX32))
        return false;
    bytes.assign(length, 0);
    usage = usage_;
    pool = pool_;
    format = format_;
    return true;
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, static_cast<UINT>(bytes.size())};
    return D3D_OK;
}

} // namespace d3d
