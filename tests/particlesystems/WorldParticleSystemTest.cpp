// Particle systems in worlds loaded from scene files, with their scripts
// compiled by the script compiler: what the loader builds, the scripts
// running in the world's frame, the loads that fail, and the sprites on the
// GL device.
#include "ParticleSystemsTestSupport.h"

#include "particles/ParticleState.h"
#include "particles/ParticleTestSupport.h"
#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystemBuilder.h"
#include "particlesystems/ParticleSystemText.h"
#include "platform/d3d/DeviceTestSupport.h"
#include "scene/zcb/LoadWorld.h"
#include "scene/zcb/ZcbWriter.h"
#include "script/compiler/ScriptCompiler.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace particlesystems;
using namespace particlesystemstest;

namespace {

// A helper's property text as an authoring tool writes it: the material name
// at character 25, the capacity 11 characters after its line's end.
std::string ParticleText(const std::string& material, const std::string& capacity, const std::string& script)
{
    return "ParticleSystem\r\nMaterial:" + material + "\r\nCapacity: " + capacity + "\r\n" + script;
}

// "shader" emits `rate` particles a frame (at time step 1) at the emitter,
// in colour (r, g, b), with size t / 1000.
std::string EmitterScript(const char* rate, const char* rgb)
{
    return std::string("public shader(x, y, z, t)\r\n{\r\n    pColor(") + rgb + ");\r\n    pSize(t);\r\n" +
           "    pVelocity(0, 0, 0);\r\n    pSource(" + rate + ", PDPoint, x, y, z);\r\n}\r\n";
}

zcb::HelperDesc Helper(uint32_t id, const std::string& name, float x, float y, float z, const std::string& text)
{
    zcb::HelperDesc h;
    h.node.name = name;
    h.node.id = id;
    h.node.key = {{x, y, z}, {0, 0, 0, 1}, {1, 1, 1}};
    h.node.properties = text;
    return h;
}

// A camera at (0, 0, -10) looking at a dummy at the origin, 90 degrees
// vertical field: a point (x, y, 0) projects to (320 + 24 x, 240 - 24 y).
zcb::SceneDesc Stage()
{
    zcb::SceneDesc s;
    zcb::MeshDesc target;
    target.node.name = "target";
    target.node.id = 1;
    target.dummy = 1;
    zcb::CameraDesc camera;
    camera.node.name = "camera";
    camera.node.id = 2;
    camera.node.targetId = 1;
    camera.node.key = {{0, 0, -10}, {0, 0, 0, 1}, {1, 1, 1}};
    camera.fovDegrees = 90.0f;
    s.meshes = {target};
    s.cameras = {camera};
    return s;
}

// Compiler messages collected instead of shown.
std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

class WorldParticleSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages().clear();
        particles::pTimeStep(1.0f);
    }

    // Loads the scene from an archive file written to a temporary folder.
    std::unique_ptr<scene::TWorld> Load(IDirect3DDevice8* device, const zcb::SceneDesc& s, scene::LoadError& error)
    {
        const std::vector<uint8_t> bytes = zcb::WriteScene(s);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("particles-world-" + std::to_string(::getpid()) + ".zcb");
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        scene::LoadOptions options;
        // every compile's messages, as lines
        options.particleSystems = ParticleSystemFactory(
            script::compiler::MakeCompileFunction({}),
            [](const std::vector<script::CompileMessage>& messages, const std::string*) {
                for (const script::CompileMessage& m : messages)
                    Messages().push_back(ParticleScriptMessageText(m));
            });
        auto world = scene::LoadWorld(device, file.string(), options, error);
        std::filesystem::remove(file);
        return world;
    }
};

TParticleSystem& SystemOf(scene::TWorld& world, size_t i)
{
    return dynamic_cast<TParticleSystem&>(*world.particleSystems.at(i));
}

} // namespace

