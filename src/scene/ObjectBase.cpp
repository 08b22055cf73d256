/*
 * Builds node matrices from keys and brings nodes to a frame time, parents first. The track fills
 * the key, the key becomes the local matrix, and that times the parent's world matrix gives the
 * node's own.
 */
#include "scene/ObjectBase.h"

namespace scene {

// With scale 2 and position 5, a point at x = 1 lands at 1 x 2 + 5 = 7; translating first would
// give 12.
D3DXMATRIX ComposeMatrix(const TransformKey& key)
{
    D3DXMATRIX result, step;
    D3DXMatrixIdentity(&result);
    D3DXMatrixScaling(&step, key.scale.x, key.scale.y, key.scale.z);
    D3DXMatrixMultiply(&result, &result, &step);
    D3DXMatrixRotationQuaternion(&step, &key.rotation);
    D3DXMatrixMultiply(&result, &result, &step);
    D3DXMatrixTranslation(&step, key.position.x, key.position.y, key.position.z);
    D3DXMatrixMultiply(&result, &result, &step);
    return result;
}

TObjectBase::TObjectBase(IDirect3DDevice8* device_) : device(device_)
{
    D3DXMatrixIdentity(&localMatrix);
    D3DXMatrixIdentity(&worldMatrix);
}

TObjectBase::~TObjectBase() = default;

bool TObjectBase::Update(float time)
{
    if (time == lastTime) return true;
    lastTime = time;  // before the parent: a cycle meets this stamp and stops
    if (parent) parent->Update(time);
    if (animation) {
        animation->Evaluate(time, key);
        localMatrix = ComposeMatrix(key);
    }
    if (parent) {
        D3DXMatrixMultiply(&worldMatrix, &localMatrix, &parent->worldMatrix);
    } else {
        worldMatrix = localMatrix;
    }
    return true;
}

void TObjectBase::CopyNode(const TObjectBase& source)
{
    // The stamp comes along without the world matrix, so an Update at that same time leaves the
    // copy's world matrix alone.
    lastTime = source.lastTime;
    localMatrix = source.localMatrix;
    device = source.device;
    name = source.name;
    properties = source.properties;
    id = source.id;
    parentId = source.parentId;
    targetId = source.targetId;
    boneIndex = source.boneIndex;
    parent = source.parent;
}

} // namespace scene
