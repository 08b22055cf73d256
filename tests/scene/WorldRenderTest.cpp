// World rendering on the recording device: the wrap, the update order, sky
// box, both mesh passes, flares, cameras, lights and mesh kinds.
#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/Colour.h"
#include "platform/d3d/DeviceState.h"

using namespace scenetest;

namespace {

// The device is declared before the world because the world's initializer takes its pointer, and
// members are destroyed in reverse order, so the device outlives the world.
struct Rendered {
    DevicePtr device = MakeDevice();
    TZCBWorld world{device.get()};
    bool Load(const zcb::SceneDesc& s) { return LoadScene(world, s); }
    // Records are cleared first, so the result holds the draws of this frame alone. It is a
    // reference to the recorder's own list, so read what you need from it before rendering again.
    const std::vector<d3d::DrawRecord>& Render(float t)
    {
        Recorder(device).ClearRecords();
        device->BeginScene();
        world.Render(t);
        device->EndScene();
        return Recorder(device).Draws();
    }
};

// The text lands in the node's properties, which decide whether the light becomes a flare. The z
// position doubles as a tag by which a test recognises the light's draw.
zcb::LightDesc FlareLight(uint32_t id, float z, const std::string& text = "Flare")
{
    zcb::LightDesc l;
    l.node.name = "light" + std::to_string(id);
    l.node.id = id;
    l.node.key = KeyAt(0, 0, z);
    l.node.properties = text;
    return l;
}

} // namespace

TEST(WorldRender, FloatToByte)
{
    // Input is clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128,
    // and 0.1 gives 25.5 and so 26. Truncating would yield 127 and 25.
    struct Case {
        float v;
        DWORD b;
    } cases[] = {{1.0f, 255}, {1.5f, 255}, {0.0f, 0}, {-0.2f, 0}, {0.5f, 128}, {0.1f, 26}};
    for (const Case& c : cases) EXPECT_EQ(FloatToByte(c.v), c.b) << c.v;
}

TEST(WorldRender, WrapSubtractsEndFrameWhileAbove)
{
    auto device = MakeDevice();
    TWorld world(device.get());
    world.endFrame = 150;
    // Only times above endFrame wrap, so 150 and -5 stay as they are and 300 stops at 150 instead
    // of reaching 0. 451 passes through 301 and 151 to 1. For 1e30 a single subtraction of 150 is
    // lost in float precision, so plain repeated subtraction would never finish; the remainder is
    // expected instead.
    struct Case {
        float in, out;
    } cases[] = {{160, 10}, {300, 150}, {150, 150}, {-5, -5}, {451, 1}, {1e30f, std::fmod(1e30f, 150.0f)}};
    for (const Case& c : cases) EXPECT_EQ(world.WrapTime(c.in), c.out) << c.in;
    world.endFrame = 0;
    EXPECT_EQ(world.WrapTime(50.0f), 50.0f);  // no endless loop
    EXPECT_TRUE(world.Render(50.0f));         // and no camera: nothing to look through, no crash
}

TEST(WorldRender, OpaqueFrontToBackThenTranslucentBackToFront)
{
    zcb::SceneDesc s;
    s.materials = {Material(1, "solid"), Material(2, "glass", 0.5f)};
    // The quads are listed in neither depth nor pass order, so the expected sequence can only come
    // from sorting. Their z positions differ, which lets one number identify each mesh.
    s.meshes = {Quad(1, "o5", {1}, 5), Quad(2, "t2", {2}, 2), Quad(3, "o-3", {1}, -3), Quad(4, "t8", {2, 1}, 8)};
    s.cameras = {Camera(9)};
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    const auto& draws = r.Render(0.0f);
    // _43 is the z translation of the world matrix at the time of the draw. The opaque meshes give
    // -3, 5 in rising order, then the translucent ones 8, 2 in falling order, with 8 twice because
    // t8 has two groups.
    std::vector<float> order;
    for (const d3d::DrawRecord& d : draws) order.push_back(d.state.world._43);
    // t8 has a translucent group, so it is drawn whole (both groups) in the second pass.
    EXPECT_EQ(order, (std::vector<float>{-3, 5, 8, 8, 2}));
    // Draw 2 is the first group of t8, and translucent groups precede opaque ones within a mesh,
    // so blending must be on here.
    EXPECT_EQ(draws[2].state.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(draws[0].state.renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_CCW));
    // The list stays sorted between frames.
    EXPECT_EQ(r.world.objects[0]->name, "o-3");
}

