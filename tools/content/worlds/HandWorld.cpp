// A pale glass-and-metal hand of 22 bones rising from a pedestal in a dark
// blue-green hall: the fingers ripple open and closed, the thumb sweeps, the
// wrist turns, a green rim light traces its edge. The skin
// follows the bones with blended weights at the joints; a ring rides the
// ring finger as a rigid skin. The bones move by their own motion track.
#include "worlds/Worlds.h"

#include <array>
#include <cmath>

#include "Palette.h"
#include "worlds/SceneKit.h"

namespace worlds {

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kSkin = 0;

struct Bone {
    int parent;        // bone number, -1 for the root
    Vec3 offset;       // from the parent, in the parent's space
    D3DXQUATERNION rest;
    float length;      // of the segment drawn along the bone's y axis
    float radius;
};

// Forearm, wrist, palm; four fingers of a knuckle bone and three joints;
// a thumb of three.
std::vector<Bone> Skeleton()
{
    std::vector<Bone> bones;
    const D3DXQUATERNION none(0, 0, 0, 1);
    bones.push_back({-1, {0, -330, 0}, none, 170, 34});   // 0 forearm
    bones.push_back({0, {0, 170, 0}, none, 30, 30});      // 1 wrist
    bones.push_back({1, {0, 30, 0}, none, 0, 0});         // 2 palm (a box of its own)
    const float xs[4] = {-45, -15, 15, 44};
    const float lengths[4][3] = {{70, 44, 32}, {78, 50, 34}, {74, 46, 32}, {58, 36, 27}};
    for (int f = 0; f < 4; ++f) {
        int base = int(bones.size());
        float spread = (float(f) - 1.5f) * -0.06f;
        bones.push_back({2, {xs[f], 118, 0}, AxisAngle({0, 0, 1}, spread), 0, 0});  // knuckle
        bones.push_back({base, {0, 4, 0}, none, lengths[f][0], 16 - float(f == 3) * 2});
        bones.push_back({base + 1, {0, lengths[f][0], 0}, none, lengths[f][1], 15 - float(f == 3) * 2});
        bones.push_back({base + 2, {0, lengths[f][1], 0}, none, lengths[f][2], 13.5f - float(f == 3) * 2});
    }
    bones.push_back({2, {-62, 20, -8}, AxisAngle({0.2f, 0, 1}, 0.75f), 58, 19});  // thumb
    bones.push_back({19, {0, 58, 0}, none, 44, 17});
    bones.push_back({20, {0, 44, 0}, none, 32, 15});
    return bones;
}

// The pose at progress p: per bone a rotation applied before its rest
// rotation.
D3DXQUATERNION Pose(int bone, float p)
{
    const float t = p * 2 * kPi;
    if (bone == 0) return AxisAngle({0, 0, 1}, 0.12f * std::sin(t * 2));
    if (bone == 1) return Multiply(AxisAngle({0, 1, 0}, 0.6f * std::sin(t * 1.5f)), AxisAngle({1, 0, 0}, 0.2f * std::sin(t * 3)));
    if (bone == 2) return D3DXQUATERNION(0, 0, 0, 1);
    if (bone >= 3 && bone < 19) {
        int finger = (bone - 3) / 4, joint = (bone - 3) % 4;
        // A ripple: each finger closes a moment after its neighbour.
        float wave = 0.5f - 0.5f * std::cos(t * 3 - float(finger) * 0.7f);
        // A fist in the middle of the section, open at its ends.
        float fist = std::pow(std::sin(p * kPi), 6.0f);
        float curl = std::fmin(1.0f, 0.75f * wave + fist);
        if (joint == 0) return AxisAngle({0, 0, 1}, 0.15f * (float(finger) - 1.5f) * (1 - curl));
        float angles[3] = {1.4f, 1.6f, 1.1f};
        return AxisAngle({1, 0, 0}, -angles[joint - 1] * curl);
    }
    float sweep = 0.5f - 0.5f * std::cos(t * 3 + 1.0f);
    return AxisAngle({1, 0, 0.4f}, -0.9f * sweep);
}

} // namespace

