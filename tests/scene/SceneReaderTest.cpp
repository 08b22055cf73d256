// The scene file reader: every chunk and record as the writer produces it,
// and damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <set>

#include "SceneFixtures.h"
#include "archive/CFLArchive.h"
#include "archive/CFLArchiveWriter.h"
#include "scene/zcb/LoadWorld.h"
#include "scene/zcb/ZcbRecords.h"

using namespace scenetest;

namespace {

// Builds scene descriptions, turns them into bytes with the writer, loads those bytes into a
// TZCBWorld and checks the nodes, or the error, that come out. One rich scene serves as the good
// file, which other tests cut short or damage one record at a time. Further tests patch bytes
// directly where the writer would not produce the fault, load through an archive, or hand the
// world a factory for particle systems. Mesh and Node find loaded nodes by name, and Mesh also
// yields null when the node found has no mesh behind it.
TObject* Mesh(TWorld& world, const std::string& name)
{
    for (auto& node : world.objects) {
        if (node->name == name) return dynamic_cast<TObject*>(node.get());
    }
    return nullptr;
}

// Searches world.objects alone, so cameras, lights and the sky box are not found here. With equal
// names the first one wins. The world still owns the node returned.
TDrawableObject* Node(TWorld& world, const std::string& name)
{
    for (auto& node : world.objects) {
        if (node->name == name) return node.get();
    }
    return nullptr;
}

// A skinned strip of 3 source vertices over bones 0 and 1 of skin 7.
zcb::MeshDesc SkinnedMesh()
{
    zcb::MeshDesc m = Quad(20, "skin");
    m.skinned = 1;
    m.skinId = 7;
    // A skinned mesh gets its positions from bone influences, so the quad's own list goes.
    m.positions.clear();
    // The three influence lists run in parallel: entry i of each belongs to source vertex i, and
    // the inner lists have equal lengths. Vertex 0 follows both bones, vertex 1 only bone 1,
    // vertex 2 only bone 0.
    m.influenceBones = {{0, 1}, {1}, {0}};
    // The weights do not add up to 1 on purpose, so the reader has to normalise them: 0.2 and 0.2
    // become 0.5 each, and 3.0 becomes 1.
    m.influenceWeights = {{0.2f, 0.2f}, {3.0f}, {1.0f}};
    m.influenceOffsets = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {{2, 0, 0}}};
    m.boneNumbers = {0, 1};
    // Four render vertices share three source vertices; render vertices 2 and 3 both use source
    // vertex 2.
    m.sourceIndex = {0, 1, 2, 2};
    return m;
}

// A bone travels as an ordinary mesh record with boneFlag set. Skin id and bone number together
// identify it, both for the skinned mesh that lists it and for the move track that animates it.
zcb::MeshDesc Bone(uint32_t id, uint32_t skin, uint32_t number, float x)
{
    zcb::MeshDesc b = Quad(id, "bone" + std::to_string(number));
    b.boneFlag = 1;
    b.skinId = skin;
    b.boneNumber = number;
    b.node.key = KeyAt(x, 0, 0);
    return b;
}

