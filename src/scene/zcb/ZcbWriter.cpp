/*
 * Turns scene descriptions into the bytes of a scene file. The record methods break each
 * description down into U8, U16, U32, F32, String and Zeros calls, which append to one shared byte
 * buffer, so the order of calls is the file layout. The constructor puts the magic and version in
 * first. WriteScene derives the counts, writes the main chunk and then goes list by list, putting
 * one tag before the records of a list. Nothing goes back to patch earlier bytes, so counts must
 * be known before the data they describe.
 */
#include "scene/zcb/ZcbWriter.h"

#include <cstring>

namespace zcb {

// Builds, for each written vertex, the list of faces that use it. Call it after sourceIndex and
// groups are filled, since sourceIndex sets the number of lists. Earlier contents are replaced.
void MeshDesc::FillVertexFaces()
{
    vertexFaces.assign(sourceIndex.size(), {});
    // Face numbers run on across groups: with two triangles in the first group, the first triangle
    // of the second group is face 2.
    uint32_t face = 0;
    for (const GroupDesc& group : groups) {
        for (const auto& t : group.triangles) {
            for (uint16_t v : t) {
                // An index past the last vertex is skipped, but its face still takes a number. A
                // triangle naming one vertex twice puts its face in that list twice.
                if (v < vertexFaces.size()) vertexFaces[v].push_back(face);
            }
            ++face;
        }
    }
}

Writer::Writer()
{
    U32(kMagic);
    U32(kVersion);
}

// Low byte first, whatever the byte order of the machine: 0x1234 becomes 34 12.
void Writer::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void Writer::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
}

// Copies the bit pattern through an integer, so the float gets the same low-byte-first order as
// U32 and no value is rounded.
void Writer::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void Writer::Floats(const float* v, size_t n)
{
    for (size_t i = 0; i < n; ++i) F32(v[i]);
}

// The terminating zero is the end mark and no length is stored, so a zero byte inside the string
// would end it early for a reader.
void Writer::String(const std::string& s)
{
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    U8(0);
}

void Writer::Chunk(uint32_t tag, uint32_t version)
{
    U32(tag);
    U32(version);
}

void Writer::Main(const MainDesc& m)
{
    Chunk(kTagMain, kVersionMain);
    U32(m.startFrame);
    U32(m.endFrame);
    U32(m.frameRate);
    // Derived from the frame rate: 25 gives 4800 / 25 = 192. The division drops any remainder, and
    // a rate of 0 writes 0 instead of dividing by it.
    U32(m.frameRate ? 4800 / m.frameRate : 0);
    Floats(m.background, 3);
    Floats(m.ambient, 3);
    String(m.sceneName);
    U32(m.meshCount);
    U32(m.secondMeshCount);
    U32(m.cameraCount);
    U32(m.lightCount);
    U32(0);
    U32(m.helperCount);
    U32(m.controllerCount);
    U32(m.materialCount);
    U32(m.textureCount);
    U32(0);
    U32(0);
}

void Writer::Node(const NodeDesc& n)
{
    String(n.name);
    U32(n.id);
    U32(n.parentId);
    U32(n.targetId);
    U8(0);
    // Passing the address of x relies on the components lying next to each other as plain floats;
    // the key takes ten floats in all.
    Floats(&n.key.position.x, 3);
    Floats(&n.key.rotation.x, 4);
    Floats(&n.key.scale.x, 3);
    U32(0x808080);
    U8(0);
    U8(0);
    String(n.properties);
    const float offset[7] = {0, 0, 0, 0, 0, 0, 1};
    Floats(offset, 7);
}

