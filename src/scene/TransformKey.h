// A node's position, rotation and scale: 40 bytes, laid out the same in
// scene files and in memory.
#pragma once

#include "platform/d3dx/D3DX8Math.h"

namespace scene {

struct TransformKey {
    D3DXVECTOR3 position;
    D3DXQUATERNION rotation;
    D3DXVECTOR3 scale;
};

static_assert(sizeof(TransformKey) == 40, "TransformKey is stored byte for byte in scene files");

// scale, then rotate, then translate (row vectors).
D3DXMATRIX ComposeMatrix(const TransformKey& key);

} // namespace scene
