// Shorthands for putting a world together with the scene writer: ids,
// keys and rotations, tracks sampled from a function of the animation's
// progress, dummies, cameras, lights, textures and materials.
//
// Every world gives the device the same number of lights (kLightSlots),
// padding with dark ones: a light index a world leaves unset would keep the
// light of the world shown before it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene/zcb/ZcbWriter.h"
#include "worlds/MeshBuilder.h"

namespace content::worlds {

using scene::TransformKey;

constexpr uint32_t kLightSlots = 6;

D3DXQUATERNION AxisAngle(Vec3 axis, float radians);
D3DXQUATERNION Multiply(const D3DXQUATERNION& first, const D3DXQUATERNION& then);  // first, then `then`
// The turn that carries +z onto `direction` without rolling about it: a
// node built along +z, turned by it, points that way.
D3DXQUATERNION Aim(Vec3 direction);
TransformKey Key(Vec3 position, D3DXQUATERNION rotation = {0, 0, 0, 1}, Vec3 scale = {1, 1, 1});

// A key as a function of the progress p in [0, 1] over the whole animation.
using KeyPath = std::function<TransformKey(float p)>;

// Camera waypoints: where the eye is and what it looks at, by time.
struct Waypoint {
    float t;
    Vec3 eye, target;
};

// A smooth path through the waypoints (Hermite segments with tangents from
// the neighbours), so the camera glides through them without stopping.
Vec3 Glide(const std::vector<Waypoint>& w, float t, Vec3 Waypoint::*part);

class SceneBuilder {
public:
    SceneBuilder(const std::string& name, uint32_t endFrame, uint32_t frameRate);

    zcb::SceneDesc& Scene() { return scene_; }
    uint32_t NextId() { return nextId_++; }

    // A transform track over frames 0..endFrame, one key every `step` frames.
    void Track(uint32_t nodeId, const KeyPath& path, uint32_t step = 2);
    // A vertex track: positions of `mesh` (render order = source order) as a
    // function of progress, one set every `step` frames.
    void VertexTrack(const zcb::MeshDesc& mesh, const std::function<Vec3(Vec3 rest, size_t index, float p)>& f,
                     uint32_t step);

    uint32_t Dummy(const std::string& name, Vec3 position, uint32_t parent = 0);
    uint32_t Mesh(zcb::MeshDesc mesh, uint32_t parent = 0);  // returns its id (given or new)
    uint32_t AddMesh(const MeshBuilder& builder, const std::string& name, Vec3 position = {}, uint32_t parent = 0);
    // Adds a mesh built in world coordinates as a node at depth z (its
    // vertices move by -z), so the depth sort sees it where it stands.
    uint32_t AddMeshAt(MeshBuilder builder, const std::string& name, float z);

    // The first camera is the world's; it looks at `target`.
    uint32_t Camera(float fovDegrees, float nearPlane, float farPlane, uint32_t target, const std::string& fog = "",
                    float fogStart = 0, float fogEnd = 0);
    enum LightKind { kPoint, kSpot, kDirectional };
    uint32_t Light(LightKind kind, Vec3 position, uint32_t rgb, float intensity, float range = 0,
                   uint32_t target = 0, bool flare = false, float hotspot = 30, float falloff = 45);
    void PadLights();  // up to kLightSlots

    // A texture stored as an image file in the archive, by bare name; a name
    // asked for twice gives the same texture.
    uint32_t Texture(const std::string& bareName);
    // A material; returns its id. Maps are texture ids or zcb::kNone.
    // A reflection or detail map always sits above a diffuse map (a grain
    // texture when none is given): the texture-coordinate states a map on
    // the first stage sets would stay behind for the materials drawn after.
    struct MaterialLook {
        std::string name;
        uint32_t colour = 0xFFFFFF;
        float ambient = 1.0f;          // ambient response as a share of the colour
        float selfIllumination = 0;    // glow, in the colour
        float opacity = 1;
        uint32_t blend = 2;
        uint32_t diffuse = zcb::kNone, opacityMap = zcb::kNone, detail = zcb::kNone, reflection = zcb::kNone;
        float shininess = 0;
        float tiling = 1;
    };
    uint32_t Material(const MaterialLook& look);

    // The additive material every light flare is drawn with ("Flare").
    uint32_t FlareMaterial();
    // A glowing dome around everything, drawn first ("SkyBox"); the
    // picture's top row is the zenith, its middle row the horizon. A world
    // whose floor hides the lower half cuts the dome off `belowHorizon`
    // radians under the horizon, so the sky does not fill pixels the floor
    // draws over again.
    void SkyDome(const std::string& textureName, float radius, float belowHorizon = kHalfPi);

    std::vector<uint8_t> Write();

private:
    zcb::SceneDesc scene_;
    uint32_t nextId_ = 1;
    std::map<std::string, uint32_t> textureIds_;
    uint32_t nextTexture_ = 0;
    uint32_t nextMaterial_ = 0;
};

} // namespace content::worlds
