// Writes scene files: the descriptions below, byte for byte as the reader
// reads them. Blocks the renderer does not use are written as zeros of the
// size their flags and counts call for, so every flag combination can be
// produced. Tests and the content generator build their scenes with it:
//
//   zcb::SceneDesc scene;
//   scene.main.endFrame = 150;
//   scene.cameras.push_back(zcb::CameraDesc{...});
//   std::vector<uint8_t> bytes = zcb::WriteScene(scene);
//
// WriteScene fills the "MAIN" counts from the lists and writes the chunks in
// the order MAIN, MESH, HELP, CAMS, LITE, TEXM, MATL, CTRL, MOVE, leaving out
// empty ones. Writer gives chunk-by-chunk and raw control for damaged files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/TransformKey.h"
#include "scene/zcb/ZcbFormat.h"

namespace zcb {

// Node keys are stored byte for byte as the scene holds them.
using scene::TransformKey;

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct NodeDesc {
    std::string name;
    uint32_t id = 0;
    uint32_t parentId = 0;
    uint32_t targetId = kNone;
    TransformKey key{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    std::string properties;
};

struct MainDesc {
    uint32_t startFrame = 0;
    uint32_t endFrame = 100;
    uint32_t frameRate = 25;
    float background[3] = {0, 0, 0};
    float ambient[3] = {0, 0, 0};
    std::string sceneName;
    uint32_t meshCount = 0, secondMeshCount = 0, cameraCount = 0, lightCount = 0;
    uint32_t helperCount = 0, controllerCount = 0, materialCount = 0, textureCount = 0;
};

struct GroupDesc {
    uint32_t materialId = 0;
    std::vector<std::array<uint16_t, 3>> triangles;
    int64_t headerTriangles = -1;  // the header's count; -1 = triangles.size()
};

struct MeshDesc {
    NodeDesc node;
    uint8_t boneFlag = 0, rejected = 0, dummy = 0;
    uint8_t firstByte = 1;
    uint8_t skinned = 0;
    uint32_t skinId = 0;      // written when skinned or a bone
    uint32_t boneNumber = 0;  // written for a bone
    uint32_t sourceFaces = 0;     // F: sizes the unused face blocks
    uint32_t sourceVertices = 0;  // V when not skinned (unused positions)
    uint32_t texCount = 0;        // T
    uint32_t colourCount = 0;     // C
    uint32_t flags = kRequired | kShortIndices | kFaceVertexIndices | kNormals | kVertexFaceLists;
    // Skin, per source vertex (V = their number when skinned). A rigid skin
    // writes the first offset and bone of each vertex.
    std::vector<std::vector<uint32_t>> influenceBones;
    std::vector<std::vector<float>> influenceWeights;
    std::vector<std::vector<D3DXVECTOR3>> influenceOffsets;
    std::vector<uint32_t> boneNumbers;
    std::vector<GroupDesc> groups;
    int64_t triangleCount = -1;          // N; -1 = the sum of the groups
    std::vector<uint32_t> sourceIndex;   // R entries
    std::vector<D3DXVECTOR3> positions;  // P, when not skinned
    std::vector<uint32_t> texIndex;      // R entries, with kTexCoords
    std::vector<std::array<float, 3>> texEntries;  // K
    std::vector<D3DXVECTOR3> normals;    // R, with kNormals
    std::vector<std::vector<uint32_t>> vertexFaces;  // R lists, with kVertexFaceLists

    // Fills vertexFaces from the groups' triangles.
    void FillVertexFaces();
};

struct HelperDesc {
    NodeDesc node;
    uint32_t type = 0;
};

struct CameraDesc {
    NodeDesc node;
    float fovDegrees = 45.0f, nearPlane = 1.0f, farPlane = 1000.0f;
    float fogStart = 0.0f, fogEnd = 0.0f;
};

struct LightDesc {
    NodeDesc node;
    uint8_t spot = 0, directional = 0;
    float diffuse[4] = {1, 1, 1, 1};
    uint8_t farAttenuation = 0;
    float attenuation[4] = {0, 0, 0, 0};  // near start, near end, far start, far end
    float hotspot = 0.0f, falloff = 0.0f;
};

struct TextureDesc {
    std::string name;
    uint32_t id = 0;
    uint8_t kind = kTextureFile;
    uint32_t width = 0, height = 0;  // embedded
    uint8_t alpha = 0;
    std::vector<uint8_t> pixels;     // R, G, B[, A] per pixel
};

struct MaterialDesc {
    std::string name;
    uint32_t id = 0;
    uint32_t maps[kMapSlots] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    float ambient[3] = {0, 0, 0}, diffuse[3] = {1, 1, 1}, specular[3] = {0, 0, 0};
    uint32_t blendMode = 2;
    float glossiness = 0, specularLevel = 0, selfIllumination = 0, opacity = 1.0f;
    float uvOffset[2] = {0, 0}, uvTiling[2] = {1, 1};
    float uvMatrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

struct ControllerDesc {
    uint32_t nodeId = 0;
    uint32_t type = kControllerTransform;
    uint32_t check = 1;
    uint32_t frameStep = 1;
    std::vector<TransformKey> keys;                   // type 6
    uint32_t vertexCount = 0;                         // type 7
    std::vector<std::vector<D3DXVECTOR3>> frames;     // type 7, vertexCount each
};

struct MoveTrackDesc {
    uint32_t boneNumber = 0;
    std::vector<std::array<float, 7>> samples;  // position, rotation x y z w
};

struct MoveDesc {
    uint32_t skinId = 0;
    std::vector<MoveTrackDesc> tracks;
};

struct SceneDesc {
    MainDesc main;
    std::vector<MeshDesc> meshes;
    std::vector<HelperDesc> helpers;
    std::vector<CameraDesc> cameras;
    std::vector<LightDesc> lights;
    std::vector<TextureDesc> textures;
    std::vector<MaterialDesc> materials;
    std::vector<ControllerDesc> controllers;
    std::vector<MoveDesc> moves;
};

class Writer {
public:
    Writer();  // writes the file header

    void Chunk(uint32_t tag, uint32_t version);
    void Main(const MainDesc& main);  // with its tag
    void Node(const NodeDesc& node);
    void Mesh(const MeshDesc& mesh);  // records only, no tag
    void Helper(const HelperDesc& helper);
    void Camera(const CameraDesc& camera);
    void Light(const LightDesc& light);
    void Texture(const TextureDesc& texture);
    void Material(const MaterialDesc& material);
    void Controller(const ControllerDesc& controller);
    void Move(const MoveDesc& move);  // with its tag

    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void F32(float v);
    void Floats(const float* v, size_t n);
    void String(const std::string& s);
    void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }

    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> WriteScene(const SceneDesc& scene);

} // namespace zcb
