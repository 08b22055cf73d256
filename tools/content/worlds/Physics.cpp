// The finale: a dark laboratory of experiments in motion, each in the pool
// of its own lamp. Fifteen pendulums of graded lengths start in one line and
// drift into travelling waves; balls roll off a landing and bounce down a
// flight of steps, losing height at every impact, then roll out across the
// floor; an orrery turns its planets round a warm sun at periods in Kepler's
// proportion, moons circling them (a hierarchy of turning arms). The camera
// passes from the pendulums to the steps to the orrery, then rises and pulls
// back over the whole room as the picture fades to near-black. Lengths are
// centimetres and times seconds of the section, so gravity is 980.
#include "worlds/Worlds.h"

#include <cmath>
#include <vector>

#include "Noise.h"
#include "Palette.h"
#include "platform/d3dx/D3DX8Math.h"
#include "worlds/ParticleKit.h"
#include "worlds/SceneKit.h"

namespace content::worlds {

namespace {

namespace pal = content::palette;

constexpr float kSeconds = 19.4f;   // the section's length; progress p is t / kSeconds
constexpr float kGravity = 980.0f;  // centimetres per second squared

// The floor reaches past the fog's end, under the cut-off sky.
constexpr float kFloorHalf = 3200;

// Light pools lie this far above the floor, clear of its depth.
constexpr float kPoolLift = 0.8f;

// A lamp's shaft and the dust in it: a cone whose radius at the floor is
// this share of the lamp's height, opening from the shade's mouth (radius).
constexpr float kBeamWidth = 0.3f;
constexpr float kShadeMouth = 12;

// The pendulum wave: pendulum k makes kWaveSwings + k swings in kWaveCycle
// seconds, so neighbours drift one swing apart per cycle and the row, in
// line at the start, passes through travelling waves.
constexpr int kPendulums = 15;
constexpr int kWaveSwings = 15;
constexpr float kWaveCycle = 30.0f;
constexpr float kSwing = 0.32f;  // amplitude in radians
constexpr float kWavePivot = 135;  // height of the bar
constexpr float kWaveSpacing = 12;
const Vec3 kWaveCentre{-600, 0, -100};

// The steps: a landing, then treads down to the floor along +x.
constexpr int kSteps = 8;
constexpr float kRise = 24, kRun = 44;
constexpr float kLanding = 90;
constexpr float kStairHalfWidth = 58;
const Vec3 kStairs{150, 0, -100};  // the landing's edge, mid-width
constexpr float kTop = kSteps * kRise;

// What a bounce keeps: the share of forward speed left after scuffing the
// tread, the vertical speed below which a ball stops bouncing and rolls,
// and the slowing of a ball rolling on the floor.
constexpr float kScuff = 0.9f;
constexpr float kSettle = 30.0f;
constexpr float kRolling = 14.0f;

// The orrery.
const Vec3 kOrrery{-50, 0, 430};
constexpr float kSunHeight = 150;
constexpr float kSunRadius = 13;  // inside the light's flare (40 across), so its halo shows
constexpr float kInnerPeriod = 2.6f;  // seconds, at the innermost orbit

// A colour 0xRRGGBB with each channel times `factor`.
uint32_t Scaled(uint32_t rgb, float factor)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= uint32_t(std::lround(float((rgb >> shift) & 0xFF) * factor)) << shift;
    return out;
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The turn that carries +x onto `across` and +z onto `forward` (two unit
// vectors at right angles): aimed along `forward`, then rolled about it.
D3DXQUATERNION Basis(Vec3 across, Vec3 forward)
{
    const D3DXQUATERNION aim = Aim(forward);
    auto turnedX = [](const D3DXQUATERNION& q) {
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &q);
        const D3DXVECTOR3 x(1, 0, 0);
        D3DXVECTOR3 out;
        D3DXVec3TransformNormal(&out, &x, &m);
        return Vec3{out.x, out.y, out.z};
    };
    const Vec3 x = turnedX(aim);
    const float roll = std::atan2(Dot(forward, Cross(x, across)), Dot(x, across));
    // Which way a roll turns depends on the handedness; take the one that
    // lands on `across`.
    const D3DXQUATERNION one = Multiply(aim, AxisAngle(forward, roll));
    const D3DXQUATERNION other = Multiply(aim, AxisAngle(forward, -roll));
    return Dot(turnedX(one), across) >= Dot(turnedX(other), across) ? one : other;
}

// A lamp's shaft as a flat card from the apex of its cone along +z: from
// `from` (the shade's mouth, as wide as it) to `length`, where it is
// 2 `radius` wide; u runs across, v from 1 at the lamp to 0 at the floor.
MeshBuilder ShaftCard(uint32_t material, float from, float length, float radius)
{
    constexpr int kRows = 8;
    MeshBuilder card;
    std::vector<uint16_t> previous;
    for (int r = 0; r <= kRows; ++r) {
        const float f = float(r) / kRows, z = from + (length - from) * f, half = radius * z / length;
        std::vector<uint16_t> row;
        for (int c = 0; c <= 2; ++c)
            row.push_back(card.Vertex({half * (float(c) - 1), 0, z}, {0, 1, 0}, float(c) / 2, 1 - f));
        if (r > 0) {
            for (int c = 0; c < 2; ++c) card.Quad(material, previous[c], previous[c + 1], row[c + 1], row[c]);
        }
        previous = std::move(row);
    }
    return card;
}

// Floor height under x (measured from the landing's edge).
float Ground(float x)
{
    if (x < 0) return kTop;
    return std::fmax(0.0f, kTop - (std::floor(x / kRun) + 1) * kRise);
}

// One piece of a ball's path from time t0: a flight under gravity or a roll
// along a tread or the floor (slowing by `drag` until it stops).
struct Arc {
    float t0, x0, y0, vx, vy, gravity, drag;
};

Vec3 OnArc(const Arc& a, float t)
{
    float tau = t - a.t0;
    if (a.drag > 0) tau = std::fmin(tau, a.vx / a.drag);
    return {a.x0 + a.vx * tau - 0.5f * a.drag * tau * tau, a.y0 + a.vy * tau - 0.5f * a.gravity * tau * tau, 0};
}

// A ball of radius r waiting at x0 on the landing, pushed off at `release`
// with speed vx; restitution e. Each flight ends where its parabola meets
// the first tread below it.
std::vector<Arc> StairPath(float release, float x0, float vx, float r, float e)
{
    std::vector<Arc> arcs{{0, x0, kTop + r, 0, 0, 0, 0}};
    float t = release, x = x0, y = kTop + r, vy = 0;
    for (int event = 0; event < 100; ++event) {
        if (vy == 0) {
            if (Ground(x) == 0) {  // rolling out on the floor until it stops
                arcs.push_back({t, x, y, vx, 0, 0, kRolling});
                break;
            }
            float edge = x < 0 ? 0 : (std::floor(x / kRun) + 1) * kRun;
            arcs.push_back({t, x, y, vx, 0, 0, 0});
            t += (edge - x) / vx;
            x = edge;
        }
        arcs.push_back({t, x, y, vx, vy, kGravity, 0});
        // The tread segments ahead, nearest first: find the descent onto one.
        for (float end = x < 0 ? 0 : (std::floor(x / kRun) + 1) * kRun;; end += kRun) {
            float h = Ground(end - 1) + r;
            float tau = (vy + std::sqrt(std::fmax(0.0f, vy * vy + 2 * kGravity * (y - h)))) / kGravity;
            float hit = x + vx * tau;
            if (hit < end || h == r) {
                t += tau;
                x = hit;
                y = h;
                vy = e * (kGravity * tau - vy);
                vx *= kScuff;
                if (vy < kSettle) vy = 0;
                break;
            }
        }
    }
    return arcs;
}

Vec3 AlongPath(const std::vector<Arc>& arcs, float t)
{
    size_t i = 0;
    while (i + 1 < arcs.size() && arcs[i + 1].t0 <= t) ++i;
    return OnArc(arcs[i], std::fmax(t, arcs[i].t0));
}

} // namespace

bool MakePhysics(std::vector<uint8_t>& bytes, std::string&)
{
    SceneBuilder b("fyssa", 500, 25);
    zcb::SceneDesc& scene = b.Scene();
    scene.main.background[0] = 0.02f, scene.main.background[1] = 0.04f, scene.main.background[2] = 0.06f;
    scene.main.ambient[0] = 0.10f, scene.main.ambient[1] = 0.13f, scene.main.ambient[2] = 0.16f;

    b.SkyDome("sky_lab.jpg", 3000, 0.4f);
    const uint32_t floorTex = b.Texture("lab_floor.jpg");
    const uint32_t detailTex = b.Texture("detail.jpg");
    const uint32_t mirrorTex = b.Texture("chrome_lab.jpg");
    const uint32_t stoneTex = b.Texture("stone.jpg");
    const uint32_t glassTex = b.Texture("glass.tga");
    const uint32_t poolTex = b.Texture("pool.tga");
    b.FlareMaterial();
    const uint32_t floorMat = b.Material({.name = "Floor", .colour = 0xC0D0D8, .diffuse = floorTex, .detail = detailTex,
                                          .tiling = 1});
    const uint32_t steel = b.Material({.name = "Steel", .colour = 0x708090, .ambient = 0.6f, .reflection = mirrorTex,
                                       .shininess = 0.5f});
    const uint32_t chrome = b.Material({.name = "Chrome", .colour = 0xE8F0F8, .reflection = mirrorTex, .shininess = 0.9f});
    const uint32_t glass = b.Material({.name = "Glass", .colour = 0xD0FFE0, .selfIllumination = 0.2f, .blend = 2,
                                       .diffuse = glassTex, .reflection = mirrorTex});
    const uint32_t glow = b.Material({.name = "GreenBall", .colour = pal::kPaleGreen, .ambient = 0.5f,
                                      .selfIllumination = 0.45f, .reflection = mirrorTex});
    const uint32_t thread = b.Material({.name = "Thread", .colour = 0x9AAAB8, .ambient = 0.8f, .selfIllumination = 0.2f});
    const uint32_t stone = b.Material({.name = "Steps", .colour = 0xB8C8D0, .diffuse = stoneTex,
                                       .detail = detailTex});
    // Polished brass: turned rings under a warm reflection of the room, with
    // enough glow of its own to stay gold under the steel-blue lamp.
    const uint32_t brass = b.Material({.name = "Brass", .colour = 0xE0B060, .ambient = 0.7f,
                                       .selfIllumination = 0.45f, .diffuse = b.Texture("brass.jpg"),
                                       .reflection = b.Texture("brass_lab.jpg"), .shininess = 0.7f});
    const uint32_t sun = b.Material({.name = "Sun", .colour = 0xFFC070, .ambient = 0, .selfIllumination = 1});
    const uint32_t orbitMat = b.Material({.name = "Orbit", .colour = pal::kSteelBlue, .selfIllumination = 0.8f,
                                          .opacity = 0.35f, .blend = 1});

    MeshBuilder floor;
    floor.Grid(floorMat, {0, 0, 150}, kFloorHalf, kFloorHalf, 32, 32, 24);
    b.AddMesh(floor, "Floor");

    // The pendulum wave: a bar on two legs, a pendulum hung from it every
    // kWaveSpacing, each turning about its pivot at its own period.
    MeshBuilder frame;
    const float halfRow = kWaveSpacing * (kPendulums + 1) / 2;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 foot = kWaveCentre + Vec3{side * halfRow, 0, 0};
        frame.Box(steel, foot + Vec3{0, kWavePivot / 2, 0}, {2.5f, kWavePivot / 2, 2.5f});
        frame.Box(steel, foot + Vec3{0, 2, 0}, {6, 2, 40});
    }
    frame.Box(steel, kWaveCentre + Vec3{0, kWavePivot, 0}, {halfRow + 3, 2.5f, 2.5f});
    b.AddMesh(frame, "PendulumFrame");
    for (int k = 0; k < kPendulums; ++k) {
        const float period = kWaveCycle / float(kWaveSwings + k);
        const float length = kGravity * std::pow(period / (2 * kPi), 2.0f);
        MeshBuilder pendulum;
        pendulum.Cylinder(thread, {0, -length, 0}, 0.35f, length, 4, 1, false);
        pendulum.Sphere(k % 5 == 2 ? glow : chrome, {0, -length, 0}, 5, 8, 12);
        const Vec3 pivot = kWaveCentre + Vec3{(float(k) - (kPendulums - 1) / 2.0f) * kWaveSpacing, kWavePivot, 0};
        const uint32_t id = b.AddMesh(pendulum, "Pendulum" + std::to_string(k + 1), pivot);
        b.Track(id, [=](float p) {
            return Key(pivot, AxisAngle({1, 0, 0}, kSwing * std::cos(2 * kPi * p * kSeconds / period)));
        });
    }