// The order of the records is part of the contract with the tests that damage this scene by index:
// meshes[1] is the textured quad and meshes[4] the skin, controllers[0] moves a node and
// controllers[1] moves vertices. Links between records go by id, as with the dummy's id 1, which
// is both the quad's parent and the camera's target.
zcb::SceneDesc RichScene()
{
    zcb::SceneDesc s;
    s.main.startFrame = 0;
    s.main.endFrame = 150;
    s.main.frameRate = 25;
    s.main.ambient[0] = 0.25f;
    s.main.ambient[1] = 0.5f;
    s.main.ambient[2] = 1.0f;
    s.main.sceneName = "scene";
    zcb::MeshDesc dummy;
    dummy.node.name = "dummy";
    dummy.node.id = 1;
    dummy.dummy = 1;
    s.meshes.push_back(dummy);
    zcb::MeshDesc textured = Quad(2, "textured");
    textured.flags = 0xD081B;
    textured.texCount = 3;
    textured.texEntries = {{0.0f, 0.25f, 9}, {1.0f, 0.75f, 9}, {0.5f, 0.5f, 9}};
    // One entry for each of the four render vertices; with three coordinates in the list, 2 is the
    // highest index allowed.
    textured.texIndex = {0, 1, 2, 0};
    textured.node.parentId = 1;
    s.meshes.push_back(textured);
    s.meshes.push_back(Bone(10, 7, 0, 1.0f));
    s.meshes.push_back(Bone(11, 7, 1, 2.0f));
    s.meshes.push_back(SkinnedMesh());
    zcb::HelperDesc helper;
    helper.node.name = "helper";
    helper.node.id = 30;
    helper.type = 1;
    s.helpers.push_back(helper);
    s.cameras.push_back(Camera(40));
    s.cameras[0].node.targetId = 1;
    // The digits are read as alpha, red, green, blue: 0x55, 0x20, 0x30, 0x60. The checks on
    // fogColour expect them in the order red, green, blue, alpha.
    s.cameras[0].node.properties = "Fog 0x55203060";
    s.cameras[0].fogStart = 10;
    s.cameras[0].fogEnd = 90;
    zcb::LightDesc light;
    light.node.name = "light";
    light.node.id = 50;
    // The word on the light asks for a flare, and the material named Flare further down supplies
    // its look.
    light.node.properties = "Flare";
    light.spot = 1;
    light.diffuse[0] = 0.5f;
    light.farAttenuation = 1;
    // With far attenuation switched on, this entry becomes the light's Range.
    light.attenuation[3] = 200.0f;
    light.hotspot = 30.0f;
    light.falloff = 45.0f;
    s.lights.push_back(light);
    zcb::TextureDesc texture;
    texture.name = "embedded";
    texture.id = 0;
    texture.kind = zcb::kTextureEmbedded;
    texture.width = 2;
    texture.height = 1;
    texture.alpha = 1;
    texture.pixels = {10, 20, 30, 40, 50, 60, 70, 80};
    s.textures.push_back(texture);
    zcb::MaterialDesc material = Material(0, "Flare");
    material.maps[zcb::kSlotDiffuse] = 0;
    s.materials.push_back(material);
    zcb::ControllerDesc prs;
    prs.nodeId = 2;
    // The keys stand at frames 0, 3 and 6, far closer together than the 150 / 3 = 50 frames that
    // one sample of the loaded track covers.
    prs.frameStep = 3;
    prs.keys = {KeyAt(0, 0, 0), KeyAt(3, 0, 0), KeyAt(6, 0, 0)};
    s.controllers.push_back(prs);
    zcb::ControllerDesc vertices;
    vertices.nodeId = 2;
    vertices.type = zcb::kControllerVertices;
    // Two frames of vertices, at 0 and 75. The second lifts all four vertices to z = 5, so the
    // frame in use can be read from one coordinate.
    vertices.frameStep = 75;
    vertices.vertexCount = 4;
    vertices.frames = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {1, 1, 5}}};
    s.controllers.push_back(vertices);
    zcb::MoveDesc move;
    move.skinId = 7;
    // One track for bone number 1 of skin 7 with two keys. A key has seven numbers, position
    // first, and no scale, so the reader has to fill in a scale of 1.
    move.tracks = {{1, {{{4, 0, 0, 0, 0, 0, 1}}, {{5, 0, 0, 0, 0, 0, 1}}}}};
    s.moves.push_back(move);
    return s;
}

} // namespace

