// The seven worlds: each generates, loads from an archive holding its
// textures, fits the budget and draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/CFLArchive.h"
#include "archive/CFLArchiveWriter.h"
#include "platform/d3d/D3D8.h"
#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystemBuilder.h"
#include "platform/d3d/RecordingDevice.h"
#include "scene/zcb/ZCBWorld.h"
#include "script/compiler/ScriptCompiler.h"
#include "worlds/ParticleKit.h"
#include "worlds/Worlds.h"

using namespace scene;

namespace {

// The device is a COM object, so it ends through Release rather than delete. unique_ptr calls no
// deleter on a null pointer, so a null device never reaches this dereference.
struct DeviceDeleter {
    void operator()(IDirect3DDevice8* d) const { d->Release(); }
};
using DevicePtr = std::unique_ptr<IDirect3DDevice8, DeviceDeleter>;

// The length test comes first because size() is unsigned: on a three-letter name size() - 4 would
// wrap and substr would throw. A bare ".zcb" does not count as a scene. The world entries include
// more than scenes, so the tests filter them with this.
bool IsScene(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".zcb"; }

// Every world entry generated once, and an archive of them all.
class Worlds : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the slow generation is paid for once and
    // the tests share entries_ and image_. They must treat both as read-only, or one test's change
    // would reach the next.
    static void SetUpTestSuite()
    {
        entries_ = new std::map<std::string, std::vector<uint8_t>>;
        image_ = new std::vector<uint8_t>;
        CFLArchiveWriter writer;
        for (const content::Entry& e : content::worlds::Entries()) {
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(e.make(bytes, error)) << e.name << ": " << error;
            // Add has to read the bytes before the next line moves them into the map; after the
            // move the vector no longer holds them.
            ASSERT_TRUE(writer.Add(e.name, bytes.data(), uint32_t(bytes.size()), CFL_FILTER_NONE, &error)) << error;
            (*entries_)[e.name] = std::move(bytes);
        }
        // Writes the archive image in one go, so every entry must have been added by now. The
        // tests open their archives from this buffer.
        ASSERT_TRUE(writer.Finish(*image_, CFL_FILTER_NONE));
    }
    static void TearDownTestSuite()
    {
        delete entries_;
        delete image_;
    }

    static std::map<std::string, std::vector<uint8_t>>* entries_;
    static std::vector<uint8_t>* image_;
};

std::map<std::string, std::vector<uint8_t>>* Worlds::entries_ = nullptr;
std::vector<uint8_t>* Worlds::image_ = nullptr;

// Members are destroyed in reverse order: the world first, then the archive, then the device. The
// world is built on a raw device pointer, so the device must be declared before it.
struct Loaded {
    DevicePtr device{CreateRecordingDevice()};
    CFLArchive archive;
    std::unique_ptr<TZCBWorld> world;
};

// The scene comes from its own bytes, not from the copy in the archive, which is passed along for
// what the scene refers to. This lets a test load a differently generated scene against the same
// image. On failure the result is null and `error` holds the reason.
std::unique_ptr<Loaded> Load(const std::vector<uint8_t>& image, const std::vector<uint8_t>& scene, std::string& error)
{
    auto l = std::make_unique<Loaded>();
    if (!l->archive.OpenMemory(image.data(), image.size(), "worlds", &error)) return nullptr;
    l->world = std::make_unique<TZCBWorld>(l->device.get());
    // The factory has to be in place before LoadFromMemory, because the tests expect the particle
    // systems to exist as soon as Load returns.
    l->world->particleSystemFactory = particlesystems::ParticleSystemFactory(script::compiler::MakeCompileFunction({}));
    if (!l->world->LoadFromMemory(scene.data(), scene.size(), "data/", &l->archive)) {
        error = l->world->Error();
        return nullptr;
    }
    return l;
}

