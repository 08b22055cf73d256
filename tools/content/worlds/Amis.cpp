// Dawn over a ring of standing stones. Weathered uprights of uneven height
// and lean stand in an outer ring, some joined by lintels, some fallen; an
// inner horseshoe of tall trilithons has its back to the sunrise (+z), where
// a warm glow sits on the misty horizon and the sun's flare climbs out of
// the haze. Long light crosses the stones from that side. A chrome sphere
// rises from among the stones while its halo opens around it. The camera
// starts low and close between the stones and spirals out and up to show
// the whole ring against the sunrise.
#include "worlds/Worlds.h"

#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

constexpr float kRingRadius = 620;
constexpr float kHorseshoeRadius = 270;
constexpr float kTrilithonStep = 0.62f;  // radians between trilithons
constexpr Vec3 kSunward{0, 0, 1};  // the sky picture's glow lies this way

Vec3 OnCircle(float radius, float angle) { return {radius * std::cos(angle), 0, radius * std::sin(angle)}; }

// Turns about the vertical axis by `yaw`, then moves to `at`.
Vec3 Place(Vec3 p, float yaw, Vec3 at)
{
    float s = std::sin(yaw), c = std::cos(yaw);
    return Vec3{p.x * c + p.z * s, p.y, -p.x * s + p.z * c} + at;
}

// A stone block standing on its base at the origin: tapered towards the top,
// its corners pushed about so no two stones are alike, leaning by `lean`
// (radians, over its width) and turned by `yaw` to stand at `at`.
void Slab(MeshBuilder& m, uint32_t material, content::Sequence& random, Vec3 half, float lean, float yaw, Vec3 at)
{
    const size_t from = m.VertexCount();
    m.Box(material, {0, half.y, 0}, half, 1.0f);
    const float taper = random.Range(0.1f, 0.3f), height = 2 * half.y;
    m.Transform(from, [=](Vec3 p) {
        float t = p.y / height, shrink = 1 - taper * t;
        Vec3 q{p.x * shrink + p.y * lean, p.y, p.z * shrink};
        return Place(q, yaw, at);
    });
    // Weathering: corners that coincide share one offset, so faces stay closed.
    auto& positions = m.Positions();
    const uint32_t seed = uint32_t(random.Next());
    for (size_t i = from; i < positions.size(); ++i) {
        Vec3& p = positions[i];
        int hx = int(std::lround(p.x * 4)), hz = int(std::lround(p.z * 4 + p.y * 16));
        float push = 0.12f * std::min(half.x, half.z);
        p = p + Vec3{content::Hash01(hx, hz, seed) - 0.5f, (content::Hash01(hz, hx, seed) - 0.5f) * 0.5f,
                     content::Hash01(hx + 7, hz, seed) - 0.5f} *
                    (2 * push);
    }
}

// A rolling plain, nearly flat under the ring so the stones stand on it.
float GroundHeight(float x, float z)
{
    float r = std::sqrt(x * x + z * z);
    float roll = 26 * std::sin(x * 0.0031f + 1.3f) * std::cos(z * 0.0027f) + 12 * std::sin((x + z) * 0.007f);
    return roll * std::min(1.0f, std::max(0.0f, (r - 800) / 600));
}

} // namespace