TEST(WorldRender, GroupsTranslucentFirstEachInReverseFileOrder)
{
    zcb::SceneDesc s;
    s.materials = {Material(1, "A"), Material(2, "B", 0.5f), Material(3, "C"), Material(4, "D", 0.3f)};
    s.meshes = {Quad(1, "m", {1, 2, 3, 4})};
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    auto* mesh = dynamic_cast<TObject*>(r.world.objects[0].get());
    std::string order;
    // In file order the translucent groups are B, D and the opaque ones A, C. Reversing each set
    // and putting the translucent one first gives D, B, C, A.
    for (const MeshGroup& g : mesh->groups) order += g.material->name;
    EXPECT_EQ(order, "DBCA");
    EXPECT_TRUE(mesh->hasTransparency);
}

// An opaque sky box comes after the opaque meshes and before the translucent
// ones, drawn only where it is nearer than what they left (or where they left
// nothing): the picture of drawing it first, over all the frame.
TEST(WorldRender, SkyBoxAfterOpaqueMeshesWithoutFogOrTranslation)
{
    zcb::SceneDesc s;
    s.materials = {Material(1, "m"), Material(2, "glass", 0.5f)};
    s.meshes = {Quad(1, "SkyBox", {1}), Quad(2, "mesh", {1}), Quad(3, "pane", {2})};
    // The camera stands away from the origin so that its view matrix has a nonzero _43. Without
    // that, the sky box's zero translation would prove nothing.
    s.cameras = {Camera(4, -10.0f)};
    // Fog has to be on for the ordinary meshes, or finding it off for the sky box would not show
    // that the sky box pass switches it off.
    s.cameras[0].node.properties = "Fog 0xFF000000";
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    const auto& draws = r.Render(1.0f);
    ASSERT_EQ(draws.size(), 3u);
    const d3d::DeviceState& mesh = draws[0].state;
    EXPECT_EQ(mesh.renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(mesh.renderStates[D3DRS_FOGENABLE], DWORD(TRUE));
    EXPECT_EQ(mesh.view._43, r.world.cameras[0]->viewMatrix._43);
    EXPECT_NE(mesh.view._43, 0.0f);
    const d3d::DeviceState& sky = draws[1].state;
    EXPECT_EQ(sky.renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESS));
    EXPECT_EQ(sky.renderStates[D3DRS_FOGENABLE], DWORD(FALSE));
    EXPECT_EQ(sky.renderStates[D3DRS_ZWRITEENABLE], DWORD(TRUE));
    EXPECT_EQ(sky.view._43, 0.0f);
    // The pane is drawn after the sky box, so it shows that the depth function, the fog and the
    // camera's translation are all put back before the translucent pass.
    const d3d::DeviceState& pane = draws[2].state;
    EXPECT_EQ(pane.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(pane.renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(pane.renderStates[D3DRS_FOGENABLE], DWORD(TRUE));
    EXPECT_EQ(pane.view._43, mesh.view._43);
}

// A translucent sky box blends with what lies behind it: drawn first, over
// all the frame.
TEST(WorldRender, TranslucentSkyBoxDrawnFirstWithoutDepthTest)
{
    zcb::SceneDesc s;
    s.materials = {Material(1, "m"), Material(2, "haze", 0.5f)};
    s.meshes = {Quad(1, "SkyBox", {2}), Quad(2, "mesh", {1})};
    s.cameras = {Camera(3, -10.0f)};
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    const auto& draws = r.Render(1.0f);
    ASSERT_EQ(draws.size(), 2u);
    // With the depth test always passing, the sky box covers the whole frame whatever the depth
    // buffer holds. The next draw must be back at LESSEQUAL, or the mesh would ignore depth as
    // well.
    EXPECT_EQ(draws[0].state.renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_ALWAYS));
    EXPECT_EQ(draws[0].state.view._43, 0.0f);
    EXPECT_EQ(draws[1].state.renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
}

TEST(WorldRender, FlaresLastFarthestFirstWithoutFog)
{
    zcb::SceneDesc s;
    s.materials = {Material(1, "Flare", 0.5f)};
    // The text must match "Flare" exactly: a trailing space, a lower-case initial or a line ending
    // each disqualify a light. Only lights 1 and 2 remain, hence two flares.
    s.lights = {FlareLight(1, 3.0f), FlareLight(2, 7.0f), FlareLight(3, 9.0f, "Flare "), FlareLight(4, 9.0f, "flare"),
                FlareLight(5, 9.0f, "Flare\r\n")};
    s.cameras = {Camera(9)};
    s.cameras[0].node.properties = "Fog 0x00102030";
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    ASSERT_EQ(r.world.flares.size(), 2u);
    const auto& draws = r.Render(0.0f);
    ASSERT_EQ(draws.size(), 2u);
    // Blended flares are drawn back to front, so the one at z 7 precedes the one at z 3, the
    // reverse of their order in the scene.
    EXPECT_EQ(draws[0].state.world._43, 7.0f);
    EXPECT_EQ(draws[1].state.world._43, 3.0f);
    const d3d::DrawRecord& d = draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(d.fvf, 0x142u);
    EXPECT_EQ(d.state.renderStates[D3DRS_FOGENABLE], DWORD(FALSE));
    EXPECT_EQ(d.state.renderStates[D3DRS_LIGHTING], DWORD(FALSE));
    EXPECT_EQ(d.state.renderStates[D3DRS_ZWRITEENABLE], DWORD(FALSE));
    EXPECT_EQ(d.state.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));  // the "Flare" material
    BillboardVertex v0 = d.VertexAt<BillboardVertex>(0);
    BillboardVertex v3 = d.VertexAt<BillboardVertex>(3);
    EXPECT_EQ(v0.x, -20.0f);
    EXPECT_EQ(v3.y, 20.0f);
    EXPECT_EQ(v0.v, 1.0f);
    EXPECT_EQ(v0.colour, 0xFFFFFFFFu);
    // These reads ask the device for its state after the frame, whereas the checks above use the
    // state stored with the draw. Both are needed to see that fog and lighting go off for a flare
    // and come back on.
    DWORD fog = 0, lighting = 0;
    r.device->GetRenderState(D3DRS_FOGENABLE, &fog);
    r.device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(fog, DWORD(TRUE));  // restored after each flare
    EXPECT_EQ(lighting, DWORD(TRUE));
}

// A particle system that notes, at each call, how far the frame had come.
class ProbeParticleSystem : public WorldParticleSystem {
public:
    ProbeParticleSystem(d3d::RecordingDevice& device, TObjectBase* helper, std::vector<std::string>& log)
        : device_(device), helper_(helper), log_(log)
    {
    }
    // The number of draws so far shows whether animation ran before drawing began, and the
    // helper's x shows whether its matrix had already been updated for this frame.
    void Animate(float, ParticleFrame&) override
    {
        log_.push_back("animate " + name + " draws " + std::to_string(device_.Draws().size()) + " helper x " +
                       std::to_string(int(helper_->worldMatrix._41)));
    }
    void Draw() override { log_.push_back("draw " + name + " draws " + std::to_string(device_.Draws().size())); }
    const std::string& MaterialName() const override { return name; }
    void SetMaterial(TMaterial*) override {}
    int Capacity() const override { return 0; }

    std::string name;

private:
    // The device, helper and log are borrowed, not owned, so all three must still exist whenever
    // the world calls Animate or Draw.
    d3d::RecordingDevice& device_;
    TObjectBase* helper_;
    std::vector<std::string>& log_;
};

TEST(WorldRender, ParticleSystemsAnimateAfterTheNodesAndDrawLast)
{
    // A sky box, an opaque and a translucent mesh, a flare and two particle
    // systems: one on a helper that moves along x by one unit a frame, one on
    // a helper that stays at the origin.
    zcb::SceneDesc s;
    s.materials = {Material(1, "solid"), Material(2, "glass", 0.5f), Material(3, "Flare")};
    s.meshes = {Quad(1, "SkyBox", {1}), Quad(2, "solid", {1}, 4), Quad(3, "glass", {2}, 2)};
    s.lights = {FlareLight(4, 5.0f)};
    s.cameras = {Camera(5)};
    zcb::HelperDesc helper;
    helper.node.id = 6;
    helper.node.properties = "ParticleSystem";
    s.helpers = {helper, helper};
    s.helpers[1].node.id = 7;
    zcb::ControllerDesc track;
    track.nodeId = 6;
    // One key per frame with x equal to the frame number makes the helper's position readable as a
    // time: at frame 30 it must be at x 30. Helper 7 has no track and stays at 0.
    for (int k = 0; k <= 100; ++k) track.keys.push_back(KeyAt(float(k), 0, 0));
    s.controllers = {track};

    Rendered r;
    std::vector<std::string> log;
    // Installed before Load so that the probes stand in for real particle systems by the time the
    // frame is rendered. Each takes its helper's id as its name, which tells them apart in the
    // log.
    r.world.particleSystemFactory = [&](IDirect3DDevice8*, TObjectBase* node, std::string_view, std::string&) {
        auto system = std::make_unique<ProbeParticleSystem>(Recorder(r.device), node, log);
        system->name = std::to_string(node->id);
        return std::unique_ptr<WorldParticleSystem>(std::move(system));
    };
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    const auto& draws = r.Render(30.0f);
    // Sky box, opaque mesh, translucent mesh and flare: four draws before the particles.
    ASSERT_EQ(draws.size(), 4u);
    // Both systems animate before either draws. At that point no draw has been recorded and helper
    // 6 has already moved; the particles then follow all four other draws.
    EXPECT_EQ(log, (std::vector<std::string>{"animate 6 draws 0 helper x 30", "animate 7 draws 0 helper x 0",
                                             "draw 6 draws 4", "draw 7 draws 4"}));
}

TEST(WorldRender, CameraLooksAtItsTargetOrAlongItsAxis)
{
    zcb::SceneDesc s;
    zcb::MeshDesc target;
    target.node.name = "target";
    target.node.id = 1;
    target.node.key = KeyAt(5, 0, 0);
    target.dummy = 1;
    s.meshes = {target};
    s.cameras = {Camera(2, -10.0f)};
    // Text that does not ask for fog must leave it off. The variable read back below starts at 1,
    // so the check cannot pass on its initial value.
    s.cameras[0].node.properties = "Mass = 0,000000";
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    r.Render(0.0f);
    TCamera& camera = *r.world.cameras[0];
    // Without a target the camera looks down the negative z axis of its unrotated node, so the
    // point looked at is one unit beyond the eye, at z -11.
    D3DXVECTOR3 eye(0, 0, -10), up(0, 1, 0), along(0, 0, -11);
    D3DXMATRIX expected;
    D3DXMatrixLookAtLH(&expected, &eye, &along, &up);
    EXPECT_EQ(D3DXMATRIX(camera.viewMatrix), expected);
    DWORD fog = 1;
    r.device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, DWORD(FALSE));
    D3DMATRIX projection;
    r.device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX p;
    // The field of view is converted from 45 degrees to radians, with an aspect ratio of 4:3 and
    // clip planes at 1 and 1000.
    D3DXMatrixPerspectiveFovLH(&p, 45.0f * 0.017453292f, 4.0f / 3.0f, 1.0f, 1000.0f);
    EXPECT_EQ(D3DXMATRIX(projection), p);

    // The target is set on the loaded camera between two frames. The view must follow at the next
    // Render, so it is computed anew from the target's position and not fixed at load time.
    camera.target = r.world.objects[0].get();
    r.Render(1.0f);
    D3DXVECTOR3 at(5, 0, 0);
    D3DXMatrixLookAtLH(&expected, &eye, &at, &up);
    EXPECT_EQ(D3DXMATRIX(camera.viewMatrix), expected);
}

