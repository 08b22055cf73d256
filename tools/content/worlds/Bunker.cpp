// The bunker under the greetings: a vaulted concrete gallery at night, its
// far end closed by a round blast door under a turning red beacon. Ribs of
// concrete march away into the blue haze; rails run down the middle to the
// door; cold bulkhead lamps wash the walls and a warm lamp swings on its
// cable halfway down. The music's dark half-time tread moves the camera:
// it surges forward on every bar's kick and glides between them.
//
// The section in three parts. For the first eight seconds the camera creeps
// low down the gallery towards the door. When the arpeggio comes in, the
// handwheel spins, the door swings open, and the searchlight outside turns
// its beam in through the doorway onto the floor. The camera rises and
// follows the beam under the swinging lamp; for the last five seconds it
// comes to rest before the open door, the round doorway behind the gun
// sight, as the searchlight lifts away and sweeps the night sky and the
// picture sinks into deep blue.
//
// Later, embers will drift in the searchlight's beam just inside the
// doorway (kEmbers): a particle system's helper belongs there.
#include "worlds/Worlds.h"

#include <array>
#include <cmath>
#include <vector>

#include "Noise.h"
#include "Palette.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

// Time: the section's length, the bar of the music (120 beats a minute, four
// to the bar; the section starts on a bar), and how far the player's
// smoothed section clock trails the music at 60 frames a second. Keys are
// computed at music time t = p * kSeconds + kLag so that they land on it.
constexpr float kSeconds = 20.991f;
constexpr float kBar = 2.0f;
constexpr float kLag = 0.25f;
constexpr float kDoorOpens = 8.0f;  // the arpeggio comes in
constexpr float kArrive = 16.0f;    // the camera comes to rest before the door

// The gallery: walls at x = ±kHalfWidth up to kSpring, a shallow vault to
// kCrown; from kNear to kFar along z, cut into bays of kBay with a rib at
// every cut. The door is in the far end.
constexpr float kHalfWidth = 300, kSpring = 200, kCrown = 330;
constexpr float kNear = -800, kFar = 1300, kBay = 350;
constexpr int kBays = 6;
constexpr float kRibDepth = 22, kRibHalf = 24;
const Vec3 kDoor{0, 140, kFar};  // the centre of the round doorway
constexpr float kDoorRadius = 130;
constexpr float kHinge = 145;  // the door turns on the right of the doorway

// Outside: the searchlight's tower beyond the door, a treeline against the
// sky at the edge of the haze.
const Vec3 kSearchlight{150, 450, 2600};
constexpr float kBeamLength = 2600, kBeamRadius = 130;
constexpr float kTreeline = 3300;

const Vec3 kEmbers{40, 60, 1150};

// The swinging lamp hangs from the crown over the fourth bay.
const Vec3 kLampPivot{0, kCrown - 4, 250};
constexpr float kCable = 150;

// The vault's circle: through both springs and the crown.
constexpr float kVaultCentre = (kSpring * kSpring + kHalfWidth * kHalfWidth - kCrown * kCrown) / (2 * (kSpring - kCrown));
constexpr float kVaultRadius = kCrown - kVaultCentre;

struct ProfilePoint {
    float x, y;
    Vec3 inward;  // the normal of the gallery's inside there
};

// The gallery's cross-section in three strips (left wall, vault, right
// wall), each from the floor side round to the other.
std::vector<std::vector<ProfilePoint>> Profile()
{
    std::vector<ProfilePoint> left, vault, right;
    for (int i = 0; i <= 8; ++i) {
        const float y = kSpring * float(i) / 8;
        left.push_back({-kHalfWidth, y, {1, 0, 0}});
        right.push_back({kHalfWidth, kSpring - y, {-1, 0, 0}});
    }
    const float a0 = std::atan2(kSpring - kVaultCentre, -kHalfWidth), a1 = std::atan2(kSpring - kVaultCentre, kHalfWidth);
    for (int i = 0; i <= 16; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / 16;
        const float x = kVaultRadius * std::cos(a), y = kVaultCentre + kVaultRadius * std::sin(a);
        vault.push_back({x, y, {-std::cos(a), -std::sin(a), 0}});
    }
    return {left, vault, right};
}