// One frame of the world at frame time t; the device then holds that
// frame's records only.
d3d::RecordingDevice& RenderFrame(Loaded& l, float t, float particleTimeStep = scene::kFirstParticleTimeStep)
{
    // The unchecked downcast holds because Loaded creates its device with CreateRecordingDevice.
    auto& recorder = *static_cast<d3d::RecordingDevice*>(l.device.get());
    recorder.ClearRecords();
    EXPECT_TRUE(SUCCEEDED(l.device->BeginScene()));
    l.world->Render(t, particleTimeStep);
    l.device->EndScene();
    return recorder;
}

// The sky box is held apart from the object list and so is added separately. Objects that are not
// a TObject, such as dummies, fail the cast and add nothing.
uint32_t Triangles(const TWorld& world)
{
    uint32_t n = world.skyBox ? world.skyBox->faceCount : 0;
    for (const auto& o : world.objects)
        if (auto* mesh = dynamic_cast<const TObject*>(o.get())) n += mesh->faceCount;
    return n;
}

TEST_F(Worlds, AllSevenScenesAreListed)
{
    // Comparing whole sets makes an extra scene fail as well as a missing one.
    std::set<std::string> scenes;
    for (const auto& [name, bytes] : *entries_)
        if (IsScene(name)) scenes.insert(name);
    EXPECT_EQ(scenes, (std::set<std::string>{"data/amis.zcb", "data/moelli.zcb", "data/kaupunkiscene.zcb",
                                             "data/bunkker.zcb", "data/kaytava.zcb", "data/kaesi.zcb",
                                             "data/fyssa.zcb"}));
}

// Each world loads, has an aimed camera, lights, stays under 30,000
// triangles, and draws something at the start, middle and end of its run.
TEST_F(Worlds, EachLoadsWithinBudgetAndDraws)
{
    for (const auto& [name, bytes] : *entries_) {
        if (!IsScene(name)) continue;
        SCOPED_TRACE(name);
        std::string error;
        auto l = Load(*image_, bytes, error);
        ASSERT_TRUE(l) << error;
        TZCBWorld& world = *l->world;
        // Must be fatal: the lines below index cameras[0].
        ASSERT_FALSE(world.cameras.empty());
        EXPECT_NE(world.cameras[0]->target, nullptr);
        EXPECT_NE(world.cameras[0]->animation, nullptr) << "the camera does not move";
        EXPECT_GT(world.endFrame, 0u);
        EXPECT_GT(world.frameRate, 0u);
        EXPECT_FALSE(world.lights.empty());
        // A reflection or detail map on the first stage would leave its
        // texture-coordinate states to the materials drawn after it.
        for (const auto& m : world.materials) {
            if (m->reflectionMap || m->detailMap) {
                EXPECT_NE(m->diffuseMap, nullptr) << m->name;
            }
        }
        const uint32_t triangles = Triangles(world);
        EXPECT_GT(triangles, 100u);
        EXPECT_LT(triangles, 30000u);
        // One loaded world is drawn three times in rising frame order. The division is in floats,
        // so an endFrame of 25 gives a middle of 12.5.
        for (float t : {0.0f, float(world.endFrame) / 2, float(world.endFrame)})
            EXPECT_GT(RenderFrame(*l, t).Draws().size(), 3u) << "at frame " << t;
    }
}