TEST(WorldRender, FogFromTheCameraText)
{
    zcb::SceneDesc s;
    s.cameras = {Camera(1)};
    s.cameras[0].node.properties = "Fog 0xFF00DD11";
    s.cameras[0].fogStart = 5;
    s.cameras[0].fogEnd = 50;
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    r.Render(0.0f);
    DWORD v = 0;
    r.device->GetRenderState(D3DRS_FOGCOLOR, &v);
    // All eight hex digits from the text reach the device unchanged, including the leading FF.
    EXPECT_EQ(v, 0xFF00DD11u);
    r.device->GetRenderState(D3DRS_FOGTABLEMODE, &v);
    EXPECT_EQ(v, DWORD(D3DFOG_LINEAR));
    // Direct3D 8 passes float render states as the bit pattern in a DWORD, so the value has to be
    // reinterpreted, not converted, before comparing it with 50.
    r.device->GetRenderState(D3DRS_FOGEND, &v);
    EXPECT_EQ(FloatFromBits(v), 50.0f);
}

TEST(WorldRender, LightsFeedTheirSlots)
{
    zcb::SceneDesc s;
    zcb::LightDesc point = FlareLight(1, 4.0f, "");
    zcb::LightDesc aimed = FlareLight(2, 0.0f, "");
    aimed.directional = 1;
    aimed.node.targetId = 3;
    aimed.farAttenuation = 1;
    // With farAttenuation set, the fourth attenuation value becomes the light's range. The first
    // light leaves the flag unset and gets the very large default range instead.
    aimed.attenuation[3] = 300.0f;
    s.lights = {point, aimed};
    zcb::MeshDesc target;
    target.node.name = "t";
    target.node.id = 3;
    target.node.key = KeyAt(2, 3, 4);
    target.dummy = 1;
    s.meshes = {target};
    s.cameras = {Camera(9)};
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    r.Render(0.0f);
    D3DLIGHT8 l;
    BOOL on = FALSE;
    // Slots follow the order of the scene's lights: the point light is in slot 0 and the aimed one
    // in slot 1.
    r.device->GetLight(0, &l);
    r.device->GetLightEnable(0, &on);
    EXPECT_TRUE(on);
    EXPECT_EQ(l.Type, D3DLIGHT_POINT);
    EXPECT_EQ(l.Range, 1.8165902e19f);
    EXPECT_EQ(l.Position.z, 4.0f);
    EXPECT_EQ(l.Direction.y, -1.0f);  // -(_12, _22, _32) of an unrotated node
    r.device->GetLight(1, &l);
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(l.Range, 300.0f);
    // The light sits at the origin, so the direction to its target is the target's position (2, 3,
    // 4). It is passed on without being scaled to unit length.
    EXPECT_EQ(l.Direction.x, 2.0f);
    EXPECT_EQ(l.Direction.z, 4.0f);
}

