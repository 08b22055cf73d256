// A long steel corridor under the credits: ribbed walls, glowing strips
// along the ceiling, lamps with flares, glass doors the camera glides
// through, and steel-blue haze at the far end.
#include "worlds/Worlds.h"

#include <cmath>

#include "Palette.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

bool MakeCorridor(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("kaytava", 600, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.50f, scene.main.background[1] = 0.63f, scene.main.background[2] = 0.75f;
    scene.main.ambient[0] = 0.18f, scene.main.ambient[1] = 0.24f, scene.main.ambient[2] = 0.22f;

    const uint32_t panelTex = b.Texture("panels.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t glassTex = b.Texture("glass.tga");
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    b.FlareMaterial();
    const uint32_t walls = b.Material({.name = "Panels", .colour = 0xE0F0E8, .diffuse = panelTex, .detail = detailTex});
    const uint32_t floorMat = b.Material({.name = "Floor", .colour = 0x708078, .diffuse = panelTex,
                                          .reflection = chromeTex});
    const uint32_t ribs = b.Material({.name = "Rib", .colour = 0x203028, .reflection = chromeTex});
    const uint32_t strip = b.Material({.name = "Strip", .colour = content::palette::kPaleGreen,
                                       .selfIllumination = 1.0f, .opacity = 0.7f, .blend = 1});
    const uint32_t glass = b.Material({.name = "Door", .colour = 0xFFFFFF, .ambient = 0.8f, .opacity = 0.8f,
                                       .diffuse = glassTex});

    const float half = 2200, width = 130, height = 240;
    MeshBuilder shell;
    shell.Box(walls, {0, height / 2, 0}, {width, height / 2, half}, 3.0f, true);
    b.AddMesh(shell, "Shell");
    MeshBuilder floor;
    floor.Grid(floorMat, {0, 1, 0}, width, half, 2, 30, 1);
    b.AddMesh(floor, "Floor");

    // A rib every 180 units: two posts and a lintel.
    MeshBuilder frames, strips;
    for (float z = -half + 90; z < half; z += 180) {
        frames.Box(ribs, {-width + 10, height / 2, z}, {12, height / 2, 12});
        frames.Box(ribs, {width - 10, height / 2, z}, {12, height / 2, 12});
        frames.Box(ribs, {0, height - 12, z}, {width, 12, 12});
    }
    strips.Box(strip, {-60, height - 2, 0}, {6, 2, half - 20});
    strips.Box(strip, {60, height - 2, 0}, {6, 2, half - 20});
    b.AddMesh(frames, "Ribs");
    b.AddMesh(strips, "Strips");

    // Doors of green glass, slowly sliding apart as the camera comes.
    for (int i = 0; i < 4; ++i) {
        float z = -1100 + 700.0f * float(i);
        for (int side = -1; side <= 1; side += 2) {
            MeshBuilder door;
            door.Panel(glass, {0, 0, 0}, width / 2, height / 2 - 10);
            const uint32_t id = b.AddMesh(door, "Door" + std::to_string(i * 2 + (side > 0)),
                                          {side * width / 2, height / 2, z});
            // Open fully around the moment the camera reaches the door.
            const float reach = (z + 1900) / 3500.0f;
            b.Track(id, [=](float p) {
                float open = std::fmin(1.0f, std::fmax(0.0f, (p - reach + 0.12f) / 0.1f));
                return Key({side * (width / 2 + open * width * 0.9f), height / 2, z});
            });
        }
    }

    const uint32_t target = b.Dummy("CameraTarget", {0, 120, 0});
    b.Track(target, [](float p) { return Key({25 * std::sin(p * 5 * kPi), 115 + 15 * std::sin(p * 3 * kPi), -1500 + 3500 * p}); });
    const uint32_t camera = b.Camera(58, 4, 5000, target, "Fog 0xFF80A0C0", 250, 2200);
    b.Track(camera, [](float p) {
        return Key({-30 * std::sin(p * 4 * kPi), 125 + 20 * std::cos(p * 3 * kPi), -1900 + 3500 * p});
    });

    // Ceiling lamps with flares, travelling on ahead of the camera so there
    // is always light in front of it.
    for (int i = 0; i < 4; ++i) {
        const uint32_t light = b.Light(SceneBuilder::kPoint, {0, height - 30, 0}, i % 2 ? 0xE0FFE8 : content::palette::kPaleGreen,
                                       1.2f, 700, 0, true);
        b.Track(light, [=](float p) {
            float z = -1900 + 3500 * p + 300 + 450.0f * float(i);
            return Key({0, height - 30, std::fmin(z, half - 40)});
        });
    }
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, content::palette::kSteelBlue, 0.4f);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
