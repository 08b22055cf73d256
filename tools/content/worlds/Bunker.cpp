// A concrete bunker under the greetings: a long low hall of pillars, a lamp
// swinging on its cable, a searchlight sweeping the floor, steel gratings
// between the pillars and a warning lamp glowing at the far end.
#include "worlds/Worlds.h"

#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

bool MakeBunker(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("bunkkeri", 500, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.0f, scene.main.background[1] = 0.04f, scene.main.background[2] = 0.1f;
    scene.main.ambient[0] = 0.12f, scene.main.ambient[1] = 0.14f, scene.main.ambient[2] = 0.20f;

    const uint32_t concreteTex = b.Texture("concrete.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t gratingTex = b.Texture("grating.jpg");
    const uint32_t maskTex = b.Texture("grating_mask.tga");
    b.FlareMaterial();
    const uint32_t walls = b.Material({.name = "Concrete", .colour = 0xD0D8E0, .diffuse = concreteTex,
                                       .detail = detailTex});
    const uint32_t pillars = b.Material({.name = "Pillar", .colour = 0xB0B8C0, .diffuse = concreteTex});
    // The grating is cut out by its mask and laid over what is behind it
    // without blending (destination zero): solid bars, clean holes.
    const uint32_t grating = b.Material({.name = "Grating", .colour = 0xFFFFFF, .blend = 0, .diffuse = gratingTex,
                                         .opacityMap = maskTex});
    const uint32_t metal = b.Material({.name = "Metal", .colour = 0x303840});
    const uint32_t bulb = b.Material({.name = "Bulb", .colour = 0xFFE0A0, .selfIllumination = 1.0f});
    const uint32_t warning = b.Material({.name = "Warning", .colour = 0xFF6030, .selfIllumination = 1.0f});
    const uint32_t crates = b.Material({.name = "Crate", .colour = content::palette::kGreen, .diffuse = concreteTex});

    // The hall: 1200 wide, 320 high, 2400 long, seen from inside.
    MeshBuilder hall;
    hall.Box(walls, {0, 160, 0}, {600, 160, 1200}, 2.0f, true);
    b.AddMesh(hall, "Hall");
    // Lights are computed per vertex: a fine floor lets the lamps' pools show.
    MeshBuilder floor;
    floor.Grid(walls, {0, 1, 0}, 600, 1200, 24, 48, 12);
    b.AddMesh(floor, "Floor");

    MeshBuilder columns, fences;
    for (int k = -4; k <= 4; ++k) {
        float z = float(k) * 260;
        for (int side = -1; side <= 1; side += 2) {
            columns.Box(pillars, {side * 260.0f, 160, z}, {28, 160, 28}, 1.0f);
            columns.Box(metal, {side * 260.0f, 306, z + 130}, {8, 8, 130});
            if (k < 4 && (k + side) % 3 != 0) {
                size_t from = fences.VertexCount();
                fences.Panel(grating, {0, 90, 0}, 116, 90);
                const float x = side * 260.0f;
                fences.Transform(from, [=](Vec3 p) { return Vec3{x + p.z, p.y, z + 130 + p.x}; });
            }
        }
    }
    b.AddMesh(columns, "Columns");
    b.AddMesh(fences, "Gratings");

    content::Sequence random(17);
    MeshBuilder boxes;
    for (int i = 0; i < 14; ++i) {
        float x = (random.Uniform() > 0.5f ? 1 : -1) * random.Range(330, 540);
        float z = random.Range(-1100, 1100), s = random.Range(25, 50);
        float y = s;
        boxes.Box(crates, {x, y, z}, {s, s, s});
        if (random.Uniform() > 0.5f) boxes.Box(crates, {x + random.Range(-10, 10), 2 * s + s * 0.6f, z}, {s * 0.6f, s * 0.6f, s * 0.6f});
    }
    boxes.Box(warning, {0, 250, 1195}, {30, 12, 4});
    b.AddMesh(boxes, "Crates");

    // The swinging lamp: a pivot at the ceiling, the lamp hanging from it.
    const uint32_t pivot = b.Dummy("LampPivot", {0, 320, 100});
    b.Track(pivot, [](float p) { return Key({0, 320, 100}, AxisAngle({1, 0, 0.3f}, 0.45f * std::sin(p * 14 * kPi))); });
    MeshBuilder lamp;
    lamp.Cylinder(metal, {0, -120, 0}, 1.5f, 120, 4, 1, false);
    lamp.Cylinder(metal, {0, -140, 0}, 26, 20, 12);
    lamp.Sphere(bulb, {0, -145, 0}, 10, 6, 10);
    b.AddMesh(lamp, "Lamp", {0, 0, 0}, pivot);

    // The camera walks down the hall, looking a little ahead and to the side.
    const uint32_t target = b.Dummy("CameraTarget", {0, 150, 0});
    b.Track(target, [](float p) { return Key({160 * std::sin(p * 3 * kPi), 120 + 40 * std::sin(p * 2 * kPi), -500 + 1500 * p}); });
    const uint32_t camera = b.Camera(60, 5, 4000, target, "Fog 0xFF001428", 300, 2200);
    b.Track(camera, [](float p) { return Key({-90 * std::sin(p * 2 * kPi), 170, -1100 + 1400 * p}); });

    // The swinging spot points down its pivot; the searchlight follows a
    // target sweeping the floor; the warning lamp carries a flare.
    b.Light(SceneBuilder::kSpot, {0, -150, 0}, 0xFFE0B0, 1.4f, 0, 0, false, 30, 55);
    scene.lights.back().node.parentId = pivot;
    const uint32_t sweep = b.Dummy("SearchTarget", {0, 0, 0});
    b.Track(sweep, [](float p) { return Key({420 * std::sin(p * 5 * kPi), 0, -600 + 1400 * p}); });
    b.Light(SceneBuilder::kSpot, {-500, 300, -1100}, content::palette::kSteelBlue, 1.2f, 0, sweep, false, 12, 24);
    b.Light(SceneBuilder::kPoint, {0, 250, 1150}, 0xFF6030, 1.0f, 700, 0, true);
    b.Light(SceneBuilder::kPoint, {0, 250, -900}, content::palette::kDeepBlue, 1.0f, 1400);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
