/*
 * Builds a scene description piece by piece and hands it to the scene writer as bytes. The free
 * functions supply rotations, keys and camera paths; the builder's methods append meshes, cameras,
 * lights, materials and controllers to one shared scene. Meshes, dummies, cameras and lights draw
 * their ids from one counter, while textures and materials each count on their own. A returned id
 * links later calls: a node id goes to a track, parent or target, a texture id to a material.
 * Tracks sample their functions against the end frame set at construction, and writing comes last
 * because it first fills up the lights.
 */
#include "worlds/SceneKit.h"

#include <algorithm>
#include <cmath>

namespace content::worlds {

D3DXQUATERNION AxisAngle(Vec3 axis, float radians)
{
    // The axis may have any length but zero; a quaternion turns by its angle only when the axis
    // part has length sin(angle / 2).
    Vec3 a = Normalised(axis);
    float s = std::sin(radians * 0.5f);
    return D3DXQUATERNION(a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f));
}

// With row vectors, rotating by `first` and then by `then` is first × then in
// the matrix order, which for quaternions in this convention is the product
// then·first written the usual way.
D3DXQUATERNION Multiply(const D3DXQUATERNION& q1, const D3DXQUATERNION& q2)
{
    D3DXQUATERNION out;
    D3DXQuaternionMultiply(&out, &q1, &q2);
    return out;
}

// Tilting +z about x by `pitch` takes it to (0, -sin pitch, cos pitch);
// turning that about y by `yaw` then takes z towards +x.
D3DXQUATERNION Aim(Vec3 direction)
{
    const Vec3 d = Normalised(direction);
    // Rounding can leave d.y just beyond 1, where asin gives NaN, hence the clamp. Direction (1,
    // 0, 0) gives pitch 0 and yaw pi/2; straight up gives pitch -pi/2 and yaw 0.
    const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)), yaw = std::atan2(d.x, d.z);
    return Multiply(AxisAngle({1, 0, 0}, pitch), AxisAngle({0, 1, 0}, yaw));
}

TransformKey Key(Vec3 position, D3DXQUATERNION rotation, Vec3 scale)
{
    return TransformKey{{position.x, position.y, position.z}, rotation, {scale.x, scale.y, scale.z}};
}

// `part` picks the eye or the target, so one waypoint list drives both paths. It needs at least
// two waypoints with strictly rising times, since segment lengths are divisors.
Vec3 Glide(const std::vector<Waypoint>& w, float t, Vec3 Waypoint::*part)
{
    // The search stops at the last segment at the latest, so i + 1 stays a valid index even when t
    // lies past the end.
    size_t i = 0;
    while (i + 2 < w.size() && w[i + 1].t <= t) ++i;
    // The slope at a waypoint runs from its neighbour before to its neighbour after, or one-sided
    // at the ends. Values 0, 4, 12 at times 0, 2, 6 give 12 / 6 = 2 at the middle one. Both
    // segments meeting there use the same slope, so the speed does not jump.
    auto velocity = [&](size_t k) {
        size_t lo = k == 0 ? 0 : k - 1, hi = k + 1 < w.size() ? k + 1 : k;
        return (w[hi].*part - w[lo].*part) * (1.0f / (w[hi].t - w[lo].t));
    };
    const float h = w[i + 1].t - w[i].t;
    // Clamping holds the first or last waypoint for times outside the path.
    const float s = std::fmin(1.0f, std::fmax(0.0f, (t - w[i].t) / h));
    const float s2 = s * s, s3 = s2 * s;
    // The slopes are per unit of time but s runs from 0 to 1 over the segment, so h rescales them.
    return w[i].*part * (2 * s3 - 3 * s2 + 1) + velocity(i) * (h * (s3 - 2 * s2 + s)) +
           w[i + 1].*part * (3 * s2 - 2 * s3) + velocity(i + 1) * (h * (s3 - s2));
}

SceneBuilder::SceneBuilder(const std::string& name, uint32_t endFrame, uint32_t frameRate)
{
    scene_.main.sceneName = name;
    scene_.main.startFrame = 0;
    scene_.main.endFrame = endFrame;
    scene_.main.frameRate = frameRate;
}

// Keys at frames 0, step, 2 step ... up to and one step past the end, so that
// the track's last shown sample (it holds from its second-to-last) is the end.
void SceneBuilder::Track(uint32_t nodeId, const KeyPath& path, uint32_t step)
{
    zcb::ControllerDesc c;
    c.nodeId = nodeId;
    c.type = zcb::kControllerTransform;
    c.frameStep = step;
    const uint32_t end = scene_.main.endFrame;
    // With end 100 and step 2 this makes 52 keys; frames 100 and 102 both get p = 1 through the
    // clamp below. The step must not be zero.
    const uint32_t count = end / step + 2;
    for (uint32_t k = 0; k < count; ++k) {
        float p = std::min(1.0f, float(k * step) / float(end));
        c.keys.push_back(path(p));
    }
    scene_.controllers.push_back(std::move(c));
}