// The loader builds each declared system on its helper, with its material;
// the world runs its script after the nodes, with the emitter and the frame
// time in thousandths, and draws its particles last.
TEST_F(WorldParticleSystem, LoadedSystemsRunTheirScriptsInTheWorldsFrame)
{
    zcb::SceneDesc s = Stage();
    s.main.endFrame = 100;
    s.materials = {zcb::MaterialDesc{}, zcb::MaterialDesc{}};
    s.materials[0].name = "Sparks";
    s.materials[0].id = 7;
    s.materials[1].name = "Mesh";
    s.materials[1].id = 8;
    s.helpers = {Helper(3, "sparks", 1.5f, -2.0f, 0.25f, ParticleText("Sparks", "5", EmitterScript("3000", "1000, 500, 0"))),
                 Helper(4, "smoke", -1.0f, 0.0f, 0.0f, ParticleText("Smoke", "2", EmitterScript("1000", "0, 1000, 0")))};
    CallLogDevice device;
    scene::LoadError error;
    auto world = Load(&device, s, error);
    ASSERT_NE(world, nullptr) << error.reason;
    ASSERT_EQ(world->particleSystems.size(), 2u);
    TParticleSystem& sparks = SystemOf(*world, 0);
    EXPECT_EQ(sparks.node, world->objects[1].get());
    EXPECT_EQ(sparks.material, world->materials[0].get());
    EXPECT_EQ(SystemOf(*world, 1).material, nullptr);  // no material of that name

    // Frame time 112.3456 wraps to 12.3456: sizes 12.345. The time step of
    // 1 s comes with the frame.
    const std::vector<size_t> expectedCounts[] = {{3, 1}, {5, 2}, {5, 2}};
    for (const std::vector<size_t>& counts : expectedCounts) {
        device.log.clear();
        world->Render(112.3456f, 1.0f);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            TParticleSystem& system = SystemOf(*world, i);
            ASSERT_EQ(system.Source()->ParticleCount(), int(counts[i]));
            const particles::ParticleVertex& v = system.Vertices()[counts[i] - 1];
            const D3DMATRIX& at = system.node->worldMatrix;
            // The emitter went to the script in thousandths and came back.
            EXPECT_FLOAT_EQ(v.x, at._41);
            EXPECT_FLOAT_EQ(v.y, at._42);
            EXPECT_FLOAT_EQ(v.z, at._43);
            EXPECT_FLOAT_EQ(v.size, 12.345f);
        }
        EXPECT_FLOAT_EQ(sparks.Vertices()[0].x, 1.5f);
        EXPECT_EQ(sparks.Vertices()[0].color, 0xFFFF8000u);
        // The frame's draws: one point list per system.
        std::vector<std::string> draws;
        for (const std::string& line : device.log)
            if (line.starts_with("DrawUP"))
                draws.push_back(line);
        EXPECT_EQ(draws, (std::vector<std::string>{"DrawUP 1 " + std::to_string(counts[0]) + " 20",
                                                   "DrawUP 1 " + std::to_string(counts[1]) + " 20"}));
    }
}

