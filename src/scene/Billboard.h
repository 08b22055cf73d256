// A textured quad that always faces the viewer: the flare a light carries.
// Draw builds its world transform from the device's current view, so it must
// run after the camera's Update. The material is not owned.
#pragma once

#include "platform/d3dx/D3DX8Math.h"

class IDirect3DDevice8;

namespace scene {

class TMaterial;

struct BillboardVertex {
    float x, y, z;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(BillboardVertex) == 24);

constexpr DWORD kBillboardFVF = 0x142;  // XYZ | DIFFUSE | TEX1

class TBillboardBase {
public:
    explicit TBillboardBase(IDirect3DDevice8* device);
    virtual ~TBillboardBase() = default;
    virtual bool Draw();

    void SetSizeAndColour(float halfWidth, float halfHeight, const float rgba[4]);

    BillboardVertex vertices[4]{};
    IDirect3DDevice8* device;
    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool disableFog = false;
    TMaterial* material = nullptr;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    bool visible = false;
};

} // namespace scene