TEST(WorldRender, SkinnedMeshDrawsWorldPositionsWithIdentityTransform)
{
    zcb::SceneDesc s;
    // The bones are tied to the skin by the shared skinId 4 and told apart by boneNumber. They are
    // quads themselves, yet only one draw is expected below, so bones are not rendered.
    zcb::MeshDesc bone0 = Quad(10, "b0");
    bone0.boneFlag = 1;
    bone0.skinId = 4;
    bone0.boneNumber = 0;
    bone0.node.key = KeyAt(10, 0, 0);
    zcb::MeshDesc bone1 = bone0;
    bone1.node.id = 11;
    bone1.node.name = "b1";
    bone1.boneNumber = 1;
    bone1.node.key = KeyAt(0, 20, 0);
    zcb::MeshDesc skin = Quad(12, "skin");
    skin.node.key = KeyAt(100, 100, 100);  // ignored: positions are in world space
    skin.skinned = 1;
    skin.skinId = 4;
    skin.positions.clear();
    // Vertex 0 hangs on both bones and the other three on one each. Bones, weights and offsets are
    // parallel lists per vertex, so their lengths must agree.
    skin.influenceBones = {{0, 1}, {0}, {1}, {0}};
    skin.influenceWeights = {{1, 3}, {1}, {1}, {1}};
    skin.influenceOffsets = {{{1, 0, 0}, {1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{0, 0, 0}}};
    skin.boneNumbers = {0, 1};
    s.meshes = {bone0, bone1, skin};
    s.materials = {Material(0, "m")};
    s.cameras = {Camera(9)};
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    const auto& draws = r.Render(0.0f);
    ASSERT_EQ(draws.size(), 1u);
    const d3d::DrawRecord& d = draws[0];
    // The positions already include the bones' placement. Applying the node's own transform too
    // would shift the mesh by another 100 units on each axis.
    EXPECT_TRUE(D3DXMatrixIsIdentity(reinterpret_cast<const D3DXMATRIX*>(&d.state.world)));
    MeshVertex v0 = d.VertexAt<MeshVertex>(0);
    // Bone 0 at x 10 plus offset 1 gives 11, and bone 1 at x 0 plus offset 1 gives 1, so x is 0.25
    // * 11 + 0.75 * 1 = 3.5. Only bone 1 is raised, so y is 0.75 * 20 = 15.
    EXPECT_FLOAT_EQ(v0.position.x, 0.25f * 11 + 0.75f * 1);  // weights 1:3 normalised
    EXPECT_FLOAT_EQ(v0.position.y, 0.75f * 20);
    MeshVertex v2 = d.VertexAt<MeshVertex>(2);
    EXPECT_EQ(v2.position.y, 20.0f);
    EXPECT_EQ(v2.position.z, 1.0f);
    // Normals are recomputed from the triangles and unit length.
    EXPECT_NEAR(D3DXVec3Length(&v0.normal), 1.0f, 1e-5f);
}

// A scene with the quad `m` (node id 1) whose vertices are animated over
// frames 0 to 50, growing from 2 to 4 units.
static zcb::SceneDesc VertexAnimatedScene(const zcb::MeshDesc& m)
{
    zcb::SceneDesc s;
    s.main.endFrame = 100;
    s.meshes = {m};
    s.materials = {Material(0, "mat")};
    zcb::ControllerDesc c;
    // The controller finds its mesh by this id, so a mesh passed in must have node id 1 and four
    // vertices.
    c.nodeId = 1;
    c.type = zcb::kControllerVertices;
    c.frameStep = 50;
    c.vertexCount = 4;
    c.frames = {{{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 0}}, {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}, {4, 4, 0}}};
    s.controllers = {c};
    s.cameras = {Camera(9)};
    return s;
}

