/*
 * Builds a mesh's device buffers, deforms its vertices over time and draws it group by group.
 * BuildBuffers moves the loaded geometry into one shared vertex buffer and one index buffer per
 * group. Update then rewrites positions in the locked vertex buffer, from bones or from a vertex
 * track, and recomputes the normals from them. Draw applies each group's material in the order
 * that OrderGroups left.
 */
#include "scene/Mesh.h"

#include <algorithm>
#include <cstring>

namespace scene {

TObject::~TObject()
{
    if (vertexBuffer) vertexBuffer->Release();
    for (auto& group : groups) {
        if (group.indexBuffer) group.indexBuffer->Release();
    }
}

bool TObject::Update(float time)
{
    if (time == lastTime) return true;
    TObjectBase::Update(time);
    if (isSkinned) {
        // Skin reads the bones' world matrices, so the bones must reach this time first.
        for (TObjectBase* bone : bones) {
            if (bone) bone->Update(time);
        }
        Skin();
    }
    // This runs after skinning, so where both apply, the track's positions replace the skinned
    // ones.
    if (hasVertexAnimation) ApplyVertexAnimation(time);
    return true;
}

void TObject::Skin()
{
    BYTE* data = nullptr;
    if (!vertexBuffer || FAILED(vertexBuffer->Lock(0, 0, &data, 0)) || !data) return;
    auto* out = reinterpret_cast<MeshVertex*>(data);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        // A vertex's influences are the half-open range between two starts, so influenceStart
        // needs vertexCount + 1 entries.
        const BoneInfluence* begin = influences.data() + influenceStart[v];
        const BoneInfluence* end = influences.data() + influenceStart[v + 1];
        D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
        if (rigidSkin) {
            // A rigid vertex follows its first influence alone and its weight is ignored. Without
            // a bone it lands at the origin.
            if (begin != end && begin->bone) D3DXVec3TransformCoord(&position, &begin->offset, &begin->bone->worldMatrix);
        } else {
            for (const BoneInfluence* in = begin; in != end; ++in) {
                if (!in->bone) continue;
                D3DXVECTOR3 p;
                D3DXVec3TransformCoord(&p, &in->offset, &in->bone->worldMatrix);
                // Weights are used as given: 0.75 and 0.25 blend two bones, while a sum below 1
                // pulls the vertex towards the world origin.
                position += p * in->weight;
            }
        }
        out[v].position = position;
    }
    // Normals are computed in place, so this must come before the unlock and after the last
    // position.
    ComputeNormals(out);
    vertexBuffer->Unlock();
}

void TObject::ApplyVertexAnimation(float time)
{
    if (!vertexAnimation) return;
    const D3DXVECTOR3* positions = vertexAnimation->Evaluate(time);
    BYTE* data = nullptr;
    if (!vertexBuffer || FAILED(vertexBuffer->Lock(0, 0, &data, 0)) || !data) return;
    auto* out = reinterpret_cast<MeshVertex*>(data);
    // The track and the mesh may differ in vertex count; vertices beyond the track keep their
    // positions.
    uint32_t count = std::min<uint32_t>(vertexCount, static_cast<uint32_t>(vertexAnimation->vertexCount));
    for (uint32_t v = 0; v < count; ++v) out[v].position = positions[v];
    ComputeNormals(out);
    vertexBuffer->Unlock();
}

void TObject::ComputeNormals(MeshVertex* out)
{
    for (MeshFace& face : faces) {
        D3DXVECTOR3 pa = out[face.a].position;
        D3DXVECTOR3 ab = out[face.b].position - pa;
        D3DXVECTOR3 ac = out[face.c].position - pa;
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &ab, &ac);
        // Unit length makes each face count equally in a vertex's sum, whatever its area. The
        // order of a, b and c decides the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        D3DXVec3Normalize(&face.normal, &n);
    }
    // A vertex's normal is the normalised sum over its face list. Without face
    // lists (or with an empty one) the sum is zero and so is the normal: D3DX
    // normalises a zero vector to zero, which lights the vertex with the
    // ambient term alone and never yields NaN.
    for (uint32_t v = 0; v < vertexCount; ++v) {
        D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
        if (!faceLinkStart.empty())
            for (uint32_t k = faceLinkStart[v]; k < faceLinkStart[v + 1]; ++k) sum += faces[faceLinks[k]].normal;
        D3DXVec3Normalize(&out[v].normal, &sum);
    }
}

