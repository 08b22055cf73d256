// A pale glass-and-metal hand rising out of a dark green sea at night. Over
// its twelve seconds it climbs from the water turning its palm to the viewer
// and unfurls, ripples its fingers one after another, closes slowly into a
// fist and opens wide again, reaching up, while the camera circles it from a
// little above the water. Behind it a low moon lays its path of glints on
// the sea; foam rings the arm where it breaks the surface.
//
// The skin is one body over 22 bones: a forearm tapering into the wrist, a
// rounded palm whose top edge opens into the bases of four lofted fingers,
// and a thumb swelling out of the ball of the palm. Every ring of the skin
// is weighted across the bones nearest it, so the joints bend smoothly; the
// renderer recomputes its normals each frame. A gold ring rides the ring
// finger as a rigid skin.
#include "worlds/Worlds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "Palette.h"
#include "worlds/ParticleKit.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

constexpr uint32_t kSkin = 0;
constexpr float kSea = -300;        // the water level; the forearm rises through it
constexpr float kSink = 260;        // how far below its place the arm starts
constexpr int kAround = 16;         // vertices round a finger or the thumb
constexpr int kSamples = 150;       // bone samples over the section
constexpr uint32_t kPalm = 2, kThumb = 19;
constexpr float kUvSize = 220;      // world units per repeat of the skin's texture
constexpr Vec3 kRootRest{0, -330, 0};
constexpr float kFingerWidths[4] = {15, 15.5f, 14.5f, 13};  // half widths, index to little
constexpr uint32_t kRingBone = 4 + 4 * 2;                   // the ring finger's first joint

struct Bone {
    int parent;        // bone number, -1 for the root
    Vec3 offset;       // from the parent, in the parent's space
    D3DXQUATERNION rest;
    float length;      // along the bone's y axis
};

// Forearm, wrist, palm; four fingers (index to little) of a knuckle bone,
// which spreads, and three joints, which curl; a thumb of three.
std::vector<Bone> Skeleton()
{
    const D3DXQUATERNION none(0, 0, 0, 1);
    std::vector<Bone> bones = {{-1, kRootRest, none, 170}, {0, {0, 170, 0}, none, 30}, {1, {0, 30, 0}, none, 118}};
    const float xs[4] = {-45, -15, 15, 44}, drop[4] = {5, 0, 4, 14};
    const float lengths[4][3] = {{62, 40, 31}, {70, 46, 33}, {66, 43, 31}, {52, 32, 27}};
    for (int f = 0; f < 4; ++f) {
        const int knuckle = int(bones.size());
        bones.push_back({2, {xs[f], 114 - drop[f], 0}, AxisAngle({0, 0, 1}, (float(f) - 1.5f) * -0.06f), 4});
        bones.push_back({knuckle, {0, 4, 0}, none, lengths[f][0]});
        bones.push_back({knuckle + 1, {0, lengths[f][0], 0}, none, lengths[f][1]});
        bones.push_back({knuckle + 2, {0, lengths[f][1], 0}, none, lengths[f][2]});
    }
    bones.push_back({2, {-40, 26, -12}, AxisAngle({-0.35f, 0.1f, 1}, 0.8f), 50});  // thumb
    bones.push_back({19, {0, 50, 0}, none, 36});
    bones.push_back({20, {0, 36, 0}, none, 30});
    return bones;
}

