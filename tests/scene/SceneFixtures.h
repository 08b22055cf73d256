// Small scenes for the scene tests, built with the scene file writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/D3D8.h"
#include "platform/d3d/RecordingDevice.h"
#include "scene/zcb/ZCBWorld.h"
#include "scene/zcb/ZcbWriter.h"

namespace scenetest {

using namespace scene;

struct DeviceDeleter {
    void operator()(IDirect3DDevice8* d) const { d->Release(); }
};
using DevicePtr = std::unique_ptr<IDirect3DDevice8, DeviceDeleter>;

inline DevicePtr MakeDevice() { return DevicePtr(CreateRecordingDevice()); }
inline d3d::RecordingDevice& Recorder(const DevicePtr& d) { return *static_cast<d3d::RecordingDevice*>(d.get()); }

inline TransformKey KeyAt(float x, float y, float z)
{
    return TransformKey{{x, y, z}, {0, 0, 0, 1}, {1, 1, 1}};
}

// A unit quad in the xy plane of its node: 4 vertices, 2 triangles, one group
// per material id given.
inline zcb::MeshDesc Quad(uint32_t id, const std::string& name, std::vector<uint32_t> materialIds = {0},
                          float z = 0.0f)
{
    zcb::MeshDesc m;
    m.node.name = name;
    m.node.id = id;
    m.node.key = KeyAt(0, 0, z);
    m.sourceVertices = 4;
    m.sourceFaces = 2;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    m.sourceIndex = {0, 1, 2, 3};
    m.normals.assign(4, D3DXVECTOR3(0, 0, -1));
    const std::array<uint16_t, 3> tris[2] = {{0, 1, 2}, {2, 1, 3}};
    // One material: both triangles in its group; several: one triangle each.
    for (size_t g = 0; g < materialIds.size(); ++g) {
        zcb::GroupDesc group;
        group.materialId = materialIds[g];
        group.triangles.push_back(tris[g % 2]);
        if (materialIds.size() == 1) group.triangles.push_back(tris[1]);
        m.groups.push_back(group);
    }
    m.FillVertexFaces();
    return m;
}

inline zcb::CameraDesc Camera(uint32_t id, float z = -10.0f)
{
    zcb::CameraDesc c;
    c.node.name = "Camera";
    c.node.id = id;
    c.node.key = KeyAt(0, 0, z);
    c.fovDegrees = 45.0f;
    return c;
}

inline zcb::MaterialDesc Material(uint32_t id, const std::string& name, float opacity = 1.0f)
{
    zcb::MaterialDesc m;
    m.id = id;
    m.name = name;
    m.opacity = opacity;
    return m;
}

// An uncompressed TGA: 24-bit (B, G, R) or 32-bit (B, G, R, A) texels, top row first.
inline std::vector<uint8_t> Tga(uint16_t width, uint16_t height, bool alpha, uint8_t b, uint8_t g, uint8_t r,
                                uint8_t a = 255)
{
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = uint8_t(width);
    t[13] = uint8_t(width >> 8);
    t[14] = uint8_t(height);
    t[15] = uint8_t(height >> 8);
    t[16] = alpha ? 32 : 24;
    t[17] = uint8_t(0x20 | (alpha ? 8 : 0));
    for (int i = 0; i < width * height; ++i) {
        t.push_back(b);
        t.push_back(g);
        t.push_back(r);
        if (alpha) t.push_back(a);
    }
    return t;
}

inline bool LoadScene(TZCBWorld& world, const zcb::SceneDesc& scene, const std::string& base = "",
                      CFLArchive* archive = nullptr)
{
    std::vector<uint8_t> bytes = zcb::WriteScene(scene);
    return world.LoadFromMemory(bytes.data(), bytes.size(), base, archive);
}

} // namespace scenetest