bool TObject::Draw()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Skinned positions are already in world space; the node's own matrix would move them twice.
    device->SetTransform(D3DTS_WORLD, isSkinned ? &identity : &worldMatrix);
    device->SetStreamSource(0, vertexBuffer, sizeof(MeshVertex));
    device->SetVertexShader(kMeshFVF);
    for (const MeshGroup& group : groups) {
        device->SetIndices(group.indexBuffer, 0);
        if (group.material) group.material->Apply();
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount, 0, group.triangleCount);
    }
    return true;
}

// Puts translucent groups before the others and reverses the order within each kind: opaque A,
// translucent B, opaque C, translucent D becomes D, B, C, A. Run it after the materials' Link,
// which can make a material translucent.
void TObject::OrderGroups()
{
    std::vector<MeshGroup> ordered;
    ordered.reserve(groups.size());
    for (int pass = 0; pass < 2; ++pass) {
        bool wantTranslucent = pass == 0;
        for (size_t i = groups.size(); i-- > 0;) {
            bool translucent = groups[i].material && groups[i].material->IsTranslucent();
            if (translucent == wantTranslucent) ordered.push_back(std::move(groups[i]));
        }
    }
    groups = std::move(ordered);
}

// Call it once, with vertices and indices filled and isSkinned final: it changes the texture
// coordinates, picks the buffer's pool by isSkinned and then frees the geometry.
bool TObject::BuildBuffers()
{
    // The groups share one vertex buffer, so the first material found sets the texture transform
    // for the whole mesh, and the order of the groups matters.
    const TMaterial* m = nullptr;
    for (const MeshGroup& group : groups) {
        if (group.material) {
            m = group.material;
            break;
        }
    }
    if (m) {
        for (MeshVertex& vertex : vertices) {
            D3DXVECTOR3 uv(vertex.u, vertex.v, 0.0f);
            D3DXVECTOR4 t;
            D3DXVec3Transform(&t, &uv, &m->uvMatrix);
            vertex.u = t.x * m->uvTiling[0] + m->uvOffset[0];
            // v is flipped before tiling: with an identity matrix, tiling 2 and offset 0.1, a v of
            // 0.25 becomes 0.75 * 2 + 0.1 = 1.6.
            vertex.v = (1.0f - t.y) * m->uvTiling[1] + m->uvOffset[1];
        }
    }

    // Creation and lock failures leave a mesh without buffers, which draws
    // nothing; the geometry itself is not needed again.
    DWORD usage = isSkinned ? (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) : D3DUSAGE_WRITEONLY;
    D3DPOOL pool = isSkinned ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
    UINT bytes = vertexCount * sizeof(MeshVertex);
    if (vertexBuffer) vertexBuffer->Release();
    vertexBuffer = nullptr;
    if (SUCCEEDED(device->CreateVertexBuffer(bytes, usage, kMeshFVF, pool, &vertexBuffer)) && vertexBuffer) {
        BYTE* data = nullptr;
        if (SUCCEEDED(vertexBuffer->Lock(0, 0, &data, 0)) && data) {
            std::memcpy(data, vertices.data(), bytes);
            vertexBuffer->Unlock();
        }
    }
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<MeshVertex>().swap(vertices);

    for (MeshGroup& group : groups) {
        // Three 16-bit indices per triangle make 6 bytes, so 10 triangles take 60.
        UINT length = group.triangleCount * 6;
        if (group.indexBuffer) group.indexBuffer->Release();
        group.indexBuffer = nullptr;
        if (SUCCEEDED(device->CreateIndexBuffer(length, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                &group.indexBuffer)) &&
            group.indexBuffer) {
            BYTE* data = nullptr;
            if (SUCCEEDED(group.indexBuffer->Lock(0, 0, &data, 0)) && data) {
                std::memcpy(data, group.indices.data(), length);
                group.indexBuffer->Unlock();
            }
        }
        std::vector<uint16_t>().swap(group.indices);
    }
    return true;
}

} // namespace scene