    // The steps, and the balls that wait on the landing and roll off it one
    // after another, each in its own lane.
    MeshBuilder steps;
    steps.Box(stone, kStairs + Vec3{-kLanding / 2, kTop / 2, 0}, {kLanding / 2, kTop / 2, kStairHalfWidth}, 2);
    for (int i = 0; i + 1 < kSteps; ++i) {
        const float top = kTop - float(i + 1) * kRise;
        steps.Box(stone, kStairs + Vec3{(float(i) + 0.5f) * kRun, top / 2, 0}, {kRun / 2, top / 2, kStairHalfWidth}, 2);
    }
    b.AddMesh(steps, "Steps");
    content::Sequence random(7);
    const uint32_t ballLooks[] = {chrome, glass, glow, chrome, glass};
    for (int i = 0; i < 5; ++i) {
        const float r = random.Range(8, 10.5f), lane = 22 * (float(i) - 2);
        const float x0 = -random.Range(20, 75), release = 6.0f + 1.0f * float(i);
        const std::vector<Arc> arcs = StairPath(release, x0, random.Range(70, 110), r, random.Range(0.62f, 0.78f));
        MeshBuilder ball;
        ball.Sphere(ballLooks[i], {0, 0, 0}, r, 10, 14);
        const uint32_t id = b.AddMesh(ball, "Ball" + std::to_string(i + 1));
        b.Track(id, [=](float p) {
            Vec3 at = AlongPath(arcs, p * kSeconds);
            return Key(kStairs + Vec3{at.x, at.y, lane}, AxisAngle({0, 0, -1}, (at.x - x0) / r));
        }, 1);
    }

