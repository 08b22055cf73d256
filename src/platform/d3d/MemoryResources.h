// Textures, surfaces and buffers whose contents live in ordinary memory.
// The recording device uses them as they are; the GL device derives from
// them and uploads what changed since its last draw (each object counts its
// unlocks in `version`).
#pragma once

#include <vector>

#include "platform/d3d/FormatSizes.h"
#include "platform/d3d/RefCounted.h"

namespace d3d {

// One mip level's pixels. `texels` owns the storage, so copying a level copies its pixels.
struct TextureLevel {
    UINT width = 0, height = 0, pitch = 0;
    std::vector<BYTE> texels;
};

// Made in two steps: a constructor cannot report failure, so it stays protected and `Init` returns
// a bool that `Create` can turn into null. A deriving class calls the same pair.
class MemoryTexture : public RefCounted<IDirect3DTexture8> {
public:
    // Returns null when the size or format is not supported.
    static MemoryTexture* Create(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return format; }
    // The index is not checked, so `level` must be below `GetLevelCount()`. The reference points
    // into this texture and must not outlive it.
    const TextureLevel& Level(UINT level) const { return levels[level]; }
    // Remember the value at upload and compare for inequality, not order, as an unsigned counter
    // wraps to 0. Uploaded at 3 and now 5 means two unlocks since.
    unsigned Version() const { return version; }

protected:
    MemoryTexture() = default;
    bool Init(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

private:
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::vector<TextureLevel> levels;
    std::vector<bool> locked;
    // One counter serves the whole texture, so a changed value does not tell which level was
    // written.
    unsigned version = 0;
};

// A view of one texture level; keeps its texture alive.
class MemorySurface : public RefCounted<IDirect3DSurface8> {
public:
    MemorySurface(MemoryTexture* texture, UINT level);
    ~MemorySurface() override;

    // The surface has no texels or lock state of its own. Its calls go to the texture with the
    // stored level, so writing through a surface raises the texture's version as a direct lock
    // does.
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return texture->GetLevelDesc(level, desc); }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        return texture->LockRect(level, locked, rect, flags);
    }
    HRESULT UnlockRect() override { return texture->UnlockRect(level); }

private:
    // A plain pointer, not a `ComRef`, so the constructor and destructor must keep the reference
    // balanced.
    MemoryTexture* texture;
    UINT level;
};

// Bytes shared by vertex and index buffers.
class BufferBytes {
public:
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT Unlock();
    const std::vector<BYTE>& Bytes() const { return bytes; }
    unsigned Version() const { return version; }

protected:
    std::vector<BYTE> bytes;
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    bool locked = false;
    unsigned version = 0;
};

class MemoryVertexBuffer : public RefCounted<IDirect3DVertexBuffer8>, public BufferBytes {
public:
    static MemoryVertexBuffer* Create(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    // `BufferBytes` is unrelated to the interface, so its `Lock` cannot override the interface's
    // by itself. This forwarder joins them; the qualified name is needed, as a bare `Lock` would
    // call itself.
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override
    {
        return BufferBytes::Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return BufferBytes::Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

protected:
    MemoryVertexBuffer() = default;
    bool Init(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

private:
    DWORD fvf = 0;
};

class MemoryIndexBuffer : public RefCounted<IDirect3DIndexBuffer8>, public BufferBytes {
public:
    static MemoryIndexBuffer* Create(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override
    {
        return BufferBytes::Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return BufferBytes::Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    D3DFORMAT Format() const { return format; }
    // Turns an index position into a byte offset: index 6 starts at byte 12 with 16-bit indices
    // and at byte 24 with 32-bit ones.
    UINT IndexSize() const { return format == D3DFMT_INDEX32 ? 4 : 2; }

protected:
    MemoryIndexBuffer() = default;
    bool Init(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

private:
    D3DFORMAT format = D3DFMT_INDEX16;
};

} // namespace d3d
