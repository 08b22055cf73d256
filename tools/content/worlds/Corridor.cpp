// The corridor under the credits: a long service corridor at night, glazed
// green tiles over a painted dado, steel frames every bay, pipes along the
// right wall. Frosted windows high in the left wall let cold light fall
// across it in slanting shafts onto the floor; at the far end a pair of
// heavy steel doors.
//
// The section follows the music's long arc. Over the soft arpeggio the
// corridor is lit only by the windows and the camera drifts slowly in. On
// the first crash the ceiling lamps come on one after another, racing away
// down the corridor on the eighths, and the camera walks on with the kicks.
// On the second crash, where the piece is fullest, the doors slide apart
// onto a room full of steel-blue light that floods back down the corridor,
// and the camera speeds towards it for the fade.
//
// Later, motes will drift in the window shafts just ahead of the camera's
// path (kMotes): a particle system's helper belongs there.
#include "worlds/Worlds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Palette.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// Time: the section's length, the beat (120 a minute), and how far the
// player's smoothed section clock trails the music at 60 frames a second;
// keys are computed at music time t = p * kSeconds + kLag. The crashes.
constexpr float kSeconds = 23.998f;
constexpr float kBeat = 0.5f;
constexpr float kLag = 0.25f;
constexpr float kLampsOn = 8.0f;
constexpr float kDoorsOpen = 16.0f;

// The corridor: walls at x = ±kHalfWidth, ceiling at kHeight, from kNear to
// kFar in kBays bays of kBay, a steel frame at every cut.
constexpr float kHalfWidth = 140, kHeight = 260;
constexpr float kNear = -600, kBay = 250;
constexpr int kBays = 16;
constexpr float kFar = kNear + kBay * kBays;
constexpr float kDoorHalf = 72, kDoorHeight = 220;

// The windows: high in the left wall, mid-bay; their light falls along
// kSun onto the right half of the floor.
constexpr float kWindowLow = 172, kWindowHigh = 236, kWindowHalf = 46;
const Vec3 kSun{1, -0.9f, 0.3f};

const Vec3 kMotes{40, 90, 1100};

// Out of sight: where a light or glow waits before it comes on.
const Vec3 kAway{0, 100000, 0};

float MusicTime(float p) { return p * kSeconds + kLag; }

// From the first crash on, the camera's time runs faster on each kick and
// slower between, so it walks with the beat.
float Tread(float t)
{
    return t + Ease(kLampsOn - 0.5f, kLampsOn + 0.5f, t) * 0.4f * kBeat / (2 * kPi) * std::sin(2 * kPi * t / kBeat);
}

// The camera: drifting in over the arpeggio, walking with the kicks,
// speeding to the open doors for the fade.
const std::vector<Waypoint>& CameraPath()
{
    static const std::vector<Waypoint> path = {
        {0.0f, {40, 150, kNear + 120}, {0, 135, 1800}},
        {kLampsOn, {-30, 128, 320}, {10, 130, 2400}},
        {kDoorsOpen, {25, 138, 1500}, {0, 125, kFar}},
        {kSeconds + 1, {0, 128, kFar - 380}, {0, 118, kFar + 400}},
    };
    return path;
}

Vec3 Eye(float t) { return Glide(CameraPath(), Tread(t), &Waypoint::eye); }

// Where the light through a window at height y lands on the floor.
Vec3 OnFloor(Vec3 at) { return at + kSun * (at.y / -kSun.y); }

// The frame at the cut k: z of the cut.
float Cut(int k) { return kNear + kBay * float(k); }

// When the lamp at cut k comes on: one after another on the eighths.
float LampTime(int k) { return kLampsOn + 0.25f * float(k); }

// A lamp's light coming on: a flicker, then steady.
float Flicker(float since)
{
    if (since < 0) return 0;
    if (since < 0.08f) return 1.2f;
    if (since < 0.16f) return 0.4f;
    return 1;
}

// A wall from kNear to kFar at x, facing `inward`, in rows so the lamps
// light it in pools; u along the corridor two pictures a bay, v up it.
void Wall(MeshBuilder& m, uint32_t material, float x, float inward, float z0, float z1)
{
    constexpr int kRows = 6, kAlong = 10;
    std::vector<uint16_t> previous;
    for (int k = 0; k <= kAlong; ++k) {
        const float z = z0 + (z1 - z0) * float(k) / kAlong;
        std::vector<uint16_t> row;
        for (int r = 0; r <= kRows; ++r) {
            const float y = kHeight * float(r) / kRows;
            row.push_back(m.Vertex({x, y, z}, {inward, 0, 0}, inward * z * 2 / kBay, y / kHeight));
        }
        if (k > 0)
            for (int r = 0; r < kRows; ++r) {
                if (inward > 0) m.Quad(material, previous[r], previous[r + 1], row[r + 1], row[r]);
                else m.Quad(material, previous[r], row[r], row[r + 1], previous[r + 1]);
            }
        previous = std::move(row);
    }
}

} // namespace

