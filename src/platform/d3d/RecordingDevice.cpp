/*
 * Carries out device calls by writing them down instead of rendering. The create calls hand out
 * memory-backed resources, whose bytes `Draw` later copies into a record together with the bound
 * textures, the state and the scene number. Because records hold copies, later locks or state
 * changes do not alter them. Scene, present and creation counters run beside the records and are
 * not reset with them.
 */
#include "platform/d3d/RecordingDevice.h"

#include <algorithm>

namespace d3d {

RecordingDevice::RecordingDevice(UINT width, UINT height) : DeviceBase(true, width, height) {}

RecordingDevice::~RecordingDevice() { UnbindAll(); }

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                               DWORD stencil)
{
    // A rectangle count without rectangles is refused, and so is a flag other than target, depth
    // or stencil. The record keeps the number of rectangles but not their coordinates.
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    clears.push_back(ClearRecord{flags, colour, z, stencil, count});
    return D3D_OK;
}

HRESULT RecordingDevice::BeginScene()
{
    // The base class decides whether a scene may begin, and a refused call is not counted. The
    // first accepted scene is therefore number 1 in the draw records.
    const HRESULT hr = DeviceBase::BeginScene();
    if (SUCCEEDED(hr))
        ++scenes;
    return hr;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, os::HWND, const void*)
{
    ++presents;
    return D3D_OK;
}

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = MemoryTexture::Create(width, height, levels, usage, format, pool);
    // On failure the caller's pointer has already been set to null and the counter stays as it
    // was, so `texturesCreated` counts successes.
    if (!*texture)
        return D3DERR_INVALIDCALL;
    ++texturesCreated;
    return D3D_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = MemoryVertexBuffer::Create(length, usage, fvf, pool);
    if (!*buffer)
        return D3DERR_INVALIDCALL;
    ++buffersCreated;
    return D3D_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = MemoryIndexBuffer::Create(length, usage, format, pool);
    if (!*buffer)
        return D3DERR_INVALIDCALL;
    ++buffersCreated;
    return D3D_OK;
}

// Nothing is rasterised, so there are no pixels to return.
HRESULT RecordingDevice::ReadBackBuffer(void*, UINT) { return D3DERR_NOTAVAILABLE; }

void RecordingDevice::ClearRecords()
{
    // The scene counter is left alone, so draws recorded afterwards continue the numbering instead
    // of starting again at 1.
    draws.clear();
    clears.clear();
}

HRESULT RecordingDevice::Draw(const DrawCall& call)
{
    DrawRecord record;
    record.type = call.type;
    record.primitiveCount = call.primitiveCount;
    record.fvf = state.fvf;
    record.stride = call.stride;
    // A bound buffer takes precedence over a caller's vertex pointer, and the same test picks the
    // record's kind below.
    const BYTE* source = call.buffer ? call.buffer->Bytes().data() : call.vertices;

    if (call.indexBuffer || call.indices) {
        record.kind = call.indexBuffer ? DrawRecord::kDrawIndexed : DrawRecord::kDrawIndexedUP;
        // `first` counts indices here, and applies to an index buffer but not to a caller's index
        // array. With 2-byte indices, `first` = 6 starts at byte 12.
        const BYTE* indexBytes = call.indexBuffer
                                     ? call.indexBuffer->Bytes().data() + static_cast<size_t>(call.first) * call.indexSize
                                     : static_cast<const BYTE*>(call.indices);
        record.indices.resize(call.vertexCount);
        uint32_t highest = 0;
        for (UINT i = 0; i < call.vertexCount; ++i) {
            uint32_t index = 0;
            if (call.indexSize == 2) {
                uint16_t value;
                // Copied through `memcpy` because a caller's index array need not be aligned. Both
                // sizes are widened to 32 bits in the record.
                std::memcpy(&value, indexBytes + 2 * i, 2);
                index = value;
            } else {
                std::memcpy(&index, indexBytes + 4 * i, 4);
            }
            record.indices[i] = index;
            highest = std::max(highest, index);
        }
        // Indices 0, 2, 5 with base vertex 10 and stride 24 give a highest index of 5, so six
        // vertices, 144 bytes, are copied from byte 240. Stored indices stay unchanged and address
        // this copy directly.
        const BYTE* first = source + static_cast<size_t>(call.baseVertex) * call.stride;
        record.vertices.assign(first, first + static_cast<size_t>(highest + 1) * call.stride);
    } else {
        record.kind = call.buffer ? DrawRecord::kDraw : DrawRecord::kDrawUP;
        // Without indices `first` counts vertices, so it is scaled by the stride. The cast to
        // `size_t` comes before the multiplication to widen it where `size_t` is 64 bits.
        const BYTE* first = source + static_cast<size_t>(call.first) * call.stride;
        record.vertices.assign(first, first + static_cast<size_t>(call.vertexCount) * call.stride);
    }
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage)
        record.textures[stage] = textures[stage].Get();
    record.state = state;
    record.scene = scenes;
    draws.push_back(std::move(record));
    return D3D_OK;
}

} // namespace d3d

// A zero width or height gives null instead of a device.
IDirect3DDevice8* CreateRecordingDevice(UINT width, UINT height)
{
    if (width == 0 || height == 0)
        return nullptr;
    return new d3d::RecordingDevice(width, height);
}