TEST(SceneReader, ReadsEveryChunkOfARichScene)
{
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, RichScene())) << world.Error();

    EXPECT_EQ(world.endFrame, 150u);
    EXPECT_EQ(world.frameRate, 25u);
    EXPECT_EQ(world.sceneName, "scene");
    EXPECT_FLOAT_EQ(world.ambientColour[1], 0.5f);
    EXPECT_EQ(world.ambientColour[3], 1.0f);
    ASSERT_EQ(world.objects.size(), 6u);  // dummy, mesh, two bones, skin, helper

    // The dummy is in the node list but not as a TObject, so other nodes can use it as parent or
    // target while it has no mesh to draw.
    EXPECT_EQ(dynamic_cast<TObject*>(Node(world, "dummy")), nullptr);
    TObject* textured = Mesh(world, "textured");
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->vertexCount, 4u);
    EXPECT_EQ(textured->faceCount, 2u);
    EXPECT_EQ(textured->parent, Node(world, "dummy"));
    ASSERT_NE(textured->vertexAnimation, nullptr);
    EXPECT_EQ(textured->vertexAnimation->frameCount, 2);
    // Frame 150 lies past the last stored frame at 75, and the last one, with z = 5, is what comes
    // back.
    EXPECT_EQ(textured->vertexAnimation->Evaluate(150.0f)[3].z, 5.0f);
    auto* track = dynamic_cast<TSampleAnimation*>(textured->animation.get());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->sampleCount, 3);
    // Frame 6 falls into slot 0 as well, so no key reaches slot 1 and it still has x = 0.
    EXPECT_EQ(track->samples[1].position.x, 0.0f);  // frame 3 lands in slot 0 (50 frames per sample)

    // Bones become null nodes that keep skin id and bone number; MOVE animates them.
    TDrawableObject* bone1 = Node(world, "bone1");
    ASSERT_NE(bone1, nullptr);
    EXPECT_EQ(dynamic_cast<TObject*>(bone1), nullptr);
    // For a bone, targetId holds the skin id in place of a node to look at.
    EXPECT_EQ(bone1->targetId, 7u);
    EXPECT_EQ(bone1->boneIndex, 1u);
    ASSERT_NE(bone1->animation, nullptr);
    TransformKey key;
    bone1->animation->Evaluate(0.0f, key);
    EXPECT_EQ(key.position.x, 4.0f);
    EXPECT_EQ(key.scale.y, 1.0f);

    TObject* skin = Mesh(world, "skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->isSkinned);
    ASSERT_EQ(skin->bones.size(), 2u);
    EXPECT_EQ(skin->bones[1], bone1);
    // Render vertex 0 takes source vertex 0's two influences, weights normalised.
    ASSERT_EQ(skin->InfluenceCount(0), 2u);
    // 0.2 / (0.2 + 0.2) = 0.5 for both influences.
    EXPECT_FLOAT_EQ(skin->influences[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(skin->influences[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(skin->influences[skin->influenceStart[1]].weight, 1.0f);
    // The influences of all render vertices lie in one list, and influenceStart gives the place
    // where a vertex's share begins. Render vertex 3 uses source vertex 2, whose offset has x = 2.
    EXPECT_EQ(skin->influences[skin->influenceStart[3]].offset.x, 2.0f);

    ASSERT_EQ(world.cameras.size(), 1u);
    TCamera& camera = *world.cameras[0];
    EXPECT_NEAR(camera.fieldOfView, 45.0f * 0.017453292f, 1e-7f);
    EXPECT_TRUE(camera.fogEnabled);
    EXPECT_FLOAT_EQ(camera.fogColour[3], 0x55 / 255.0f);
    EXPECT_FLOAT_EQ(camera.fogColour[0], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(camera.fogColour[2], 0x60 / 255.0f);
    EXPECT_EQ(camera.fogEnd, 90.0f);
    EXPECT_EQ(camera.target, Node(world, "dummy"));

    ASSERT_EQ(world.lights.size(), 1u);
    TLight& light = *world.lights[0];
    EXPECT_EQ(light.light.Type, D3DLIGHT_SPOT);
    EXPECT_EQ(light.light.Range, 200.0f);
    EXPECT_FLOAT_EQ(light.light.Phi, 45.0f * 0.017453292f);
    EXPECT_EQ(light.light.Attenuation0, 1.0f);
    ASSERT_EQ(world.flares.size(), 1u);
    // The flare finds its material by name, not by the id 0 that the record has.
    EXPECT_EQ(world.flares[0]->material, world.materials[0].get());

    ASSERT_EQ(world.textures.size(), 1u);
    EXPECT_EQ(world.textures[0]->width, 2u);
    EXPECT_TRUE(world.textures[0]->hasAlpha);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(world.textures[0]->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits);
    EXPECT_EQ(texel[0], 30);  // blue, green, red, alpha from red, green, blue, alpha
    EXPECT_EQ(texel[2], 10);
    EXPECT_EQ(texel[7], 80);
    world.textures[0]->texture->UnlockRect(0);
}

// The reader has to know the size of each optional block to get past it. A block measured wrongly
// would put the reader in the middle of other data, and the camera chunk that follows the mesh
// would not be recognised, so the one camera in the world is the proof that the sizes were right.
TEST(SceneReader, EveryOptionalMeshBlockIsSteppedOver)
{
    const uint32_t base = zcb::kRequired | zcb::kNormals | zcb::kVertexFaceLists;
    const uint32_t flagSets[] = {
        0xD0811,
        0xD081B,
        base | zcb::kFaceVertexIndices | zcb::kFaceTexIndices | zcb::kFaceColourIndices | zcb::kTexCoords |
            zcb::kVertexColours | zcb::kExtraIndexBlock | zcb::kExtraBlock4 | zcb::kExtraBlock22 |
            zcb::kFaceBytes | zcb::kFaceWords3,  // 32-bit indices, 3-component coordinates
        zcb::kRequired,
    };
    for (uint32_t flags : flagSets) {
        zcb::SceneDesc s;
        zcb::MeshDesc m = Quad(1, "m");
        m.flags = flags;
        // Texture coordinates 2, colours 3, source faces 5 and render vertices 4 are four
        // different numbers, so a block sized by the wrong one of them shifts what comes after it.
        m.texCount = 2;
        m.colourCount = 3;
        m.sourceFaces = 5;
        m.texEntries = {{0.25f, 0.5f, 7.0f}, {1, 1, 1}};
        m.texIndex = {0, 1, 1, 0};
        s.meshes.push_back(m);
        s.cameras.push_back(Camera(2));
        auto device = MakeDevice();
        TZCBWorld world(device.get());
        ASSERT_TRUE(LoadScene(world, s)) << std::hex << flags << ": " << world.Error();
        EXPECT_EQ(world.cameras.size(), 1u) << std::hex << flags;
        TObject* mesh = Mesh(world, "m");
        // The face links exist just when the file carries the lists; without the flag the vector
        // stays empty and must not be indexed.
        EXPECT_EQ(mesh->faceLinkStart.empty(), !(flags & zcb::kVertexFaceLists));
    }
}

TEST(SceneReader, DummyIsHeaderFlagsAndTwentyEightBytes)
{
    zcb::Writer w;
    zcb::MainDesc main;
    // The count in MAIN is written as given, so it has to match the one record that follows by
    // hand.
    main.meshCount = 1;
    w.Main(main);
    w.Chunk(zcb::kTagMesh, zcb::kVersionMesh);
    size_t start = w.Bytes().size();
    zcb::NodeDesc node;
    node.name = "d";
    w.Node(node);
    // The node header has a variable length because of its name, so it is written once alone to
    // measure it.
    size_t header = w.Bytes().size() - start;
    zcb::MeshDesc dummy;
    dummy.node = node;
    dummy.dummy = 1;
    // Takes the measured header back out, so that the full record starts at the same place and is
    // not preceded by a second header.
    w.Bytes().resize(start);
    w.Mesh(dummy);
    // After the header come 4 bytes of flags and 28 more, and no vertex or face data.
    EXPECT_EQ(w.Bytes().size() - start, header + 4 + 28);
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    EXPECT_TRUE(world.LoadFromMemory(w.Bytes().data(), w.Bytes().size(), "", nullptr)) << world.Error();
    EXPECT_EQ(world.objects.size(), 1u);
}

// A cut in the middle of a record has to be reported, but a cut between two chunks looks like a
// shorter file and loads, even though MAIN promised more records. The test first works out where
// the chunks end and then tries each shorter length.
TEST(SceneReader, EveryTruncationFailsCleanlyExceptAtChunkEnds)
{
    zcb::SceneDesc s = RichScene();
    std::vector<uint8_t> bytes = zcb::WriteScene(s);
    // Chunk ends: the file rebuilt one chunk at a time.
    std::set<size_t> ends = {8, bytes.size()};
    {
        zcb::Writer w;
        zcb::MainDesc main = s.main;
        // WriteScene fills these counts in from the lists; the writer used directly does not, and
        // a wrong count would spoil the prefix comparison below.
        main.meshCount = 5; main.helperCount = 1; main.cameraCount = 1; main.lightCount = 1;
        main.textureCount = 1; main.materialCount = 1; main.controllerCount = 2;
        w.Main(main);
        ends.insert(w.Bytes().size());
        // Writes one chunk by calling the given Writer member for each record, then notes the size
        // reached. The move chunk is not rebuilt, because it is the last and its end is the full
        // size already in the set.
        auto chunk = [&](uint32_t tag, uint32_t version, auto& records, auto write) {
            w.Chunk(tag, version);
            for (auto& r : records) (w.*write)(r);
            ends.insert(w.Bytes().size());
        };
        chunk(zcb::kTagMesh, zcb::kVersionMesh, s.meshes, &zcb::Writer::Mesh);
        chunk(zcb::kTagHelp, zcb::kVersionHelp, s.helpers, &zcb::Writer::Helper);
        chunk(zcb::kTagCams, zcb::kVersionCams, s.cameras, &zcb::Writer::Camera);
        chunk(zcb::kTagLite, zcb::kVersionLite, s.lights, &zcb::Writer::Light);
        chunk(zcb::kTagTexm, zcb::kVersionTexm, s.textures, &zcb::Writer::Texture);
        chunk(zcb::kTagMatl, zcb::kVersionMatl, s.materials, &zcb::Writer::Material);
        chunk(zcb::kTagCtrl, zcb::kVersionCtrl, s.controllers, &zcb::Writer::Controller);
        // The rebuilt bytes have to be the start of the real file, or the ends noted would belong
        // to another layout.
        EXPECT_EQ(w.Bytes(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + w.Bytes().size()));
    }
    size_t loaded = 0;
    // The full length is left out, which is why one is subtracted from the number of ends after
    // the loop. The ends are the bare header, MAIN, seven chunks and the full file, ten in all, so
    // nine cuts load.
    for (size_t length = 0; length < bytes.size(); ++length) {
        auto device = MakeDevice();
        TZCBWorld world(device.get());
        bool ok = world.LoadFromMemory(bytes.data(), length, "", nullptr);
        if (ok) {
            ++loaded;
            EXPECT_TRUE(ends.count(length)) << "a cut at " << length << " loaded";
        } else {
            EXPECT_FALSE(world.Error().empty()) << length;
        }
    }
    EXPECT_EQ(loaded, ends.size() - 1);  // every chunk end (a bare header is an empty world)
}

TEST(SceneReader, DamagedRecordsFailWithAReason)
{
    // Each case breaks one rule and leaves the rest of the scene intact, so the failure can be put
    // down to that rule. Several values are the first ones out of range: triangle index 4 with
    // render vertices 0 to 3, texture index 3 with coordinates 0 to 2, face number 2 with faces 0
    // and 1.
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and fit the
        // table.
        void (*damage)(zcb::SceneDesc&);
    } cases[] = {
        {"group count above its header", [](zcb::SceneDesc& s) { s.meshes[1].groups[0].headerTriangles = 3; }},
        {"groups do not add up", [](zcb::SceneDesc& s) { s.meshes[1].triangleCount = 3; }},
        {"triangle index beyond R", [](zcb::SceneDesc& s) { s.meshes[1].groups[0].triangles[0][2] = 4; }},
        {"source index beyond P", [](zcb::SceneDesc& s) { s.meshes[1].sourceIndex[0] = 9; }},
        {"tex index beyond K", [](zcb::SceneDesc& s) { s.meshes[1].texIndex[0] = 3; }},
        {"face number beyond N", [](zcb::SceneDesc& s) { s.meshes[1].vertexFaces[0].push_back(2); }},
        {"skin source beyond V", [](zcb::SceneDesc& s) { s.meshes[4].sourceIndex[3] = 3; }},
        {"rejected flag", [](zcb::SceneDesc& s) { s.meshes[1].rejected = 1; }},
        {"first byte not 1", [](zcb::SceneDesc& s) { s.meshes[1].firstByte = 2; }},
        {"required flag missing", [](zcb::SceneDesc& s) { s.meshes[1].flags &= ~zcb::kRequired; }},
        {"controller names no node", [](zcb::SceneDesc& s) { s.controllers[0].nodeId = 999; }},
        {"controller check word", [](zcb::SceneDesc& s) { s.controllers[0].check = 2; }},
        {"vertex controller on a null node", [](zcb::SceneDesc& s) { s.controllers[1].nodeId = 1; }},
        {"vertex controller short of sources", [](zcb::SceneDesc& s) { s.controllers[1].vertexCount = 2; }},
        {"move without its bone", [](zcb::SceneDesc& s) { s.moves[0].tracks[0].boneNumber = 5; }},
        {"skin bone missing", [](zcb::SceneDesc& s) { s.meshes[4].boneNumbers.push_back(6); }},
        {"texture kind 2", [](zcb::SceneDesc& s) { s.textures[0].kind = 2; }},
        {"embedded picture 0 pixels wide", [](zcb::SceneDesc& s) { s.textures[0].width = 0; }},
        {"image file nowhere", [](zcb::SceneDesc& s) { s.textures[0].kind = zcb::kTextureFile; s.textures[0].name = "no such.tga"; }},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so damage from one does not carry over to the next.
        zcb::SceneDesc s = RichScene();
        c.damage(s);
        auto device = MakeDevice();
        TZCBWorld world(device.get());
        EXPECT_FALSE(LoadScene(world, s)) << c.what;
        EXPECT_FALSE(world.Error().empty()) << c.what;
    }
}

// Reading the file touches no device: pictures are made once the whole file
// has been read, so a file damaged after its textures makes none.
TEST(SceneReader, TexturesAreMadeOnlyAfterTheWholeFileIsRead)
{
    auto device = MakeDevice();
    zcb::SceneDesc damaged = RichScene();
    // Controllers come after textures in the file, so the texture record has been read in full by
    // the time this id is found to match no node.
    damaged.controllers[0].nodeId = 999;
    TZCBWorld broken(device.get());
    EXPECT_FALSE(LoadScene(broken, damaged));
    EXPECT_EQ(Recorder(device).TexturesCreated(), 0u);
    // The record left its entry in the world, but the Direct3D texture behind it was not made.
    EXPECT_EQ(broken.textures.size(), 1u);
    EXPECT_EQ(broken.textures[0]->texture, nullptr);

    // The same device is used again. Its count was still 0 after the failed load, so what it shows
    // now comes from this one.
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, RichScene())) << world.Error();
    EXPECT_GT(Recorder(device).TexturesCreated(), 0u);
    EXPECT_NE(world.textures[0]->texture, nullptr);
}

TEST(SceneReader, HeaderAndChunkChecks)
{
    // Takes the bytes by value, so callers can go on changing their own copy. The error text is
    // copied into the pair before the world that holds it is destroyed.
    auto load = [](std::vector<uint8_t> bytes) {
        auto device = MakeDevice();
        TZCBWorld world(device.get());
        bool ok = world.LoadFromMemory(bytes.data(), bytes.size(), "", nullptr);
        return std::make_pair(ok, world.Error());
    };
    zcb::SceneDesc empty;
    std::vector<uint8_t> good = zcb::WriteScene(empty);
    EXPECT_TRUE(load(good).first);  // ends right after MAIN: an empty world

    auto badMagic = good;
    badMagic[0] ^= 1;
    EXPECT_FALSE(load(badMagic).first);
    auto badVersion = good;
    // The version follows the four magic bytes, low byte first, so 0x20 in byte 5 makes 0x2000,
    // the number the message has to quote.
    badVersion[5] = 0x20;
    auto [ok, why] = load(badVersion);
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("0x2000"), std::string::npos) << why;
    auto badChunkVersion = good;
    // The header takes 8 bytes and the first chunk's tag 4 more, so byte 12 is the low byte of
    // MAIN's version.
    badChunkVersion[12] = 3;
    EXPECT_FALSE(load(badChunkVersion).first);

    zcb::Writer w;
    w.Main(zcb::MainDesc{});
    // An unknown tag is an error and is not skipped, even when nothing follows it.
    w.Chunk(zcb::MakeTag('J', 'U', 'N', 'K'), 1);
    EXPECT_FALSE(load(w.Bytes()).first);
    zcb::Writer first;
    // A known chunk is refused too when it comes before MAIN, which holds the counts the others
    // rely on.
    first.Chunk(zcb::kTagCams, zcb::kVersionCams);
    EXPECT_FALSE(load(first.Bytes()).first);
}

TEST(SceneReader, CountsThatPromiseHugeBlocksFailWithoutAllocating)
{
    zcb::SceneDesc s;
    zcb::MeshDesc m = Quad(1, "m");
    s.meshes.push_back(m);
    std::vector<uint8_t> bytes = zcb::WriteScene(s);
    // The source vertex count V sits 16 bytes after the node header's flags;
    // find it by its value 4 right after F = 2 and overwrite it with a huge one.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (bytes[i] == 2 && bytes[i + 1] == 0 && bytes[i + 4] == 4 && bytes[i + 5] == 0 && bytes[i + 6] == 0) {
            // All four bytes become 0xFF, which makes 4294967295 vertices in a file of a few
            // hundred bytes. The reader has to hold such a count against the bytes that are left
            // before it uses it.
            bytes[i + 4] = bytes[i + 5] = bytes[i + 6] = bytes[i + 7] = 0xFF;
            // Only the first match is the count; later bytes that happen to look alike stay as
            // they are.
            break;
        }
    }
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    EXPECT_FALSE(world.LoadFromMemory(bytes.data(), bytes.size(), "", nullptr));
}

