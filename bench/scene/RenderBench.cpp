// CPU time of one TWorld::Render on the recording device for a world like the
// show's heaviest: a 1,444-vertex skinned mesh over 22 bones (up to three
// influences per vertex, bone motion of 92 samples), a 700-frame
// vertex-animated mesh and 30 static meshes. Target: under 0.5 ms per frame.
// The reference run issues the same draws straight to the device, so the
// difference is the scene code's own share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/d3d/D3D8.h"
#include "platform/d3d/RecordingDevice.h"
#include "scene/zcb/ZCBWorld.h"
#include "scene/zcb/ZcbWriter.h"

using namespace scene;

namespace {

// Builds the whole scene as a description in memory, serialises it with WriteScene and loads the
// bytes into a TZCBWorld on a recording device. Each benchmark function makes its own Fixture for
// this before its timed loop, so building and loading are not measured. The timed passes run
// between BeginScene and EndScene and then drop the recorded calls, which keeps the record from
// growing with the iteration count. The target is only reported as a counter beside the time;
// missing it fails nothing.
constexpr double kTargetMs = 0.5;

// A w x h grid of vertices in the xy plane, two triangles per cell.
zcb::MeshDesc Grid(uint32_t id, const char* name, int w, int h, uint32_t material)
{
    // Vertices are numbered row by row as y * w + x, and the source and texture indexes use the
    // same numbers, so every list has w * h entries. Triangle corners are 16 bits wide, so w * h
    // must not exceed 65,536.
    zcb::MeshDesc m;
    m.node.name = name;
    m.node.id = id;
    m.flags = 0xD081B;
    m.sourceFaces = uint32_t((w - 1) * (h - 1) * 2);
    zcb::GroupDesc g;
    g.materialId = material;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            m.positions.push_back({float(x), float(y), 0.0f});
            m.sourceIndex.push_back(uint32_t(y * w + x));
            m.texIndex.push_back(uint32_t(y * w + x));
            m.texEntries.push_back({float(x) / float(w), float(y) / float(h), 0.0f});
        }
    }
    m.sourceVertices = uint32_t(m.positions.size());
    m.texCount = uint32_t(m.texEntries.size());
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            // a and c are neighbours in one row, b and d the ones below them in the next. With w =
            // 8 the first cell has a = 0, b = 8, c = 1, d = 9 and gives (0, 8, 1) and (1, 8, 9),
            // both wound the same way.
            uint16_t a = uint16_t(y * w + x), b = uint16_t(a + w), c = uint16_t(a + 1), d = uint16_t(b + 1);
            g.triangles.push_back({a, b, c});
            g.triangles.push_back({c, b, d});
        }
    }
    // The group is copied here, so its triangles must be complete by now.
    m.groups = {g};
    m.normals.assign(m.sourceIndex.size(), D3DXVECTOR3(0, 0, -1));
    m.FillVertexFaces();
    return m;
}