    // The orrery: a sun on a brass column standing on a turned plinth; each
    // planet rides an arm that turns about the column from a collar, and
    // moons ride arms turning about their planet.
    MeshBuilder column;
    column.Lathe(brass, kOrrery, {{64, 0}, {64, 5}, {60, 7}, {52, 7}, {52, 10}, {46, 13}, {30, 15}, {16, 17},
                                  {10, 24}, {7, 30}, {4, 30}}, 40);
    column.Cylinder(brass, kOrrery + Vec3{0, 30, 0}, 4, kSunHeight - 18 - 30, 12, 1, false);
    column.Lathe(brass, kOrrery + Vec3{0, kSunHeight - 18, 0}, {{4, 0}, {9, 4}, {9, 6}, {0, 6}}, 16);
    for (int k = 0; k < 4; ++k) {
        const float y = kSunHeight - 24 - 9 * float(k);
        column.Lathe(brass, kOrrery + Vec3{0, y - 2, 0}, {{4, 0}, {6.5f, 0}, {6.5f, 4}, {4, 4}}, 12);
    }
    b.AddMesh(column, "Column");
    const Vec3 sunAt = kOrrery + Vec3{0, kSunHeight, 0};
    MeshBuilder sunMesh;
    sunMesh.Sphere(sun, {0, 0, 0}, kSunRadius, 14, 20);
    b.AddMesh(sunMesh, "Sun", sunAt);
    struct Planet {
        float orbit, size;
        uint32_t colour;
        int moons;
        bool ringed;
    };
    const Planet planets[] = {{70, 6, 0xA0B0C0, 0, false}, {115, 10, pal::kPaleGreen, 1, false},
                              {170, 13, 0xC8D0B0, 0, true}, {235, 9, 0x5080B0, 2, false}};
    for (int k = 0; k < 4; ++k) {
        const Planet& pl = planets[k];
        const float period = kInnerPeriod * std::pow(pl.orbit / planets[0].orbit, 1.5f);
        const float drop = 24 + 9 * float(k);  // the arm runs this far below the sun
        const float phase = 1.7f * float(k);
        MeshBuilder arm;
        arm.Box(brass, {pl.orbit / 2, -drop, 0}, {pl.orbit / 2, 1.2f, 1.2f});
        arm.Cylinder(brass, {pl.orbit, -drop, 0}, 1, drop - pl.size, 6, 1, false);
        const uint32_t armId = b.AddMesh(arm, "Arm" + std::to_string(k + 1), sunAt);
        b.Track(armId, [=](float p) {
            return Key(sunAt, AxisAngle({0, 1, 0}, phase - 2 * kPi * p * kSeconds / period));
        });
        MeshBuilder ring;
        ring.Torus(orbitMat, {0, 0, 0}, pl.orbit, 0.6f, 64, 3);
        b.AddMesh(ring, "OrbitLine" + std::to_string(k + 1), sunAt);

        const uint32_t body = b.Material({.name = "Planet" + std::to_string(k + 1), .colour = pl.colour,
                                          .ambient = 0.4f, .selfIllumination = k == 1 ? 0.25f : 0.0f});
        MeshBuilder planet;
        planet.Sphere(body, {0, 0, 0}, pl.size, 12, 16);
        if (pl.ringed) {
            const size_t from = planet.VertexCount();
            planet.Torus(orbitMat, {0, 0, 0}, pl.size * 1.9f, pl.size * 0.35f, 32, 4);
            planet.Transform(from, [](Vec3 v) { return Vec3{v.x, v.y * 0.15f, v.z}; });
        }
        const uint32_t planetId = b.AddMesh(planet, "Planet" + std::to_string(k + 1), {pl.orbit, 0, 0}, armId);
        b.Track(planetId, [=](float p) {
            return Key({pl.orbit, 0, 0}, Multiply(AxisAngle({0, 1, 0}, p * kSeconds * 3), AxisAngle({0, 0, 1}, 0.4f)));
        });
        for (int m = 0; m < pl.moons; ++m) {
            const float distance = pl.size * (2.2f + 1.3f * float(m)), moonPeriod = 1.1f + 0.9f * float(m);
            const uint32_t moonArm = b.Dummy("MoonArm" + std::to_string(k + 1) + std::to_string(m + 1), {pl.orbit, 0, 0}, armId);
            b.Track(moonArm, [=](float p) {
                return Key({pl.orbit, 0, 0}, AxisAngle({0.2f, 1, 0}, float(m) * 2 - 2 * kPi * p * kSeconds / moonPeriod));
            });
            MeshBuilder moon;
            moon.Sphere(chrome, {0, 0, 0}, 2.5f + float(m), 8, 10);
            b.AddMesh(moon, "Moon" + std::to_string(k + 1) + std::to_string(m + 1), {distance, 0, 0}, moonArm);
        }
    }

