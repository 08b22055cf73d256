// The JSON document zcbinfo prints for a loaded world.
#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "WorldJson.h"

using namespace scenetest;

TEST(WorldJson, DescribesTheLoadedWorld)
{
    zcb::SceneDesc s;
    s.main.endFrame = 150;
    s.main.sceneName = "a \"b\"";
    s.materials = {Material(1, "glass", 0.5f)};
    // Group order is what the expected JSON shows: material 1 comes first although the file lists
    // 7 first. The unknown id becomes null, yet its triangle is still kept and counted.
    zcb::MeshDesc mesh = Quad(3, "mesh", {7, 1});  // material 7 does not exist; the translucent group goes first
    mesh.node.parentId = 4;
    zcb::MeshDesc dummy;
    dummy.node.name = "dummy";
    dummy.node.id = 4;
    dummy.dummy = 1;
    // The mesh named SkyBox must come out under its own "skyBox" key, so the "objects" array
    // closes after the dummy.
    s.meshes = {mesh, dummy, Quad(5, "SkyBox", {1})};
    s.cameras = {Camera(6)};
    zcb::LightDesc light;
    light.node.id = 8;
    light.node.name = "sun";
    light.node.targetId = 99;  // names no node
    light.directional = 1;
    s.lights = {light};
    zcb::ControllerDesc c;
    c.nodeId = 4;
    // Three keys on node 4 give the dummy "samples":3, while the mesh, which has no controller,
    // reports 0.
    c.keys = {KeyAt(0, 0, 0), KeyAt(1, 0, 0), KeyAt(2, 0, 0)};
    s.controllers = {c};
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    std::string json = WorldJson(world);

    // Each fragment is searched for on its own, so neither the order of the fragments nor the text
    // between them is checked. Adding a key inside a fragment breaks the test; adding one between
    // fragments does not.
    const char* expected[] = {
        R"({"startFrame":0,"endFrame":150,"frameRate":25,"ambient":[0,0,0],"sceneName":"a \"b\"","objects":[)",
        R"({"id":3,"name":"mesh","parent":4,"kind":"mesh","skin":4294967295,"bone":0,"vertices":4,"faces":2,)"
        R"("groups":[{"material":1,"triangles":1},{"material":null,"triangles":1}],"skinned":false,"rigid":false,)"
        R"("bones":0,"vertexFrames":0,"samples":0,"transparent":true})",
        R"({"id":4,"name":"dummy","parent":null,"kind":"null",)",
        R"("samples":3,"transparent":false}],"skyBox":{"id":5,"name":"SkyBox","parent":null,"kind":"mesh")",
        R"("lights":[{"id":8,"name":"sun","type":"directional","index":0,"range":1.81659024e+19,)",
        R"("flare":false,"target":null}])",
        R"("materials":[{"id":1,"name":"glass","opacity":0.5,"blendMode":2,"diffuseMap":null,)",
        R"("textures":[],"particleSystems":[]})",
    };
    for (const char* part : expected) EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
}