// The size of a vertex block is frames times vertices, and with no frames that is nothing, however
// large the vertex count. A check on the vertex count alone would wrongly refuse this file.
TEST(SceneReader, VertexControllerWithoutFramesReadsNothing)
{
    zcb::SceneDesc s;
    s.meshes.push_back(Quad(1, "m"));
    zcb::ControllerDesc c;
    c.nodeId = 1;
    c.type = zcb::kControllerVertices;
    // At 12 bytes a position, one frame of this would need 12 GiB; in 32 bits the product would
    // even wrap round to 0.
    c.vertexCount = 0x40000000;  // promises nothing while there are no frames
    s.controllers.push_back(c);
    s.cameras.push_back(Camera(2));
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    EXPECT_EQ(world.cameras.size(), 1u);
    auto* mesh = dynamic_cast<TObject*>(world.objects[0].get());
    ASSERT_NE(mesh->vertexAnimation, nullptr);
    // The animation exists without frames and can still be asked; vertex 0 comes back with x = 0,
    // as in the quad.
    EXPECT_EQ(mesh->vertexAnimation->Evaluate(10.0f)[0].x, 0.0f);
}

// The node with the exact name leaves the object list and becomes world.skyBox. A trailing tab is
// enough to make a name an ordinary one, so names are compared without trimming.
TEST(SceneReader, SkyBoxOnlyByItsExactName)
{
    zcb::SceneDesc s;
    s.meshes.push_back(Quad(1, "SkyBox\t"));
    s.meshes.push_back(Quad(2, "SkyBox"));
    s.cameras.push_back(Camera(3));
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    ASSERT_NE(world.skyBox, nullptr);
    EXPECT_EQ(world.skyBox->id, 2u);
    ASSERT_EQ(world.objects.size(), 1u);
    EXPECT_EQ(world.objects[0]->name, "SkyBox\t");
}