bool MakeAmis(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("amis", 500, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.62f, scene.main.background[1] = 0.71f, scene.main.background[2] = 0.72f;
    scene.main.ambient[0] = 0.20f, scene.main.ambient[1] = 0.25f, scene.main.ambient[2] = 0.31f;

    b.SkyDome("amis_sky.jpg", 2800, 0.12f);
    const uint32_t stoneTex = b.Texture("stone.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    b.FlareMaterial();
    const uint32_t turf = b.Material({.name = "Turf", .colour = 0xC8D8C8, .ambient = 0.8f,
                                      .diffuse = b.Texture("amis_grass.jpg"), .detail = detailTex});
    const uint32_t stone = b.Material({.name = "Stone", .colour = 0xE4E8E0, .diffuse = stoneTex, .detail = detailTex});
    const uint32_t chrome = b.Material({.name = "Chrome", .colour = 0xFFFFFF, .selfIllumination = 0.8f,
                                        .reflection = b.Texture("amis_chrome.jpg"), .shininess = 0.8f});
    const uint32_t halo = b.Material({.name = "Halo", .colour = content::palette::kPaleGreen, .selfIllumination = 0.8f,
                                      .opacity = 0.4f, .blend = 1});

    MeshBuilder floor;
    floor.Grid(turf, {0, 0, 0}, 2600, 2600, 28, 28, 18);
    floor.Transform(0, [](Vec3 p) { return Vec3{p.x, GroundHeight(p.x, p.z), p.z}; });
    b.AddMesh(floor, "Ground");

    content::Sequence random(7);
    MeshBuilder stones;
    // The outer ring: twenty places, a few stones gone (fallen outward,
    // lying in the grass), neighbours joined by lintels where both stand tall.
    constexpr int kPlaces = 20;
    const bool fallen[kPlaces] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    const bool lintel[kPlaces] = {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0};
    for (int i = 0; i < kPlaces; ++i) {
        const float a = 2 * kPi * float(i) / float(kPlaces);
        const Vec3 at = OnCircle(kRingRadius, a);
        const float yaw = kHalfPi - a;  // broad faces towards the centre
        Vec3 half{random.Range(34, 52), random.Range(120, 200), random.Range(16, 24)};
        if (lintel[i] || (i > 0 && lintel[i - 1])) half.y = 190;
        if (fallen[i]) {
            // Lying on its broad face, a little outside its place.
            const size_t from = stones.VertexCount();
            Slab(stones, stone, random, half, 0, 0, {});
            const float tilt = random.Range(-0.5f, 0.5f);
            stones.Transform(from, [=](Vec3 p) {
                Vec3 lying{p.x, p.z + half.z, -p.y};
                return Place(lying, yaw + kHalfPi + tilt, at * 1.18f);
            });
            continue;
        }
        Slab(stones, stone, random, half, lintel[i] ? 0 : random.Range(-0.12f, 0.12f), yaw, at);
        if (lintel[i]) {
            const float mid = 2 * kPi * (float(i) + 0.5f) / float(kPlaces);
            const float span = kRingRadius * 2 * kPi / float(kPlaces);
            const size_t from = stones.VertexCount();
            stones.Box(stone, {0, 0, 0}, {span / 2 + 40, 20, 24}, 1.0f);
            const Vec3 top = OnCircle(kRingRadius, mid) + Vec3{0, 2 * half.y + 18, 0};
            stones.Transform(from, [=](Vec3 p) { return Place(p, kHalfPi - mid, top); });
        }
    }
    // The horseshoe: five trilithons, tallest at the back (sunward), open
    // towards the way the camera leaves.
    for (int i = 0; i < 5; ++i) {
        const float a = kHalfPi + (float(i) - 2) * kTrilithonStep;
        const float tall = 300 - 50 * std::fabs(float(i) - 2);
        const Vec3 at = OnCircle(kHorseshoeRadius, a);
        const float yaw = kHalfPi - a;
        for (int side = -1; side <= 1; side += 2) {
            Slab(stones, stone, random, {30, tall / 2, 26}, 0, yaw, at + Place({side * 42.0f, 0, 0}, yaw, {}));
        }
        if (i == 1) continue;  // its lintel has fallen
        const size_t from = stones.VertexCount();
        stones.Box(stone, {0, 0, 0}, {92, 22, 28}, 1.0f);
        stones.Transform(from, [=](Vec3 p) { return Place(p, yaw, at + Vec3{0, tall + 20, 0}); });
    }
    {
        const size_t from = stones.VertexCount();
        stones.Box(stone, {0, 0, 0}, {92, 22, 28}, 1.0f);
        const float a = kHalfPi - kTrilithonStep;
        const Vec3 at = OnCircle(kHorseshoeRadius - 80, a) + Vec3{0, 45, 0};
        stones.Transform(from, [=](Vec3 p) {
            Vec3 q{p.x, p.y * 0.96f - p.x * 0.25f, p.z};  // one end on the ground, one propped
            return Place(q, kHalfPi - a + 0.5f, at);
        });
    }
    b.AddMesh(stones, "Stones");

    // The sphere rises out of the horseshoe as the light comes; its halo,
    // parented to it, turns and opens.
    MeshBuilder ball;
    ball.Sphere(chrome, {0, 0, 0}, 70, 18, 28);
    auto sphereAt = [](float p) { return Vec3{0, 130 + 340 * Ease(0, 1, p) + 12 * std::sin(p * 10 * kPi), 0}; };
    const uint32_t sphere = b.AddMesh(ball, "Sphere", sphereAt(0));
    b.Track(sphere, [=](float p) { return Key(sphereAt(p), AxisAngle({0, 1, 0}, p * 2 * kPi)); });
    MeshBuilder rings;
    rings.Torus(halo, {0, 0, 0}, 130, 8, 48, 6);
    rings.Torus(halo, {0, 0, 0}, 175, 3, 48, 6);
    const uint32_t haloId = b.AddMesh(rings, "Halo", {0, 0, 0}, sphere);
    b.Track(haloId, [](float p) {
        float open = 0.35f + 0.75f * Ease(0, 1, p * 1.4f);
        return Key({0, 0, 0}, Multiply(AxisAngle({1, 0, 0}, 0.6f - 0.4f * p), AxisAngle({0, 1, 0}, p * 6 * kPi)),
                   {open, open, open});
    });

    // The camera starts low among the stones, looking up at the sphere, and
    // spirals out and up to the -z side, where the ring frames the sunrise.
    const uint32_t target = b.Dummy("CameraTarget", {0, 150, 0});
    b.Track(target, [=](float p) {
        const float e = Ease(0, 1, p);
        return Key(sphereAt(p) * (1 - 0.35f * e) + kSunward * (260 * e));
    });
    const uint32_t camera = b.Camera(52, 8, 6000, target, "Fog 0xFF9DB4B8", 700, 3200);
    b.Track(camera, [](float p) {
        float e = 0.5f * (p + Ease(0, 1, p));
        // Round between the horseshoe and the ring first, then straight out
        // through the gap the fallen stone at -z left, rising as it goes.
        float a = -kHalfPi - 0.06f - 1.25f * (1 - Ease(0, 0.32f, e));
        float r = 470 + 1010 * std::pow(e, 1.5f);
        return Key(OnCircle(r, a) + Vec3{0, 35 + 500 * e - 135 * e * e, 0});
    });

    // Long warm light from the sunrise, the sun's flare climbing out of the
    // haze behind the ring, a cool fill from the other side and a pale
    // green glow travelling with the sphere.
    const uint32_t centre = b.Dummy("LightTarget", {0, 0, 0});
    b.Light(SceneBuilder::kDirectional, kSunward * 2000 + Vec3{0, 260, 0}, 0xFFC898, 1.1f, 0, centre);
    const uint32_t sun = b.Light(SceneBuilder::kPoint, kSunward * 1000, 0xFFE0B0, 0.5f, 2000, 0, true);
    b.Track(sun, [](float p) { return Key(kSunward * 1000 + Vec3{0, 150 + 500 * Ease(0, 1, p), 0}); });
    b.Light(SceneBuilder::kDirectional, kSunward * -2000 + Vec3{0, 1400, 0}, content::palette::kSteelBlue, 0.4f, 0,
            centre);
    const uint32_t glow = b.Light(SceneBuilder::kPoint, sphereAt(0), 0xC8E0D8, 0.3f, 600);
    b.Track(glow, [=](float p) { return Key(sphereAt(p)); });

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
