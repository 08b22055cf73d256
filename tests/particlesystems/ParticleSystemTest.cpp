// The particle-system object: emitter position, groups kept apart, the
// vertex array, and the exact device calls of Draw.
#include "ParticleSystemsTestSupport.h"
#include "particles/ParticleTestSupport.h"

#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystem.h"
#include "particlesystems/ScriptedParticleShader.h"
#include "scene/Material.h"
#include "scene/ObjectBase.h"

#include <bit>

using namespace particles;
using namespace particlesystems;
using namespace particlesystemstest;

namespace {

// "shader" adds one particle at the emitter (x, y, z) per frame.
const char kEmitAtEmitter[] = R"(
.native pVertex
.public shader
	proc
	push.s 14
	push.s 10
	push.s c
	push.c c
	sysreq.c 0
	stack 10
	zero.pri
	retn
)";

struct DeviceRelease {
    void operator()(IDirect3DDevice8* d) const { d->Release(); }
};

std::unique_ptr<TScriptedParticleShader> ShaderFrom(const char* text)
{
    const std::vector<uint8_t> image = Assemble(text);
    auto shader = std::make_unique<TScriptedParticleShader>();
    EXPECT_TRUE(shader->LoadCompiled(image.data(), image.size()));
    return shader;
}

// A system on a new group of `capacity`, with an optional shader.
std::unique_ptr<TParticleSystem> MakeSystem(IDirect3DDevice8* device, int capacity,
                                            std::unique_ptr<TParticleShader> shader = nullptr)
{
    auto source = std::make_unique<TGroupDataSource>(capacity);
    source->SetShader(std::move(shader));
    auto system = std::make_unique<TParticleSystem>(device);
    system->SetSource(std::move(source));
    return system;
}

// The system's group, selected, with `count` particles; particle i sits at
// (i, 2i, 3i), size i + 1, colour (1, 0.5, 0), alpha 1.
ParticleGroup& FillGroup(TParticleSystem& system, int count)
{
    pSelectGroup(static_cast<TGroupDataSource*>(system.Source())->GroupIndex());
    ParticleGroup& group = *pState().currentGroup;
    group.count = 0;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles::test::AddParticle(group, {float(i), float(2 * i), float(3 * i)});
        p.size = {float(i + 1), 9, 9};
        p.color = {1.0f, 0.5f, 0.0f};
    }
    return group;
}

// A data source whose vertices cannot be read.
class UnreadableSource : public TParticleDataSource {
public:
    bool Advance(const Vec3&, float, scene::ParticleFrame&) override { return true; }
    int ParticleCount() override { return 3; }
    int Capacity() const override { return 3; }
    bool FillVertices(ParticleVertex*) override { return false; }
};

std::string RS(D3DRENDERSTATETYPE state, DWORD value)
{
    return "RS " + std::to_string(state) + " " + std::to_string(value);
}

std::string RSf(D3DRENDERSTATETYPE state, float value)
{
    return RS(state, std::bit_cast<DWORD>(value));
}

} // namespace

// The node's world position is the emitter; without a node, the origin.
TEST(ParticleSystem, EmitsAtTheNodesWorldPosition)
{
    std::unique_ptr<IDirect3DDevice8, DeviceRelease> device(CreateRecordingDevice());
    scene::TNullObject parent(device.get()), node(device.get());
    D3DXMatrixTranslation(&parent.localMatrix, 0.5f, 0.0f, 0.25f);
    D3DXMatrixTranslation(&node.localMatrix, 1.0f, -2.0f, 0.0f);
    node.parent = &parent;

    auto withNode = MakeSystem(device.get(), 4, ShaderFrom(kEmitAtEmitter));
    withNode->node = &node;
    auto withoutNode = MakeSystem(device.get(), 4, ShaderFrom(kEmitAtEmitter));
    scene::ParticleFrame frame;
    withNode->Animate(3.0f, frame);
    withoutNode->Animate(3.0f, frame);
    EXPECT_EQ(node.lastTime, 3.0f) << "the node is brought to the frame time";

    ParticleVertex v[4];
    ASSERT_EQ(withNode->Source()->ParticleCount(), 1);
    ASSERT_TRUE(withNode->Source()->FillVertices(v));
    EXPECT_FLOAT_EQ(v[0].x, 1.5f);
    EXPECT_FLOAT_EQ(v[0].y, -2.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.25f);
    ASSERT_EQ(withoutNode->Source()->ParticleCount(), 1);
    ASSERT_TRUE(withoutNode->Source()->FillVertices(v));
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    EXPECT_EQ(v[0].z, 0.0f);
}