// The track takes the mesh's id as it stands, so the mesh needs its final id beforehand: Mesh()
// numbers only its own copy.
void SceneBuilder::VertexTrack(const zcb::MeshDesc& mesh,
                               const std::function<Vec3(Vec3 rest, size_t index, float p)>& f, uint32_t step)
{
    zcb::ControllerDesc c;
    c.nodeId = mesh.node.id;
    c.type = zcb::kControllerVertices;
    c.frameStep = step;
    c.vertexCount = uint32_t(mesh.positions.size());
    const uint32_t end = scene_.main.endFrame;
    // No extra set here, unlike Track: end 100 and step 10 give 11 sets, the last at p = 1. A step
    // that divides the end frame lands exactly on it.
    const uint32_t count = end / step + 1;
    for (uint32_t k = 0; k < count; ++k) {
        float p = std::min(1.0f, float(k * step) / float(end));
        std::vector<D3DXVECTOR3> frame;
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const D3DXVECTOR3& r = mesh.positions[i];
            Vec3 q = f(Vec3{r.x, r.y, r.z}, i, p);
            frame.push_back(D3DXVECTOR3(q.x, q.y, q.z));
        }
        c.frames.push_back(std::move(frame));
    }
    scene_.controllers.push_back(std::move(c));
}

uint32_t SceneBuilder::Dummy(const std::string& name, Vec3 position, uint32_t parent)
{
    zcb::MeshDesc m;
    m.node.name = name;
    m.node.id = NextId();
    m.node.parentId = parent;
    m.node.key = Key(position);
    m.dummy = 1;
    scene_.meshes.push_back(m);
    return m.node.id;
}

uint32_t SceneBuilder::Mesh(zcb::MeshDesc mesh, uint32_t parent)
{
    // Ids start at 1, so 0 can mean "not numbered yet".
    if (mesh.node.id == 0) mesh.node.id = NextId();
    // A parent of 0 keeps whatever parent the mesh already carries.
    if (parent) mesh.node.parentId = parent;
    uint32_t id = mesh.node.id;
    scene_.meshes.push_back(std::move(mesh));
    return id;
}

uint32_t SceneBuilder::AddMesh(const MeshBuilder& builder, const std::string& name, Vec3 position, uint32_t parent)
{
    zcb::MeshDesc m = builder.Build(name, NextId());
    m.node.key = Key(position);
    return Mesh(std::move(m), parent);
}

// The builder comes by value, so the shift leaves the caller's copy alone. A vertex at z = 12
// under z = 10 is stored at 2, and the node's position brings it back to 12.
uint32_t SceneBuilder::AddMeshAt(MeshBuilder builder, const std::string& name, float z)
{
    builder.Transform(0, [z](Vec3 p) { return p - Vec3{0, 0, z}; });
    return AddMesh(builder, name, {0, 0, z});
}

// No position is set here; a track on the returned id can supply it.
uint32_t SceneBuilder::Camera(float fovDegrees, float nearPlane, float farPlane, uint32_t target,
                              const std::string& fog, float fogStart, float fogEnd)
{
    zcb::CameraDesc c;
    c.node.name = "Camera" + std::to_string(scene_.cameras.size() + 1);
    c.node.id = NextId();
    c.node.targetId = target;
    c.node.properties = fog;
    c.fovDegrees = fovDegrees;
    c.nearPlane = nearPlane;
    c.farPlane = farPlane;
    c.fogStart = fogStart;
    c.fogEnd = fogEnd;
    scene_.cameras.push_back(c);
    return c.node.id;
}

uint32_t SceneBuilder::Light(LightKind kind, Vec3 position, uint32_t rgb, float intensity, float range,
                             uint32_t target, bool flare, float hotspot, float falloff)
{
    zcb::LightDesc l;
    l.node.name = "Light" + std::to_string(scene_.lights.size() + 1);
    l.node.id = NextId();
    l.node.targetId = target;
    l.node.key = Key(position);
    if (flare) l.node.properties = "Flare";
    l.spot = kind == kSpot;
    l.directional = kind == kDirectional;
    // Intensity scales the colour unclamped, so channels may pass 1. 0xFF8000 at 0.5 gives about
    // 0.5, 0.25 and 0.
    l.diffuse[0] = float((rgb >> 16) & 0xFF) / 255.0f * intensity;
    l.diffuse[1] = float((rgb >> 8) & 0xFF) / 255.0f * intensity;
    l.diffuse[2] = float(rgb & 0xFF) / 255.0f * intensity;
    l.diffuse[3] = 1;
    // A range of 0 leaves attenuation unset; a range of 10 stores 5 and 10.
    if (range > 0) {
        l.farAttenuation = 1;
        l.attenuation[2] = range * 0.5f;
        l.attenuation[3] = range;
    }
    l.hotspot = hotspot;
    l.falloff = falloff;
    scene_.lights.push_back(l);
    return l.node.id;
}