TEST(WorldRender, VertexAnimatedMeshKeepsItsNodeTransform)
{
    zcb::MeshDesc m = Quad(1, "m");
    m.node.key = KeyAt(0, 0, 50);
    Rendered r;
    ASSERT_TRUE(r.Load(VertexAnimatedScene(m))) << r.world.Error();
    const auto& draws = r.Render(25.0f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.world._43, 50.0f);
    // Frame 25 lies halfway between the two stored frames, so vertex 3 is at x 2 + (4 - 2) * 0.5 =
    // 3. Unlike a skinned mesh, these positions are local, so the node's z of 50 stays in the
    // world matrix.
    EXPECT_FLOAT_EQ(draws[0].VertexAt<MeshVertex>(3).position.x, 3.0f);
    EXPECT_FLOAT_EQ(draws[0].VertexAt<MeshVertex>(0).normal.z, -1.0f);
}

// Recomputed normals come from each vertex's face list: a mesh stored without
// face lists has only empty ones, whose sum normalises to the zero vector
// (no light but the ambient, never NaN) rather than keeping the stored normals.
TEST(WorldRender, RecomputedNormalsWithoutFaceListsAreZero)
{
    zcb::MeshDesc m = Quad(1, "m");
    m.flags &= ~zcb::kVertexFaceLists;
    Rendered r;
    ASSERT_TRUE(r.Load(VertexAnimatedScene(m))) << r.world.Error();
    const auto& draws = r.Render(25.0f);
    ASSERT_EQ(draws.size(), 1u);
    for (int v = 0; v < 4; ++v) {
        // Comparing each component with zero also catches NaN, which is unequal to everything.
        const D3DXVECTOR3 n = draws[0].VertexAt<MeshVertex>(v).normal;
        EXPECT_EQ(n.x, 0.0f) << v;
        EXPECT_EQ(n.y, 0.0f) << v;
        EXPECT_EQ(n.z, 0.0f) << v;
    }
}

