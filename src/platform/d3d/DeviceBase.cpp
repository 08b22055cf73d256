/*
 * Checks the arguments of device calls, keeps the accepted state and bindings, and turns draws
 * into DrawCall records for the back end's Draw. A refused setter returns D3DERR_INVALIDCALL
 * before it writes, so the previous value stays in force. State, transform, light and texture
 * setters also raise dirty bits for the back end; stream, indices and vertex format raise none,
 * because a draw reads them afresh. Draws succeed only between BeginScene and EndScene and after
 * SetVertexShader. Buffer draws also need SetStreamSource, and indexed ones SetIndices, while the
 * UP draws bring their own memory and drop bindings.
 */
#include "platform/d3d/DeviceBase.h"

#include <algorithm>
#include <cstring>

namespace d3d {

DeviceBase::DeviceBase(bool depthBuffer, UINT width, UINT height) : outputWidth(width), outputHeight(height)
{
    // The viewport starts at 640 by 480, the same area SetViewport allows, whatever output size
    // was passed in.
    state.Reset(depthBuffer, 640, 480);
}

DeviceBase::~DeviceBase() = default;

// Leaves streamStride and baseVertexIndex alone: the buffer draws test the bindings themselves, so
// stale numbers have no effect until a new bind overwrites them.
void DeviceBase::UnbindAll()
{
    for (auto& texture : textures)
        texture.Reset(nullptr);
    stream.Reset(nullptr);
    indexBuffer.Reset(nullptr);
}

// ---------------------------------------------------------------- states

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE which, DWORD value)
{
    // Guards the array index only. The value is stored as given, so a float state must arrive as
    // its bit pattern.
    if (which >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    state.renderStates[which] = value;
    // Set even when the value equals the old one; the bit means possibly changed.
    dirty |= kDirtyRenderStates;
    return D3D_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE which, DWORD* value)
{
    if (which >= D3DRS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = state.renderStates[which];
    return D3D_OK;
}

HRESULT DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    state.stageStates[stage][type] = value;
    dirty |= kDirtyStages;
    return D3D_OK;
}

HRESULT DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    // Transform returns a pointer into the state itself, or null for an unknown type, so the copy
    // below writes the stored matrix directly.
    D3DMATRIX* target = state.Transform(type);
    if (!target || !matrix)
        return D3DERR_INVALIDCALL;
    *target = *matrix;
    dirty |= kDirtyTransforms;
    // Lights are shaded in camera space, so a new view moves them.
    if (type == D3DTS_VIEW)
        dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix)
{
    D3DMATRIX* source = state.Transform(type);
    if (!source || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = *source;
    return D3D_OK;
}

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    state.material = *material;
    dirty |= kDirtyMaterial;
    return D3D_OK;
}

HRESULT DeviceBase::GetMaterial(D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = state.material;
    return D3D_OK;
}