TEST(SceneReader, ControllerPrefersTheNodeListOverLights)
{
    zcb::SceneDesc s;
    s.meshes.push_back(Quad(5, "mesh"));
    zcb::LightDesc light;
    // The light has the same id as the mesh, so the controller's target is ambiguous. The node
    // list is searched first, and the light gets nothing.
    light.node.id = 5;
    s.lights.push_back(light);
    zcb::ControllerDesc c;
    c.nodeId = 5;
    c.keys = {KeyAt(1, 0, 0), KeyAt(2, 0, 0)};
    s.controllers.push_back(c);
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    EXPECT_NE(world.objects[0]->animation, nullptr);
    EXPECT_EQ(world.lights[0]->animation, nullptr);
}

TEST(SceneReader, BaseDirectoryOfTheSceneName)
{
    // The separator stays on the result, so a file name can be appended directly; a name without
    // one gives an empty directory.
    EXPECT_EQ(TZCBWorld::BaseDirectoryOf("data/fyssa.zcb"), "data/");
    EXPECT_EQ(TZCBWorld::BaseDirectoryOf("fyssa.zcb"), "");
    // Both kinds of slash count, and the last of either kind is where the name is cut.
    EXPECT_EQ(TZCBWorld::BaseDirectoryOf("a/b\\c.zcb"), "a/b\\");
    EXPECT_EQ(TZCBWorld::BaseDirectoryOf("a\\b/c.zcb"), "a\\b/");
    EXPECT_EQ(BareTextureName("C:\\work\\maps\\maatuska.jpg"), "maatuska.jpg");
    EXPECT_EQ(BareTextureName("maps/wood.tga"), "maps/wood.tga");  // a slash does not separate
}

