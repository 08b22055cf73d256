// The city at night. Its three short cut-aways each replay the opening
// seconds of its animation, so the flight starts at full speed: the camera
// rushes low down an avenue between towers of lit windows, over streams of
// white headlights coming and red tail lights going, under rows of sodium
// lamps, and climbs past the lower roofs towards setback towers with
// blinking red beacons; the farthest blocks melt into the blue fog.
#include "worlds/Worlds.h"

#include <cmath>
#include <map>

#include "Noise.h"
#include "Palette.h"
#include "worlds/ParticleKit.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

constexpr uint32_t kFrameRate = 25;
constexpr uint32_t kEndFrame = 100;  // four seconds: more than the longest cut-away shows
constexpr float kSeconds = float(kEndFrame) / float(kFrameRate);

// The avenue runs along z through x = 0, lined by blocks with cross streets.
constexpr float kKerb = 75;           // half the carriageway
constexpr float kBuildingLine = 112;  // the nearest facades
constexpr float kCityNear = -1800, kCityFar = 3400;
constexpr float kGroundHalf = 2600;  // across the avenue
constexpr float kCrossStreet = 120;
constexpr float kBand = 600;  // the towers go into one mesh per band along z
constexpr float kLampStep = 120;

// The facade texture repeats every kTile units: eight columns by eight
// storeys. Footprints and heights snap to the storey.
constexpr float kTile = 256, kStorey = 32;
constexpr float kShopHeight = 2 * kStorey, kShopRepeat = 192;

// The world draws opaque meshes from low node z to high and translucent ones
// the other way. Some nodes sit at these offsets (their vertices the opposite
// way) to steer that: the ground and the towers behind the avenue's front go
// after the front, where the depth test drops most of them early; the light
// pools on the street go before the traffic's lights, and those before the
// lamps'.
constexpr float kLateOrder = 10000;
constexpr float kPoolsOrder = 30000, kTrafficOrder = 20000, kLampsOrder = 10000;

float Snap(float v, float step = kStorey) { return std::fmax(step, std::round(v / step) * step); }

// A quad a b c d around facing `normal`; u runs u0..u1 from a to b, v runs
// v0..v1 from a b to d c.
void Face(MeshBuilder& m, uint32_t material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, float u0, float u1,
          float v0, float v1)
{
    m.Quad(material, m.Vertex(a, normal, u0, v0), m.Vertex(b, normal, u1, v0), m.Vertex(c, normal, u1, v1),
           m.Vertex(d, normal, u0, v1));
}

// The four walls of a box standing on `foot`, u running round them once per
// `uRepeat` units from u0, v from vFoot at the bottom to vTop at the top.
void Walls(MeshBuilder& m, uint32_t material, Vec3 foot, float hx, float hz, float height, float uRepeat, float u0,
           float vFoot, float vTop)
{
    const Vec3 corners[4] = {foot + Vec3{-hx, 0, -hz}, foot + Vec3{hx, 0, -hz}, foot + Vec3{hx, 0, hz},
                             foot + Vec3{-hx, 0, hz}};
    const Vec3 up{0, height, 0};
    float u = u0;
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = corners[i], b = corners[(i + 1) % 4];
        const float next = u + Length(b - a) / uRepeat;
        Face(m, material, a, b, b + up, a + up, Cross({0, 1, 0}, b - a), u, next, vFoot, vTop);
        u = next;
    }
}

// A flat rectangle facing up: a roof, a pool of light, a streak on the road.
void Flat(MeshBuilder& m, uint32_t material, Vec3 centre, float hx, float hz)
{
    Face(m, material, centre + Vec3{-hx, 0, -hz}, centre + Vec3{hx, 0, -hz}, centre + Vec3{hx, 0, hz},
         centre + Vec3{-hx, 0, hz}, {0, 1, 0}, 0, 1, 0, 1);
}

// A glowing square facing down the avenue; `crossed` adds one across it so
// that it still shows from the side.
void Glow(MeshBuilder& m, uint32_t material, Vec3 c, float half, bool crossed)
{
    Face(m, material, c + Vec3{-half, -half, 0}, c + Vec3{half, -half, 0}, c + Vec3{half, half, 0},
         c + Vec3{-half, half, 0}, {0, 0, -1}, 0, 1, 1, 0);
    if (crossed) {
        Face(m, material, c + Vec3{0, -half, -half}, c + Vec3{0, -half, half}, c + Vec3{0, half, half},
             c + Vec3{0, half, -half}, {-1, 0, 0}, 0, 1, 1, 0);
    }
}

