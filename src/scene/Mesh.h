// Mesh nodes. A TObject keeps its vertices (position, normal, u v) in a
// vertex buffer and its triangles in groups, one per material, each with a
// 16-bit index buffer. Static meshes never touch their vertices again;
// skinned meshes recompute every position in world space from their bones
// (and draw with the identity world transform); vertex-animated meshes take
// node-space positions from their TVertexAnimation. Both recompute normals.
//
// Lifecycle: the loader fills the arrays, the world's Link resolves
// materials and bones, orders the groups and calls BuildBuffers, which moves
// the geometry into the device buffers. Update and Draw allocate nothing.
#pragma once

#include <memory>
#include <vector>

#include "scene/AnimationTrack.h"
#include "scene/Material.h"
#include "scene/ObjectBase.h"

namespace scene {

struct MeshVertex {
    D3DXVECTOR3 position;
    D3DXVECTOR3 normal;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 32);
constexpr DWORD kMeshFVF = 0x112;  // XYZ | NORMAL | TEX1

struct MeshFace {
    uint16_t a, b, c;
    D3DXVECTOR3 normal;
};

struct MeshGroup {
    TMaterial* material = nullptr;
    uint32_t materialId = 0;
    uint32_t triangleCount = 0;
    std::vector<uint16_t> indices;  // 3 per triangle; freed by BuildBuffers
    IDirect3DIndexBuffer8* indexBuffer = nullptr;
};

struct BoneInfluence {
    uint32_t boneNumber = 0;
    TObjectBase* bone = nullptr;
    float weight = 0.0f;
    D3DXVECTOR3 offset{0, 0, 0};  // the vertex in the bone's space
};

class TObject : public TDrawableObject {
public:
    using TDrawableObject::TDrawableObject;
    ~TObject() override;

    bool Update(float time) override;
    bool Draw() override;

    // Translucent groups first, then opaque ones, each class in reverse
    // file order.
    void OrderGroups();
    bool BuildBuffers();

    void Skin();
    void ApplyVertexAnimation(float time);
    // Face normals, then each vertex's normal as the normalised sum of its
    // faces', written into `vertices`.
    void ComputeNormals(MeshVertex* vertices);

    // Influences of render vertex v: influences[influenceStart[v] ..
    // influenceStart[v + 1]). Faces around v: faceLinks[faceLinkStart[v] ..].
    uint32_t InfluenceCount(uint32_t v) const { return influenceStart[v + 1] - influenceStart[v]; }

    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    bool isBone = false;
    bool isSkinned = false;
    bool hasVertexAnimation = false;
    bool rigidSkin = false;
    std::vector<TObjectBase*> bones;
    std::vector<uint32_t> boneIds;
    std::vector<BoneInfluence> influences;
    std::vector<uint32_t> influenceStart;  // vertexCount + 1 entries for skinned meshes
    std::vector<uint32_t> faceLinks;
    std::vector<uint32_t> faceLinkStart;   // vertexCount + 1 entries, or empty
    std::vector<MeshFace> faces;
    std::vector<MeshVertex> vertices;      // freed by BuildBuffers
    std::vector<MeshGroup> groups;
    std::unique_ptr<TVertexAnimation> vertexAnimation;
    std::vector<uint32_t> sourceIndex;
    uint32_t flags = 0;
};

// The mesh node the scene loader creates.
class TZCBObject : public TObject {
public:
    using TObject::TObject;
};

} // namespace scene