TEST(WorldRender, TextureCoordinatesTakeTheFirstMaterialsTransform)
{
    zcb::SceneDesc s;
    zcb::MaterialDesc tiled = Material(2, "tiled");
    tiled.uvTiling[0] = 2.0f;
    tiled.uvOffset[1] = 0.5f;
    s.materials = {tiled};
    zcb::MeshDesc m = Quad(1, "m", {99, 2});  // the first group's material does not exist
    m.flags = 0xD081B;
    // A single texture coordinate is shared by all four vertices through texIndex, so reading the
    // first vertex is enough.
    m.texEntries = {{0.25f, 0.25f, 0}};
    m.texIndex = {0, 0, 0, 0};
    zcb::MeshDesc plain = Quad(2, "plain", {99});
    plain.flags = 0xD081B;
    plain.texEntries = {{0.25f, 0.25f, 0}};
    plain.texIndex = {0, 0, 0, 0};
    s.meshes = {m, plain};
    s.cameras = {Camera(9)};
    Rendered r;
    ASSERT_TRUE(r.Load(s)) << r.world.Error();
    // Looked up by name because the order of objects is not fixed: rendering sorts that list by
    // depth.
    auto* mesh = dynamic_cast<TObject*>(r.world.objects[0]->name == "m" ? r.world.objects[0].get()
                                                                         : r.world.objects[1].get());
    // The vertex buffer is read without rendering a frame, so the material's transform must
    // already have been applied to the coordinates during loading.
    BYTE* data = nullptr;
    ASSERT_EQ(mesh->vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    MeshVertex v;
    std::memcpy(&v, data, sizeof v);
    mesh->vertexBuffer->Unlock();
    // The tiling of 2 doubles u from 0.25 to 0.5. These values come from material 2 even though
    // the first group names a missing one, so the search goes on to the first material that
    // exists.
    EXPECT_FLOAT_EQ(v.u, 0.5f);
    EXPECT_FLOAT_EQ(v.v, 1.25f);
    auto* other = dynamic_cast<TObject*>(r.world.objects[0]->name == "plain" ? r.world.objects[0].get()
                                                                             : r.world.objects[1].get());
    ASSERT_EQ(other->vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::memcpy(&v, data, sizeof v);
    other->vertexBuffer->Unlock();
    EXPECT_EQ(v.u, 0.25f);  // no material at all: as read
    EXPECT_EQ(v.v, 0.25f);
}