TEST(SceneReader, TexturesComeFromTheArchiveByFullThenBareName)
{
    zcb::SceneDesc scene;
    zcb::TextureDesc inData;
    // The archive has no entry under this full path. The bare name wood.tga joined to the scene's
    // directory gives data/wood.tga, which it does have.
    inData.name = "C:\\authoring\\maps\\wood.tga";
    inData.id = 0;
    zcb::TextureDesc atRoot;
    // This one is stored at the root, outside data/, so it is found under its name as written.
    atRoot.name = "stone.tga";
    atRoot.id = 1;
    scene.textures = {inData, atRoot};
    std::vector<uint8_t> sceneBytes = zcb::WriteScene(scene);

    CFLArchiveWriter writer;
    std::vector<uint8_t> wood = Tga(2, 2, false, 1, 2, 3);
    std::vector<uint8_t> stone = Tga(4, 2, true, 9, 8, 7, 100);
    ASSERT_TRUE(writer.Add("data/scene.zcb", sceneBytes.data(), uint32_t(sceneBytes.size()), CFL_FILTER_ZLIB));
    ASSERT_TRUE(writer.Add("data/wood.tga", wood.data(), uint32_t(wood.size()), CFL_FILTER_ZLIB));
    ASSERT_TRUE(writer.Add("stone.tga", stone.data(), uint32_t(stone.size()), CFL_FILTER_ZLIB));
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Finish(image));
    CFLArchive archive;
    ASSERT_TRUE(archive.OpenMemory(image.data(), image.size(), "test"));

    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(world.Load("data/scene.zcb", &archive)) << world.Error();
    EXPECT_EQ(world.baseDirectory, "data/");
    ASSERT_EQ(world.textures.size(), 2u);
    const TTextureMap& w = *world.textures[0];
    EXPECT_EQ(w.width, 2u);
    EXPECT_FALSE(w.hasAlpha);  // 24-bit picture: copied with alpha 255
    D3DLOCKED_RECT locked;
    ASSERT_EQ(w.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits);
    // The picture was made with blue 1, green 2, red 3, and blue comes first in the locked memory
    // as well.
    EXPECT_EQ(texel[0], 1);
    EXPECT_EQ(texel[3], 255);
    w.texture->UnlockRect(0);
    EXPECT_EQ(world.textures[1]->width, 4u);
    // The 32-bit picture brings its own alpha, and that sets hasAlpha.
    EXPECT_TRUE(world.textures[1]->hasAlpha);

    TZCBWorld missing(device.get());
    EXPECT_FALSE(missing.Load("data/other.zcb", &archive));
    EXPECT_EQ(missing.Error(), "data/other.zcb: not in the archive");

    // LoadWorld, the entry the player uses, gives the same world, or null
    // with the reason and no message of its own.
    LoadError error;
    std::unique_ptr<TWorld> loaded = LoadWorld(device.get(), "data/scene.zcb", {&archive}, error);
    ASSERT_NE(loaded, nullptr) << error.reason;
    ASSERT_EQ(loaded->textures.size(), 2u);
    EXPECT_EQ(loaded->textures[1]->width, 4u);
    EXPECT_TRUE(error.reason.empty());
    // The same error object is used again after a success that left its reason empty, so the text
    // found now was written by this call.
    EXPECT_EQ(LoadWorld(device.get(), "data/other.zcb", {&archive}, error), nullptr);
    EXPECT_NE(error.reason.find("data/other.zcb"), std::string::npos);
    EXPECT_EQ(error.noticeText, nullptr);
}