// A road surface from `from` to `to` in the xz plane, u across it, v along
// it once per `vRepeat` units, cut into lengths so that lights fall on it.
void Road(MeshBuilder& m, uint32_t material, Vec3 from, Vec3 to, float half, float vRepeat)
{
    const float length = Length(to - from);
    const Vec3 along = (to - from) * (1 / length);
    const Vec3 across = Vec3{along.z, 0, -along.x} * half;
    const int pieces = int(length / 100) + 1;
    for (int i = 0; i < pieces; ++i) {
        const float s0 = length * float(i) / float(pieces), s1 = length * float(i + 1) / float(pieces);
        const Vec3 a = from + along * s0, b = from + along * s1;
        Face(m, material, a - across, a + across, b + across, b - across, {0, 1, 0}, 0, 1, s0 / vRepeat,
             s1 / vRepeat);
    }
}

struct TowerLooks {
    uint32_t facades[3];
    uint32_t shops, roof, mast;
};

struct Towers {
    TowerLooks looks;
    std::map<int, MeshBuilder> front, back;  // the avenue's front and the rows behind, by band along z
    std::vector<Vec3> beacons;
};

int Band(float z) { return int(std::floor((z - kCityNear) / kBand)); }

// A tower of one to three setback tiers centred on (x, z), shops on its
// ground floor when it fronts the avenue, plant on the roof, and on the
// tallest a mast; beacons go on the mast or the roof corners.
void Tower(Towers& towers, content::Sequence& random, float x, float z, float hx, float hz, float height, bool shops)
{
    MeshBuilder& m = shops ? towers.front[Band(z)] : towers.back[Band(z)];
    const uint32_t facade = towers.looks.facades[int(random.Uniform() * 3)];
    float y = 0;
    if (shops) {
        Walls(m, towers.looks.shops, {x, 0, z}, hx, hz, kShopHeight, kShopRepeat, 0, 1, 0);
        y = kShopHeight;
    }
    const int tiers = height > 520 ? 3 : height > 280 ? 2 : 1;
    // Start the window pattern at a random column and storey, so that
    // neighbours do not light the same storeys.
    const float u0 = std::floor(random.Range(0, 8)) / 8, v0 = std::floor(random.Range(0, 8)) / 8;
    for (int tier = 0; tier < tiers; ++tier) {
        const bool last = tier == tiers - 1;
        const float top = last ? height : std::fmax(y + 2 * kStorey, Snap(y + (height - y) * random.Range(0.4f, 0.65f)));
        Walls(m, facade, {x, y, z}, hx, hz, top - y, kTile, u0, v0 - y / kTile, v0 - top / kTile);
        Flat(m, towers.looks.roof, {x, top, z}, hx, hz);
        y = top;
        if (!last) {
            hx = std::fmax(kStorey, hx - Snap(random.Range(8, 40), kStorey / 2));
            hz = std::fmax(kStorey, hz - Snap(random.Range(8, 40), kStorey / 2));
        }
    }
    if (random.Uniform() < 0.75f) {
        const float plant = random.Range(6, 16);
        m.Box(towers.looks.roof, {x + random.Range(-0.3f, 0.3f) * hx, y + plant, z + random.Range(-0.3f, 0.3f) * hz},
              {hx * 0.45f, plant, hz * 0.35f});
    }
    if (height > 480) {
        const float mast = random.Range(50, 150);
        m.Box(towers.looks.mast, {x, y + mast / 2, z}, {1.5f, mast / 2, 1.5f});
        towers.beacons.push_back({x, y + mast, z});
    } else if (height > 300) {
        towers.beacons.push_back({x - hx + 3, y + 4, z - hz + 3});
        towers.beacons.push_back({x + hx - 3, y + 4, z + hz - 3});
    }
}

// The camera's path at t seconds: low over the centre line at full speed,
// weaving a little, climbing ever faster towards the roofs.
Vec3 Eye(float t) { return {-6 + 16 * std::sin(1.3f * t), 32 + 8 * t + 40 * t * t, -1300 + 640 * t}; }

} // namespace