bool MakeHand(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("kaesi", 300, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.01f, scene.main.background[1] = 0.06f, scene.main.background[2] = 0.08f;
    scene.main.ambient[0] = 0.13f, scene.main.ambient[1] = 0.20f, scene.main.ambient[2] = 0.21f;

    b.SkyDome("sky_night.jpg", 1800);
    const uint32_t skinTex = b.Texture("skin.jpg");
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t stoneTex = b.Texture("stone.jpg");
    b.FlareMaterial();
    const uint32_t skin = b.Material({.name = "Skin", .colour = 0xD0E4EC, .ambient = 0.7f, .diffuse = skinTex,
                                      .reflection = chromeTex, .shininess = 0.7f});
    const uint32_t gold = b.Material({.name = "Ring", .colour = 0xFFE0A0, .reflection = chromeTex, .shininess = 0.9f});
    const uint32_t plinth = b.Material({.name = "Plinth", .colour = 0x5A7080, .diffuse = stoneTex, .detail = detailTex});
    const uint32_t floorMat = b.Material({.name = "Floor", .colour = 0x184840, .reflection = chromeTex});

    // Bones: records without geometry, parented in a chain; rest keys.
    const std::vector<Bone> bones = Skeleton();
    std::vector<uint32_t> boneIds;
    std::vector<D3DXMATRIX> rest;  // bone-to-world at rest
    for (size_t i = 0; i < bones.size(); ++i) {
        zcb::MeshDesc m;
        m.node.name = "Bone" + std::to_string(i);
        m.node.id = b.NextId();
        m.node.parentId = bones[i].parent < 0 ? 0 : boneIds[size_t(bones[i].parent)];
        m.node.key = Key(bones[i].offset, bones[i].rest);
        m.boneFlag = 1;
        m.skinId = kSkin;
        m.boneNumber = uint32_t(i);
        m.flags = zcb::kRequired;
        D3DXMATRIX local = ComposeMatrix(m.node.key);
        D3DXMATRIX world = local;
        if (bones[i].parent >= 0) D3DXMatrixMultiply(&world, &local, &rest[size_t(bones[i].parent)]);
        rest.push_back(world);
        boneIds.push_back(m.node.id);
        b.Mesh(std::move(m));
    }

    // The skin: every part built in its bone's space; vertices near a
    // joint share their weight with the parent bone.
    MeshBuilder hand;
    std::vector<std::vector<uint32_t>> influenceBones;
    std::vector<std::vector<float>> influenceWeights;
    std::vector<std::vector<D3DXVECTOR3>> influenceOffsets;
    auto bind = [&](size_t from, int bone, float blendLength) {
        const Bone& bn = bones[size_t(bone)];
        D3DXMATRIX local = ComposeMatrix(Key(bn.offset, bn.rest));
        for (size_t v = from; v < hand.VertexCount(); ++v) {
            Vec3 p = hand.Positions()[v];
            D3DXVECTOR3 own(p.x, p.y, p.z);
            float w = 1.0f;
            if (bn.parent >= 0 && blendLength > 0 && p.y < blendLength) w = 0.5f + 0.5f * std::fmax(0.0f, p.y) / blendLength;
            if (w < 1.0f) {
                D3DXVECTOR3 inParent;
                D3DXVec3TransformCoord(&inParent, &own, &local);
                influenceBones.push_back({uint32_t(bone), uint32_t(bn.parent)});
                influenceWeights.push_back({w, 1 - w});
                influenceOffsets.push_back({own, inParent});
            } else {
                influenceBones.push_back({uint32_t(bone)});
                influenceWeights.push_back({1.0f});
                influenceOffsets.push_back({own});
            }
        }
    };
    size_t from = hand.VertexCount();
    hand.Cylinder(skin, {0, 0, 0}, bones[0].radius, bones[0].length, 14, 1, false);
    hand.Transform(from, [](Vec3 p) { return Vec3{p.x, p.y, p.z * 0.8f}; });
    bind(from, 0, 0);
    from = hand.VertexCount();
    hand.Sphere(skin, {0, 0, 0}, 31, 8, 14);
    hand.Transform(from, [](Vec3 p) { return Vec3{p.x * 1.15f, p.y, p.z * 0.75f}; });
    bind(from, 1, 0);
    from = hand.VertexCount();
    // The palm: a sphere pushed towards a rounded slab, narrow at the wrist,
    // broad and flattened under the knuckles, its back a little domed.
    hand.Sphere(skin, {0, 0, 0}, 1, 12, 20);
    hand.Transform(from, [](Vec3 p) {
        auto soften = [](float c) { return std::copysign(std::pow(std::fabs(c), 0.55f), c); };
        const float x = soften(p.x), y = soften(p.y), z = soften(p.z);
        const float along = 0.5f + 0.5f * y;  // 0 at the wrist, 1 under the knuckles
        const float halfWidth = 40 + 24 * along;
        const float halfDepth = (19 + 4 * std::sin(along * kPi)) * (1 - 0.25f * x * x);
        return Vec3{-1 + x * halfWidth, 60 + y * 60, z * halfDepth + (z < 0 ? 0 : 3 * (1 - x * x))};
    });
    bind(from, 2, 0);
    for (size_t i = 3; i < bones.size(); ++i) {
        const Bone& bn = bones[i];
        if (bn.length <= 0) continue;
        from = hand.VertexCount();
        hand.Sphere(skin, {0, 0, 0}, bn.radius * 1.12f, 6, 10);
        bind(from, int(i), 0);
        from = hand.VertexCount();
        // A segment of three rings, tapering to its tip.
        hand.Cylinder(skin, {0, 0, 0}, bn.radius, bn.length, 10, 1, false);
        hand.Transform(from, [&](Vec3 p) {
            float taper = 1 - 0.15f * p.y / bn.length;
            return Vec3{p.x * taper, p.y, p.z * taper * 0.85f};
        });
        bind(from, int(i), bn.length * 0.3f);
        const bool tip = i + 1 >= bones.size() || bones[i + 1].parent != int(i);
        if (tip) {
            from = hand.VertexCount();
            hand.Sphere(skin, {0, bn.length, 0}, bn.radius * 0.85f, 6, 10);
            bind(from, int(i), 0);
        }
    }
    zcb::MeshDesc handMesh = hand.Build("Hand", b.NextId());
    handMesh.skinned = 1;
    handMesh.skinId = kSkin;
    handMesh.influenceBones = std::move(influenceBones);
    handMesh.influenceWeights = std::move(influenceWeights);
    handMesh.influenceOffsets = std::move(influenceOffsets);
    for (uint32_t i = 0; i < bones.size(); ++i) handMesh.boneNumbers.push_back(i);
    handMesh.positions.clear();
    b.Mesh(std::move(handMesh));

    // The ring: one bone per vertex, weights implied.
    const uint32_t ringBone = 3 + 2 * 4 + 1;  // proximal joint of the ring finger
    MeshBuilder ring;
    ring.Torus(gold, {0, 22, 0}, bones[ringBone].radius + 2.5f, 3.2f, 20, 8);
    zcb::MeshDesc ringMesh = ring.Build("Ring", b.NextId());
    ringMesh.skinned = 1;
    ringMesh.skinId = kSkin;
    ringMesh.flags |= zcb::kRigidSkin;
    for (const D3DXVECTOR3& p : ringMesh.positions) {
        ringMesh.influenceBones.push_back({ringBone});
        ringMesh.influenceWeights.push_back({1.0f});
        ringMesh.influenceOffsets.push_back({p});
    }
    ringMesh.boneNumbers = {ringBone};
    ringMesh.positions.clear();
    b.Mesh(std::move(ringMesh));

    // The motion: 100 samples per bone over the section.
    zcb::MoveDesc move;
    move.skinId = kSkin;
    const int samples = 100;
    for (size_t i = 0; i < bones.size(); ++i) {
        zcb::MoveTrackDesc track;
        track.boneNumber = uint32_t(i);
        for (int k = 0; k < samples; ++k) {
            float p = float(k) / float(samples - 2);
            D3DXQUATERNION q = Multiply(Pose(int(i), std::fmin(p, 1.0f)), bones[i].rest);
            Vec3 o = bones[i].offset;
            if (i == 0) o = o + Vec3{0, 30 * std::sin(p * 2 * kPi), 0};
            track.samples.push_back({o.x, o.y, o.z, q.x, q.y, q.z, q.w});
        }
        move.tracks.push_back(std::move(track));
    }
    scene.moves.push_back(std::move(move));

    MeshBuilder stage;
    stage.Cylinder(plinth, {0, -420, 0}, 120, 110, 32, 2);
    stage.Grid(floorMat, {0, -420, 0}, 1500, 1500, 8, 8, 4);
    b.AddMesh(stage, "Plinth");

    const uint32_t target = b.Dummy("CameraTarget", {0, -20, 0});
    b.Track(target, [](float p) { return Key({0, -10 + 30 * p, 0}); });
    const uint32_t camera = b.Camera(48, 5, 4000, target, "Fog 0xFF06201C", 600, 2200);
    b.Track(camera, [](float p) {
        float a = -kPi / 2 - 0.9f + 1.5f * p;
        float r = 640 - 100 * std::sin(p * kPi);
        return Key({r * std::cos(a), -40 + 120 * p, r * std::sin(a)});
    });

    // A cool key light with its flare, a green rim from behind, steel-blue
    // fill from above.
    b.Light(SceneBuilder::kPoint, {-320, 260, -380}, 0xE8F4FF, 1.3f, 1600, 0, true);
    const uint32_t spotTarget = b.Dummy("RimTarget", {0, 0, 0});
    b.Light(SceneBuilder::kSpot, {160, 320, 560}, content::palette::kPaleGreen, 2.0f, 0, spotTarget, true, 25, 45);
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, content::palette::kSteelBlue, 0.5f);

    bytes = b.Write();
    return true;
}

} // namespace worlds