// Writes the node, the flag bytes and then blocks whose presence and size follow from the flags
// and counts already written. A block added, dropped or resized here shifts all that follows it in
// the file.
void Writer::Mesh(const MeshDesc& m)
{
    Node(m.node);
    U8(0);
    U8(m.boneFlag);
    U8(m.rejected);
    U8(m.dummy);
    // A dummy ends here with a fixed tail of zeros; its counts, groups and vertices are not
    // written.
    if (m.dummy == 1) {
        Zeros(kDummyTail);
        return;
    }
    U8(m.firstByte);
    U8(m.skinned);
    U8(0);
    if (m.skinned == 1 || m.boneFlag == 1) U32(m.skinId);
    if (m.boneFlag == 1) U32(m.boneNumber);
    const uint32_t F = m.sourceFaces;
    // A skinned mesh takes V from its influence lists and ignores sourceVertices, so the weights
    // and offsets need an entry for each vertex too.
    const uint32_t V = m.skinned == 1 ? uint32_t(m.influenceBones.size()) : m.sourceVertices;
    U32(F);
    U32(V);
    U32(m.texCount);
    U32(m.colourCount);
    U32(m.flags);
    U8(0);
    if (m.skinned == 1) {
        // The rigid form stores no influence counts, so each vertex must have at least one offset
        // and one bone. Offsets come before bones, the reverse of the weighted form.
        if (m.flags & kRigidSkin) {
            for (uint32_t v = 0; v < V; ++v) Floats(&m.influenceOffsets[v][0].x, 3);
            for (uint32_t v = 0; v < V; ++v) U32(m.influenceBones[v][0]);
        } else {
            // Written as four separate runs, not vertex by vertex. Vertices with 2 and 1
            // influences give the counts 2, 1, then 3 bones, 3 weights and 3 offsets. Only the
            // bone lists are counted, so the weight and offset lists of a vertex must have the
            // same length as its bone list.
            for (uint32_t v = 0; v < V; ++v) U32(uint32_t(m.influenceBones[v].size()));
            for (uint32_t v = 0; v < V; ++v)
                for (uint32_t b : m.influenceBones[v]) U32(b);
            for (uint32_t v = 0; v < V; ++v)
                for (float w : m.influenceWeights[v]) F32(w);
            for (uint32_t v = 0; v < V; ++v)
                for (const auto& o : m.influenceOffsets[v]) Floats(&o.x, 3);
        }
        U32(uint32_t(m.boneNumbers.size()));
        for (uint32_t b : m.boneNumbers) {
            U32(b);
            U32(0);
        }
    } else {
        Zeros(size_t(V) * 12);
    }
    if (m.flags & kTexCoords) Zeros(size_t(m.texCount) * ((m.flags & kTexCoords2D) ? 8 : 12));
    if (m.flags & kVertexColours) Zeros(size_t(m.colourCount) * 12);
    // Sizes the index blocks below: with F = 10, one block takes 10 * 3 * 2 = 60 bytes with short
    // indices and 120 without.
    const size_t index = (m.flags & kShortIndices) ? 2 : 4;
    if (m.flags & kFaceVertexIndices) Zeros(size_t(F) * 3 * index);
    // The index flag alone is not enough: the block also needs the coordinates it refers to, and
    // the colour indices below follow the same rule.
    if ((m.flags & kFaceTexIndices) && (m.flags & kTexCoords)) Zeros(size_t(F) * 3 * index);
    if ((m.flags & kFaceColourIndices) && (m.flags & kVertexColours)) Zeros(size_t(F) * 3 * index);
    Zeros(size_t(F) * 8);
    if (m.flags & kFaceBytes) Zeros(F);
    if (m.flags & kExtraIndexBlock) {
        U32(1);
        U32(0);
        Zeros(12);
    }
    if (m.flags & kExtraBlock4) Zeros(16);
    if (m.flags & kExtraBlock22) Zeros(88);

    uint32_t triangles = 0;
    for (const GroupDesc& g : m.groups) triangles += uint32_t(g.triangles.size());
    // An explicit triangleCount, like headerTriangles below, replaces the derived number, which
    // lets a test write counts that disagree with the triangles. The value is cut to 16 bits.
    U16(uint16_t(m.triangleCount >= 0 ? m.triangleCount : triangles));
    U16(uint16_t(m.groups.size()));
    for (const GroupDesc& g : m.groups) {
        U32(g.materialId);
        U32(1);
        U32(uint32_t(g.headerTriangles >= 0 ? g.headerTriangles : int64_t(g.triangles.size())));
        U32(0);
        U32(0);
    }
    // Triangles come in a second pass, after the headers of all groups, each run led by its own
    // real count even when the header states another.
    for (const GroupDesc& g : m.groups) {
        U16(uint16_t(g.triangles.size()));
        for (const auto& t : g.triangles) {
            U16(t[0]);
            U16(t[1]);
            U16(t[2]);
        }
    }
    if (m.flags & kFaceWords3) Zeros(size_t(F) * 12);
    const uint32_t R = uint32_t(m.sourceIndex.size());
    U16(0);
    U16(uint16_t(R));
    U16(uint16_t(m.texEntries.size()));
    for (uint32_t s : m.sourceIndex) U32(s);
    // A skinned mesh writes a position count of zero, since its vertex offsets were stored with
    // the influences above.
    if (m.skinned == 1) {
        U32(0);
    } else {
        U32(uint32_t(m.positions.size()));
        for (const auto& p : m.positions) Floats(&p.x, 3);
    }
    if (m.flags & kTexCoords) {
        // Pads a short texIndex with zeros to R entries, because the block has no count of its
        // own. Normals and face lists below are filled up in the same way.
        for (uint32_t i = 0; i < R; ++i) U32(i < m.texIndex.size() ? m.texIndex[i] : 0);
        U32(uint32_t(m.texEntries.size()));
        const size_t J = (m.flags & kTexCoords2D) ? 2 : 3;
        for (const auto& e : m.texEntries) Floats(e.data(), J);
    }
    if (m.flags & kNormals) {
        U32(0);
        for (uint32_t i = 0; i < R; ++i) {
            D3DXVECTOR3 n = i < m.normals.size() ? m.normals[i] : D3DXVECTOR3(0, 0, 0);
            Floats(&n.x, 3);
        }
    }
    if (m.flags & kVertexColours) {
        U32(0);
        Zeros(size_t(R) * 12);
    }
    if (m.flags & kVertexFaceLists) {
        U32(0);
        for (uint32_t i = 0; i < R; ++i) {
            if (i < m.vertexFaces.size()) {
                U32(uint32_t(m.vertexFaces[i].size()));
                for (uint32_t f : m.vertexFaces[i]) U32(f);
            } else {
                U32(0);
            }
        }
    }
    U32(uint32_t(m.groups.size()));
    Zeros(m.groups.size() * 16);
    U32(0);
}

