// The city at night: a grid of towers with lit windows, sodium lamps along
// one street and the camera flying low down it, rising over the roofs. It
// plays at its own frame rate in short cut-aways; four seconds of flight
// cover the longest of them without a wrap.
#include "worlds/Worlds.h"

#include <cmath>

#include "Noise.h"
#include "Palette.h"
#include "worlds/SceneKit.h"

namespace worlds {

bool MakeCity(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("kaupunki", 100, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.0f, scene.main.background[1] = 0.13f, scene.main.background[2] = 0.27f;
    scene.main.ambient[0] = 0.10f, scene.main.ambient[1] = 0.12f, scene.main.ambient[2] = 0.20f;

    b.SkyDome("sky_night.jpg", 2400);
    const uint32_t facadeTex = b.Texture("facade.jpg");
    const uint32_t asphaltTex = b.Texture("asphalt.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    b.FlareMaterial();
    const uint32_t facade = b.Material({.name = "Facade", .colour = 0xFFFFFF, .ambient = 0.5f,
                                        .selfIllumination = 1.0f, .diffuse = facadeTex});
    const uint32_t street = b.Material({.name = "Street", .colour = 0xB0B8C8, .diffuse = asphaltTex,
                                        .detail = detailTex});
    const uint32_t roof = b.Material({.name = "Roof", .colour = 0x202830});
    const uint32_t lamp = b.Material({.name = "Lamp", .colour = content::palette::kSodium, .selfIllumination = 1.0f});
    const uint32_t beacon = b.Material({.name = "Beacon", .colour = 0xFF4020, .selfIllumination = 1.0f});

    // Blocks 260 apart; the street at x = 0 stays open for the flight.
    const float spacing = 260;
    content::Sequence random(3);
    MeshBuilder towers, roofs;
    for (int i = -5; i <= 5; ++i) {
        for (int j = -6; j <= 6; ++j) {
            float cx = (float(i) + 0.5f) * spacing, cz = float(j) * spacing;
            float w = random.Range(60, 100), d = random.Range(60, 100);
            float far = std::fabs(float(i) + 0.5f);
            float h = random.Range(120, 320) + (far < 2 ? random.Range(0, 300) : random.Range(0, 500));
            towers.Box(facade, {cx, h / 2, cz}, {w, h / 2, d}, 0.6f);
            roofs.Box(roof, {cx, h + 6, cz}, {w * 0.6f, 6, d * 0.6f});
            if (random.Uniform() > 0.8f) roofs.Box(beacon, {cx, h + 30, cz}, {3, 18, 3});
        }
    }
    b.AddMesh(towers, "Towers");
    b.AddMesh(roofs, "Roofs");

    MeshBuilder ground;
    ground.Grid(street, {0, 0, 0}, 1800, 1800, 48, 48, 12);
    b.AddMesh(ground, "Street");

    // Lamp posts on both sides of the street.
    MeshBuilder posts;
    for (int k = -11; k <= 6; ++k) {
        for (int side = -1; side <= 1; side += 2) {
            float x = side * 70.0f, z = float(k) * 130.0f + 65;
            posts.Cylinder(roof, {x, 0, z}, 2.5f, 70, 6, 1, false);
            posts.Box(lamp, {x - side * 8.0f, 71, z}, {10, 2, 4});
        }
    }
    b.AddMesh(posts, "LampPosts");

    // Down the street, then up over the roofs, looking ahead.
    const uint32_t target = b.Dummy("CameraTarget", {0, 60, 0});
    b.Track(target, [](float p) { return Key({40 * std::sin(p * 3), 60 + 200 * p * p, -500 + 1500 * p}); }, 1);
    const uint32_t camera = b.Camera(55, 5, 5000, target, "Fog 0xFF002244", 250, 2300);
    b.Track(camera, [](float p) { return Key({-20 + 30 * p, 40 + 360 * p * p, -1300 + 1100 * p}); }, 1);

    // Four sodium lamps with flares, a cold moonlight from above.
    for (int k = 0; k < 4; ++k) {
        float z = -1300 + 260.0f * float(k) + 130;
        b.Light(SceneBuilder::kPoint, {(k % 2 ? 62.0f : -62.0f), 72, z}, content::palette::kSodium, 1.2f, 320, 0, true);
    }
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, 0x6080C0, 0.5f);

    bytes = b.Write();
    return true;
}

} // namespace worlds