// A declared system that cannot be built fails the world's load and says
// which helper and why; the compiler's messages have gone out by then.
TEST_F(WorldParticleSystem, ASystemThatCannotBeBuiltFailsTheLoad)
{
    const struct {
        std::string text;
        const char* reason;
        bool compilerSpoke;
    } cases[] = {
        {ParticleText("Sparks", "5", "public shader(x, y, z, t)\r\n{\r\n    pSpray(1000);\r\n}\r\n"),
         "its script does not compile", true},
        // a line too long to compile, whose rest would once have been code
        {ParticleText("Sparks", "5",
                      "public shader(x, y, z, t)\r\n{\r\n    // " + std::string(600, '-') + " pSpray(1);\r\n}\r\n"),
         "its script does not compile", true},
        {ParticleText("Sparks", "5", "public shade(x, y, z, t)\r\n{\r\n}\r\n"),
         "its script has no public function \"shader\"", false},
        {ParticleText("Sparks", "5", "shader(x, y, z, t)\r\n{\r\n}\r\nmain()\r\n{\r\n}\r\n"),
         "its script has no public function \"shader\"", false},
        {ParticleText("Sparks", "-5", EmitterScript("1", "0, 0, 0")), "negative", false},
        {ParticleText("Sparks", "1000000", EmitterScript("1", "0, 0, 0")), "above the largest allowed, 307200", false},
        {"ParticleSystem\r\nMaterial:Sparks", "does not end with a carriage return", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Messages().clear();
        zcb::SceneDesc s = Stage();
        s.helpers = {Helper(3, "sparks", 0, 0, 0, c.text)};
        CallLogDevice device;
        scene::LoadError error;
        EXPECT_EQ(Load(&device, s, error), nullptr);
        EXPECT_NE(error.reason.find("helper \"sparks\": particle system: "), std::string::npos) << error.reason;
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
        if (c.compilerSpoke) {
            ASSERT_FALSE(Messages().empty());
            // Numbered, and on the line of the mistake: the prefixes take 52
            // lines, and the line within the helper's text comes too.
            EXPECT_TRUE(Messages()[0].starts_with("Script.psc(55) Error [")) << Messages()[0];
            EXPECT_TRUE(Messages()[0].ends_with(" (line 3 of the helper's script)")) << Messages()[0];
        }
    }
}

// Only the show sets the time step, once a frame through the world: a
// script's own pTimeStep lasts until the next system runs.
TEST_F(WorldParticleSystem, TheTimeStepComesWithTheFrame)
{
    zcb::SceneDesc s = Stage();
    const std::string hasty = "public shader(x, y, z, t)\r\n{\r\n    pTimeStep(5000);\r\n"
                              "    pVelocity(0, 0, 0);\r\n    pSource(1000, PDPoint);\r\n}\r\n";
    s.helpers = {Helper(3, "hasty", 0, 0, 0, ParticleText("Sparks", "100", hasty)),
                 Helper(4, "steady", 0, 0, 0, ParticleText("Sparks", "100", EmitterScript("1000", "0, 0, 0")))};
    CallLogDevice device;
    scene::LoadError error;
    auto world = Load(&device, s, error);
    ASSERT_NE(world, nullptr) << error.reason;
    for (float dt : {2.0f, 3.0f}) {
        const int hasty0 = SystemOf(*world, 0).Source()->ParticleCount();
        const int steady0 = SystemOf(*world, 1).Source()->ParticleCount();
        world->Render(1.0f, dt);
        EXPECT_EQ(SystemOf(*world, 0).Source()->ParticleCount() - hasty0, 5);
        EXPECT_EQ(SystemOf(*world, 1).Source()->ParticleCount() - steady0, int(dt)) << dt;
        EXPECT_EQ(particles::pState().timeStep, dt);
    }
}

// One frame's work is shared by a world's systems. A script that never
// returns runs out of it: its own frame is lost and the systems after it
// stop for that frame, while the ones before it played theirs. The first
// such frame is reported once, naming the system.
TEST_F(WorldParticleSystem, AFrameOverItsWorkBudgetStopsTheRestAndIsReportedOnce)
{
    zcb::SceneDesc s = Stage();
    s.helpers = {Helper(3, "before", 0, 0, 0, ParticleText("Sparks", "5", EmitterScript("1000", "0, 0, 1000"))),
                 Helper(4, "stuck", 0, 0, 0,
                        ParticleText("Sparks", "5",
                                     "public shader(x, y, z, t)\r\n{\r\n    pSource(1000, PDPoint);\r\n"
                                     "    for (;;) {}\r\n}\r\n")),
                 Helper(5, "after", 0, 0, 0, ParticleText("Sparks", "5", EmitterScript("1000", "0, 0, 1000")))};
    CallLogDevice device;
    scene::LoadError error;
    auto world = Load(&device, s, error);
    ASSERT_NE(world, nullptr) << error.reason;
    ::testing::internal::CaptureStderr();
    for (float t : {1.0f, 2.0f, 3.0f}) {
        device.log.clear();
        EXPECT_TRUE(world->Render(t, 1.0f));
        EXPECT_EQ(world->ParticleWorkOfLastFrame(), world->particleWorkPerFrame);
        EXPECT_EQ(SystemOf(*world, 0).Source()->ParticleCount(), int(t));
        EXPECT_EQ(SystemOf(*world, 1).Source()->ParticleCount(), int(t)) << "its frame began";
        EXPECT_EQ(SystemOf(*world, 2).Source()->ParticleCount(), 0) << "never ran";
        // Only the first system draws.
        std::vector<std::string> draws;
        for (const std::string& line : device.log)
            if (line.starts_with("DrawUP"))
                draws.push_back(line);
        EXPECT_EQ(draws, (std::vector<std::string>{"DrawUP 1 " + std::to_string(int(t)) + " 20"}));
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("particle system 2 of 3 ran out of the frame's work budget (8000000 units)"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

// A quadratic action on a group of the largest capacity would compare 47
// billion pairs: its work is counted before it runs, so it is refused, the
// frame stops within its budget and the particles are left as they were.
TEST_F(WorldParticleSystem, AQuadraticActionOnTheLargestGroupStopsWithinTheBudget)
{
    const int full = kMaxParticleCapacity;
    zcb::SceneDesc s = Stage();
    s.helpers = {Helper(3, "swarm", 0, 0, 0,
                        ParticleText("Sparks", std::to_string(full),
                                     "public shader(x, y, z, t)\r\n{\r\n    pGravitate();\r\n    pMove();\r\n}\r\n"))};
    CallLogDevice device;
    scene::LoadError error;
    auto world = Load(&device, s, error);
    ASSERT_NE(world, nullptr) << error.reason;
    auto& source = static_cast<TGroupDataSource&>(*SystemOf(*world, 0).Source());
    particles::pSelectGroup(source.GroupIndex());
    particles::ParticleGroup& group = *particles::pState().currentGroup;
    for (int i = 0; i < full; ++i)
        particles::test::AddParticle(group, {float(i % 640), float(i / 640), 0}).velocity = {1, 0, 0};

    ::testing::internal::CaptureStderr();
    world->Render(1.0f, 1.0f);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(world->ParticleWorkOfLastFrame(), world->particleWorkPerFrame);
    EXPECT_NE(err.find("ran out of the frame's work budget"), std::string::npos) << err;
    ASSERT_EQ(group.count, full);
    EXPECT_VEC3_EQ(group.Particles()[full - 1].velocity, 1.0f, 0.0f, 0.0f);
    EXPECT_VEC3_EQ(group.Particles()[full - 1].position, 639.0f, 479.0f, 0.0f); // pMove never ran
}

// The bounds agree: within one frame's work a script fills a group of the
// largest capacity one pVertex at a time.
TEST_F(WorldParticleSystem, AScriptFillsTheLargestGroupOneParticleAtATime)
{
    const std::string capacity = std::to_string(kMaxParticleCapacity);
    zcb::SceneDesc s = Stage();
    s.helpers = {Helper(3, "filler", 0, 0, 0,
                        ParticleText("Sparks", capacity,
                                     "public shader(x, y, z, t)\r\n{\r\n    for (new i = 0; i < " + capacity +
                                         "; i++)\r\n        pVertex(i, 0, 0);\r\n}\r\n"))};
    CallLogDevice device;
    scene::LoadError error;
    auto world = Load(&device, s, error);
    ASSERT_NE(world, nullptr) << error.reason;
    world->Render(1.0f);
    EXPECT_EQ(SystemOf(*world, 0).Source()->ParticleCount(), kMaxParticleCapacity);
    EXPECT_LT(world->ParticleWorkOfLastFrame(), world->particleWorkPerFrame);
}

// A world's systems hold at most kMaxWorldParticles together: a scene of a
// hundred helpers of the largest capacity fails its load at the second, and
// the groups of the rest are never made.
TEST_F(WorldParticleSystem, ManyLargeSystemsFailTheLoadAtTheParticleBound)
{
    zcb::SceneDesc s = Stage();
    for (uint32_t i = 0; i < 100; ++i)
        s.helpers.push_back(Helper(10 + i, "cloud" + std::to_string(i), 0, 0, 0,
                                   ParticleText("Sparks", std::to_string(kMaxParticleCapacity),
                                                EmitterScript("1000", "0, 0, 0"))));
    CallLogDevice device;
    scene::LoadError error;
    const int before = particles::pNewGroups(1, 0);
    EXPECT_EQ(Load(&device, s, error), nullptr);
    const int after = particles::pNewGroups(1, 0);
    EXPECT_NE(error.reason.find("helper \"cloud1\": particle system: the world's particle systems hold 614400 "
                                "particles with it, more than the 307200 a world may hold"),
              std::string::npos)
        << error.reason;
    EXPECT_EQ(after - before - 1, 2) << "groups made by the load";
}

// Seen through the GL device: a sprite at each helper, in its material's
// texture or, without one, its particles' colour; nothing anywhere else.
TEST_F(WorldParticleSystem, SpritesAppearAtTheHelpersOnTheGLDevice)
{
    IDirect3DDevice8* device = CreateTestDevice(Backend::GL, 640, 480);
    ASSERT_NE(device, nullptr) << "no windowless GL device";
    zcb::SceneDesc s = Stage();
    // "Sparks" paints its sprites with a yellow texture over white particles.
    zcb::TextureDesc yellow;
    yellow.name = "yellow";
    yellow.id = 5;
    yellow.kind = zcb::kTextureEmbedded;
    yellow.width = yellow.height = 2;
    for (int i = 0; i < 4; ++i)
        yellow.pixels.insert(yellow.pixels.end(), {255, 255, 0});
    s.textures = {yellow};
    zcb::MaterialDesc sparks;
    sparks.name = "Sparks";
    sparks.id = 7;
    sparks.maps[zcb::kSlotDiffuse] = 5;
    s.materials = {sparks};
    // Sizes t / 1000 at frame 1: 1 unit, 480 / eye distance pixels across.
    s.helpers = {Helper(3, "sparks", 6, 4, 0, ParticleText("Sparks", "4", EmitterScript("1000", "1000, 1000, 1000"))),
                 Helper(4, "leaves", -6, -3, 0, ParticleText("Leaves", "4", EmitterScript("1000", "0, 1000, 0")))};
    scene::LoadError error;
    auto world = Load(device, s, error);
    ASSERT_NE(world, nullptr) << error.reason;

    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    world->Render(1.0f, 1.0f);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const Frame frame = ReadFrame(device);

    const D3DCOLOR atSparks = frame.At(320 + 24 * 6, 240 - 24 * 4);
    EXPECT_GT(Red(atSparks), 200);
    EXPECT_GT(Green(atSparks), 200);
    EXPECT_LT(Blue(atSparks), 50);
    const D3DCOLOR atLeaves = frame.At(320 - 24 * 6, 240 + 24 * 3);
    EXPECT_LT(Red(atLeaves), 50);
    EXPECT_GT(Green(atLeaves), 200);
    EXPECT_LT(Blue(atLeaves), 50);
    // Two sprites of those sizes (about 39 pixels), and nothing else.
    const float across[] = {480.0f / std::sqrt(6 * 6 + 4 * 4 + 100.0f), 480.0f / std::sqrt(6 * 6 + 3 * 3 + 100.0f)};
    const float expectedLit = across[0] * across[0] + across[1] * across[1];
    int lit = 0;
    for (UINT y = 0; y < frame.height; ++y)
        for (UINT x = 0; x < frame.width; ++x)
            lit += (frame.At(x, y) & 0xFFFFFF) != 0;
    EXPECT_NEAR(lit, expectedLit, 0.05f * expectedLit);
    world.reset();
    device->Release();
}