HRESULT DeviceBase::SetLight(DWORD index, const D3DLIGHT8* light)
{
    // The index limit also bounds memory, since Light grows the list up to the index: 4095 gives
    // at most 4096 slots.
    if (!light || index > kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    state.Light(index).light = *light;
    dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT DeviceBase::GetLight(DWORD index, D3DLIGHT8* light)
{
    // Reading never grows the list, so an index past the end fails. Slots that growth filled in do
    // answer: after SetLight(3) on an empty list, lights 0 to 2 return the default light.
    if (!light || index >= state.lights.size())
        return D3DERR_INVALIDCALL;
    *light = state.lights[index].light;
    return D3D_OK;
}

HRESULT DeviceBase::LightEnable(DWORD index, BOOL enable)
{
    if (index > kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    // Goes through Light, so switching a light that was never set, on or off, creates it with the
    // default values. Any nonzero BOOL counts as on.
    state.Light(index).enabled = enable != FALSE;
    dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT DeviceBase::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable || index >= state.lights.size())
        return D3DERR_INVALIDCALL;
    *enable = state.lights[index].enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT8* viewport)
{
    // The far edges may touch the limit: X 320 with Width 320 reaches 640 and passes, while Width
    // 321 is refused. The bounds are fixed and do not follow outputWidth and outputHeight.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > 640 ||
        viewport->Y + viewport->Height > 480)
        return D3DERR_INVALIDCALL;
    state.viewport = *viewport;
    dirty |= kDirtyViewport;
    return D3D_OK;
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state.viewport;
    return D3D_OK;
}

// ---------------------------------------------------------------- bindings

HRESULT DeviceBase::SetStreamSource(UINT index, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (index != 0)
        return D3DERR_INVALIDCALL;
    // The cast gives null both for a null argument and for a buffer of another class. The next
    // test tells them apart: null unbinds the stream, a foreign buffer is refused.
    auto* memory = dynamic_cast<MemoryVertexBuffer*>(buffer);
    if (buffer && !memory)
        return D3DERR_INVALIDCALL;
    stream.Reset(memory);
    streamStride = stride;
    return D3D_OK;
}

HRESULT DeviceBase::GetStreamSource(UINT index, IDirect3DVertexBuffer8** buffer, UINT* stride)
{
    if (index != 0 || !buffer || !stride)
        return D3DERR_INVALIDCALL;
    *buffer = stream.Get();
    // The caller receives its own reference and must release it. With nothing bound it gets null
    // and the call still succeeds.
    if (*buffer)
        (*buffer)->AddRef();
    *stride = streamStride;
    return D3D_OK;
}

HRESULT DeviceBase::SetIndices(IDirect3DIndexBuffer8* buffer, UINT base)
{
    auto* memory = dynamic_cast<MemoryIndexBuffer*>(buffer);
    if (buffer && !memory)
        return D3DERR_INVALIDCALL;
    indexBuffer.Reset(memory);
    // The base is stored with the binding and added to the indices only at draw time, so changing
    // it means calling SetIndices again.
    baseVertexIndex = base;
    return D3D_OK;
}

HRESULT DeviceBase::GetIndices(IDirect3DIndexBuffer8** buffer, UINT* base)
{
    if (!buffer || !base)
        return D3DERR_INVALIDCALL;
    *buffer = indexBuffer.Get();
    if (*buffer)
        (*buffer)->AddRef();
    *base = baseVertexIndex;
    return D3D_OK;
}

HRESULT DeviceBase::SetVertexShader(DWORD fvf)
{
    // A size of 0 means the code has no supported position, so a format that passes here has a
    // usable vertex size. The draws still test for 0 because the format is 0 until the first
    // successful call.
    if (FvfVertexSize(fvf) == 0)
        return D3DERR_INVALIDCALL;
    state.fvf = fvf;
    return D3D_OK;
}

HRESULT DeviceBase::GetVertexShader(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = state.fvf;
    return D3D_OK;
}

HRESULT DeviceBase::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= D3DMAXTEXTURESTAGES)
        return D3DERR_INVALIDCALL;
    auto* memory = dynamic_cast<MemoryTexture*>(texture);
    if (texture && !memory)
        return D3DERR_INVALIDCALL;
    // A null texture unbinds the stage and raises the dirty bit too, so a back end learns of the
    // removal.
    textures[stage].Reset(memory);
    dirty |= kDirtyTextures;
    return D3D_OK;
}

HRESULT DeviceBase::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= D3DMAXTEXTURESTAGES || !texture)
        return D3DERR_INVALIDCALL;
    *texture = textures[stage].Get();
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

// ---------------------------------------------------------------- frame