// At least four worlds have particle systems, each world its own material
// and sprite; their scripts run, emit no more than they hold (a world's
// particles stay in the low thousands) and draw as point sprites.
TEST_F(Worlds, ParticleSystemsEmitAndDraw)
{
    // Names gathered over all worlds. Their sizes are compared at the end, after every world has
    // added its own.
    std::set<std::string> worldsWithParticles, materials, sprites;
    for (const auto& [name, bytes] : *entries_) {
        if (!IsScene(name)) continue;
        SCOPED_TRACE(name);
        std::string error;
        auto l = Load(*image_, bytes, error);
        ASSERT_TRUE(l) << error;
        TZCBWorld& world = *l->world;
        if (world.particleSystems.empty()) continue;
        worldsWithParticles.insert(name);
        int capacity = 0;
        for (const auto& system : world.particleSystems) {
            // A cast to a reference throws on a system of another type, so a wrong type cannot
            // slip by as a null pointer.
            const auto& p = dynamic_cast<const particlesystems::TParticleSystem&>(*system);
            ASSERT_NE(p.material, nullptr) << p.MaterialName();
            ASSERT_NE(p.material->diffuseMap, nullptr) << p.MaterialName();
            EXPECT_TRUE(p.material->diffuseMap->hasAlpha) << "the sprite's alpha is its shape";
            EXPECT_LT(p.material->opacity, 1.0f) << "drawn blended";
            materials.insert(p.MaterialName());
            sprites.insert(p.material->diffuseMap->name);
            // Capacity is summed over the systems of one world, so the limit below applies per
            // world and not per system.
            capacity += static_cast<const particlesystems::TGroupDataSource*>(p.Source())->Capacity();
        }
        EXPECT_LE(capacity, 5000);

        // Two seconds of the world at 25 frames a second.
        for (int frame = 0; frame < 50; ++frame) RenderFrame(*l, float(frame), 1.0f / 25);
        // Steps 0 to 49 have run; this render at frame 50 is the fifty-first. Adding the
        // comparison counts 1 for a point list and 0 otherwise, and the total must match one draw
        // call per system.
        size_t pointLists = 0;
        for (const auto& draw : RenderFrame(*l, 50.0f, 1.0f / 25).Draws()) pointLists += draw.type == D3DPT_POINTLIST;
        EXPECT_EQ(pointLists, world.particleSystems.size());
        for (const auto& system : world.particleSystems) {
            const auto& p = dynamic_cast<const particlesystems::TParticleSystem&>(*system);
            const int count = p.Source()->ParticleCount();
            EXPECT_GT(count, 0) << p.MaterialName();
            EXPECT_LE(count, static_cast<const particlesystems::TGroupDataSource*>(p.Source())->Capacity());
        }
    }
    EXPECT_GE(worldsWithParticles.size(), 4u);
    // With one material per world the sizes agree. If two of five worlds shared a name, the set
    // would hold four and the check would fail; the sprites are checked in the same way.
    EXPECT_EQ(materials.size(), worldsWithParticles.size());
    EXPECT_EQ(sprites.size(), worldsWithParticles.size());
}

// Left out (content --no-particles), the particle systems go and nothing
// else changes: the same nodes in the same places, so that captures with
// and without them differ only by the particles.
TEST_F(Worlds, ParticleSystemsCanBeLeftOut)
{
    // This switch outlives the call and changes what every later make produces. It is on only
    // while this loop generates, and has to be off again before another test generates worlds.
    // entries_ was filled earlier and keeps the particle systems.
    content::worlds::LeaveOutParticleSystems(true);
    std::map<std::string, std::vector<uint8_t>> without;
    for (const content::Entry& e : content::worlds::Entries()) {
        if (!IsScene(e.name)) continue;
        std::string error;
        ASSERT_TRUE(e.make(without[e.name], error)) << error;
    }
    content::worlds::LeaveOutParticleSystems(false);

    size_t leftOut = 0;
    for (const auto& [name, bytes] : without) {
        SCOPED_TRACE(name);
        std::string error;
        auto with = Load(*image_, entries_->at(name), error);
        ASSERT_TRUE(with) << error;
        // Both versions load against the same archive image, so any difference between them comes
        // from the scene bytes alone.
        auto plain = Load(*image_, bytes, error);
        ASSERT_TRUE(plain) << error;
        EXPECT_TRUE(plain->world->particleSystems.empty());
        leftOut += with->world->particleSystems.size();
        // Fatal, because the loop uses one index for both lists. Pairing by index also means that
        // the order of the objects must be unchanged.
        ASSERT_EQ(plain->world->objects.size(), with->world->objects.size());
        for (size_t i = 0; i < with->world->objects.size(); ++i) {
            TObjectBase& a = *with->world->objects[i];
            TObjectBase& b = *plain->world->objects[i];
            EXPECT_EQ(a.name, b.name);
            // worldMatrix is compared after both objects are updated to the same frame. The
            // comparison is of bytes, with no tolerance, so even 0.0 against -0.0 would count as a
            // difference.
            a.Update(10);
            b.Update(10);
            EXPECT_EQ(0, std::memcmp(&a.worldMatrix, &b.worldMatrix, sizeof a.worldMatrix)) << a.name;
        }
    }
    // Without this the test would pass even if no world had any particle systems to leave out.
    EXPECT_GE(leftOut, 4u);
}

