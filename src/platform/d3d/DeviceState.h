// The Direct3D 8 state a device keeps between calls, starting at Direct3D's
// defaults: every render state, texture stage state, transform, the material,
// the lights and the viewport. Both back ends hold one; the recording device
// copies it into each draw record.
#pragma once

#include <vector>

#include "platform/d3d/D3D8.h"

namespace d3d {

struct LightSlot {
    D3DLIGHT8 light{};
    bool enabled = false;
};

struct DeviceState {
    DWORD renderStates[D3DRS_COUNT];
    DWORD stageStates[D3DMAXTEXTURESTAGES][D3DTSS_COUNT];
    D3DMATRIX world, view, projection;
    D3DMATRIX textureTransforms[D3DMAXTEXTURESTAGES];
    D3DMATERIAL8 material;
    std::vector<LightSlot> lights;  // indexed by light index, grown on use
    D3DVIEWPORT8 viewport;
    DWORD fvf = 0;

    // Direct3D's defaults; z buffering is on when the device has a depth buffer.
    void Reset(bool depthBuffer, UINT width, UINT height);

    // The matrix a transform state names, or null for an unknown one.
    D3DMATRIX* Transform(D3DTRANSFORMSTATETYPE type);
    // The light at `index`, grown with Direct3D's default light when needed.
    LightSlot& Light(DWORD index);

    float RenderFloat(D3DRENDERSTATETYPE state) const;
};

D3DMATRIX IdentityMatrix();

} // namespace d3d