// Four lights gain two black ones; six or more gain none, so a repeated call changes nothing.
void SceneBuilder::PadLights()
{
    while (scene_.lights.size() < kLightSlots) Light(kPoint, {0, -10000, 0}, 0x000000, 0, 1);
}

uint32_t SceneBuilder::Texture(const std::string& bareName)
{
    auto known = textureIds_.find(bareName);
    if (known != textureIds_.end()) return known->second;
    // The lookup is keyed by the bare name, without the folder prefix stored in the scene. Ids
    // start at 0, a valid texture, so "no map" has to be zcb::kNone.
    textureIds_[bareName] = nextTexture_;
    zcb::TextureDesc t;
    t.name = "maps\\" + bareName;
    t.id = nextTexture_++;
    scene_.textures.push_back(t);
    return t.id;
}

uint32_t SceneBuilder::Material(const MaterialLook& s)
{
    zcb::MaterialDesc m;
    m.name = s.name;
    m.id = nextMaterial_++;
    float rgb[3] = {float((s.colour >> 16) & 0xFF) / 255.0f, float((s.colour >> 8) & 0xFF) / 255.0f,
                    float(s.colour & 0xFF) / 255.0f};
    for (int i = 0; i < 3; ++i) {
        m.diffuse[i] = rgb[i];
        m.ambient[i] = rgb[i] * s.ambient;
        // Glow: the emissive colour is self-illumination × specular × level.
        m.specular[i] = s.selfIllumination > 0 ? rgb[i] : 0.0f;
    }
    m.selfIllumination = s.selfIllumination;
    m.specularLevel = s.selfIllumination > 0 ? 1.0f : 0.0f;
    m.glossiness = s.shininess;
    m.opacity = s.opacity;
    m.blendMode = s.blend;
    uint32_t diffuse = s.diffuse;
    // An opacity map alone does not bring in the fallback.
    if (diffuse == zcb::kNone && (s.reflection != zcb::kNone || s.detail != zcb::kNone)) diffuse = Texture("detail.jpg");
    m.maps[zcb::kSlotDiffuse] = diffuse;
    m.maps[zcb::kSlotOpacity] = s.opacityMap;
    m.maps[zcb::kSlotDetail] = s.detail;
    m.maps[zcb::kSlotReflection] = s.reflection;
    m.uvTiling[0] = m.uvTiling[1] = s.tiling;
    scene_.materials.push_back(m);
    return m.id;
}

// Each call adds another material, though the texture is shared; keep the id to reuse it.
uint32_t SceneBuilder::FlareMaterial()
{
    MaterialLook s;
    s.name = "Flare";
    s.diffuse = Texture("flare.tga");
    s.blend = 1;
    return Material(s);
}

void SceneBuilder::SkyDome(const std::string& textureName, float radius, float belowHorizon)
{
    MaterialLook s;
    s.name = "Sky";
    s.diffuse = Texture(textureName);
    // The dome shows its picture by its own glow, with no ambient response.
    s.selfIllumination = 1;
    s.ambient = 0;
    uint32_t material = Material(s);
    // The angle is measured down from the zenith and capped at the nadir.
    const float reach = std::min(kPi, kPi / 2 + belowHorizon);
    MeshBuilder dome;
    // The division count follows the reach, so steps keep a similar angle: 0.2 below the horizon
    // gives a reach of 1.77 and 7 divisions instead of 12.
    dome.Dome(material, {0, 0, 0}, radius, reach, std::max(4, int(std::lround(12 * reach / kPi))), 24, true);
    zcb::MeshDesc m = dome.Build("SkyBox", NextId());
    // The loader turns v into 1 - v; store it turned so that the picture's
    // top row lies at the zenith.
    for (auto& uv : m.texEntries) uv[1] = 1 - uv[1];
    Mesh(std::move(m));
}

std::vector<uint8_t> SceneBuilder::Write()
{
    // Padding waits until now so that the world's own lights take the first slots.
    PadLights();
    return zcb::WriteScene(scene_);
}

} // namespace content::worlds