// Where a ray from the doorway's centre leaves the gallery's cross-section
// (floor included).
float ToSection(float angle)
{
    const float dx = std::cos(angle), dy = std::sin(angle);
    float best = 1e9f;
    auto edge = [&](float x0, float y0, float x1, float y1) {
        const float ex = x1 - x0, ey = y1 - y0, wx = x0 - kDoor.x, wy = y0 - kDoor.y;
        const float den = dx * ey - dy * ex;
        if (std::fabs(den) < 1e-6f) return;
        const float t = (wx * ey - wy * ex) / den, s = (wx * dy - wy * dx) / den;
        if (t > 0 && s >= -1e-4f && s <= 1 + 1e-4f) best = std::fmin(best, t);
    };
    edge(-kHalfWidth, 0, kHalfWidth, 0);
    for (const auto& strip : Profile())
        for (size_t i = 0; i + 1 < strip.size(); ++i) edge(strip[i].x, strip[i].y, strip[i + 1].x, strip[i + 1].y);
    return best;
}

// The music time at progress p, and the camera's tread: time that runs
// faster on each bar's kick and slower between.
float MusicTime(float p) { return p * kSeconds + kLag; }
float Tread(float t) { return t + 0.55f * kBar / (2 * kPi) * std::sin(2 * kPi * t / kBar); }

// Turns a solid built upright about the y axis to face -z (its top towards
// the camera looking down the gallery).
Vec3 FaceCamera(Vec3 p) { return {p.x, p.z, -p.y}; }

// Where the searchlight points at music time t: over the sky while the door
// is shut, in through the doorway onto the floor while it is open, then up
// and sweeping across the night.
Vec3 SearchTarget(float t)
{
    const Vec3 sky = kSearchlight + Vec3{1300 * std::sin(0.45f * t + 0.6f), 1100, 1600};
    // On the floor it runs on ahead of the camera towards the door.
    const Vec3 floor = Vec3{70 * std::sin(0.9f * t), 0, 420 + 60 * std::sin(1.2f * t) + 520 * Ease(11.0f, 15.5f, t)};
    const float sweep = 2.3f * Ease(kArrive - 0.5f, kSeconds + 1, t) - 1.15f;
    const Vec3 night = kSearchlight + Vec3{2400 * std::sin(sweep), 160, 2400 * std::cos(sweep)};
    const float in = Ease(kDoorOpens + 0.6f, kDoorOpens + 3.2f, t), out = Ease(kArrive - 1.0f, kArrive + 1.6f, t);
    const Vec3 aim = sky * (1 - in) + floor * in;
    return aim * (1 - out) + night * out;
}

} // namespace