// Each source selects its own group before its shader runs and before it is
// read, so interleaved systems only ever see their own particles.
TEST(ParticleSystem, TwoSystemsNeverSeeEachOthersParticles)
{
    std::unique_ptr<IDirect3DDevice8, DeviceRelease> device(CreateRecordingDevice());
    auto& recorder = *static_cast<d3d::RecordingDevice*>(device.get());
    scene::TNullObject nodeA(device.get()), nodeB(device.get());
    D3DXMatrixTranslation(&nodeA.localMatrix, 1, 0, 0);
    D3DXMatrixTranslation(&nodeB.localMatrix, 0, 0, -1);
    auto a = MakeSystem(device.get(), 10, ShaderFrom(kEmitAtEmitter));
    auto b = MakeSystem(device.get(), 10, ShaderFrom(kEmitAtEmitter));
    a->node = &nodeA;
    b->node = &nodeB;

    device->BeginScene();
    for (float t : {1.0f, 2.0f, 3.0f}) {
        scene::ParticleFrame frame;
        a->Animate(t, frame);
        b->Animate(t, frame);
        pSelectGroup(-1); // whatever was selected last, Draw finds its own group
        a->Draw();
        b->Draw();
    }
    device->EndScene();

    ASSERT_EQ(recorder.Draws().size(), 6u);
    for (size_t i = 0; i < recorder.Draws().size(); ++i) {
        const d3d::DrawRecord& draw = recorder.Draws()[i];
        EXPECT_EQ(draw.VertexCount(), i / 2 + 1);
        for (UINT k = 0; k < draw.VertexCount(); ++k) {
            const ParticleVertex v = draw.VertexAt<ParticleVertex>(k);
            const bool isA = i % 2 == 0;
            EXPECT_EQ(v.x, isA ? 1.0f : 0.0f) << "draw " << i;
            EXPECT_EQ(v.z, isA ? 0.0f : -1.0f) << "draw " << i;
        }
    }
}

// The vertex array grows to the largest count once and never shrinks.
TEST(ParticleSystem, VertexArrayOnlyGrows)
{
    std::unique_ptr<IDirect3DDevice8, DeviceRelease> device(CreateRecordingDevice());
    auto system = MakeSystem(device.get(), 30);
    device->BeginScene();
    EXPECT_EQ(system->VertexCapacity(), 0);
    FillGroup(*system, 10);
    system->Draw();
    EXPECT_EQ(system->VertexCapacity(), 10);
    FillGroup(*system, 25);
    system->Draw();
    EXPECT_EQ(system->VertexCapacity(), 25);
    const ParticleVertex* grown = system->Vertices();
    FillGroup(*system, 10);
    system->Draw();
    EXPECT_EQ(system->VertexCapacity(), 25);
    EXPECT_EQ(system->Vertices(), grown);
    FillGroup(*system, 25);
    system->Draw();
    EXPECT_EQ(system->Vertices(), grown);
    device->EndScene();
    const auto& draws = static_cast<d3d::RecordingDevice*>(device.get())->Draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].primitiveCount, 10u);
}

