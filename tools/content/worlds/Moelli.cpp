// A sea of liquid metal under an open pale sky: the sheet heaves in long
// swells (vertex animation) that catch the sky and the low sun; a great
// ring of pale metal with a glowing inner edge stands in it, and green orbs
// and flaring green lights circle its chrome core; glass blades stand round
// it in the swell. The camera comes in low over the water towards the ring
// seen whole against the sun, skims past its rim and swings round behind
// it, rising until the whole ring lies below in the haze for the fade to
// white.
#include "worlds/Worlds.h"

#include <algorithm>
#include <cmath>

#include "Palette.h"
#include "worlds/ParticleKit.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

constexpr float kRingRadius = 640;
constexpr float kRingHeight = 420;  // its centre, and the core's; its foot stands in the sea
constexpr float kOrbitRadius = 380;
constexpr float kSeaHalf = 3600;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Swell from two directions and a ripple spreading from the ring's foot.
float SwellHeight(float x, float z, float p)
{
    const float t = p * 16 * kPi;
    const float d = std::sqrt(x * x + z * z);
    return 44 * std::sin((0.8f * x + 0.6f * z) / 190 - t) + 18 * std::sin((-0.5f * x + 0.86f * z) / 120 - 1.3f * t) +
           14 * std::sin(d / 90 - 1.5f * t) * std::exp(-d / 1200);
}

} // namespace

