// Dawn over a ring of standing stones: a pale sky, a chrome sphere breathing
// above the ring with a slow translucent halo, the camera circling and rising
// as the light comes up.
#include "worlds/Worlds.h"

#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/SceneKit.h"

namespace worlds {

bool MakeAmis(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("amis", 500, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.50f, scene.main.background[1] = 0.63f, scene.main.background[2] = 0.75f;
    scene.main.ambient[0] = 0.30f, scene.main.ambient[1] = 0.34f, scene.main.ambient[2] = 0.40f;

    b.SkyDome("sky_dawn.jpg", 2800);
    const uint32_t stoneTex = b.Texture("stone.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    b.FlareMaterial();
    const uint32_t ground = b.Material({.name = "Ground", .colour = 0x9AB0A8, .diffuse = stoneTex, .detail = detailTex});
    const uint32_t stone = b.Material({.name = "Stone", .colour = 0xE0E8E4, .diffuse = stoneTex, .detail = detailTex});
    const uint32_t chrome = b.Material({.name = "Chrome", .colour = 0xFFFFFF, .reflection = chromeTex, .shininess = 0.8f});
    const uint32_t halo = b.Material({.name = "Halo", .colour = content::palette::kPaleGreen, .selfIllumination = 0.6f,
                                      .opacity = 0.35f, .blend = 1});

    MeshBuilder floor;
    floor.Grid(ground, {0, 0, 0}, 2600, 2600, 16, 16, 14);
    b.AddMesh(floor, "Ground");

    // The ring: twelve slabs facing the centre, of uneven height.
    content::Sequence random(7);
    MeshBuilder stones;
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * float(i) / 12.0f + random.Range(-0.08f, 0.08f);
        float h = random.Range(160, 420);
        size_t from = stones.VertexCount();
        stones.Box(stone, {0, h / 2, 0}, {random.Range(35, 55), h / 2, 18}, 1.2f);
        float r = 620, lean = random.Range(-0.06f, 0.06f);
        stones.Transform(from, [=](Vec3 p) {
            // Lean a little, turn to face the centre, move out onto the ring.
            Vec3 q{p.x, p.y, p.z + p.y * lean};
            float s = std::sin(a), c = std::cos(a);
            return Vec3{q.x * s + q.z * c + r * c, q.y, -q.x * c + q.z * s + r * s};
        });
    }
    // A fallen lintel across two of them.
    size_t from = stones.VertexCount();
    stones.Box(stone, {0, 0, 0}, {170, 22, 30}, 1.2f);
    stones.Transform(from, [](Vec3 p) { return Vec3{p.x * 0.8f - p.z * 0.6f - 420, p.y + 22, p.x * 0.6f + p.z * 0.8f + 380}; });
    b.AddMesh(stones, "Stones");

    // The sphere breathes up and down; its halo, parented to it, turns.
    MeshBuilder ball;
    ball.Sphere(chrome, {0, 0, 0}, 110, 20, 32);
    const uint32_t sphere = b.AddMesh(ball, "Sphere", {0, 260, 0});
    b.Track(sphere, [](float p) { return Key({0, 260 + 50 * std::sin(p * 6 * kPi), 0}, AxisAngle({0, 1, 0}, p * 2 * kPi)); });
    MeshBuilder ring;
    ring.Torus(halo, {0, 0, 0}, 200, 10, 48, 8);
    const uint32_t haloId = b.AddMesh(ring, "Halo", {0, 0, 0}, sphere);
    b.Track(haloId, [](float p) {
        return Key({0, 0, 0}, Multiply(AxisAngle({1, 0, 0}, 0.5f), AxisAngle({0, 1, 0}, p * 8 * kPi)));
    });

    // Camera target drifts from the ring's foot up to the sphere.
    const uint32_t target = b.Dummy("CameraTarget", {0, 120, 0});
    b.Track(target, [](float p) { return Key({0, 80 + 200 * p, 0}); });
    const uint32_t camera = b.Camera(50, 10, 6000, target, "Fog 0xFF80A0C0", 900, 3000);
    b.Track(camera, [](float p) {
        float a = -0.6f + p * 2.2f * kPi;
        float r = 1500 - 800 * p;
        return Key({r * std::cos(a), 90 + 330 * p * p, r * std::sin(a)});
    });

    // Low sun from one side, a lantern with a flare on the tallest stone,
    // and a cool fill that rises with the camera.
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, 0xFFE8C8, 1.0f);
    scene.lights.back().node.key = Key({0, 0, 0}, AxisAngle({1, 0, 1}, 1.0f));
    b.Light(SceneBuilder::kPoint, {620, 460, 0}, 0xFFF0D0, 0.8f, 1400, 0, true);
    b.Light(SceneBuilder::kPoint, {0, 260, 0}, content::palette::kSteelBlue, 0.6f, 900);
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, content::palette::kSteelBlue, 0.45f);
    scene.lights.back().node.key = Key({0, 0, 0}, AxisAngle({-1, 0, -1}, 1.2f));

    bytes = b.Write();
    return true;
}

} // namespace worlds