// Nothing to draw, a failed frame, or no source: Draw makes no device call.
TEST(ParticleSystem, DrawWithoutParticlesTouchesNoState)
{
    CallLogDevice device;
    auto empty = MakeSystem(&device, 10);
    empty->Draw();
    TParticleSystem sourceless(&device);
    sourceless.Draw();
    auto runaway = MakeSystem(&device, 10, ShaderFrom(kRunaway));
    FillGroup(*runaway, 3);
    scene::ParticleFrame frame;
    runaway->Animate(1.0f, frame);
    runaway->Draw();
    EXPECT_TRUE(device.log.empty()) << device.log.front();
}

// The whole sequence of calls of one Draw, without and with a material.
TEST(ParticleSystem, DrawSetsExactlyTheseStatesInThisOrder)
{
    CallLogDevice device;
    device.BeginScene();
    auto system = MakeSystem(&device, 10);
    FillGroup(*system, 3);
    system->Draw();

    const std::vector<std::string> setUp = {
        "Transform " + std::to_string(D3DTS_WORLD),
        RS(D3DRS_LIGHTING, FALSE),
        RS(D3DRS_ZWRITEENABLE, FALSE),
        RS(D3DRS_POINTSPRITEENABLE, TRUE),
        RS(D3DRS_POINTSCALEENABLE, TRUE),
        RSf(D3DRS_POINTSIZE_MIN, 0.0f),
        RSf(D3DRS_POINTSIZE_MAX, 64.0f),
        RSf(D3DRS_POINTSCALE_A, 0.0f),
        RSf(D3DRS_POINTSCALE_B, 0.0f),
        RSf(D3DRS_POINTSCALE_C, 1.0f),
    };
    const std::vector<std::string> drawAndRestore = {
        "Shader " + std::to_string(0x62),
        "DrawUP " + std::to_string(D3DPT_POINTLIST) + " 3 20",
        RS(D3DRS_POINTSPRITEENABLE, FALSE),
        RS(D3DRS_ZWRITEENABLE, TRUE),
        RS(D3DRS_LIGHTING, TRUE),
    };
    std::vector<std::string> expected = setUp;
    expected.insert(expected.end(), drawAndRestore.begin(), drawAndRestore.end());
    EXPECT_EQ(device.log, expected);

    // The world transform is identity; the vertices are the particles.
    D3DMATRIX world;
    device.GetTransform(D3DTS_WORLD, &world);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(world.m[r][c], r == c ? 1.0f : 0.0f);
    const d3d::DrawRecord& draw = device.Draws().back();
    const ParticleVertex v = draw.VertexAt<ParticleVertex>(2);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, 4.0f);
    EXPECT_EQ(v.z, 6.0f);
    EXPECT_EQ(v.size, 3.0f);
    EXPECT_EQ(v.color, 0xFFFF8000u);
    EXPECT_EQ(draw.state.renderStates[D3DRS_ZWRITEENABLE], FALSE);
    EXPECT_EQ(draw.state.renderStates[D3DRS_POINTSPRITEENABLE], TRUE);

    // A material's states come after the point states and before the draw.
    scene::TMaterial material(&device);
    material.opacity = 0.5f;
    system->material = &material;
    device.log.clear();
    system->Draw();
    ASSERT_GT(device.log.size(), expected.size());
    EXPECT_TRUE(std::equal(setUp.begin(), setUp.end(), device.log.begin()));
    EXPECT_EQ(device.log[setUp.size()], "Material");
    EXPECT_TRUE(std::equal(drawAndRestore.rbegin(), drawAndRestore.rend(), device.log.rbegin()));
    EXPECT_EQ(device.Draws().back().state.renderStates[D3DRS_ALPHABLENDENABLE], TRUE);
    device.EndScene();
}

// A source whose vertices cannot be read skips the frame after setting the
// world transform.
TEST(ParticleSystem, UnreadableVerticesSkipTheDraw)
{
    CallLogDevice device;
    TParticleSystem system(&device);
    system.SetSource(std::make_unique<UnreadableSource>());
    system.Draw();
    EXPECT_EQ(device.log, std::vector<std::string>{"Transform " + std::to_string(D3DTS_WORLD)});
    EXPECT_EQ(system.VertexCapacity(), 3);
}