// What a factory of the tests builds: it keeps what the loader handed it.
class HandedParticleSystem : public WorldParticleSystem {
public:
    void Animate(float, ParticleFrame&) override {}
    void Draw() override {}
    const std::string& MaterialName() const override { return materialName; }
    // Counts its calls, because the pointer alone cannot tell a system that was linked to no
    // material from one that was never linked.
    void SetMaterial(TMaterial* m) override
    {
        material = m;
        ++linked;
    }
    // The loader adds these up over the world and refuses a total above its bound.
    int Capacity() const override { return capacity; }

    // MaterialName returns a reference, so the string has to live as long as the system.
    std::string materialName;
    IDirect3DDevice8* device = nullptr;
    TObjectBase* helper = nullptr;
    // A copy, since the factory is given only a view of the helper's text.
    std::string text;
    TMaterial* material = nullptr;
    int linked = 0;
    int capacity = 0;
};

TEST(SceneReader, ParticleSystemHelpersGoThroughTheFactory)
{
    // Three helpers: two particle systems (the second naming a material the
    // world lacks) and one whose text only looks like one.
    zcb::SceneDesc s;
    const char* texts[] = {"ParticleSystem Material: Sparks\r\n...", "ParticleSystem for Nothing",
                           "Particlesystem Material: Sparks"};
    for (uint32_t i = 0; i < 3; ++i) {
        zcb::HelperDesc h;
        h.node.name = "helper" + std::to_string(i);
        // The ids start at 10, so a factory can get a helper's index back as id - 10.
        h.node.id = 10 + i;
        h.node.properties = texts[i];
        s.helpers.push_back(h);
    }
    // Two materials have the same name, to show which one a system is linked to.
    s.materials = {Material(1, "Smoke"), Material(2, "Sparks"), Material(3, "Sparks")};
    auto device = MakeDevice();

    std::vector<std::string> names = {"Sparks", "Ashes"};
    TZCBWorld world(device.get());
    world.particleSystemFactory = [&names](IDirect3DDevice8* d, TObjectBase* helper, std::string_view text,
                                           std::string&) -> std::unique_ptr<WorldParticleSystem> {
        auto system = std::make_unique<HandedParticleSystem>();
        // Only two names exist, so at() would throw if the factory were asked for the third
        // helper, whose text differs by a lower-case s.
        system->materialName = names.at(helper->id - 10);
        system->device = d;
        system->helper = helper;
        system->text = text;
        return system;
    };
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    ASSERT_EQ(world.particleSystems.size(), 2u);
    ASSERT_EQ(world.objects.size(), 3u);  // every helper is a node as well
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto& system = dynamic_cast<HandedParticleSystem&>(*world.particleSystems[i]);
        EXPECT_EQ(system.device, device.get());
        EXPECT_EQ(system.helper, world.objects[i].get());
        EXPECT_EQ(system.text, texts[i]);
        // The second system is linked once as well, with null, because no material is called
        // Ashes.
        EXPECT_EQ(system.linked, 1);
    }
    // Linked by name to the first material of that name, or to none.
    EXPECT_EQ(dynamic_cast<HandedParticleSystem&>(*world.particleSystems[0]).material, world.materials[1].get());
    EXPECT_EQ(dynamic_cast<HandedParticleSystem&>(*world.particleSystems[1]).material, nullptr);

    // A factory that builds nothing fails the load with its reason.
    TZCBWorld refused(device.get());
    // The factory gives its reason through the last argument, and the loader puts the helper's
    // name in front of it. The first helper already stops the load.
    refused.particleSystemFactory = [](IDirect3DDevice8*, TObjectBase*, std::string_view, std::string& reason) {
        reason = "its script does not compile";
        return std::unique_ptr<WorldParticleSystem>();
    };
    EXPECT_FALSE(LoadScene(refused, s));
    EXPECT_NE(refused.Error().find("helper \"helper0\": particle system: its script does not compile"),
              std::string::npos)
        << refused.Error();
    EXPECT_TRUE(refused.particleSystems.empty());

    // Without a factory the helpers stay plain helpers.
    TZCBWorld plain(device.get());
    ASSERT_TRUE(LoadScene(plain, s)) << plain.Error();
    EXPECT_TRUE(plain.particleSystems.empty());
    EXPECT_EQ(plain.objects.size(), 3u);
}

