// A steel-blue sea of liquid metal under pale haze: the sheet ripples
// (vertex animation), a great dark ring stands in it and turns, glowing
// green orbs circle its chrome core, glass blades stand in the swell, and
// two lamps flare above it. Open and bright between the white flashes
// around it, with one strong silhouette against the sky.
#include "worlds/Worlds.h"

#include <cmath>

#include "Palette.h"
#include "worlds/SceneKit.h"

namespace worlds {

bool MakeMoelli(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("moelli", 600, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.80f, scene.main.background[1] = 0.86f, scene.main.background[2] = 0.90f;
    scene.main.ambient[0] = 0.22f, scene.main.ambient[1] = 0.28f, scene.main.ambient[2] = 0.32f;

    b.SkyDome("sky_pale.jpg", 2800);
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    const uint32_t glassTex = b.Texture("glass.tga");
    b.FlareMaterial();
    const uint32_t sea = b.Material({.name = "Sea", .colour = content::palette::kSteelBlue, .ambient = 0.6f,
                                     .reflection = chromeTex, .shininess = 0.6f});
    const uint32_t orb = b.Material({.name = "Orb", .colour = content::palette::kPaleGreen, .ambient = 0.6f,
                                     .selfIllumination = 0.7f, .opacity = 0.7f, .blend = 2});
    const uint32_t core = b.Material({.name = "Core", .colour = 0xFFFFFF, .reflection = chromeTex});
    const uint32_t ringMat = b.Material({.name = "Ring", .colour = 0x203848, .ambient = 0.3f, .reflection = chromeTex,
                                         .shininess = 0.4f});
    const uint32_t glass = b.Material({.name = "Glass", .colour = 0xE0FFE8, .ambient = 0.8f, .diffuse = glassTex});

    // The sheet: a welded grid whose heights follow travelling waves.
    MeshBuilder sheet;
    sheet.Grid(sea, {0, 0, 0}, 1800, 1800, 36, 36, 6);
    zcb::MeshDesc seaMesh = sheet.Build("Sea", b.NextId());
    b.VertexTrack(seaMesh, [](Vec3 r, size_t, float p) {
        float t = p * 12 * kPi;
        float d = std::sqrt(r.x * r.x + r.z * r.z);
        float y = 38 * std::sin(d / 140 - t) * std::exp(-d / 1600) + 22 * std::sin(r.x / 230 + t * 0.7f) * std::cos(r.z / 310 - t * 0.4f);
        return Vec3{r.x, y, r.z};
    }, 10);
    b.Mesh(std::move(seaMesh));

    // The hub turns; its tilted child carries the orbs round the core.
    MeshBuilder centre;
    centre.Sphere(core, {0, 0, 0}, 90, 16, 24);
    b.AddMesh(centre, "Core", {0, 200, 0});
    const uint32_t hub = b.Dummy("Hub", {0, 200, 0});
    b.Track(hub, [](float p) { return Key({0, 200, 0}, AxisAngle({0, 1, 0}, p * 4 * kPi)); });
    const uint32_t tilt = b.Dummy("Tilt", {0, 0, 0}, hub);
    b.Track(tilt, [](float p) { return Key({0, 0, 0}, AxisAngle({1, 0, 0}, 0.35f * std::sin(p * 6 * kPi))); });
    for (int i = 0; i < 6; ++i) {
        float a = 2 * kPi * float(i) / 6;
        MeshBuilder o;
        o.Sphere(orb, {0, 0, 0}, 34 + 10 * float(i % 3), 10, 16);
        b.AddMesh(o, "Orb" + std::to_string(i + 1), {380 * std::cos(a), 40 * std::sin(3 * a), 380 * std::sin(a)}, tilt);
    }

    // The ring: a dark band standing on edge around the core, turning slowly
    // about the vertical, with a thin inner band crossing it.
    MeshBuilder halo;
    halo.Torus(ringMat, {0, 0, 0}, 470, 34, 48, 10);
    halo.Transform(0, [](Vec3 p) { return Vec3{p.x, p.z, p.y}; });
    const size_t inner = halo.VertexCount();
    halo.Torus(ringMat, {0, 0, 0}, 400, 12, 40, 6);
    halo.Transform(inner, [](Vec3 p) { return Vec3{p.y, p.x, p.z}; });
    const uint32_t haloId = b.AddMesh(halo, "Halo", {0, 300, 0});
    b.Track(haloId, [](float p) { return Key({0, 300, 0}, AxisAngle({0, 1, 0}, 0.6f + p * 1.5f * kPi)); });

    // Glass blades standing in the swell.
    MeshBuilder blades;
    for (int i = 0; i < 7; ++i) {
        float a = 2 * kPi * float(i) / 7 + 0.3f, r = 800 + 150 * float(i % 3);
        size_t from = blades.VertexCount();
        blades.Panel(glass, {0, 160, 0}, 60, 220);
        blades.Transform(from, [=](Vec3 p) {
            float s = std::sin(a), c = std::cos(a);
            return Vec3{p.x * s + r * c, p.y - 40, -p.x * c + r * s};
        });
    }
    b.AddMesh(blades, "Blades");

    // A swoop low over the waves, ending high above the hub.
    const uint32_t target = b.Dummy("CameraTarget", {0, 150, 0});
    b.Track(target, [](float p) { return Key({120 * std::sin(p * 2 * kPi), 120 + 60 * p, 0}); });
    const uint32_t camera = b.Camera(52, 10, 6000, target, "Fog 0xFFCCDCE6", 900, 3600);
    b.Track(camera, [](float p) {
        float a = 0.4f + p * 1.6f * kPi;
        float r = 1300 - 300 * std::sin(p * kPi);
        return Key({r * std::cos(a), 110 + 520 * p * p, r * std::sin(a)});
    });

    // A spot from high above on the core, a soft daylight, a green glow in
    // the core, and a warm and a green lamp flaring above the ring.
    const uint32_t spotTarget = b.Dummy("SpotTarget", {0, 0, 0});
    b.Light(SceneBuilder::kSpot, {300, 1200, -200}, 0xFFFFFF, 1.0f, 0, spotTarget, false, 25, 50);
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, 0xD0E0F0, 0.6f);
    b.Light(SceneBuilder::kPoint, {0, 330, 0}, content::palette::kPaleGreen, 0.8f, 900, 0, true);
    b.Light(SceneBuilder::kPoint, {-560, 820, 120}, content::palette::kSodium, 0.5f, 1400, 0, true);
    b.Light(SceneBuilder::kPoint, {520, 760, -260}, content::palette::kPaleGreen, 0.5f, 1400, 0, true);

    bytes = b.Write();
    return true;
}

} // namespace worlds