void Writer::Helper(const HelperDesc& h)
{
    Node(h.node);
    U32(h.type);
    U8(0);
    // The tail depends on the type: 12 bytes for type 1, 8 for types 2 and 3, none for other
    // values.
    if (h.type == 1) Zeros(12);
    else if (h.type == 2 || h.type == 3) Zeros(8);
}

void Writer::Camera(const CameraDesc& c)
{
    Node(c.node);
    U8(0);
    F32(c.fovDegrees);
    F32(c.nearPlane);
    F32(c.farPlane);
    F32(100.0f);
    U32(0);
    F32(c.fogStart);
    F32(c.fogEnd);
    Zeros(16);
}

void Writer::Light(const LightDesc& l)
{
    Node(l.node);
    U32(0);
    U8(l.spot);
    U8(l.directional);
    Floats(l.diffuse, 4);
    Zeros(8);
    Zeros(5);
    U8(l.farAttenuation);
    U8(0);
    Floats(l.attenuation, 4);
    U8(0);
    F32(l.hotspot);
    F32(l.falloff);
    // float, uint32, uint32, uint8, float, uint32, uint32, 3 floats, uint32, uint8, 4 floats, uint8
    Zeros(4 + 4 + 4 + 1 + 4 + 4 + 4 + 12 + 4 + 1 + 16 + 1);
}

void Writer::Texture(const TextureDesc& t)
{
    String(t.name);
    U32(t.id);
    U8(t.kind);
    if (t.kind == kTextureEmbedded) {
        U32(t.width);
        U32(t.height);
        U8(t.alpha);
        // The pixel bytes go in without a length, so their number must follow from the fields
        // before them: 2 by 2 pixels without alpha need 2 * 2 * 3 = 12 bytes.
        bytes_.insert(bytes_.end(), t.pixels.begin(), t.pixels.end());
    }
    Zeros(16 * 4);
}