    // The camera's path (the camera itself is placed at the end).
    const std::vector<Waypoint> path = {
        {0.0f, {-790, 140, -290}, {-600, 70, -100}},
        {4.5f, {-560, 150, -340}, {-590, 65, -100}},
        {7.5f, {190, 175, -390}, {210, 125, -100}},
        {10.5f, {410, 105, -380}, {390, 55, -100}},
        {12.0f, {620, 200, -120}, {200, 120, 250}},
        {13.5f, {260, 240, 60}, {-50, 140, 430}},
        {15.5f, {-280, 260, 90}, {-50, 130, 430}},
        {19.4f, {-150, 1000, -1150}, {-100, 0, 0}},
    };

    // The lamps over the experiments: a shade on a cord, a flare, the shaft
    // of light it casts down through the dusty air and the pool it lights on
    // the floor.
    struct Lamp {
        Vec3 at, floor;
        uint32_t rgb;
        float intensity;
    };
    const Lamp lamps[] = {{kWaveCentre + Vec3{0, 430, -40}, kWaveCentre, 0xB0FFC0, 1.3f},
                          {kStairs + Vec3{190, 460, -170}, kStairs + Vec3{170, 0, -30}, 0xD8E8FF, 1.3f},
                          {kOrrery + Vec3{0, 520, 0}, kOrrery, pal::kSteelBlue, 0.9f}};
    const uint32_t beamTex = b.Texture("lab_beam.tga");
    b.Light(SceneBuilder::kDirectional, {0, 0, 0}, pal::kSteelBlue, 0.3f);
    scene.lights.back().node.key = Key({0, 0, 0}, AxisAngle({1, 0, 0.4f}, 0.8f));
    int shaftNumber = 0;
    for (const Lamp& lamp : lamps) {
        MeshBuilder fixture;
        fixture.Cylinder(steel, lamp.at + Vec3{0, 4, 0}, 13, 14, 16);
        fixture.Cylinder(steel, lamp.at + Vec3{0, 18, 0}, 0.6f, 1200, 4, 1, false);
        b.AddMesh(fixture, "Lamp");
        const uint32_t lit = b.Material({.name = "Pool", .colour = lamp.rgb, .ambient = 0, .selfIllumination = 0.6f,
                                          .blend = 1, .diffuse = poolTex});
        MeshBuilder pool;
        const float poolRadius = 0.45f * lamp.at.y;
        pool.Grid(lit, {lamp.floor.x, kPoolLift, lamp.floor.z}, poolRadius, poolRadius, 1, 1, 1);
        b.AddMesh(pool, "Pool");
        // The shaft: a card in the plane that touches the far side of the
        // beam's cone (as wide at the floor as the dust's beam, kBeamWidth),
        // turned each frame to the camera, so that the dust in the beam is
        // always in front of it. It adds half the lamp's colour.
        const Vec3 mouth = lamp.at + Vec3{0, 4, 0}, down = lamp.floor - mouth;
        const float reach = Length(down), width = kBeamWidth * lamp.at.y;
        const float tuck = kShadeMouth * reach / width;  // the cone is the shade's width at its mouth
        const Vec3 apex = mouth - Normalised(down) * tuck;
        const uint32_t shaftMat = b.Material({.name = "Shaft" + std::to_string(++shaftNumber),
                                              .colour = Scaled(lamp.rgb, 0.5f), .ambient = 0, .selfIllumination = 1,
                                              .opacity = 0.99f, .blend = 1, .diffuse = beamTex});
        const float length = reach + tuck, radius = width * length / reach;
        const uint32_t card = b.AddMesh(ShaftCard(shaftMat, tuck, length, radius), "Shaft", apex);
        b.Track(card, [&, apex, down, length, radius](float p) {
            const Vec3 axis = Normalised(down), eye = Glide(path, p * kSeconds, &Waypoint::eye) - apex;
            Vec3 toward = eye - axis * Dot(eye, axis);  // from the axis to the camera, across it
            toward = Length(toward) > 1 ? Normalised(toward) : Vec3{0, 0, -1};
            const Vec3 far = Normalised(axis * length - toward * radius);
            return Key(apex, Basis(Normalised(Cross(axis, toward)), far));
        });
        const uint32_t aim = b.Dummy("LampTarget", lamp.floor);
        b.Light(SceneBuilder::kSpot, lamp.at, lamp.rgb, lamp.intensity, 0, aim, true, 22, 40);
    }
    b.Light(SceneBuilder::kPoint, sunAt, pal::kSodium, 1.3f, 420, 0, true);