bool MakeBunker(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("bunkkeri", 525, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.0f, scene.main.background[1] = 0.09f, scene.main.background[2] = 0.18f;
    scene.main.ambient[0] = 0.16f, scene.main.ambient[1] = 0.19f, scene.main.ambient[2] = 0.26f;

    const uint32_t concreteTex = b.Texture("concrete.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t chromeTex = b.Texture("chrome.jpg");
    const uint32_t poolTex = b.Texture("pool.tga");
    const uint32_t beamTex = b.Texture("beam.tga");
    const uint32_t beamEdge = b.Texture("beam_edge.jpg");
    b.FlareMaterial();
    const uint32_t walls = b.Material({.name = "Concrete", .colour = 0xB8C4D0, .diffuse = concreteTex,
                                       .detail = detailTex});
    const uint32_t ribs = b.Material({.name = "Rib", .colour = 0xD0D8E0, .diffuse = concreteTex});
    const uint32_t floorMat = b.Material({.name = "Floor", .colour = 0x8C98A4, .diffuse = concreteTex,
                                          .detail = detailTex, .tiling = 1});
    const uint32_t steel = b.Material({.name = "Steel", .colour = 0x9AA8B8, .ambient = 0.8f, .reflection = chromeTex});
    const uint32_t dark = b.Material({.name = "DarkSteel", .colour = 0x30383F});
    const uint32_t door = b.Material({.name = "Door", .colour = 0xC8D0D8, .ambient = 1.2f,
                                      .diffuse = b.Texture("bunker_door.jpg")});
    const uint32_t wheel = b.Material({.name = "Wheel", .colour = 0xD04828, .ambient = 1.0f, .selfIllumination = 0.2f});
    // The grating is cut out by its mask and laid over what is behind it
    // without blending (destination zero): solid bars, clean holes.
    const uint32_t grating = b.Material({.name = "Grating", .colour = 0xFFFFFF, .blend = 0,
                                         .diffuse = b.Texture("grating.jpg"), .opacityMap = b.Texture("grating_mask.tga")});
    const uint32_t crate = b.Material({.name = "Crate", .colour = 0x6A7A58, .diffuse = b.Texture("bunker_crate.jpg")});
    const uint32_t bulkhead = b.Material({.name = "Bulkhead", .colour = 0xD8E8FF, .selfIllumination = 1});
    const uint32_t bulb = b.Material({.name = "Bulb", .colour = 0xFFE0A0, .selfIllumination = 1});
    const uint32_t beacon = b.Material({.name = "Beacon", .colour = 0xFF3018, .selfIllumination = 1});
    const uint32_t night = b.Material({.name = "Night", .colour = 0x020810, .ambient = 0});
    const uint32_t sky = b.Material({.name = "Sky", .colour = 0xFFFFFF, .ambient = 0, .selfIllumination = 1,
                                     .diffuse = b.Texture("bunker_night.jpg")});
    const uint32_t ground = b.Material({.name = "Ground", .colour = 0x303A44, .diffuse = concreteTex});
    // Light in the air and on surfaces, added to what is behind.
    auto glow = [&](const char* name, uint32_t colour) {
        return b.Material({.name = name, .colour = colour, .ambient = 0, .selfIllumination = 1, .opacity = 0.99f,
                           .blend = 1, .diffuse = poolTex});
    };
    auto shaft = [&](const char* name, uint32_t colour) {
        return b.Material({.name = name, .colour = colour, .ambient = 0, .selfIllumination = 1, .opacity = 0.99f,
                           .blend = 1, .diffuse = beamTex, .reflection = beamEdge});
    };
    const uint32_t wash = glow("Wash", 0x7890B8);
    const uint32_t pool = glow("Pool", 0x8CA4C8);
    const uint32_t lampGlow = glow("LampGlow", 0xC0D8FF);
    const uint32_t redGlow = glow("RedGlow", 0xFF2810);
    const uint32_t warmShaft = shaft("WarmShaft", 0x806040);
    const uint32_t redShaft = shaft("RedShaft", 0xA01808);
    // The searchlight's shaft is mostly seen along its length, where the
    // edge map would darken it: it fades only along its length.
    const uint32_t searchShaft = b.Material({.name = "SearchShaft", .colour = 0xB0C8E8, .ambient = 0,
                                             .selfIllumination = 1, .opacity = 0.99f, .blend = 1, .diffuse = beamTex});
    const uint32_t searchPool = glow("SearchPool", 0xC8DCF8);

    // The gallery, bay by bay: walls and vault, floor, and the rib that
    // closes the bay on its far side.
    const auto profile = Profile();
    for (int bay = 0; bay < kBays; ++bay) {
        const float z0 = kNear + kBay * float(bay), z1 = z0 + kBay;
        MeshBuilder shell;
        for (const auto& strip : profile) {
            float along = 0;
            std::vector<float> us;
            for (size_t i = 0; i < strip.size(); ++i) {
                if (i > 0) along += std::hypot(strip[i].x - strip[i - 1].x, strip[i].y - strip[i - 1].y);
                us.push_back(along / 256);
            }
            std::vector<uint16_t> previous;
            for (int k = 0; k <= 10; ++k) {
                const float z = z0 + kBay * float(k) / 10;
                std::vector<uint16_t> row;
                for (size_t i = 0; i < strip.size(); ++i)
                    row.push_back(shell.Vertex({strip[i].x, strip[i].y, z}, strip[i].inward, us[i], z / 256));
                if (k > 0)
                    for (size_t i = 0; i + 1 < row.size(); ++i)
                        shell.Quad(walls, previous[i], previous[i + 1], row[i + 1], row[i]);
                previous = std::move(row);
            }
        }
        shell.Sheet(floorMat, {0, 0, (z0 + z1) / 2}, kHalfWidth, kBay / 2, 16, 10, 3, 0.25f, 300 + uint32_t(bay));
        if (bay + 1 < kBays) {
            // The rib: the section stepped in by kRibDepth, kRibHalf either
            // side of the cut.
            for (const auto& strip : profile) {
                std::array<std::vector<uint16_t>, 4> rings;  // wall near, inset near, inset far, wall far
                for (const ProfilePoint& q : strip) {
                    const Vec3 wall{q.x, q.y, z1}, inset = wall + q.inward * kRibDepth;
                    rings[0].push_back(shell.Vertex(wall - Vec3{0, 0, kRibHalf}, {0, 0, -1}, q.x / 128, q.y / 128));
                    rings[1].push_back(shell.Vertex(inset - Vec3{0, 0, kRibHalf}, {0, 0, -1}, q.x / 128, (q.y + kRibDepth) / 128));
                    rings[2].push_back(shell.Vertex(inset - Vec3{0, 0, kRibHalf}, q.inward, q.x / 128, 0));
                    rings[3].push_back(shell.Vertex(inset + Vec3{0, 0, kRibHalf}, q.inward, q.x / 128, 0.4f));
                }
                for (size_t i = 0; i + 1 < strip.size(); ++i) {
                    shell.Quad(ribs, rings[0][i], rings[0][i + 1], rings[1][i + 1], rings[1][i]);
                    shell.Quad(ribs, rings[2][i], rings[2][i + 1], rings[3][i + 1], rings[3][i]);
                }
            }
        }
        b.AddMeshAt(shell, "Bay" + std::to_string(bay + 1), (z0 + z1) / 2);
    }

    // The ends: a plain wall behind the camera's start, and the far wall
    // round the doorway, with a steel frame standing out of it.
    MeshBuilder ends;
    {
        const uint16_t middle = ends.Vertex({0, kSpring / 2, kNear}, {0, 0, 1}, 0.5f, 0.5f);
        std::vector<uint16_t> rim;
        for (const auto& strip : profile)
            for (const ProfilePoint& q : strip) rim.push_back(ends.Vertex({q.x, q.y, kNear}, {0, 0, 1}, q.x / 256, q.y / 256));
        for (size_t i = 0; i + 1 < rim.size(); ++i) ends.Triangle(walls, middle, rim[i], rim[i + 1]);
        ends.Triangle(walls, middle, rim.back(), rim.front());
    }
    {
        constexpr int kAround = 48, kRings = 3;
        std::vector<uint16_t> previous;
        for (int r = 0; r <= kRings; ++r) {
            std::vector<uint16_t> ring;
            for (int i = 0; i <= kAround; ++i) {
                const float a = 2 * kPi * float(i) / kAround;
                const float reach = ToSection(a), d = kDoorRadius + (reach - kDoorRadius) * float(r) / kRings;
                const Vec3 at = kDoor + Vec3{std::cos(a) * d, std::sin(a) * d, 0};
                ring.push_back(ends.Vertex(at, {0, 0, -1}, at.x / 256, at.y / 256));
            }
            if (r > 0)
                for (int i = 0; i < kAround; ++i) ends.Quad(walls, previous[i], previous[i + 1], ring[i + 1], ring[i]);
            previous = std::move(ring);
        }
        const size_t from = ends.VertexCount();
        ends.Lathe(steel, {0, 0, 0}, {{kDoorRadius + 26, -30}, {kDoorRadius + 26, 14}, {kDoorRadius + 12, 22},
                                       {kDoorRadius, 22}, {kDoorRadius, -30}}, 48);
        ends.Transform(from, [](Vec3 p) { return kDoor + FaceCamera(p); });
    }
    b.AddMeshAt(ends, "Ends", kFar);

    // The rails and their sleepers, on into the night; pipes and a cable
    // tray along the vault and walls.
    MeshBuilder lines;
    for (float side : {-1.0f, 1.0f}) {
        lines.Box(steel, {side * 44, 4, (kNear + 3000) / 2}, {3, 4, (3000 - kNear) / 2}, 1);
        lines.Pipe(dark, {side * 150, kCrown - 48, kNear}, kFar - kNear, 9, 8);
        lines.Pipe(steel, {side * 120, kCrown - 36, kNear}, kFar - kNear, 4, 6);
        lines.Box(dark, {side * (kHalfWidth - 12), 150, (kNear + kFar) / 2}, {10, 3, (kFar - kNear) / 2}, 1);
    }
    b.AddMesh(lines, "Lines");
    MeshBuilder sleepers;
    for (float z = kNear + 30; z < 3000; z += 75) sleepers.Box(dark, {0, 2, z}, {70, 2.5f, 9}, 1);
    b.AddMesh(sleepers, "Sleepers");

    // Stores along the walls: crates and drums, and a cage of grating in
    // front of the second bay on the left.
    content::Sequence random(17);
    MeshBuilder stores;
    for (int bay = 0; bay < kBays - 1; ++bay) {
        const float z0 = kNear + kBay * float(bay) + 50;
        for (int k = 0; k < 3; ++k) {
            const float side = random.Uniform() < 0.5f ? -1.0f : 1.0f;
            const float z = z0 + random.Range(0, kBay - 100);
            const float x = side * random.Range(kHalfWidth - 90, kHalfWidth - 40);
            if (random.Uniform() < 0.6f) {
                const float s = random.Range(22, 36);
                stores.Box(crate, {x, s, z}, {s, s, s * 1.3f});
                if (random.Uniform() < 0.5f) stores.Box(crate, {x, 2 * s + s * 0.7f, z}, {s * 0.7f, s * 0.7f, s});
            } else {
                for (int d = 0; d < 2; ++d) stores.Cylinder(dark, {x, 0, z + 44 * float(d)}, 20, 58, 12, 1);
            }
        }
    }
    b.AddMesh(stores, "Stores");
    MeshBuilder cage;
    for (int k = 0; k < 3; ++k) {
        const size_t from = cage.VertexCount();
        cage.Panel(grating, {0, 100, 0}, 55, 100);
        const float z = kNear + kBay + 40 + 115 * float(k);
        cage.Transform(from, [=](Vec3 p) { return Vec3{-kHalfWidth + 110 - p.z, p.y, z + p.x}; });
    }
    b.AddMeshAt(cage, "Cage", kNear + kBay * 1.5f);

    // Bulkhead lamps midway along each bay on both walls: a cold lamp, its
    // glow, and the wash of light it throws on the wall.
    for (int bay = 0; bay < kBays; ++bay) {
        const float z = kNear + kBay * (float(bay) + 0.5f);
        MeshBuilder lamps, light;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (kHalfWidth - 8);
            lamps.Box(dark, {x, 178, z}, {8, 16, 22});
            lamps.Box(bulkhead, {x - side * 8, 178, z}, {2, 11, 17});
            light.Facing(lampGlow, {x - side * 12, 178, z}, {0, 0, 44}, {0, 40, 0}, {-side, 0, 0});
            light.Facing(lampGlow, {x - side * 22, 178, z - 8}, {side * 22, 0, 0}, {0, 30, 0}, {0, 0, -1});
            light.Facing(wash, {x - side * 2, 130, z}, {0, 0, 170}, {0, 150, 0}, {-side, 0, 0});
            light.Facing(pool, {x - side * 110, 0.6f, z}, {110, 0, 0}, {0, 0, 150}, {0, 1, 0});
        }
        b.AddMeshAt(lamps, "Bulkheads" + std::to_string(bay + 1), z);
        b.AddMeshAt(light, "BulkheadLight" + std::to_string(bay + 1), z);
    }

    // The door: a thick round leaf with a handwheel, turning on its hinge
    // at the right of the doorway. The wheel spins free in the two bars
    // before the door swings.
    const uint32_t hinge = b.Dummy("DoorHinge", kDoor + Vec3{kHinge, 0, 0});
    b.Track(hinge, [](float p) {
        const float t = MusicTime(p);
        const float open = Ease(kDoorOpens, kDoorOpens + 3.5f, t);
        return Key(kDoor + Vec3{kHinge, 0, 0}, AxisAngle({0, 1, 0}, -1.6f * open));
    });
    MeshBuilder leaf;
    leaf.Cylinder(door, {0, 0, 0}, kDoorRadius - 3, 40, 40, 1);
    leaf.Transform(0, [](Vec3 p) { return FaceCamera(p) + Vec3{-kHinge, 0, 10}; });
    for (float y : {-62.0f, 62.0f}) leaf.Box(dark, {-140, y, -33}, {118, 9, 4}, 1);  // the hinge straps
    b.AddMesh(leaf, "DoorLeaf", {}, hinge);
    MeshBuilder handwheel;
    handwheel.Torus(wheel, {0, 0, 0}, 46, 5, 32, 8);
    for (int k = 0; k < 3; ++k) {
        const size_t from = handwheel.VertexCount();
        handwheel.Box(wheel, {0, 0, 0}, {46, 3, 3}, 1);
        handwheel.Transform(from, [k](Vec3 p) {
            const float a = kPi * float(k) / 3;
            return Vec3{p.x * std::cos(a) - p.z * std::sin(a), p.y, p.x * std::sin(a) + p.z * std::cos(a)};
        });
    }
    handwheel.Cylinder(dark, {0, -4, 0}, 10, 12, 12, 1);
    handwheel.Transform(0, FaceCamera);
    const uint32_t wheelId = b.AddMesh(handwheel, "Handwheel", {-kHinge, 0, -40}, hinge);
    b.Track(wheelId, [](float p) {
        const float t = MusicTime(p);
        return Key({-kHinge, 0, -40}, AxisAngle({0, 0, 1}, 4 * kPi * Ease(kDoorOpens - 2 * kBar, kDoorOpens + 0.5f, t)));
    });

    // The beacon over the door: a red lamp turning once a bar, throwing two
    // short red shafts and a red spot round the gallery's end.
    const Vec3 beaconAt{0, kDoor.y + kDoorRadius + 30, kFar - 16};
    MeshBuilder housing;
    housing.Cylinder(dark, beaconAt + Vec3{0, -14, 0}, 14, 6, 12);
    housing.Sphere(beacon, beaconAt, 9, 8, 12);
    housing.Facing(redGlow, beaconAt + Vec3{0, 0, -12}, {80, 0, 0}, {0, 80, 0}, {0, 0, -1});
    b.AddMeshAt(housing, "BeaconHousing", kFar - 16);
    const uint32_t turn = b.Dummy("BeaconTurn", beaconAt);
    b.Track(turn, [=](float p) { return Key(beaconAt, AxisAngle({0, 1, 0}, 2 * kPi * MusicTime(p) / kBar)); }, 1);
    MeshBuilder fins;
    fins.Beam(redShaft, {0, 0, 0}, {1, -0.12f, 0}, 220, 40, 10, 3);
    fins.Beam(redShaft, {0, 0, 0}, {-1, -0.12f, 0}, 220, 40, 10, 3);
    b.AddMesh(fins, "BeaconShafts", {}, turn);
    const uint32_t redAim = b.Dummy("BeaconAim", {300, -60, 0}, turn);
    b.Light(SceneBuilder::kSpot, {0, 0, 0}, 0xFF3018, 1.0f, 0, redAim, false, 12, 34);
    scene.lights.back().node.parentId = turn;

    // The swinging lamp: shade, bulb and a warm shaft under it, swinging
    // through its lowest point on every bar.
    const uint32_t pivot = b.Dummy("LampPivot", kLampPivot);
    b.Track(pivot, [](float p) {
        const float t = MusicTime(p);
        return Key(kLampPivot, AxisAngle({1, 0, 0.35f}, 0.32f * std::sin(kPi * t / kBar)));
    }, 1);
    MeshBuilder lamp;
    lamp.Cylinder(dark, {0, -kCable, 0}, 1.2f, kCable, 4, 1, false);
    lamp.Lathe(dark, {0, -kCable - 18, 0}, {{30, 0}, {30, 2}, {12, 16}, {6, 20}, {0, 20}}, 16);
    lamp.Sphere(bulb, {0, -kCable - 16, 0}, 8, 6, 10);
    lamp.Beam(warmShaft, {0, -kCable - 14, 0}, {0, -1, 0}, kLampPivot.y - kCable - 14, 95, 14, 4);
    b.AddMesh(lamp, "Lamp", {}, pivot);
    b.Light(SceneBuilder::kSpot, {0, -kCable - 22, 0}, 0xFFC888, 1.5f, 0, 0, true, 30, 62);
    scene.lights.back().node.parentId = pivot;

    // Outside: the ground, the treeline, the sky behind it (all in the
    // haze), and the searchlight on its tower.
    MeshBuilder outside;
    outside.Sheet(ground, {0, 0, (kFar + kTreeline) / 2}, 2400, (kTreeline - kFar) / 2, 12, 12, 8, 0.3f, 321);
    {
        std::vector<uint16_t> foot, tops;
        for (int i = 0; i <= 60; ++i) {
            const float x = -3200 + 6400 * float(i) / 60;
            const float h = 140 + 160 * content::FractalNoise(float(i) * 0.35f, 0.5f, 3, 331) + (i % 2) * 40;
            foot.push_back(outside.Vertex({x, 0, kTreeline}, {0, 0, -1}, 0, 0));
            tops.push_back(outside.Vertex({x, h, kTreeline}, {0, 0, -1}, 0, 0));
        }
        for (size_t i = 0; i + 1 < foot.size(); ++i) outside.Quad(night, foot[i], foot[i + 1], tops[i + 1], tops[i]);
        outside.Facing(sky, {0, 900, kTreeline + 300}, {2800, 0, 0}, {0, 1000, 0}, {0, 0, -1});
    }
    outside.Box(dark, {kSearchlight.x, (kSearchlight.y - 28) / 2, kSearchlight.z + 40}, {12, (kSearchlight.y - 28) / 2, 12}, 1);
    outside.Box(dark, {kSearchlight.x, kSearchlight.y - 30, kSearchlight.z + 20}, {34, 3, 34}, 1);
    b.AddMeshAt(outside, "Outside", kTreeline);
    // The lamp's glow, on its own: a translucent piece drawn before the
    // opaque sky of its own mesh would leave a hole in it.
    MeshBuilder lampLight;
    lampLight.Facing(lampGlow, kSearchlight - Vec3{0, 0, 40}, {70, 0, 0}, {0, 70, 0}, {0, 0, -1});
    b.AddMeshAt(lampLight, "SearchGlow", kSearchlight.z - 40);
    const uint32_t aim = b.Dummy("SearchTarget", SearchTarget(0));
    b.Track(aim, [](float p) { return Key(SearchTarget(MusicTime(p))); }, 1);
    // The shaft reaches the floor inside only while it shines in through the
    // doorway; turning in or away it is drawn short, so it never passes
    // through the bunker's walls.
    const uint32_t head = b.Dummy("SearchHead", kSearchlight);
    b.Track(head, [](float p) {
        const float t = MusicTime(p);
        const float through = Ease(kDoorOpens + 2.6f, kDoorOpens + 3.2f, t) * (1 - Ease(kArrive - 1.0f, kArrive - 0.6f, t));
        const float reach = 0.45f + 0.55f * through + 0.35f * Ease(kArrive + 0.6f, kArrive + 1.6f, t);
        return Key(kSearchlight, Aim(SearchTarget(t) - kSearchlight), {reach, reach, reach});
    }, 1);
    MeshBuilder searchlight;
    searchlight.Lathe(dark, {0, 0, 0}, {{26, -30}, {26, 10}, {22, 10}, {22, -30}}, 16);
    searchlight.Transform(0, [](Vec3 p) { return Vec3{p.x, -p.z, p.y}; });
    searchlight.Beam(searchShaft, {0, 0, 6}, {0, 0, 1}, kBeamLength, kBeamRadius, 16, 6);
    b.AddMesh(searchlight, "Searchlight", {}, head);
    b.Light(SceneBuilder::kSpot, kSearchlight, 0xD8E8FF, 1.8f, 0, aim, true, 3.5f, 8);
    // Where the beam falls on the floor inside it leaves a long oval of
    // light, which grows as the beam comes in and shrinks as it leaves.
    const uint32_t onFloor = b.Dummy("SearchPool", {0, 0, 0});
    b.Track(onFloor, [](float p) {
        const float t = MusicTime(p), in = Ease(kDoorOpens + 1.4f, kDoorOpens + 3.2f, t) * (1 - Ease(kArrive - 1.0f, kArrive + 0.6f, t));
        const Vec3 at = SearchTarget(t);
        return Key({at.x, 0.8f, at.z}, {0, 0, 0, 1}, {in, 1, in});
    }, 1);
    MeshBuilder oval;
    oval.Facing(searchPool, {0, 0, 0}, {120, 0, 0}, {0, 0, 420}, {0, 1, 0});
    b.AddMesh(oval, "SearchOval", {}, onFloor);

    // A cold lamp high in the vault lights the door and the wall round it.
    const uint32_t doorAim = b.Dummy("DoorLightTarget", kDoor);
    b.Light(SceneBuilder::kSpot, {0, kCrown - 30, kFar - 650}, 0xB0C4E0, 1.1f, 0, doorAim, false, 22, 60);

    // A cold fill from high on the left behind the camera, so the walls,
    // the vault and the floor each take their own shade.
    const uint32_t across = b.Dummy("FillTarget", {0, 0, 0});
    b.Light(SceneBuilder::kDirectional, {-500, 700, -500}, 0x6080A8, 0.5f, 0, across);

    // The camera, treading down the gallery on the bars, rising after the
    // door opens and coming to rest before the doorway.
    const std::vector<Waypoint> path = {
        {0.0f, {-70, 92, kNear + 130}, {0, 150, kFar}},
        {kDoorOpens, {30, 104, kNear + 560}, {0, 155, kFar}},
        {12.0f, {-60, 140, 80}, {0, 150, kFar}},
        {kArrive, {-10, 158, 640}, kDoor},
        {kSeconds + 1, {0, kDoor.y, 830}, kDoor + Vec3{0, 10, 0}},
    };
    const uint32_t target = b.Dummy("CameraTarget", path[0].target);
    b.Track(target, [&](float p) { return Key(Glide(path, Tread(MusicTime(p)), &Waypoint::target)); }, 1);
    const uint32_t camera = b.Camera(60, 5, 5200, target, "Fog 0xFF00172E", 300, 4200);
    b.Track(camera, [&](float p) { return Key(Glide(path, Tread(MusicTime(p)), &Waypoint::eye)); }, 1);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
