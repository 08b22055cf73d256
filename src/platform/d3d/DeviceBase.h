// What both device back ends share: the state calls, the bindings of
// textures, stream and indices, and the checks every call makes before a back
// end sees it. A back end supplies the frame, resource creation and drawing.
#pragma once

#include "platform/d3d/DeviceState.h"
#include "platform/d3d/MemoryResources.h"

namespace d3d {

// Light indices above this are refused.
constexpr DWORD kMaxLightIndex = 4095;

// A draw after validation: the vertices it reads and the indices, if any.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount;  // vertices a non-indexed draw reads, or indices an indexed one reads
    // Non-indexed: the first vertex. Indexed: the first index.
    UINT first;
    // Vertex data: a buffer (stream 0) or memory (the UP draws).
    MemoryVertexBuffer* buffer;
    const BYTE* vertices;  // for the UP draws
    UINT stride;
    // Indices: a buffer (SetIndices) or memory; null for non-indexed draws.
    MemoryIndexBuffer* indexBuffer;
    const void* indices;  // for DrawIndexedPrimitiveUP
    UINT indexSize;       // 2 or 4
    INT baseVertex;
    UINT minIndex, numVertices;
};

class DeviceBase : public RefCounted<IDirect3DDevice8> {
public:
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT GetVertexShader(DWORD* fvf) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    HRESULT GetOutputSize(UINT* width, UINT* height) override;
    HRESULT WaitUntilReady() override { return D3D_OK; }

    const DeviceState& State() const { return state; }
    MemoryTexture* BoundTexture(DWORD stage) const { return textures[stage].Get(); }

protected:
    DeviceBase(bool depthBuffer, UINT outputWidth, UINT outputHeight);
    ~DeviceBase() override;

    // Drops every binding; a back end calls it first thing in its destructor
    // so its resources go while it can still free them.
    void UnbindAll();

    // The back end draws a validated call.
    virtual HRESULT Draw(const DrawCall& call) = 0;

    // Change notices for back ends that cache derived state.
    enum Dirty : unsigned {
        kDirtyTransforms = 1u << 0,
        kDirtyLights = 1u << 1,
        kDirtyMaterial = 1u << 2,
        kDirtyRenderStates = 1u << 3,
        kDirtyStages = 1u << 4,
        kDirtyTextures = 1u << 5,
        kDirtyViewport = 1u << 6,
        kDirtyAll = 0x7F,
    };

    DeviceState state;
    unsigned dirty = kDirtyAll;
    bool inScene = false;
    UINT outputWidth, outputHeight;
    ComRef<MemoryTexture> textures[D3DMAXTEXTURESTAGES];
    ComRef<MemoryVertexBuffer> stream;
    UINT streamStride = 0;
    ComRef<MemoryIndexBuffer> indexBuffer;
    UINT baseVertexIndex = 0;
};

} // namespace d3d