bool MakeMoelli(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("moelli", 600, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.93f, scene.main.background[1] = 0.96f, scene.main.background[2] = 0.95f;
    scene.main.ambient[0] = 0.42f, scene.main.ambient[1] = 0.46f, scene.main.ambient[2] = 0.48f;

    b.SkyDome("moelli_sky.jpg", 3800, 0.6f);
    const uint32_t metalTex = b.Texture("moelli_metal.jpg");
    const uint32_t glassTex = b.Texture("glass.tga");
    // Flares drawn translucent in green: added light would vanish in the haze.
    b.Material({.name = "Flare", .selfIllumination = 1, .opacity = 0.99f, .diffuse = b.Texture("moelli_flare.tga")});
    const uint32_t sea = b.Material({.name = "Sea", .colour = 0xDCEAEC, .ambient = 0.9f,
                                     .diffuse = b.Texture("moelli_sea.jpg"), .detail = b.Texture("detail.jpg"),
                                     .reflection = b.Texture("moelli_sheen.jpg"), .shininess = 0.6f});
    const uint32_t orb = b.Material({.name = "Orb", .colour = content::palette::kPaleGreen, .ambient = 0.6f,
                                     .selfIllumination = 0.8f, .opacity = 0.75f, .blend = 2});
    const uint32_t core = b.Material({.name = "Core", .colour = 0xFFFFFF, .reflection = metalTex});
    const uint32_t ringMat = b.Material({.name = "Ring", .colour = 0xF4F8F8, .ambient = 0.8f, .selfIllumination = 0.4f,
                                         .reflection = metalTex, .shininess = 0.5f});
    const uint32_t edge = b.Material({.name = "Edge", .colour = 0x90FFA8, .selfIllumination = 1});
    const uint32_t glass = b.Material({.name = "Glass", .colour = 0xE0FFE8, .ambient = 0.8f, .diffuse = glassTex});

    // The sheet: a fine welded mesh whose heights follow the swell; its
    // seams wander, so the light across it shows no ruled lines.
    MeshBuilder sheet;
    sheet.Sheet(sea, {0, 0, 0}, kSeaHalf, kSeaHalf, 64, 64, 10, 0.3f, 231);
    zcb::MeshDesc seaMesh = sheet.Build("Sea", b.NextId());
    b.VertexTrack(seaMesh, [](Vec3 r, size_t, float p) { return Vec3{r.x, SwellHeight(r.x, r.z, p), r.z}; }, 10);
    b.Mesh(std::move(seaMesh));

    // The ring stands across the z axis, a thick band of pale metal with a
    // glowing line along its inner edge; it sways a little about the vertical.
    MeshBuilder ring;
    ring.Torus(ringMat, {0, 0, 0}, kRingRadius, 42, 72, 12);
    ring.Torus(edge, {0, 0, 0}, kRingRadius - 36, 11, 72, 6);
    ring.Transform(0, [](Vec3 p) { return Vec3{p.x, p.z, p.y}; });
    const uint32_t ringId = b.AddMesh(ring, "Ring", {0, kRingHeight, 0});
    b.Track(ringId, [](float p) {
        return Key({0, kRingHeight, 0}, AxisAngle({0, 1, 0}, 0.25f * std::sin(p * 2 * kPi)));
    });

    // The core at the ring's centre; the hub turns, its tilted child carries
    // the orbs round the core; every other orb is a green light and its flare.
    MeshBuilder centre;
    centre.Sphere(core, {0, 0, 0}, 80, 16, 24);
    b.AddMesh(centre, "Core", {0, kRingHeight, 0});
    const uint32_t hub = b.Dummy("Hub", {0, kRingHeight, 0});
    b.Track(hub, [](float p) { return Key({0, kRingHeight, 0}, AxisAngle({0, 1, 0}, p * 4 * kPi)); });
    const uint32_t tilt = b.Dummy("Tilt", {0, 0, 0}, hub);
    b.Track(tilt, [](float p) { return Key({0, 0, 0}, AxisAngle({1, 0, 0}, 0.35f * std::sin(p * 6 * kPi))); });
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * float(i) / 6;
        const Vec3 at{kOrbitRadius * std::cos(a), 40 * std::sin(3 * a), kOrbitRadius * std::sin(a)};
        if (i % 2 == 0) {
            b.Light(SceneBuilder::kPoint, at, content::palette::kPaleGreen, 0.5f, 320, 0, true);
            scene.lights.back().node.parentId = tilt;
        } else {
            MeshBuilder o;
            o.Sphere(orb, {0, 0, 0}, 22 + 6 * float(i % 3), 10, 16);
            b.AddMesh(o, "Orb" + std::to_string(i + 1), at, tilt);
        }
    }

    // Glass blades standing in the swell on the far side of the ring from
    // the camera's half turn, so that none stands across its view.
    MeshBuilder blades;
    for (int i = 0; i < 7; ++i) {
        const float a = kHalfPi + 0.45f + (kPi - 1.05f) * float(i) / 6, r = 1000 + 320 * float(i % 3);
        const size_t from = blades.VertexCount();
        blades.Panel(glass, {0, 200, 0}, 60, 260);
        blades.Transform(from, [=](Vec3 p) {
            const float s = std::sin(a), c = std::cos(a);
            return Vec3{p.x * s + r * c, p.y - 60, -p.x * c + r * s};
        });
    }
    b.AddMesh(blades, "Blades");

    // Spray where the swell breaks on the ring's feet, which stand in the
    // sea where the ring crosses it; they sway with the ring
    // (particles/spray.psc).
    b.Material({.name = "Spray", .opacity = 0.99f, .blend = 2, .diffuse = b.Texture("spray.tga")});
    const float foot = std::sqrt(kRingRadius * kRingRadius - kRingHeight * kRingHeight);
    for (float side : {-1.0f, 1.0f})
        ParticleSystem(b, side < 0 ? "SprayLeft" : "SprayRight", "Spray", 300, ParticleScript("spray"),
                       {side * foot, -kRingHeight, 0}, ringId);

    // Round the ring in half a turn: in low over the far sea towards the ring
    // and the sun behind it, past the rim at its closest, then up and round
    // behind it to see it whole.
    const uint32_t target = b.Dummy("CameraTarget", {0, kRingHeight, 0});
    b.Track(target, [](float p) { return Key({0, Lerp(kRingHeight, 280, Ease(0.5f, 1, p)), 0}); });
    const uint32_t camera = b.Camera(55, 10, 8000, target, "Fog 0xFFEEF4F2", 1400, 4400);
    b.Track(camera, [](float p) {
        const float a = -kHalfPi + kPi * (0.3f * p + 0.7f * Ease(0, 1, p));
        const float r = p < 0.5f ? Lerp(2900, 1100, Ease(0, 0.5f, p)) : Lerp(1100, 2500, Ease(0.5f, 1, p));
        const float y = Lerp(Lerp(60, 150, Ease(0, 0.5f, p)), 1600, Ease(0.45f, 1, p));
        return Key({r * std::cos(a), y, r * std::sin(a)});
    });

    // A spot from high above on the core, and a soft daylight.
    const uint32_t spotTarget = b.Dummy("SpotTarget", {0, kRingHeight, 0});
    b.Light(SceneBuilder::kSpot, {300, 1600, -200}, 0xFFFFFF, 0.9f, 0, spotTarget, false, 25, 50);
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, 0xFFF4E4, 0.7f);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