    // Dust turning in each lamp's beam, in its light (particles/dust.psc).
    b.Material({.name = "Dust", .opacity = 0.99f, .blend = 1, .diffuse = b.Texture("mote.tga")});
    int lampNumber = 0;
    for (const Lamp& lamp : lamps) {
        const Vec3 beam = lamp.floor - lamp.at;
        auto thousandths = [](float v) { return int(std::lround(v * 1000)); };
        auto channel = [&](int shift) { return thousandths(float((lamp.rgb >> shift) & 0xFF) / 255.0f); };
        const std::string script = WithConstants({{"BeamX", thousandths(beam.x)},
                                                  {"BeamY", thousandths(beam.y)},
                                                  {"BeamZ", thousandths(beam.z)},
                                                  {"BeamRadius", thousandths(kBeamWidth * -beam.y)},
                                                  {"LampR", channel(16)},
                                                  {"LampG", channel(8)},
                                                  {"LampB", channel(0)}},
                                                 ParticleScript("dust"));
        ParticleSystem(b, "Dust" + std::to_string(++lampNumber), "Dust", 500, script, lamp.at);
    }

    // The camera (its path is set out above, where the lamps' shafts turn
    // to it): along the pendulums, across to the steps as the balls go
    // down, round the orrery, then up and back over the room.
    const uint32_t target = b.Dummy("CameraTarget", path[0].target);
    b.Track(target, [&](float p) { return Key(Glide(path, p * kSeconds, &Waypoint::target)); });
    const uint32_t camera = b.Camera(50, 5, 5000, target, "Fog 0xFF1A2A36", 800, 2700);
    b.Track(camera, [&](float p) { return Key(Glide(path, p * kSeconds, &Waypoint::eye)); });

    bytes = b.Write();
    return true;
}

} // namespace content::worlds