// The section's beats as progress p: the arm rises and turns over the first
// third while the fingers unfurl, the fingers ripple, close slowly into a
// fist from 0.58, hold it, and spring wide open by 0.9 for the last second.
float Rise(float p)
{
    const float t = std::fmin(1.0f, p / 0.34f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
float Fist(float p) { return Ease(0.58f, 0.74f, p) * (1 - Ease(0.8f, 0.9f, p)); }
float Release(float p) { return Ease(0.8f, 0.9f, p); }

float Curl(int finger, float p)
{
    const float relaxed = 0.5f * (1 - Ease(0.1f, 0.34f, p));
    const float ripples = Ease(0.26f, 0.34f, p) * (1 - Ease(0.52f, 0.6f, p));
    const float wave = 0.5f - 0.5f * std::cos(2 * kPi * (p - 0.26f) / 0.1f - float(finger) * 0.9f);
    return std::fmax(std::fmax(relaxed, 0.6f * ripples * wave), Fist(p));
}

// The pose at progress p: per bone a rotation applied before its rest
// rotation.
D3DXQUATERNION Pose(int bone, float p)
{
    const float t = p * 2 * kPi;
    if (bone == 0) {
        const float yaw = -1.5f * (1 - Ease(0.04f, 0.46f, p)) + 0.2f * std::sin(t * 1.1f);
        return Multiply(AxisAngle({0, 0, 1}, 0.1f + 0.06f * std::sin(t * 0.9f + 1)), AxisAngle({0, 1, 0}, yaw));
    }
    if (bone == 1) {
        const float bend = -0.35f * (1 - Rise(p)) + 0.1f * std::sin(t * 1.3f) + 0.3f * Fist(p) - 0.15f * Release(p);
        return AxisAngle({1, 0, 0}, bend);
    }
    if (bone == int(kPalm)) return D3DXQUATERNION(0, 0, 0, 1);
    if (bone < int(kThumb)) {
        const int finger = (bone - 3) / 4, joint = (bone - 3) % 4;
        const float curl = Curl(finger, p);
        if (joint == 0) {
            const float open = (1 - curl) * (0.7f + 0.8f * Release(p));
            return AxisAngle({0, 0, 1}, -0.12f * (float(finger) - 1.5f) * open);
        }
        const float angles[3] = {1.45f, 1.7f, 1.05f};
        return AxisAngle({1, 0, 0}, -angles[joint - 1] * curl);
    }
    // The thumb swings in towards the fingers and forward, then curls
    // across them.
    const float thumb = std::fmax(0.5f * Curl(0, p), Fist(p));
    if (bone == int(kThumb)) return Multiply(AxisAngle({1, 0, 0}, -0.6f * thumb), AxisAngle({0, 0, 1}, -0.55f * thumb));
    return AxisAngle({1, 0, 1}, -0.8f * thumb);
}

// Where the root (the forearm's end, under the water) is at p: it rises,
// bobs a little and reaches up as the fist opens.
Vec3 RootAt(float p)
{
    const float bob = 6 * std::sin(p * 5 * kPi) * Rise(p);
    return kRootRest + Vec3{0, bob + 25 * Release(p) - kSink * (1 - Rise(p)), 0};
}

// The forearm's axis at p, from the root towards the wrist.
Vec3 ArmAxis(float p)
{
    D3DXMATRIX turn;
    const D3DXQUATERNION q = Pose(0, p);
    D3DXMatrixRotationQuaternion(&turn, &q);
    return {turn._21, turn._22, turn._23};
}

// Where the forearm's axis meets the water at p.
Vec3 ArmAtWater(float p)
{
    const Vec3 root = RootAt(p), up = ArmAxis(p);
    return root + up * ((kSea - root.y) / up.y);
}

// The wrist at p: the forearm's length along its axis from the root.
Vec3 WristAt(float p) { return RootAt(p) + ArmAxis(p) * 170; }

Vec3 Row(const D3DXMATRIX& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

// Bone weights of one skin vertex.
using Weights = std::vector<std::pair<uint32_t, float>>;

Weights Blend(uint32_t from, uint32_t to, float t)
{
    if (t <= 0) return {{from, 1.0f}};
    if (t >= 1) return {{to, 1.0f}};
    return {{from, 1 - t}, {to, t}};
}

// A straight run of three bones at rest (a finger or the thumb) and the bone
// it grows from: positions along it are distances s along the first bone's
// y axis; joints[j] is where bones[j] hands over to bones[j + 1].
struct Chain {
    Vec3 origin, x, y, z;
    std::array<uint32_t, 4> bones;
    std::array<float, 3> joints, blends;

    Vec3 At(float s, float across, float deep) const { return origin + y * s + x * across + z * deep; }
    Weights WeightsAt(float s) const
    {
        int j = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(s - joints[k]) < std::fabs(s - joints[j])) j = k;
        return Blend(bones[j], bones[j + 1], Ease(-blends[j], blends[j], s - joints[j]));
    }
};

// Half widths along a chain: (s, half width) points, linear between them.
using Profile = std::vector<std::pair<float, float>>;

float WidthAt(const Profile& profile, float s)
{
    if (s <= profile.front().first) return profile.front().second;
    for (size_t i = 1; i < profile.size(); ++i) {
        const auto [s1, w1] = profile[i];
        const auto [s0, w0] = profile[i - 1];
        if (s <= s1) return w0 + (w1 - w0) * (s - s0) / (s1 - s0);
    }
    return profile.back().second;
}

// The skin while it is built: the mesh in its rest pose and the bone
// weights of every vertex.
struct SkinBuilder {
    uint32_t material;
    MeshBuilder mesh;
    std::vector<Weights> weights;

    // Texture coordinates are projected from the front and a little from the
    // side, so the grain runs on without seams over the whole body.
    uint16_t Vertex(Vec3 p, Vec3 outward, Weights w)
    {
        weights.push_back(std::move(w));
        return mesh.Vertex(p, outward, (p.x + 0.5f * p.z) / kUvSize, -p.y / kUvSize);
    }

    // A ring round a chain at s, elliptical, kAround vertices from the +x side
    // over the back (+z) to the -x side and round the front; `given` puts
    // existing vertices in some places.
    std::vector<uint16_t> Ring(const Chain& c, float s, float halfWidth, float halfDepth,
                               const std::map<int, uint16_t>& given = {})
    {
        std::vector<uint16_t> ring;
        for (int k = 0; k < kAround; ++k) {
            if (given.count(k)) {
                ring.push_back(given.at(k));
                continue;
            }
            const float a = 2 * kPi * float(k) / float(kAround);
            const float cs = std::cos(a), sn = std::sin(a);
            ring.push_back(Vertex(c.At(s, halfWidth * cs, halfDepth * sn), c.x * cs + c.z * sn, c.WeightsAt(s)));
        }
        return ring;
    }

    // Rings along the chain from `from` (the ring at `start`) to a rounded tip
    // at `tip`, about `step` apart.
    void Tube(const Chain& c, std::vector<uint16_t> from, float start, float tip, const Profile& profile,
              float depth, float step)
    {
        const float end = tip - WidthAt(profile, tip);
        const int count = std::max(1, int(std::ceil((end - start) / step)));
        for (int i = 1; i <= count; ++i) {
            const float s = start + (end - start) * float(i) / float(count);
            std::vector<uint16_t> ring = Ring(c, s, WidthAt(profile, s), WidthAt(profile, s) * depth);
            mesh.Stitch(material, from, ring);
            from = std::move(ring);
        }
        const float r = WidthAt(profile, tip);
        for (float a : {0.5f, 0.9f, 1.25f}) {
            const float across = r * std::cos(a);
            std::vector<uint16_t> ring = Ring(c, end + r * 0.9f * std::sin(a), across, across * depth);
            mesh.Stitch(material, from, ring);
            from = std::move(ring);
        }
        mesh.Fan(material, from, Vertex(c.At(end + r * 0.9f, 0, 0), c.y, c.WeightsAt(tip)));
    }
};

// The arm and palm as rings of one shape: a rounded rectangle of half width
// and half depth, sharper-cornered as `squareness` grows (2 is an ellipse).
struct Station {
    float y, halfWidth, halfDepth, squareness;
};
// The arm ends at its root, which stays under the water.
const Station kArm[] = {{-340, 45, 36, 2},   {-300, 44, 35, 2},   {-240, 39, 28, 2.2f},
                        {-185, 35, 22, 2.4f}, {-150, 40, 21, 2.8f}, {-120, 50, 22, 3.2f}, {-90, 57, 23, 3.6f},
                        {-62, 61, 23, 4},    {-44, 62, 21, 4}};

// The forearm, palm, fingers and thumb as one skinned mesh.
zcb::MeshDesc BuildSkin(uint32_t material, const std::vector<Bone>& bones, const std::vector<D3DXMATRIX>& rest,
                        uint32_t id)
{
    SkinBuilder skin{material, {}, {}};
    // The straight run of three bones from `first`, growing out of `parent`.
    auto chainOf = [&](uint32_t first, uint32_t parent, float baseBlend) {
        const D3DXMATRIX& m = rest[first];
        const float l0 = bones[first].length, l1 = bones[first + 1].length;
        return Chain{Row(m, 3), Row(m, 0), Row(m, 1), Row(m, 2), {parent, first, first + 1, first + 2},
                     {0, l0, l0 + l1}, {baseBlend, 10, 9}};
    };

    // The bases of the fingers: neighbouring rings share a web vertex.
    constexpr float kBaseWidth = 15, kBaseDepth = 12;
    std::array<Chain, 4> fingers;
    for (uint32_t f = 0; f < 4; ++f) fingers[f] = chainOf(4 + 4 * f, kPalm, 14);
    std::array<uint16_t, 3> webs;
    for (uint32_t f = 0; f < 3; ++f) {
        const Vec3 at = (fingers[f].At(0, kBaseWidth, 0) + fingers[f + 1].At(0, -kBaseWidth, 0)) * 0.5f;
        webs[f] = skin.Vertex(at, {0, 1, 0}, {{kPalm, 0.7f}, {4 + 4 * f, 0.15f}, {8 + 4 * f, 0.15f}});
    }
    std::array<std::vector<uint16_t>, 4> bases;
    for (uint32_t f = 0; f < 4; ++f) {
        std::map<int, uint16_t> given;
        if (f < 3) given[0] = webs[f];
        if (f > 0) given[kAround / 2] = webs[f - 1];
        bases[f] = skin.Ring(fingers[f], 0, kBaseWidth, kBaseDepth, given);
    }

    // The palm's top edge runs over the backs of the bases from the index
    // finger's outer side to the little finger's, and back over their fronts;
    // every ring of the palm and arm below has one vertex per entry.
    struct Column {
        uint16_t top;
        Vec3 at;
        float side;  // +1 back, -1 front, 0 on the outer edges
    };
    std::vector<Column> columns;
    auto column = [&](uint16_t v, float side) { columns.push_back({v, skin.mesh.Positions()[v], side}); };
    column(bases[0][kAround / 2], 0);
    for (int f = 0; f < 4; ++f)
        for (int k = kAround / 2 - 1; k >= 0; --k) column(bases[f][size_t(k)], k > 0 || f < 3 ? 1.0f : 0.0f);
    for (int f = 3; f >= 0; --f)
        for (int k = kAround - 1; k > kAround / 2 - (f > 0 ? 1 : 0); --k) column(bases[f][size_t(k)], -1);
    const float left = columns.front().at.x, right = skin.mesh.Positions()[bases[3][0]].x;

    auto armWeights = [](float y) { return Blend(0, kPalm, Ease(-200, -125, y)); };
    // The palm's front is a little cupped between its heel and the knuckles.
    auto slab = [&](const Station& st, const Column& c) {
        const float u = (2 * c.at.x - left - right) / (right - left);
        const float z = std::pow(std::fmax(0.0f, 1 - std::pow(std::fabs(u), st.squareness)), 1 / st.squareness);
        const float cup = c.side < 0 ? 6 * (1 - u * u) * std::sin(kPi * Ease(-140, -30, st.y)) : 0;
        return Vec3{u * st.halfWidth, st.y, -2 + c.side * st.halfDepth * z + cup};
    };
    // Roughly the way out of the surface, enough to wind its triangles.
    auto outward = [](const Station& st, Vec3 p) {
        return Vec3{p.x / (st.halfWidth * st.halfWidth), 0, (p.z + 2) / (st.halfDepth * st.halfDepth)};
    };
    std::vector<uint16_t> previous;
    for (const Station& st : kArm) {
        std::vector<uint16_t> ring;
        for (const Column& c : columns) {
            const Vec3 p = slab(st, c);
            ring.push_back(skin.Vertex(p, outward(st, p), armWeights(p.y)));
        }
        if (!previous.empty()) skin.mesh.Stitch(material, previous, ring);
        previous = std::move(ring);
    }
    // Knuckles: half way from the last slab to the fingers' bases.
    std::vector<uint16_t> knuckles;
    for (const Column& c : columns) {
        const Vec3 p = (slab(kArm[std::size(kArm) - 1], c) + c.at) * 0.5f;
        knuckles.push_back(skin.Vertex(p, outward(kArm[std::size(kArm) - 1], p), {{kPalm, 1.0f}}));
    }
    skin.mesh.Stitch(material, previous, knuckles);
    std::vector<uint16_t> top;
    for (const Column& c : columns) top.push_back(c.top);
    skin.mesh.Stitch(material, knuckles, top);

    for (uint32_t f = 0; f < 4; ++f) {
        const uint32_t b = 4 + 4 * f;
        const float w = kFingerWidths[f], l0 = bones[b].length, l1 = bones[b + 1].length, l2 = bones[b + 2].length;
        const Profile profile = {{0, kBaseWidth},   {l0 * 0.35f, w},           {l0, w * 0.93f},
                                 {l0 + l1 * 0.5f, w * 0.84f}, {l0 + l1, w * 0.84f}, {l0 + l1 + l2, w * 0.76f}};
        skin.Tube(fingers[f], bases[f], 0, l0 + l1 + l2, profile, 0.82f, 7);
    }
    // The thumb starts inside the palm, its ball swelling out of the palm's
    // lower corner.
    const Chain thumb = chainOf(kThumb, kPalm, 24);
    const float tl0 = bones[kThumb].length, tl1 = bones[kThumb + 1].length, tl2 = bones[kThumb + 2].length;
    const Profile thumbProfile = {{-50, 10},          {-22, 23},          {8, 24},         {tl0 * 0.8f, 18},
                                  {tl0 + tl1 * 0.5f, 15.5f}, {tl0 + tl1, 15}, {tl0 + tl1 + tl2, 13}};
    skin.Tube(thumb, skin.Ring(thumb, -50, 10, 8), -50, tl0 + tl1 + tl2, thumbProfile, 0.82f, 8);

    zcb::MeshDesc mesh = skin.mesh.Build("Hand", id);
    mesh.skinned = 1;
    mesh.skinId = kSkin;
    std::vector<D3DXMATRIX> inverse(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) D3DXMatrixInverse(&inverse[i], nullptr, &rest[i]);
    for (size_t v = 0; v < skin.weights.size(); ++v) {
        std::vector<uint32_t> ids;
        std::vector<float> ws;
        std::vector<D3DXVECTOR3> offsets;
        for (const auto& [bone, w] : skin.weights[v]) {
            D3DXVECTOR3 local;
            D3DXVec3TransformCoord(&local, &mesh.positions[v], &inverse[bone]);
            ids.push_back(bone);
            ws.push_back(w);
            offsets.push_back(local);
        }
        mesh.influenceBones.push_back(std::move(ids));
        mesh.influenceWeights.push_back(std::move(ws));
        mesh.influenceOffsets.push_back(std::move(offsets));
    }
    for (uint32_t i = 0; i < bones.size(); ++i) mesh.boneNumbers.push_back(i);
    mesh.positions.clear();
    return mesh;
}

// The bones as records without geometry, parented in a chain; returns each
// bone's transform to the world at rest.
std::vector<D3DXMATRIX> AddBones(SceneBuilder& b, const std::vector<Bone>& bones)
{
    std::vector<uint32_t> ids;
    std::vector<D3DXMATRIX> rest;
    for (size_t i = 0; i < bones.size(); ++i) {
        zcb::MeshDesc m;
        m.node.name = "Bone" + std::to_string(i);
        m.node.id = b.NextId();
        m.node.parentId = bones[i].parent < 0 ? 0 : ids[size_t(bones[i].parent)];
        m.node.key = Key(bones[i].offset, bones[i].rest);
        m.boneFlag = 1;
        m.skinId = kSkin;
        m.boneNumber = uint32_t(i);
        m.flags = zcb::kRequired;
        const D3DXMATRIX local = scene::ComposeMatrix(m.node.key);
        D3DXMATRIX world = local;
        if (bones[i].parent >= 0) D3DXMatrixMultiply(&world, &local, &rest[size_t(bones[i].parent)]);
        rest.push_back(world);
        ids.push_back(m.node.id);
        b.Mesh(std::move(m));
    }
    return rest;
}

// The gold ring round the ring finger's first joint, a rigid skin: one bone
// per vertex, weights implied.
zcb::MeshDesc BuildRing(uint32_t material, const std::vector<Bone>& bones, uint32_t id)
{
    MeshBuilder ring;
    ring.Torus(material, {0, bones[kRingBone].length * 0.42f, 0}, kFingerWidths[2] + 3.5f, 4.2f, 24, 8);
    ring.Transform(0, [](Vec3 p) { return Vec3{p.x, p.y, p.z * 0.88f}; });
    zcb::MeshDesc mesh = ring.Build("Ring", id);
    mesh.skinned = 1;
    mesh.skinId = kSkin;
    mesh.flags |= zcb::kRigidSkin;
    for (const D3DXVECTOR3& p : mesh.positions) {
        mesh.influenceBones.push_back({kRingBone});
        mesh.influenceWeights.push_back({1.0f});
        mesh.influenceOffsets.push_back({p});
    }
    mesh.boneNumbers = {kRingBone};
    mesh.positions.clear();
    return mesh;
}

// The motion: the root rises out of the water, every bone turns by its pose.
// The last sample repeats the end, which the track holds.
zcb::MoveDesc BuildMotion(const std::vector<Bone>& bones)
{
    zcb::MoveDesc move;
    move.skinId = kSkin;
    for (size_t i = 0; i < bones.size(); ++i) {
        zcb::MoveTrackDesc track;
        track.boneNumber = uint32_t(i);
        for (int k = 0; k < kSamples; ++k) {
            const float p = std::fmin(1.0f, float(k) / float(kSamples - 2));
            const D3DXQUATERNION q = Multiply(Pose(int(i), p), bones[i].rest);
            const Vec3 o = i == 0 ? RootAt(p) : bones[i].offset;
            track.samples.push_back({o.x, o.y, o.z, q.x, q.y, q.z, q.w});
        }
        move.tracks.push_back(std::move(track));
    }
    return move;
}

// The camera circles the hand from a little above the water, closing in.
Vec3 CameraAt(float p)
{
    const float a = -kPi / 2 - 0.45f + 0.9f * (0.5f * p + 0.5f * Ease(0, 1, p));
    const float r = 480 - 60 * p;
    return {r * std::cos(a), kSea + 110 + 40 * p, r * std::sin(a)};
}

} // namespace

bool MakeHand(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("kaesi", 300, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.04f, scene.main.background[1] = 0.16f, scene.main.background[2] = 0.15f;
    scene.main.ambient[0] = 0.16f, scene.main.ambient[1] = 0.22f, scene.main.ambient[2] = 0.22f;

    b.SkyDome("hand_sky.jpg", 1800);
    b.FlareMaterial();
    const uint32_t skin = b.Material({.name = "Skin", .colour = 0xEAF4F2, .ambient = 0.7f, .selfIllumination = 0.22f,
                                      .diffuse = b.Texture("hand_pearl.jpg"), .detail = b.Texture("hand_brush.jpg"),
                                      .reflection = b.Texture("hand_env.jpg"), .shininess = 0.8f});
    const uint32_t gold = b.Material({.name = "Ring", .colour = 0xFFD890, .selfIllumination = 0.6f,
                                      .reflection = b.Texture("hand_gold.jpg"), .shininess = 0.9f});
    const uint32_t sea = b.Material({.name = "Sea", .colour = 0x9AC8B8, .ambient = 0.8f, .selfIllumination = 0.2f,
                                     .diffuse = b.Texture("hand_sea.jpg")});
    const uint32_t glint = b.Material({.name = "Glint", .opacity = 0.99f, .blend = 1,
                                       .diffuse = b.Texture("hand_glint.jpg")});
    const uint32_t foam = b.Material({.name = "Foam", .opacity = 0.99f, .blend = 1,
                                      .diffuse = b.Texture("hand_foam.jpg")});
    const uint32_t moon = b.Material({.name = "Moon", .selfIllumination = 1, .opacity = 0.99f, .blend = 1,
                                      .diffuse = b.Texture("hand_moon.jpg")});

    const std::vector<Bone> bones = Skeleton();
    const std::vector<D3DXMATRIX> rest = AddBones(b, bones);
    b.Mesh(BuildSkin(skin, bones, rest, b.NextId()));
    b.Mesh(BuildRing(gold, bones, b.NextId()));
    scene.moves.push_back(BuildMotion(bones));

    // The sea; the moon low towards +z, and its path on the water. Both
    // travel with the camera, so the moon keeps its place in the sky (short
    // of the fog) and its path stays under the line of sight to it.
    MeshBuilder water;
    water.Grid(sea, {0, kSea, 0}, 3600, 3600, 12, 12, 14);
    b.AddMesh(water, "Sea");
    MeshBuilder moonDisc;
    moonDisc.Panel(moon, {0, 97, 612}, 34, 34);  // 620 away, 9 degrees up
    b.Track(b.AddMesh(moonDisc, "Moon"), [](float p) { return Key(CameraAt(p)); });
    // Foam where the arm breaks the water, turning slowly and breathing.
    MeshBuilder foamRing;
    foamRing.Grid(foam, {0, kSea + 1.5f, 0}, 120, 120, 1, 1, 1);
    b.Track(b.AddMesh(foamRing, "Foam"), [](float p) {
        const Vec3 at = ArmAtWater(p);
        const float s = 1 + 0.12f * std::sin(p * 14 * kPi);
        return Key({at.x, 0, at.z}, AxisAngle({0, 1, 0}, p * 2.5f), {s, 1, s});
    });
    MeshBuilder path;
    path.Grid(glint, {0, kSea + 1, 1500}, 130, 1380, 1, 6, 1);
    b.Track(b.AddMesh(path, "MoonPath"), [](float p) {
        const Vec3 c = CameraAt(p);
        return Key({c.x, 0, c.z});
    });

    // Droplets running off the arm and the hand as they rise, falling back
    // into the sea (particles/droplets.psc), glinting in the moonlight.
    b.Material({.name = "Droplet", .opacity = 0.99f, .blend = 1, .diffuse = b.Texture("droplet.tga")});
    const uint32_t drops = ParticleSystem(b, "Droplets", "Droplet", 1000,
                                          WithConstants({{"SeaLevel", int(kSea * 1000)}}, ParticleScript("droplets")));
    b.Track(drops, [](float p) { return Key(WristAt(p)); });

    const uint32_t target = b.Dummy("CameraTarget", {0, -190, 0});
    b.Track(target, [](float p) { return Key({0, -190 + 130 * Rise(p) + 30 * p, 0}); });
    const uint32_t camera = b.Camera(48, 5, 4000, target, "Fog 0xFF0C302A", 700, 2600);
    b.Track(camera, [](float p) { return Key(CameraAt(p)); });

    // A cool key light with its flare high on the camera's side, a green rim
    // from the moon behind the hand, a steel-blue fill from above.
    b.Light(SceneBuilder::kPoint, {-380, 300, -420}, 0xE8F4FF, 1.35f, 1800, 0, true);
    const uint32_t rimTarget = b.Dummy("RimTarget", {0, -60, 0});
    b.Light(SceneBuilder::kSpot, {120, 80, 700}, content::palette::kPaleGreen, 2.2f, 0, rimTarget, false, 25, 45);
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, content::palette::kSteelBlue, 0.5f);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