void Writer::Material(const MaterialDesc& m)
{
    String(m.name);
    U32(m.id);
    for (uint32_t map : m.maps) U32(map);
    Zeros(12 * 4);
    Floats(m.ambient, 3);
    Floats(m.diffuse, 3);
    Floats(m.specular, 3);
    Zeros(12 + 4 + 6);
    U32(m.blendMode);
    F32(m.glossiness);
    F32(m.specularLevel);
    F32(m.selfIllumination);
    F32(m.opacity);
    Zeros(24);
    Floats(m.uvOffset, 2);
    Floats(m.uvTiling, 2);
    Floats(m.uvMatrix, 12);
}

void Writer::Controller(const ControllerDesc& c)
{
    String(c.type == kControllerVertices ? "VERTICES" : "PRS");
    U32(0);
    U32(c.nodeId);
    U32(0);
    U32(c.type);
    U32(c.check);
    // A type other than these two ends after the check value, with no key data.
    if (c.type == kControllerTransform) {
        U32(uint32_t(c.keys.size()));
        U32(c.frameStep);
        for (const TransformKey& k : c.keys) {
            Floats(&k.position.x, 3);
            Floats(&k.rotation.x, 4);
            Floats(&k.scale.x, 3);
        }
    } else if (c.type == kControllerVertices) {
        U32(c.vertexCount);
        U32(uint32_t(c.frames.size()));
        U32(c.frameStep);
        for (const auto& frame : c.frames) {
            for (uint32_t v = 0; v < c.vertexCount; ++v) {
                // Each frame gets exactly vertexCount positions: missing ones become zero vectors
                // and surplus ones are left out.
                D3DXVECTOR3 p = v < frame.size() ? frame[v] : D3DXVECTOR3(0, 0, 0);
                Floats(&p.x, 3);
            }
        }
    }
}

void Writer::Move(const MoveDesc& m)
{
    Chunk(kTagMove, kVersionMove);
    U32(m.skinId);
    U32(uint32_t(m.tracks.size()));
    U32(0);
    U8(0);
    U8(0);
    String("motion");
    String("");
    for (const MoveTrackDesc& t : m.tracks) {
        U32(t.boneNumber);
        U32(uint32_t(t.samples.size()));
        for (const auto& s : t.samples) Floats(s.data(), 7);
    }
}

std::vector<uint8_t> WriteScene(const SceneDesc& scene)
{
    // Works on a copy, so the caller's description keeps its own counts. The frame range, rate,
    // colours and name are taken over as given.
    MainDesc main = scene.main;
    main.meshCount = uint32_t(scene.meshes.size());
    main.secondMeshCount = 0;
    main.helperCount = uint32_t(scene.helpers.size());
    main.cameraCount = uint32_t(scene.cameras.size());
    main.lightCount = uint32_t(scene.lights.size());
    main.textureCount = uint32_t(scene.textures.size());
    main.materialCount = uint32_t(scene.materials.size());
    main.controllerCount = uint32_t(scene.controllers.size());

    Writer w;
    w.Main(main);
    if (!scene.meshes.empty()) {
        w.Chunk(kTagMesh, kVersionMesh);
        for (const auto& m : scene.meshes) w.Mesh(m);
    }
    if (!scene.helpers.empty()) {
        w.Chunk(kTagHelp, kVersionHelp);
        for (const auto& h : scene.helpers) w.Helper(h);
    }
    if (!scene.cameras.empty()) {
        w.Chunk(kTagCams, kVersionCams);
        for (const auto& c : scene.cameras) w.Camera(c);
    }
    if (!scene.lights.empty()) {
        w.Chunk(kTagLite, kVersionLite);
        for (const auto& l : scene.lights) w.Light(l);
    }
    if (!scene.textures.empty()) {
        w.Chunk(kTagTexm, kVersionTexm);
        for (const auto& t : scene.textures) w.Texture(t);
    }
    if (!scene.materials.empty()) {
        w.Chunk(kTagMatl, kVersionMatl);
        for (const auto& m : scene.materials) w.Material(m);
    }
    if (!scene.controllers.empty()) {
        w.Chunk(kTagCtrl, kVersionCtrl);
        for (const auto& c : scene.controllers) w.Controller(c);
    }
    // Each motion is a chunk of its own with its own tag, and the main chunk holds no count of
    // them.
    for (const auto& m : scene.moves) w.Move(m);
    // Bytes returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.Bytes());
}

} // namespace zcb