// Textures are 256 or 512 square, with their full mip chain.
TEST_F(Worlds, TexturesHaveBudgetSizesAndMips)
{
    for (const auto& [name, bytes] : *entries_) {
        if (!IsScene(name)) continue;
        std::string error;
        auto l = Load(*image_, bytes, error);
        ASSERT_TRUE(l) << name << ": " << error;
        for (const auto& t : l->world->textures) {
            SCOPED_TRACE(name + " " + t->name);
            EXPECT_TRUE(t->width == 256 || t->width == 512);
            EXPECT_EQ(t->width, t->height);
            ASSERT_NE(t->texture, nullptr);
            // A single level would be the picture alone, without mips.
            EXPECT_GT(t->texture->GetLevelCount(), 1u);
        }
    }
}

// Together the worlds use every feature the engine draws.
TEST_F(Worlds, TogetherTheyUseEveryFeature)
{
    // Filled across all the worlds, since no single one has to show everything. The strings
    // inserted here must match the list at the end letter for letter.
    std::set<std::string> used;
    for (const auto& [name, bytes] : *entries_) {
        if (!IsScene(name)) continue;
        std::string error;
        auto l = Load(*image_, bytes, error);
        ASSERT_TRUE(l) << name << ": " << error;
        const TZCBWorld& w = *l->world;
        if (w.skyBox) used.insert("sky box");
        for (const auto& c : w.cameras)
            if (c->fogEnabled) used.insert("fog");
        for (const auto& light : w.lights) {
            // The flare's material is tested for null before its name is read, and only a material
            // named "Flare" counts.
            if (light->hasFlare && light->flare->material && light->flare->material->name == "Flare") used.insert("flare");
            if (light->light.Type == D3DLIGHT_SPOT) used.insert("spot");
            if (light->light.Type == D3DLIGHT_DIRECTIONAL) used.insert("directional");
            // A point light with no red in its diffuse colour is not counted.
            if (light->light.Type == D3DLIGHT_POINT && light->light.Diffuse.r > 0) used.insert("point");
        }
        for (const auto& m : w.materials) {
            // The blend mode counts only on a material that is not fully opaque: mode 1 at opacity
            // 0.5 gives "blend 1", while mode 1 at opacity 1 gives "opaque".
            if (m->opacity < 1) used.insert("blend " + std::to_string(m->blendMode));
            else used.insert("opaque");
            if (m->diffuseMap && m->diffuseMap->hasAlpha) used.insert("alpha texture");
            if (m->opacityMapId != 0xFFFFFFFFu) used.insert("opacity map");
            if (m->reflectionMap) used.insert("reflection");
            if (m->detailMap) used.insert("detail");
        }
        for (const auto& o : w.objects) {
            if (o->parent) used.insert("hierarchy");
            if (o->animation) used.insert("track");
            if (auto* mesh = dynamic_cast<const TObject*>(o.get())) {
                // A mesh counts as one kind of skin, rigid or not, but may also count for vertex
                // animation below.
                if (mesh->isSkinned && mesh->rigidSkin) used.insert("rigid skin");
                else if (mesh->isSkinned) used.insert("skin");
                if (mesh->hasVertexAnimation) used.insert("vertex animation");
            } else if (dynamic_cast<const TNullObject*>(o.get()) && o->name.rfind("Bone", 0) != 0) {
                // Bones are null objects too, so they are excluded by name; rfind with position 0
                // matches only at the start.
                used.insert("dummy");
            }
        }
    }
    for (const char* feature : {"sky box", "fog", "flare", "spot", "directional", "point", "blend 0", "blend 1",
                                "blend 2", "opaque", "alpha texture", "opacity map", "reflection", "detail",
                                "hierarchy", "track", "skin", "rigid skin", "vertex animation", "dummy"}) {
        EXPECT_TRUE(used.count(feature)) << feature;
    }
}

