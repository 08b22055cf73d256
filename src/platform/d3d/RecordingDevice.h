// A device without a GPU for tests and tools. Textures (with every mip level),
// surfaces and buffers live in memory and can be read back through Lock.
// Each draw is recorded with a copy of the vertices and indices it reads,
// the textures bound to each stage and the complete state in force, so a test
// can check what a font, an overlay or a scene asked to draw.
//
//   IDirect3DDevice8* device = CreateRecordingDevice();
//   ... code under test draws ...
//   auto* recording = static_cast<d3d::RecordingDevice*>(device);
//   const DrawRecord& draw = recording->Draws().back();
//   draw.state.renderStates[D3DRS_ZWRITEENABLE], draw.Vertex<FontVertex>(0) ...
//
// Draws outside BeginScene/EndScene fail as on Direct3D and are not recorded.
#pragma once

#include <cstring>
#include <vector>

#include "platform/d3d/DeviceBase.h"

namespace d3d {

struct DrawRecord {
    enum Kind { kDraw, kDrawIndexed, kDrawUP, kDrawIndexedUP };
    Kind kind;
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    DWORD fvf;
    UINT stride;
    // The vertices the draw reads. Non-indexed draws: from the start vertex
    // on, one per vertex of the primitives. Indexed draws: vertex 0 here is
    // the one that index value 0 names (base vertex applied), up to the
    // highest index used.
    std::vector<BYTE> vertices;
    std::vector<uint32_t> indices;  // empty for non-indexed draws
    IDirect3DBaseTexture8* textures[D3DMAXTEXTURESTAGES];  // identities, not references
    DeviceState state;
    UINT scene;  // number of the scene (BeginScene calls so far) the draw fell in

    UINT VertexCount() const { return stride ? static_cast<UINT>(vertices.size() / stride) : 0; }
    // Vertex i read as a caller's vertex structure.
    template <class Vertex>
    Vertex VertexAt(UINT i) const
    {
        Vertex v;
        std::memcpy(&v, vertices.data() + static_cast<size_t>(i) * stride, sizeof v);
        return v;
    }
};

struct ClearRecord {
    DWORD flags;
    D3DCOLOR colour;
    float z;
    DWORD stencil;
    DWORD rectCount;
};

class RecordingDevice : public DeviceBase {
public:
    RecordingDevice(UINT width, UINT height);
    ~RecordingDevice() override;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT Present(const RECT*, const RECT*, os::HWND, const void*) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT ReadBackBuffer(void* bgra, UINT pitch) override;

    const std::vector<DrawRecord>& Draws() const { return draws; }
    const std::vector<ClearRecord>& Clears() const { return clears; }
    UINT Scenes() const { return scenes; }
    UINT Presents() const { return presents; }
    UINT TexturesCreated() const { return texturesCreated; }
    UINT BuffersCreated() const { return buffersCreated; }
    // Forgets the recorded draws and clears; states and resources stay.
    void ClearRecords();

protected:
    HRESULT Draw(const DrawCall& call) override;

private:
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    UINT scenes = 0, presents = 0, texturesCreated = 0, buffersCreated = 0;
};

} // namespace d3d