HRESULT DeviceBase::BeginScene()
{
    // Scenes do not nest: a second BeginScene fails and leaves the first one open.
    if (inScene)
        return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT DeviceBase::EndScene()
{
    if (!inScene)
        return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT DeviceBase::GetOutputSize(UINT* width, UINT* height)
{
    if (!width || !height)
        return D3DERR_INVALIDCALL;
    *width = outputWidth;
    *height = outputHeight;
    return D3D_OK;
}

// ---------------------------------------------------------------- drawing

namespace {

bool ValidPrimitive(D3DPRIMITIVETYPE type) { return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN; }

// Checks that the vertex range [first, first + count) of `stride`-byte
// vertices lies inside `size` bytes.
bool RangeFits(uint64_t first, uint64_t count, uint64_t stride, uint64_t size)
{
    // An empty range fits wherever it starts. Otherwise the end is what counts: first 10, count 4
    // and stride 32 need 14 * 32 = 448 bytes. The 64-bit parameters keep the sum of two UINT
    // values from wrapping.
    return count == 0 || (first + count) * stride <= size;
}

// Scans the whole range, so the cost grows with the index count. An empty range yields 0, the same
// as a range whose highest index is 0, so callers must test the count separately.
uint32_t HighestIndex(const void* indices, UINT indexSize, UINT count)
{
    uint32_t highest = 0;
    const BYTE* bytes = static_cast<const BYTE*>(indices);
    for (UINT i = 0; i < count; ++i) {
        uint32_t index;
        if (indexSize == 2) {
            uint16_t value;
            // Copied with memcpy because the caller's index memory need not be aligned for 16-bit
            // or 32-bit reads.
            std::memcpy(&value, bytes + 2 * i, 2);
            index = value;
        } else {
            std::memcpy(&index, bytes + 4 * i, 4);
        }
        highest = std::max(highest, index);
    }
    return highest;
}

} // namespace

HRESULT DeviceBase::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const UINT vertexSize = FvfVertexSize(state.fvf);
    // The stride may exceed the vertex size, which leaves unread bytes between vertices, but a
    // smaller one would make vertices overlap.
    if (!inScene || !ValidPrimitive(type) || !stream || vertexSize == 0 || streamStride < vertexSize)
        return D3DERR_INVALIDCALL;
    // Zeroing the record leaves the index and memory pointers null, which marks this as a
    // non-indexed draw from a buffer.
    DrawCall call{};
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = VertexCountOf(type, primitiveCount);
    call.first = startVertex;
    call.buffer = stream.Get();
    call.stride = streamStride;
    if (!RangeFits(startVertex, call.vertexCount, streamStride, stream->Bytes().size()))
        return D3DERR_INVALIDCALL;
    // A draw of zero primitives is valid and succeeds without reaching the back end.
    return call.vertexCount ? Draw(call) : D3D_OK;
}

HRESULT DeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                         UINT startIndex, UINT primitiveCount)
{
    const UINT vertexSize = FvfVertexSize(state.fvf);
    if (!inScene || !ValidPrimitive(type) || !stream || !indexBuffer || vertexSize == 0 ||
        streamStride < vertexSize)
        return D3DERR_INVALIDCALL;
    DrawCall call{};
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = VertexCountOf(type, primitiveCount);
    call.first = startIndex;
    call.buffer = stream.Get();
    call.stride = streamStride;
    call.indexBuffer = indexBuffer.Get();
    call.indexSize = indexBuffer->IndexSize();
    call.baseVertex = static_cast<INT>(baseVertexIndex);
    // Handed on as the caller gave them; the stream check below works from the indices themselves.
    call.minIndex = minIndex;
    call.numVertices = numVertices;
    // This must pass before HighestIndex reads the buffer. Two listed triangles from index 6 with
    // 16-bit indices need (6 + 6) * 2 = 24 bytes.
    if (!RangeFits(startIndex, call.vertexCount, call.indexSize, indexBuffer->Bytes().size()))
        return D3DERR_INVALIDCALL;
    // Every index must name a vertex inside the stream.
    const uint64_t highest =
        HighestIndex(indexBuffer->Bytes().data() + static_cast<size_t>(startIndex) * call.indexSize,
                     call.indexSize, call.vertexCount);
    // Highest index plus one is the vertex count to cover from the base: base 100 and highest
    // index 23 need 124 vertices in the stream.
    if (call.vertexCount && !RangeFits(baseVertexIndex, highest + 1, streamStride, stream->Bytes().size()))
        return D3DERR_INVALIDCALL;
    return call.vertexCount ? Draw(call) : D3D_OK;
}

HRESULT DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    const UINT vertexSize = FvfVertexSize(state.fvf);
    if (!inScene || !ValidPrimitive(type) || !vertices || vertexSize == 0 || stride < vertexSize)
        return D3DERR_INVALIDCALL;
    DrawCall call{};
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = VertexCountOf(type, primitiveCount);
    call.vertices = static_cast<const BYTE*>(vertices);
    call.stride = stride;
    // Direct3D drops the stream binding after a draw from memory.
    stream.Reset(nullptr);
    // Refused calls return before this point and keep the binding. A draw of zero primitives
    // passes the checks and so drops it as well.
    streamStride = 0;
    return call.vertexCount ? Draw(call) : D3D_OK;
}

HRESULT DeviceBase::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                           UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, UINT stride)
{
    const UINT vertexSize = FvfVertexSize(state.fvf);
    if (!inScene || !ValidPrimitive(type) || !vertices || !indices || vertexSize == 0 || stride < vertexSize ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    DrawCall call{};
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = VertexCountOf(type, primitiveCount);
    call.vertices = static_cast<const BYTE*>(vertices);
    call.stride = stride;
    call.indices = indices;
    call.indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    call.minIndex = minIndex;
    // With minIndex 0 and numVertices 4, index 3 passes and index 4 is refused. The sum is widened
    // to 64 bits so that it cannot wrap.
    call.numVertices = numVertices;
    // The caller promises the indices stay inside [minIndex, minIndex + numVertices).
    if (call.vertexCount && HighestIndex(indices, call.indexSize, call.vertexCount) >=
                                static_cast<uint64_t>(minIndex) + numVertices)
        return D3DERR_INVALIDCALL;
    // Both bindings go, so a later DrawIndexedPrimitive fails until SetStreamSource and SetIndices
    // are called again.
    stream.Reset(nullptr);
    streamStride = 0;
    indexBuffer.Reset(nullptr);
    return call.vertexCount ? Draw(call) : D3D_OK;
}

} // namespace d3d
