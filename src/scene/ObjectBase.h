// Scene nodes. Every element of a world is a TObjectBase: identity (id,
// name, user-property text), an optional parent, a key and an optional
// transform track. The world matrix is localMatrix x parent's worldMatrix,
// recomputed at most once per frame time: Update(t) returns at once when t
// equals lastTime, and stamps lastTime before it visits the parent, so
// parent cycles end.
//
// Drawables add Draw(); TNullObject draws nothing and stands for dummies,
// bones, helpers and target nodes. The world owns every node; a node owns
// its track; `parent` is a non-owning link filled when the world is linked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d/D3D8.h"
#include "scene/AnimationTrack.h"
#include "scene/TransformKey.h"

namespace scene {

// The time stamp of a node that has never been updated.
constexpr float kNeverUpdated = -1e8f;

class TObjectBase {
public:
    explicit TObjectBase(IDirect3DDevice8* device);
    virtual ~TObjectBase();
    TObjectBase(const TObjectBase&) = delete;
    TObjectBase& operator=(const TObjectBase&) = delete;

    // Brings the node to frame time t; always true.
    virtual bool Update(float time);

    // Takes over another node's identity and links, but neither its key,
    // its track nor its world matrix.
    void CopyNode(const TObjectBase& source);

    // World position: the fourth row of the world matrix.
    D3DXVECTOR3 WorldPosition() const { return {worldMatrix._41, worldMatrix._42, worldMatrix._43}; }

    float lastTime = kNeverUpdated;
    D3DXMATRIX localMatrix;
    D3DXMATRIX worldMatrix;
    IDirect3DDevice8* device;
    TransformKey key{};
    std::string name;
    std::string properties;
    uint32_t id = 0;
    uint32_t parentId = 0;
    uint32_t targetId = 0;  // cameras and lights: target node; meshes and bones: skin id
    uint32_t boneIndex = 0;
    std::unique_ptr<TAnimationSource> animation;
    TObjectBase* parent = nullptr;
};

class TDrawableObject : public TObjectBase {
public:
    using TObjectBase::TObjectBase;
    virtual bool Draw() = 0;

    bool hasTransparency = false;  // drawn in the second, back-to-front pass
};

class TNullObject : public TDrawableObject {
public:
    using TDrawableObject::TDrawableObject;
    bool Draw() override { return true; }
};

} // namespace scene