zcb::SceneDesc ShowWorld()
{
    zcb::SceneDesc s;
    s.main.endFrame = 700;
    s.materials.push_back(zcb::MaterialDesc{});
    s.materials[0].id = 1;
    s.materials[0].name = "solid";
    zcb::MaterialDesc glass;
    glass.id = 2;
    glass.name = "glass";
    glass.opacity = 0.6f;
    s.materials.push_back(glass);

    const uint32_t kBones = 22;
    for (uint32_t b = 0; b < kBones; ++b) {
        zcb::MeshDesc bone;
        bone.node.name = "bone";
        bone.node.id = 100 + b;
        // The bones form one chain: bone 0 has parent 0 and bone 5 (id 105) hangs from id 104.
        bone.node.parentId = b ? 100 + b - 1 : 0;
        bone.node.key.position = D3DXVECTOR3(0, 2, 0);
        bone.boneFlag = 1;
        // Skin id 0 is shared by the bones, the skinned mesh and the move below; keep the three
        // equal.
        bone.skinId = 0;
        bone.boneNumber = b;
        bone.dummy = 0;
        bone.positions = {{0, 0, 0}};
        bone.sourceIndex = {0};
        bone.sourceVertices = 1;
        bone.flags = 0xD0811;
        s.meshes.push_back(bone);
    }
    zcb::MeshDesc skin = Grid(1, "skin", 38, 38, 1);  // 1,444 vertices
    skin.skinned = 1;
    skin.skinId = 0;
    for (size_t v = 0; v < skin.positions.size(); ++v) {
        // Rows are spread over the bones: y = 10 gives 5 and the last row, y = 37, gives 21, so
        // the index stays below kBones. The two further influences wrap round, so bone 21 is
        // paired with 0 and 1.
        uint32_t bone = uint32_t(skin.positions[v].y * kBones / 38.0f);
        std::vector<uint32_t> bones = {bone, (bone + 1) % kBones, (bone + 2) % kBones};
        skin.influenceBones.push_back(bones);
        skin.influenceWeights.push_back({0.6f, 0.3f, 0.1f});
        skin.influenceOffsets.push_back(std::vector<D3DXVECTOR3>(3, D3DXVECTOR3(skin.positions[v].x, 0.5f, 0)));
    }
    // Cleared only after the loop above, which reads the grid positions to choose bones and
    // offsets.
    skin.positions.clear();
    for (uint32_t b = 0; b < kBones; ++b) skin.boneNumbers.push_back(b);
    s.meshes.push_back(skin);

    zcb::MeshDesc morph = Grid(2, "morph", 25, 20, 1);  // 500 vertices
    morph.node.key.position = D3DXVECTOR3(0, 0, 30);
    s.meshes.push_back(morph);
    zcb::ControllerDesc frames;
    frames.nodeId = 2;
    frames.type = zcb::kControllerVertices;
    frames.frameStep = 10;
    frames.vertexCount = uint32_t(morph.positions.size());
    // 71 sets at a step of 10 cover frames 0 to 700, matching endFrame.
    for (int k = 0; k < 71; ++k) {
        std::vector<D3DXVECTOR3> set = morph.positions;
        for (auto& p : set) p.z = std::sin(float(k) * 0.1f + p.x);
        frames.frames.push_back(set);
    }
    s.controllers.push_back(frames);

    for (uint32_t i = 0; i < 30; ++i) {
        // Ids 10 to 39 stay clear of the other nodes. Every fifth mesh takes the glass material,
        // six of the 30.
        zcb::MeshDesc m = Grid(10 + i, "static", 8, 8, i % 5 == 0 ? 2 : 1);
        m.node.key.position = D3DXVECTOR3(float(i % 6) * 10, 0, float(i) * 3 - 40);
        s.meshes.push_back(m);
    }
    zcb::CameraDesc camera;
    camera.node.id = 500;
    camera.node.key.position = D3DXVECTOR3(0, 20, -80);
    camera.node.targetId = 1;
    s.cameras.push_back(camera);
    for (uint32_t i = 0; i < 3; ++i) {
        zcb::LightDesc light;
        light.node.id = 600 + i;
        light.node.properties = i == 0 ? "Flare" : "";
        s.lights.push_back(light);
    }
    zcb::MoveDesc move;
    move.skinId = 0;
    for (uint32_t b = 0; b < kBones; ++b) {
        zcb::MoveTrackDesc track;
        track.boneNumber = b;
        for (int k = 0; k < 92; ++k) {
            float angle = std::sin(float(k) * 0.2f) * 0.2f;
            // The position repeats the bone's own key; the last four numbers are a unit quaternion
            // turning about z by at most 0.2 radians.
            track.samples.push_back({0, 2, 0, 0, 0, std::sin(angle / 2), std::cos(angle / 2)});
        }
        move.tracks.push_back(track);
    }
    s.moves.push_back(move);
    return s;
}

struct Fixture {
    IDirect3DDevice8* device = CreateRecordingDevice();
    // Must stay declared after device, because members are initialised in declaration order and
    // this one uses it.
    TZCBWorld world{device};
    bool loaded = false;
    Fixture()
    {
        std::vector<uint8_t> bytes = zcb::WriteScene(ShowWorld());
        loaded = world.LoadFromMemory(bytes.data(), bytes.size(), "", nullptr);
    }
    ~Fixture() { device->Release(); }
};

void BM_RenderShowWorld(benchmark::State& state)
{
    Fixture f;
    if (!f.loaded) {
        state.SkipWithError(f.world.Error().c_str());
        return;
    }
    auto* recorder = static_cast<d3d::RecordingDevice*>(f.device);
    float t = 0.0f;
    for (auto _ : state) {
        f.device->BeginScene();
        f.world.Render(t);
        f.device->EndScene();
        // Clearing is inside the timed loop here and in the reference run, so both figures carry
        // that cost.
        recorder->ClearRecords();
        // Time moves on by 0.7 each pass, so the passes do not repeat one moment; it reaches about
        // 700 after 1,000 passes and is not wrapped.
        t += 0.7f;
    }
    state.counters["target_ms"] = kTargetMs;
}
BENCHMARK(BM_RenderShowWorld)->Unit(benchmark::kMillisecond);

// Reference: the same draws of the same buffers issued directly, no updates.
void BM_ReferenceDrawsOnly(benchmark::State& state)
{
    Fixture f;
    if (!f.loaded) {
        state.SkipWithError(f.world.Error().c_str());
        return;
    }
    auto* recorder = static_cast<d3d::RecordingDevice*>(f.device);
    f.device->BeginScene();
    // One untimed render at time 0 comes first, so the loop draws objects the world has already
    // been through once.
    f.world.Render(0.0f);
    f.device->EndScene();
    for (auto _ : state) {
        f.device->BeginScene();
        for (auto& node : f.world.objects) node->Draw();
        for (TBillboardBase* flare : f.world.flares) flare->Draw();
        f.device->EndScene();
        recorder->ClearRecords();
    }
    state.counters["target_ms"] = kTargetMs;
}
BENCHMARK(BM_ReferenceDrawsOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