// A sky picture's top row lies at the zenith and its middle row near the
// horizon, after the loader turns v over.
TEST_F(Worlds, SkyPicturesStandUpright)
{
    int skies = 0;
    for (const auto& [name, bytes] : *entries_) {
        if (!IsScene(name)) continue;
        SCOPED_TRACE(name);
        std::string error;
        auto l = Load(*image_, bytes, error);
        ASSERT_TRUE(l) << error;
        const TObject* sky = l->world->skyBox.get();
        if (!sky) continue;
        ++skies;
        ASSERT_NE(sky->vertexBuffer, nullptr);
        BYTE* data = nullptr;
        // A size of 0 locks the whole buffer. The values needed are copied out during the loop,
        // before Unlock ends the use of `v`.
        ASSERT_TRUE(SUCCEEDED(sky->vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY)));
        const auto* v = reinterpret_cast<const MeshVertex*>(data);
        // The starting values lie outside the range of `up`, which is -1 to 1, so the first vertex
        // always replaces them.
        float top = -1e30f, topV = 0, horizonV = 0, horizonY = 1e30f;
        for (uint32_t i = 0; i < sky->vertexCount; ++i) {
            const D3DXVECTOR3& p = v[i].position;
            // Height as a share of the distance from the origin: 1 straight up, 0 level, -1
            // straight down. A vertex at (3, 4, 0) gives 4 / 5 = 0.8, whatever the size of the
            // sky.
            const float up = p.y / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (up > top) top = up, topV = v[i].v;
            if (std::fabs(up) < horizonY) horizonY = std::fabs(up), horizonV = v[i].v;
        }
        sky->vertexBuffer->Unlock();
        EXPECT_NEAR(topV, 0.0f, 1e-4f);
        // The tolerance is wider here because the vertex nearest the horizon need not lie exactly
        // on it.
        EXPECT_NEAR(horizonV, 0.5f, 0.05f);
    }
    // Worlds without a sky box are skipped, so at least one must have been measured.
    EXPECT_GT(skies, 0);
}

// The hand's 22 bones are driven by its motion chunk: its fingertips move.
TEST_F(Worlds, HandBonesMove)
{
    std::string error;
    auto l = Load(*image_, entries_->at("data/kaesi.zcb"), error);
    ASSERT_TRUE(l) << error;
    std::vector<TObjectBase*> bones;
    for (const auto& o : l->world->objects)
        if (o->name.rfind("Bone", 0) == 0) bones.push_back(o.get());
    ASSERT_EQ(bones.size(), 22u);
    for (TObjectBase* bone : bones) EXPECT_NE(bone->animation, nullptr) << bone->name;
    // The last bone in object order stands for the fingertip. The pointers are owned by the world
    // in `l`, which stays alive to the end of the test.
    TObjectBase* tip = bones.back();
    tip->Update(0);
    // The fourth row of a Direct3D matrix holds the translation. It is copied out because the next
    // Update overwrites the matrix.
    D3DXVECTOR3 first(tip->worldMatrix._41, tip->worldMatrix._42, tip->worldMatrix._43);
    tip->Update(float(l->world->endFrame) / 3);
    D3DXVECTOR3 later(tip->worldMatrix._41, tip->worldMatrix._42, tip->worldMatrix._43);
    D3DXVECTOR3 d = later - first;
    // Squared distance, so the tip must move more than 5 units: an offset of (3, 4, 0) gives
    // exactly 25 and fails.
    EXPECT_GT(d.x * d.x + d.y * d.y + d.z * d.z, 25.0f);
}

// Generation is deterministic: the same bytes every time.
TEST_F(Worlds, GenerationIsDeterministic)
{
    // Covers every entry, not only the scenes, against the bytes made in SetUpTestSuite. A
    // generator that kept state from one call to the next, such as a running random seed, would
    // fail here.
    for (const content::Entry& e : content::worlds::Entries()) {
        std::vector<uint8_t> again;
        std::string error;
        ASSERT_TRUE(e.make(again, error));
        EXPECT_EQ(again, entries_->at(e.name)) << e.name;
    }
}

} // namespace