// Scenes of many helpers with capacities drawn at random, small and large:
// the load succeeds exactly when the systems hold kMaxWorldParticles or fewer
// together; otherwise it fails at the helper that crosses the bound, saying
// so, and the factory is not asked for the helpers after it.
TEST(SceneReader, ParticleSystemsOverTheWorldsBoundFailTheLoad)
{
    auto device = MakeDevice();
    // A fixed start gives the same scenes in every run, so a failing round can be repeated.
    uint32_t random = 12345;
    auto next = [&random](uint32_t below) {
        // Unsigned arithmetic wraps at 32 bits, which this generator relies on. Its low bits
        // repeat after few steps, so the lowest eight are shifted out before the remainder is
        // taken.
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    // The bound is 307200. Two systems of half the bound reach it exactly and still load, while
    // any further particle crosses it.
    const int64_t capacities[] = {0, 1, 500, 5000, 60000, kMaxWorldParticles / 2, kMaxWorldParticles};
    int failed = 0;
    for (int round = 0; round < 40; ++round) {
        zcb::SceneDesc s;
        std::vector<int> declared;
        // The first 20 rounds have 1 to 8 helpers, the others 1 to 120, so that scenes on both
        // sides of the bound turn up.
        const uint32_t helpers = 1 + next(round < 20 ? 8 : 120);
        for (uint32_t i = 0; i < helpers; ++i) {
            zcb::HelperDesc h;
            h.node.name = "helper" + std::to_string(i);
            h.node.id = 10 + i;
            h.node.properties = "ParticleSystem";
            s.helpers.push_back(h);
            declared.push_back(int(capacities[next(std::size(capacities))]));
        }
        SCOPED_TRACE(round);
        size_t built = 0;
        TZCBWorld world(device.get());
        world.particleSystemFactory = [&](IDirect3DDevice8*, TObjectBase* helper, std::string_view,
                                          std::string&) -> std::unique_ptr<WorldParticleSystem> {
            // Counted on entry, to show how many helpers the loader got to before it stopped.
            ++built;
            auto system = std::make_unique<HandedParticleSystem>();
            system->capacity = declared.at(helper->id - 10);
            return system;
        };
        int64_t total = 0;
        // A value equal to the number of helpers means that none of them crosses the bound.
        size_t crossing = helpers;
        // Stops at the first helper that goes over, so total includes that helper and nothing
        // after it, which is the sum the message quotes. With capacities 307200, 0 and 1 the index
        // is 2 and the total 307201.
        for (size_t i = 0; i < helpers && crossing == helpers; ++i)
            if ((total += declared[i]) > kMaxWorldParticles) crossing = i;
        const bool loaded = LoadScene(world, s);
        EXPECT_EQ(loaded, crossing == helpers) << world.Error();
        if (loaded) continue;
        ++failed;
        // The crossing helper's system has to be built before its capacity can be asked, hence one
        // more than its index.
        EXPECT_EQ(built, crossing + 1);
        EXPECT_NE(world.Error().find("helper \"helper" + std::to_string(crossing) +
                                     "\": particle system: the world's particle systems hold " +
                                     std::to_string(total) + " particles with it, more than the 307200"),
                  std::string::npos)
            << world.Error();
    }
    // Of the 40 rounds at least six have to fail and at least six have to load, or the rounds
    // would test only one of the two outcomes.
    EXPECT_GT(failed, 5);
    EXPECT_LT(failed, 35);
}
