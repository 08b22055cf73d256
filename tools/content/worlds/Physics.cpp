// Things obeying gravity: chrome balls dropped onto a tiled floor bounce and
// settle, crates fall tumbling and land, and a small planetary system turns
// on its stand (a hierarchy of orbits). The light dims towards the end.
#include "worlds/Worlds.h"

#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/SceneKit.h"

namespace worlds {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSeconds = 19.4f;   // the section's length
constexpr float kGravity = 980.0f;  // units per second squared

// Height of a ball dropped from h0 at time t0 (seconds) that loses part of
// its speed at each bounce: restitution e.
float Bounce(float t, float t0, float h0, float e)
{
    if (t < t0) return h0;
    t -= t0;
    float v = std::sqrt(2 * kGravity * h0);
    float fall = v / kGravity;
    if (t < fall) return h0 - 0.5f * kGravity * t * t;
    t -= fall;
    v *= e;
    while (v > 20.0f) {
        float flight = 2 * v / kGravity;
        if (t < flight) return v * t - 0.5f * kGravity * t * t;
        t -= flight;
        v *= e;
    }
    return 0;
}

} // namespace

bool MakePhysics(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("fyssa", 500, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.12f, scene.main.background[1] = 0.18f, scene.main.background[2] = 0.25f;
    scene.main.ambient[0] = 0.18f, scene.main.ambient[1] = 0.22f, scene.main.ambient[2] = 0.28f;

    b.SkyDome("sky_steel.jpg", 2800);
    const uint32_t tileTex = b.Texture("tiles.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    const uint32_t concreteTex = b.Texture("concrete.jpg");
    b.FlareMaterial();
    const uint32_t floorMat = b.Material({.name = "Tiles", .colour = 0xFFFFFF, .diffuse = tileTex, .detail = detailTex});
    const uint32_t chrome = b.Material({.name = "Chrome", .colour = 0xE8F0FF, .reflection = chromeTex, .shininess = 0.8f});
    const uint32_t crate = b.Material({.name = "Crate", .colour = 0xA0B0C0, .diffuse = concreteTex});
    const uint32_t planet = b.Material({.name = "Planet", .colour = content::palette::kPaleGreen, .ambient = 0.6f,
                                        .selfIllumination = 0.3f});
    const uint32_t moon = b.Material({.name = "Moon", .colour = 0xC0D0E0});
    const uint32_t orbitMat = b.Material({.name = "Orbit", .colour = content::palette::kSteelBlue,
                                          .selfIllumination = 0.8f, .opacity = 0.4f, .blend = 1});
    const uint32_t stand = b.Material({.name = "Stand", .colour = 0x304050, .reflection = chromeTex});

    MeshBuilder floor;
    floor.Grid(floorMat, {0, 0, 0}, 2000, 2000, 16, 16, 10);
    b.AddMesh(floor, "Floor");

    // Balls: dropped one after another along an arc, rolling slowly outwards.
    content::Sequence random(5);
    for (int i = 0; i < 7; ++i) {
        const float r = random.Range(30, 55);
        const float a = -0.9f + 0.3f * float(i);
        const float x0 = 520 * std::cos(a), z0 = 520 * std::sin(a) - 200;
        const float h0 = random.Range(350, 650), t0 = 0.6f + 1.3f * float(i), e = random.Range(0.6f, 0.8f);
        const float drift = random.Range(15, 35);
        MeshBuilder ball;
        ball.Sphere(chrome, {0, 0, 0}, r, 14, 20);
        const uint32_t id = b.AddMesh(ball, "Ball" + std::to_string(i + 1), {x0, h0 + r, z0});
        b.Track(id, [=](float p) {
            float t = p * kSeconds;
            float moving = std::fmax(0.0f, t - t0);
            float d = drift * moving;
            return Key({x0 + d * std::cos(a), Bounce(t, t0, h0, e) + r, z0 + d * std::sin(a)},
                       AxisAngle({-std::sin(a), 0, std::cos(a)}, d / r));
        }, 1);
    }

    // Crates fall from high up, tumbling until they hit the floor.
    for (int i = 0; i < 5; ++i) {
        const float s = random.Range(35, 60);
        const float x = random.Range(-700, -250), z = random.Range(100, 600);
        const float h0 = random.Range(1200, 1700), t0 = 2.0f + 2.8f * float(i);
        const float spin = random.Range(2, 5), finalTurn = random.Range(0, 2 * kPi);
        MeshBuilder box;
        box.Box(crate, {0, 0, 0}, {s, s, s}, 1.5f);
        const uint32_t id = b.AddMesh(box, "Crate" + std::to_string(i + 1), {x, h0, z});
        b.Track(id, [=](float p) {
            float t = p * kSeconds - t0;
            float landing = std::sqrt(2 * (h0 - s) / kGravity);
            float y = t < 0 ? h0 : std::fmax(s, h0 - 0.5f * kGravity * t * t);
            float tumble = t < 0 ? 0 : std::fmin(t, landing) * spin;
            // Tumbling about a tilted axis; once down it lies flat, turned.
            D3DXQUATERNION q = t < landing ? AxisAngle({1, 0.3f, 0.5f}, tumble) : AxisAngle({0, 1, 0}, finalTurn);
            return Key({x, y, z}, q);
        }, 1);
    }

    // The orrery: a planet on a stand, a turning orbit carrying a moon that
    // has its own small moon.
    MeshBuilder standMesh;
    standMesh.Cylinder(stand, {500, 0, 500}, 12, 300, 10);
    standMesh.Cylinder(stand, {500, 0, 500}, 80, 12, 24);
    b.AddMesh(standMesh, "Stand");
    MeshBuilder world;
    world.Sphere(planet, {0, 0, 0}, 90, 18, 28);
    world.Torus(orbitMat, {0, 0, 0}, 300, 3, 64, 4);
    const uint32_t planetId = b.AddMesh(world, "Planet", {500, 400, 500});
    b.Track(planetId, [](float p) { return Key({500, 400, 500}, AxisAngle({0, 1, 0}, p * 6 * kPi)); });
    const uint32_t orbit = b.Dummy("Orbit", {500, 400, 500});
    b.Track(orbit, [](float p) { return Key({500, 400, 500}, AxisAngle({0, 1, 0}, -p * 4 * kPi)); });
    MeshBuilder moonMesh;
    moonMesh.Sphere(moon, {0, 0, 0}, 36, 12, 18);
    moonMesh.Torus(orbitMat, {0, 0, 0}, 90, 2, 40, 4);
    const uint32_t moonId = b.AddMesh(moonMesh, "Moon", {300, 0, 0}, orbit);
    b.Track(moonId, [](float p) { return Key({300, 0, 0}, AxisAngle({0, 1, 0}, p * 16 * kPi)); });
    MeshBuilder small;
    small.Sphere(chrome, {0, 0, 0}, 14, 8, 12);
    b.AddMesh(small, "Moonlet", {90, 0, 0}, moonId);

    const uint32_t target = b.Dummy("CameraTarget", {0, 200, 0});
    b.Track(target, [](float p) { return Key({180 - 120 * p, 160 + 60 * std::sin(p * kPi), 60 + 80 * p}); });
    const uint32_t camera = b.Camera(55, 10, 6000, target, "Fog 0xFF203040", 900, 3600);
    b.Track(camera, [](float p) {
        float a = -kPi / 2 - 0.5f + 1.3f * p;
        float r = 1400 - 250 * std::sin(p * kPi);
        return Key({r * std::cos(a), 380 + 300 * std::sin(p * kPi * 0.8f), r * std::sin(a)});
    });

    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, 0xD0E0F0, 0.8f);
    scene.lights.back().node.key = Key({0, 0, 0}, AxisAngle({1, 0, 0.5f}, 0.7f));
    b.Light(SceneBuilder::kPoint, {500, 400, 500}, content::palette::kPaleGreen, 1.0f, 1200, 0, true);
    const uint32_t spotTarget = b.Dummy("SpotTarget", {0, 0, -200});
    b.Light(SceneBuilder::kSpot, {-400, 1400, -900}, 0xFFFFFF, 0.9f, 0, spotTarget, false, 30, 50);

    bytes = b.Write();
    return true;
}

} // namespace worlds