bool MakeCity(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("kaupunki", kEndFrame, kFrameRate);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.0f, scene.main.background[1] = 0.13f, scene.main.background[2] = 0.27f;
    scene.main.ambient[0] = 0.10f, scene.main.ambient[1] = 0.12f, scene.main.ambient[2] = 0.20f;

    // The sky down to a little below the horizon: all the camera sees of it
    // over the city.
    b.SkyDome("city_sky.jpg", 4800, 0.1f * kPi);
    const uint32_t facadeTex = b.Texture("facade.jpg");
    const uint32_t shopsTex = b.Texture("city_shops.jpg");
    const uint32_t asphaltTex = b.Texture("asphalt.jpg");
    const uint32_t concreteTex = b.Texture("concrete.jpg");
    const uint32_t glowTex = b.Texture("city_glow.tga");

    auto lit = [&](const char* name, uint32_t colour, uint32_t texture) {
        return b.Material({.name = name, .colour = colour, .ambient = 0.3f, .selfIllumination = 1, .diffuse = texture});
    };
    auto glow = [&](const char* name, uint32_t colour) {
        return b.Material({.name = name, .colour = colour, .ambient = 0, .selfIllumination = 1, .blend = 1,
                           .diffuse = glowTex});
    };
    Towers towers;
    towers.looks = {{lit("Facade", 0xFFFFFF, facadeTex), lit("FacadeWarm", 0xFFE4C4, facadeTex),
                     lit("FacadeCold", 0xC4D8FF, facadeTex)},
                    lit("Shops", 0xFFFFFF, shopsTex),
                    b.Material({.name = "Roof", .colour = 0x141A24, .ambient = 0.6f}),
                    b.Material({.name = "Mast", .colour = 0x30384A})};
    const uint32_t avenue = b.Material({.name = "Avenue", .colour = 0x98A0B0, .diffuse = asphaltTex});
    const uint32_t pavement = b.Material({.name = "Pavement", .colour = 0x485060, .diffuse = concreteTex});
    const uint32_t lampHead = b.Material({.name = "LampHead", .colour = pal::kSodium, .selfIllumination = 1});
    const uint32_t lampGlow = glow("LampGlow", pal::kSodium);
    const uint32_t pool = glow("LightPool", 0x7A4E1C);
    const uint32_t headlight = glow("Headlight", 0xFFF4E0);
    const uint32_t headStreak = glow("HeadlightOnRoad", 0x605850);
    const uint32_t tailLight = glow("TailLight", 0xFF2010);
    const uint32_t tailStreak = glow("TailLightOnRoad", 0x600C06);
    const uint32_t beacon = glow("Beacon", 0xFF2818);
    const uint32_t paints[3] = {b.Material({.name = "PaintBlue", .colour = 0x28344A}),
                                b.Material({.name = "PaintRed", .colour = 0x601818}),
                                b.Material({.name = "PaintSilver", .colour = 0x8890A0})};
    const uint32_t cabin = b.Material({.name = "CarGlass", .colour = 0x101820});

    content::Sequence random(3);

    // Blocks along the avenue; both sides share the block ends, so the cross
    // streets run straight through.
    std::vector<std::pair<float, float>> blocks;
    for (float z = kCityNear; z < kCityFar;) {
        const float length = Snap(random.Range(260, 440));
        blocks.push_back({z, z + length});
        z += length + kCrossStreet;
    }
    for (const auto& [z0, z1] : blocks) {
        for (int side = -1; side <= 1; side += 2) {
            // The avenue front: one to three towers, set back a little each.
            const int lots = 1 + int(random.Uniform() * 3);
            const float lot = (z1 - z0) / float(lots);
            for (int i = 0; i < lots; ++i) {
                const float hz = std::fmax(kStorey, std::floor((lot / 2 - random.Range(2, 14)) / 16) * 16);
                const float hx = Snap(random.Range(50, 120), 16);
                const float x = float(side) * (kBuildingLine + random.Range(0, 30) + hx);
                const float height = random.Uniform() < 0.3f ? random.Range(480, 900) : random.Range(130, 440);
                Tower(towers, random, x, z0 + lot * (float(i) + 0.5f), hx, hz, Snap(height), true);
            }
            // Behind it, rows of taller towers with the odd gap.
            for (int row = 0; row < 5; ++row) {
                if (random.Uniform() < 0.15f) continue;
                const float hx = Snap(random.Range(60, 140), 16);
                const float hz = Snap(random.Range(60, std::fmin(140, (z1 - z0) / 2 - 10)), 16);
                const float x = float(side) * (kBuildingLine + 420 + 340 * float(row));
                const float tall = random.Uniform() < 0.35f ? random.Range(300, 800) : 0;
                Tower(towers, random, x, (z0 + z1) / 2, hx, hz, Snap(random.Range(200, 700) + tall), false);
            }
        }
    }
    // Each band's node sits at its middle, so that the world draws the
    // nearest bands first, and the rows behind the front after all of them:
    // what they hide then fails the depth test early.
    for (auto* bands : {&towers.front, &towers.back}) {
        for (auto& [band, mesh] : *bands) {
            const float z = kCityNear + (float(band) + 0.5f) * kBand + (bands == &towers.back ? kLateOrder : 0);
            mesh.Transform(0, [z](Vec3 p) { return p - Vec3{0, 0, z}; });
            const std::string row = bands == &towers.back ? "Towers" : "Front";
            b.AddMesh(mesh, row + std::to_string(band), {0, 0, z});
        }
    }

    // The ground, drawn after the towers: pavement either side of the avenue,
    // the cross streets over it.
    MeshBuilder ground;
    for (int side = -1; side <= 1; side += 2) {
        const float half = (kGroundHalf - kKerb) / 2;
        ground.Grid(pavement, {float(side) * (kKerb + half), 0, 800}, half, 3000, 12, 30, 30);
    }
    Road(ground, avenue, {0, 0.4f, kCityNear - 600}, {0, 0.4f, kCityFar + 600}, kKerb, 200);
    for (const auto& [z0, z1] : blocks) {
        const float z = z1 + kCrossStreet / 2;
        Road(ground, avenue, {-kGroundHalf, 0.2f, z}, {kGroundHalf, 0.2f, z}, kCrossStreet / 2 - 10, 200);
    }
    ground.Transform(0, [](Vec3 p) { return p - Vec3{0, 0, 2 * kLateOrder}; });
    b.AddMesh(ground, "Ground", {0, 0, 2 * kLateOrder});

    // Sodium lamps along both kerbs, each with a glow and a warm pool of
    // light on the road beneath.
    MeshBuilder posts, glows, pools;
    for (int side = -1; side <= 1; side += 2) {
        for (float z = kCityNear + 40; z < kCityFar; z += kLampStep) {
            bool crossing = false;
            for (const auto& [z0, z1] : blocks) crossing |= z > z1 - 10 && z < z1 + kCrossStreet + 10;
            if (crossing) continue;
            const float x = float(side) * (kKerb + 10), head = x - float(side) * 26;
            posts.Cylinder(towers.looks.mast, {x, 0, z}, 1.6f, 64, 5, 1, false);
            posts.Box(towers.looks.mast, {x - float(side) * 13, 64, z}, {13, 1.2f, 1.2f});
            posts.Box(lampHead, {head, 62.5f, z}, {5, 1, 2.5f});
            Glow(glows, lampGlow, {head, 60, z - kLampsOrder}, 13, false);
            Flat(pools, pool, {head * 0.7f, 0.8f, z - kPoolsOrder}, 42, 42);
        }
    }
    b.AddMesh(posts, "LampPosts");
    b.AddMesh(glows, "LampGlows", {0, 0, kLampsOrder});
    b.AddMesh(pools, "LightPools", {0, 0, kPoolsOrder});

    // Traffic: four lanes of cars, each lane a dummy sliding along the
    // avenue and carrying its cars and their lights. Coming cars show their
    // headlights, going ones their tail lights, each mirrored on the road.
    struct Lane {
        float x, direction, speed;
    };
    const Lane lanes[] = {{-56, -1, 130}, {-19, -1, 180}, {19, 1, 160}, {56, 1, 110}};
    for (int i = 0; i < 4; ++i) {
        const Lane lane = lanes[i];
        std::vector<float> cars;
        for (float z = kCityNear - 600 + random.Range(0, 200); z < kCityFar + 800; z += random.Range(70, 320))
            cars.push_back(z);
        MeshBuilder bodies, lights;
        for (auto car = cars.rbegin(); car != cars.rend(); ++car) {  // far first: nearer glows draw over
            const float z = *car, rear = z - 22;
            bodies.Box(paints[int(random.Uniform() * 3)], {0, 7, z}, {9, 5, 21});
            bodies.Box(cabin, {0, 15, z + lane.direction * 3}, {8, 4, 10});
            for (int s = -1; s <= 1; s += 2) {
                if (lane.direction > 0) {
                    Glow(lights, tailLight, {6.0f * float(s), 9, rear - kTrafficOrder}, 6, false);
                    Flat(lights, tailStreak, {6.0f * float(s), 0.7f, rear - 25 - kTrafficOrder}, 2.5f, 25);
                } else {
                    Glow(lights, headlight, {6.0f * float(s), 7, rear - kTrafficOrder}, 10, false);
                    Flat(lights, headStreak, {6.0f * float(s), 0.7f, rear - 35 - kTrafficOrder}, 3.5f, 35);
                }
            }
        }
        const uint32_t carrier = b.Dummy("Lane" + std::to_string(i), {lane.x, 0, 0});
        b.Track(carrier, [lane](float p) { return Key({lane.x, 0, lane.direction * lane.speed * p * kSeconds}); });
        b.AddMesh(bodies, "Cars" + std::to_string(i), {}, carrier);
        b.AddMesh(lights, "CarLights" + std::to_string(i), {0, 0, kTrafficOrder}, carrier);
    }

    // Red beacons on masts and roof corners, each blinking in its own time.
    MeshBuilder beacons;
    std::vector<float> phases;
    for (const Vec3& top : towers.beacons) {
        Glow(beacons, beacon, top, 32, true);
        phases.push_back(random.Uniform());
    }
    zcb::MeshDesc beaconMesh = beacons.Build("Beacons", b.NextId());
    const std::vector<Vec3> tops = towers.beacons;
    b.VertexTrack(beaconMesh, [tops, phases](Vec3 rest, size_t index, float p) {
        const size_t k = index / 8;  // two crossed squares of four corners
        const float wave = 0.5f + 0.5f * std::cos(2 * kPi * (p * kSeconds * 0.8f + phases[k]));
        const float size = 0.15f + 0.85f * std::fmin(1.0f, std::fmax(0.0f, wave * 2.5f - 0.75f));
        return tops[k] + (rest - tops[k]) * size;
    }, 2);
    b.Mesh(std::move(beaconMesh));

    // The camera, looking well ahead and down a little more as it climbs.
    const uint32_t target = b.Dummy("CameraTarget", {0, 30, 0});
    b.Track(target, [](float p) {
        const Vec3 eye = Eye(p * kSeconds);
        return Key({eye.x * 0.3f, 14 + eye.y * 0.8f, eye.z + 700});
    }, 1);
    const uint32_t camera = b.Camera(62, 4, 5000, target, "Fog 0xFF002244", 500, 4200);
    b.Track(camera, [](float p) { return Key(Eye(p * kSeconds)); }, 1);

    // Moonlight from above, and two sodium lights running ahead of the
    // camera so that the cars and the road near it glow warm.
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, 0x5070B0, 0.5f);
    scene.lights.back().node.key = Key({0, 0, 0}, AxisAngle({1, 0, 0.4f}, 0.7f));
    for (int k = 0; k < 2; ++k) {
        const uint32_t light = b.Light(SceneBuilder::kPoint, {0, 50, 0}, pal::kSodium, 1.0f, 450);
        b.Track(light, [k](float p) {
            const Vec3 eye = Eye(p * kSeconds);
            return Key({k ? 50.0f : -50.0f, 50, eye.z + 200 + 350 * float(k)});
        }, 2);
    }

    // Snow drifting over the avenue, born ahead of the camera and carried
    // with it (particles/snow.psc): soft flakes catching the city's light,
    // added to the night behind them so that they fade in and out.
    b.Material({.name = "Snow", .opacity = 0.99f, .blend = 1, .diffuse = b.Texture("flake.tga")});
    const uint32_t snow = ParticleSystem(b, "Snowfall", "Snow", 4000, ParticleScript("snow"));
    b.Track(snow, [](float p) { return Key(Eye(p * kSeconds)); }, 1);

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