bool MakeCorridor(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("kaytava", 600, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.03f, scene.main.background[1] = 0.07f, scene.main.background[2] = 0.07f;
    scene.main.ambient[0] = 0.14f, scene.main.ambient[1] = 0.19f, scene.main.ambient[2] = 0.18f;

    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    const uint32_t concreteTex = b.Texture("concrete.jpg");
    const uint32_t poolTex = b.Texture("pool.tga");
    b.FlareMaterial();
    const uint32_t walls = b.Material({.name = "Tiles", .colour = 0xD8E8E0, .diffuse = b.Texture("corridor_wall.jpg"),
                                       .detail = detailTex});
    const uint32_t floorMat = b.Material({.name = "Floor", .colour = 0x78847C, .diffuse = concreteTex,
                                          .detail = detailTex});
    const uint32_t ceiling = b.Material({.name = "Ceiling", .colour = 0x485450, .diffuse = concreteTex});
    const uint32_t frame = b.Material({.name = "Frame", .colour = 0x506058, .reflection = chromeTex});
    const uint32_t pipe = b.Material({.name = "Pipe", .colour = 0x90A098, .ambient = 0.8f, .reflection = chromeTex});
    const uint32_t dark = b.Material({.name = "DarkSteel", .colour = 0x283430});
    const uint32_t doors = b.Material({.name = "Doors", .colour = 0xA8B8C0, .diffuse = b.Texture("panels.jpg")});
    const uint32_t window = b.Material({.name = "Window", .colour = 0xA8C0E0, .ambient = 0, .selfIllumination = 1,
                                        .diffuse = b.Texture("corridor_window.jpg")});
    const uint32_t bulb = b.Material({.name = "Bulb", .colour = 0xE0FFE8, .selfIllumination = 1});
    const uint32_t beyond = b.Material({.name = "Beyond", .colour = 0xB8D0E8, .ambient = 0, .selfIllumination = 1});
    // Light in the air and on surfaces, added to what is behind.
    auto glow = [&](const char* name, uint32_t colour, uint32_t texture) {
        return b.Material({.name = name, .colour = colour, .ambient = 0, .selfIllumination = 1, .opacity = 0.99f,
                           .blend = 1, .diffuse = texture});
    };
    const uint32_t shaft = glow("Shaft", 0x3A5070, b.Texture("corridor_shaft.tga"));
    const uint32_t sunPool = glow("WindowPool", 0x405878, poolTex);
    const uint32_t lampGlow = glow("LampGlow", 0x90D0A0, poolTex);
    const uint32_t lampPool = glow("LampPool", 0x385840, poolTex);
    const uint32_t flood = glow("Flood", 0x6080A0, poolTex);

    // The corridor in four stretches of four bays: walls, floor, ceiling.
    for (int part = 0; part < 4; ++part) {
        const float z0 = Cut(part * 4), z1 = Cut(part * 4 + 4);
        MeshBuilder shell;
        Wall(shell, walls, -kHalfWidth, 1, z0, z1);
        Wall(shell, walls, kHalfWidth, -1, z0, z1);
        shell.Sheet(floorMat, {0, 0, (z0 + z1) / 2}, kHalfWidth, (z1 - z0) / 2, 8, 24, 8, 0.25f, 400 + uint32_t(part));
        shell.Grid(ceiling, {0, kHeight, (z0 + z1) / 2}, kHalfWidth, (z1 - z0) / 2, 4, 12, 4, true);
        b.AddMeshAt(shell, "Corridor" + std::to_string(part + 1), (z0 + z1) / 2);
    }
    // The wall behind the camera's start.
    MeshBuilder back;
    back.Facing(walls, {0, kHeight / 2, kNear}, {kHalfWidth, 0, 0}, {0, kHeight / 2, 0}, {0, 0, 1});
    b.AddMeshAt(back, "BackWall", kNear);

    // A steel frame at every cut: two posts and a lintel, a caged lamp
    // under the lintel. Pipes and a cable tray run along the right wall.
    MeshBuilder frames;
    for (int k = 1; k < kBays; ++k) {
        const float z = Cut(k);
        frames.Box(frame, {-kHalfWidth + 9, kHeight / 2, z}, {10, kHeight / 2, 12});
        frames.Box(frame, {kHalfWidth - 9, kHeight / 2, z}, {10, kHeight / 2, 12});
        frames.Box(frame, {0, kHeight - 10, z}, {kHalfWidth, 10, 12});
        frames.Box(dark, {0, kHeight - 26, z}, {16, 6, 10});
    }
    b.AddMesh(frames, "Frames");
    MeshBuilder pipes;
    pipes.Pipe(pipe, {kHalfWidth - 22, 212, kNear}, kFar - kNear, 8, 8);
    pipes.Pipe(pipe, {kHalfWidth - 24, 190, kNear}, kFar - kNear, 5, 6);
    pipes.Pipe(dark, {kHalfWidth - 30, 60, kNear}, kFar - kNear, 11, 8);
    pipes.Box(dark, {-kHalfWidth + 30, kHeight - 6, (kNear + kFar) / 2}, {18, 3, (kFar - kNear) / 2}, 1);
    for (int k = 1; k < kBays; k += 3) pipes.Box(dark, {kHalfWidth - 10, 120, Cut(k) + kBay / 2}, {10, 24, 16});
    b.AddMesh(pipes, "Pipes");

    // The windows, mid-bay high in the left wall, and the light they let in:
    // a slanting shaft across the corridor to the floor and a pool where it
    // lands.
    for (int part = 0; part < 4; ++part) {
        MeshBuilder panes, light;
        for (int k = part * 4; k < part * 4 + 4; ++k) {
            const float z = Cut(k) + kBay / 2;
            const Vec3 mid{-kHalfWidth + 1, (kWindowLow + kWindowHigh) / 2, z};
            panes.Facing(window, mid, {0, 0, -kWindowHalf}, {0, (kWindowHigh - kWindowLow) / 2, 0}, {1, 0, 0});
            const Vec3 top{-kHalfWidth, kWindowHigh, z}, low{-kHalfWidth, kWindowLow, z};
            const Vec3 topDown = OnFloor(top), lowDown = OnFloor(low);
            const uint16_t a = light.Vertex(top, {0, 0, -1}, 0, 1), c = light.Vertex(low, {0, 0, -1}, 1, 1);
            const uint16_t d = light.Vertex(lowDown, {0, 0, -1}, 1, 0), e = light.Vertex(topDown, {0, 0, -1}, 0, 0);
            light.Quad(shaft, a, c, d, e);
            light.Quad(shaft, a, e, d, c);
            const Vec3 centre = (topDown + lowDown) * 0.5f + Vec3{0, 0.6f, 0};
            light.Facing(sunPool, centre, {(topDown.x - lowDown.x) * 0.8f, 0, 0}, {0, 0, -kWindowHalf * 1.4f}, {0, 1, 0});
        }
        const float z = Cut(part * 4 + 2);
        b.AddMeshAt(panes, "Windows" + std::to_string(part + 1), z);
        b.AddMeshAt(light, "WindowLight" + std::to_string(part + 1), z + 60);
    }

    // The ceiling lamps: a bulb in each frame's cage, its glow and its pool
    // on the floor, waiting out of sight until its time comes.
    for (int k = 1; k < kBays; ++k) {
        const Vec3 at{0, kHeight - 34, Cut(k)};
        const uint32_t lamp = b.Dummy("Lamp" + std::to_string(k), kAway);
        b.Track(lamp, [=](float p) {
            const float f = Flicker(MusicTime(p) - LampTime(k));
            return f > 0 ? Key(at, {0, 0, 0, 1}, {f, 1, f}) : Key(kAway);
        }, 1);
        MeshBuilder light;
        light.Sphere(bulb, {0, 0, 0}, 6, 5, 8);
        light.Facing(lampGlow, {0, 0, -14}, {-40, 0, 0}, {0, 30, 0}, {0, 0, -1});
        light.Facing(lampGlow, {0, 0, 14}, {40, 0, 0}, {0, 30, 0}, {0, 0, 1});
        light.Facing(lampPool, {0, -at.y + 0.8f, 0}, {kHalfWidth * 0.9f, 0, 0}, {0, 0, -110}, {0, 1, 0});
        b.AddMesh(light, "LampLight" + std::to_string(k), {}, lamp);
    }
    // Two lamps' worth of light travel on ahead of the camera, each once
    // the lamp it passes under has come on.
    for (int i = 0; i < 2; ++i) {
        const uint32_t light = b.Light(SceneBuilder::kPoint, kAway, i ? 0xB0D8C0 : pal::kPaleGreen, 0.75f, 520);
        b.Track(light, [=](float p) {
            const float t = MusicTime(p);
            const float z = std::fmin(Eye(t).z + 300 + 400 * float(i), kFar - 150);
            const int below = std::clamp(int(std::round((z - kNear) / kBay)), 1, kBays - 1);
            return t < LampTime(below) ? Key(kAway) : Key({0, kHeight - 40, z});
        }, 1);
    }
    // The windows' cold light, across the corridor from the left.
    const uint32_t sunTarget = b.Dummy("WindowLightTarget", {0, 0, 0});
    b.Light(SceneBuilder::kDirectional, kSun * -1000, 0x5070A0, 0.7f, 0, sunTarget);

    // The doors at the end, in a steel surround, sliding apart on the
    // second crash; behind them the room of light, its glow flooding out.
    MeshBuilder surround;
    surround.Box(frame, {-(kHalfWidth + kDoorHalf) / 2, kHeight / 2, kFar}, {(kHalfWidth - kDoorHalf) / 2, kHeight / 2, 16});
    surround.Box(frame, {(kHalfWidth + kDoorHalf) / 2, kHeight / 2, kFar}, {(kHalfWidth - kDoorHalf) / 2, kHeight / 2, 16});
    surround.Box(frame, {0, (kHeight + kDoorHeight) / 2, kFar}, {kDoorHalf, (kHeight - kDoorHeight) / 2, 16});
    surround.Facing(beyond, {0, kHeight, kFar + 500}, {-400, 0, 0}, {0, kHeight, 0}, {0, 0, -1});
    b.AddMeshAt(surround, "DoorSurround", kFar);
    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder leaf;
        leaf.Box(doors, {0, 0, 0}, {kDoorHalf / 2, kDoorHeight / 2, 8}, 1);
        leaf.Box(dark, {-side * (kDoorHalf / 2 - 6), 0, -9}, {3, 20, 2});
        const Vec3 shut{side * kDoorHalf / 2, kDoorHeight / 2, kFar};
        const uint32_t id = b.AddMesh(leaf, side < 0 ? "DoorLeft" : "DoorRight", shut);
        b.Track(id, [=](float p) {
            return Key(shut + Vec3{side * kDoorHalf * 1.05f * Ease(kDoorsOpen, kDoorsOpen + 1.6f, MusicTime(p)), 0, 0});
        }, 1);
    }
    const Vec3 doorway{0, kDoorHeight / 2, kFar - 20};
    const uint32_t opening = b.Dummy("Opening", doorway);
    b.Track(opening, [=](float p) {
        const float open = Ease(kDoorsOpen + 0.2f, kDoorsOpen + 2.0f, MusicTime(p));
        return open > 0.01f ? Key(doorway, {0, 0, 0, 1}, {open, open, 1}) : Key(kAway);
    }, 1);
    MeshBuilder floodLight;
    floodLight.Facing(flood, {0, 0, 0}, {-kHalfWidth * 1.6f, 0, 0}, {0, kHeight * 0.8f, 0}, {0, 0, -1});
    floodLight.Facing(flood, {0, -doorway.y + 0.8f, -300}, {kHalfWidth, 0, 0}, {0, 0, -300}, {0, 1, 0});
    b.AddMesh(floodLight, "Flood", {}, opening);
    const uint32_t floodAim = b.Dummy("FloodTarget", {0, 40, kFar - 1500});
    const uint32_t doorLight = b.Light(SceneBuilder::kSpot, kAway, 0xC8DCF0, 1.6f, 0, floodAim, true, 30, 70);
    b.Track(doorLight, [](float p) {
        return MusicTime(p) < kDoorsOpen + 0.3f ? Key(kAway) : Key({0, kDoorHeight * 0.6f, kFar + 200});
    }, 1);

    // The camera.
    const uint32_t target = b.Dummy("CameraTarget", CameraPath()[0].target);
    b.Track(target, [](float p) { return Key(Glide(CameraPath(), Tread(MusicTime(p)), &Waypoint::target)); }, 1);
    const uint32_t camera = b.Camera(60, 4, 4800, target, "Fog 0xFF0C1A1C", 400, 3600);
    b.Track(camera, [](float p) { return Key(Eye(MusicTime(p))); }, 1);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
