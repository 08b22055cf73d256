// Writes the seed scenes of the scene fuzzer into the folder given: small
// scenes that reach every chunk, record kind and mesh flag.
#include <cstdio>
#include <string>
#include <vector>

#include "scene/zcb/ZcbWriter.h"

namespace {

// Builds a unit square in the z = 0 plane from two triangles that share the edge 1-2 and wind the
// same way. All four corners use the one texture coordinate, and the group's material id 1 has to
// match the material main() adds.
zcb::MeshDesc Quad(uint32_t id, const char* name, uint32_t flags)
{
    zcb::MeshDesc m;
    m.node.name = name;
    m.node.id = id;
    m.sourceVertices = 4;
    m.sourceFaces = 2;
    m.flags = flags;
    m.texCount = 1;
    m.colourCount = 1;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    m.sourceIndex = {0, 1, 2, 3};
    m.texEntries = {{0.5f, 0.5f, 0}};
    m.texIndex = {0, 0, 0, 0};
    zcb::GroupDesc g;
    g.materialId = 1;
    g.triangles = {{0, 1, 2}, {2, 1, 3}};
    m.groups = {g};
    m.FillVertexFaces();
    return m;
}

// Returns false if the file can't be opened, the write is short or the close fails. fclose comes
// first in the final test so the file is closed even after a short write, and because buffered
// bytes may only fail to reach the disk there.
bool Save(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes)
{
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene_fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    zcb::SceneDesc s;
    s.main.endFrame = 60;
    s.main.sceneName = "seed";
    zcb::MeshDesc dummy;
    dummy.node.name = "dummy";
    dummy.node.id = 1;
    dummy.dummy = 1;
    // The last mask keeps the low 20 bits except three, giving 0xFEBBF.
    s.meshes = {dummy, Quad(2, "plain", 0xD0811), Quad(3, "SkyBox", 0xD081B),
                Quad(4, "everything", 0xFFFFFu & ~0x40u & ~0x400u & ~0x1000u)};
    zcb::MeshDesc bone = Quad(5, "bone", 0xD0811);
    bone.boneFlag = 1;
    // Skin id 9 ties together this bone, both skinned meshes and the move below.
    bone.skinId = 9;
    zcb::MeshDesc skin = Quad(6, "skin", 0xD0811);
    skin.skinned = 1;
    skin.skinId = 9;
    // Each vertex has one influence, entry 0 at full weight, with an offset equal to its position
    // in the quad.
    skin.influenceBones = {{0}, {0}, {0}, {0}};
    skin.influenceWeights = {{1}, {1}, {1}, {1}};
    skin.influenceOffsets = {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 0}}, {{1, 1, 0}}};
    skin.boneNumbers = {0};
    // Copied once the influence arrays are filled, so only id, name and one flag differ.
    zcb::MeshDesc rigid = skin;
    rigid.node.id = 7;
    rigid.node.name = "rigid";
    rigid.flags |= zcb::kRigidSkin;
    s.meshes.push_back(bone);
    s.meshes.push_back(skin);
    s.meshes.push_back(rigid);
    zcb::HelperDesc helper;
    helper.node.id = 8;
    helper.type = 2;
    helper.node.properties = "ParticleSystem Material: Flare\r\nCapacity:  20\r\nmain() {}";
    s.helpers = {helper};
    zcb::CameraDesc camera;
    camera.node.id = 10;
    camera.node.targetId = 2;
    camera.node.properties = "Fog 0x80102030";
    s.cameras = {camera};
    zcb::LightDesc light;
    light.node.id = 11;
    light.node.properties = "Flare";
    s.lights = {light};
    zcb::TextureDesc texture;
    texture.id = 0;
    texture.kind = zcb::kTextureEmbedded;
    texture.width = texture.height = 2;
    texture.alpha = 1;
    // 2 x 2 pixels at 4 bytes with alpha; the opacity map below has none, so 2 x 2 x 3 = 12.
    texture.pixels.assign(16, 0x80);
    zcb::TextureDesc opacity = texture;
    opacity.id = 1;
    opacity.alpha = 0;
    opacity.pixels.assign(12, 0x40);
    s.textures = {texture, opacity};
    zcb::MaterialDesc material;
    material.id = 1;
    material.name = "Flare";
    material.opacity = 0.5f;
    material.maps[zcb::kSlotDiffuse] = 0;
    material.maps[zcb::kSlotOpacity] = 1;
    s.materials = {material};
    zcb::ControllerDesc prs;
    prs.nodeId = 2;
    prs.frameStep = 20;
    // Four keys 20 apart fall on 0, 20, 40 and 60, ending on endFrame; the three vertex frames 30
    // apart do the same.
    prs.keys.assign(4, zcb::TransformKey{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
    zcb::ControllerDesc vertices;
    vertices.nodeId = 2;
    vertices.type = zcb::kControllerVertices;
    vertices.frameStep = 30;
    vertices.vertexCount = 4;
    vertices.frames.assign(3, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    s.controllers = {prs, vertices};
    zcb::MoveDesc move;
    move.skinId = 9;
    move.tracks = {{0, {{{0, 0, 0, 0, 0, 0, 1}}, {{1, 0, 0, 0, 0, 0, 1}}}}};
    s.moves = {move};

    zcb::SceneDesc empty;
    bool ok = Save(dir, "full.zcb", zcb::WriteScene(s)) && Save(dir, "empty.zcb", zcb::WriteScene(empty));
    // Cleared only after full.zcb is written; the quads still name material 1, which this scene no
    // longer has.
    s.textures.clear();
    s.materials.clear();
    ok = ok && Save(dir, "untextured.zcb", zcb::WriteScene(s));
    return ok ? 0 : 1;
}
