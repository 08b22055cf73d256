/*
 * Turns the bytes of a scene file into a linked world. Load gets the bytes from the archive or the
 * disk, and LoadFromMemory walks the tagged chunks, handing each to a reader that fills the
 * world's lists or gives nodes their tracks. Records refer to one another by id, and Link turns
 * the ids into pointers at the end. Controllers and bone motions look their nodes up while
 * reading, so those nodes must come earlier in the file. A failing step leaves its reason in
 * failure, and the callers put the chunk and file name in front.
 */
#include "scene/zcb/ZCBWorld.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "archive/CFLArchive.h"
#include "platform/file/RegularFile.h"
#include "scene/zcb/ZcbCursor.h"
#include "scene/zcb/ZcbFormat.h"
#include "scene/zcb/ZcbRecords.h"

using namespace zcb;

namespace scene {

// Keeps the separator, so a name can be appended directly: "data/fyssa.zcb" gives "data/". A name
// without a separator gives an empty string.
std::string TZCBWorld::BaseDirectoryOf(const std::string& fileName)
{
    size_t separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
}

bool TZCBWorld::Fail(const std::string& why)
{
    failure.reason = why;
    return false;
}

bool TZCBWorld::Load(const std::string& fileName, CFLArchive* archive_)
{
    baseDirectory = BaseDirectoryOf(fileName);
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    if (archive_) {
        uint32_t entrySize = 0;
        std::string why;
        data = archive_->Fetch(fileName, entrySize, &why);
        // The archive's reason names the entry already.
        if (!data) {
            // Asked after a failed fetch, to tell a missing entry from one that is there but could
            // not be read; the archive's own reason serves the second case.
            if (!archive_->Exists(fileName)) return Fail(fileName + ": not in the archive");
            return Fail(why.empty() ? fileName + ": cannot be read" : why);
        }
        size = entrySize;
    } else {
        // Scene files are read whole; archive entries cannot exceed 4 GiB,
        // and a scene on disk gets a quarter of that.
        constexpr uint64_t kMaxSceneFileBytes = uint64_t(1) << 30;
        std::vector<uint8_t> bytes;
        std::string why;
        if (!platform::ReadRegularFile(fileName.c_str(), kMaxSceneFileBytes, bytes, &why))
            return Fail(fileName + ": " + why);
        size = bytes.size();
        data = std::make_unique<uint8_t[]>(size ? size : 1);
        if (size) std::memcpy(data.get(), bytes.data(), size);
    }
    bool result = LoadFromMemory(data.get(), size, baseDirectory, archive_);
    if (!result) failure.reason = fileName + ": " + failure.reason;
    return result;
}

bool TZCBWorld::LoadFromMemory(const uint8_t* data, size_t size, const std::string& base, CFLArchive* archive_)
{
    baseDirectory = base;
    archive = archive_;
    Cursor in(data, size);
    uint32_t magic = in.U32();
    uint32_t version = in.U32();
    // Checked before the version, so a file of another kind is reported as such and not as a wrong
    // version.
    if (in.Failed() || magic != kMagic) return Fail("not a scene file (bad magic number)");
    if (version != kVersion) {
        char text[96];
        std::snprintf(text, sizeof text, "scene file version 0x%X, expected 0x%X", version, kVersion);
        return Fail(text);
    }
    while (!in.AtEnd()) {
        size_t at = in.Position();
        uint32_t tag = in.U32();
        uint32_t chunkVersion = in.U32();
        if (in.Failed()) return Fail("chunk header runs past the end of the file");
        struct Reader {
            uint32_t tag, version;
            bool (TZCBWorld::*read)(Cursor&);
            const char* name;
        };
        // One row per chunk kind: its tag, the one version accepted and the member function that
        // reads its body. Rows are found by tag, so the tags must differ.
        static const Reader kReaders[] = {
            {kTagMain, kVersionMain, &TZCBWorld::ReadMain, "MAIN"},
            {kTagMesh, kVersionMesh, &TZCBWorld::ReadMeshes, "MESH"},
            {kTagHelp, kVersionHelp, &TZCBWorld::ReadHelpers, "HELP"},
            {kTagCams, kVersionCams, &TZCBWorld::ReadCameras, "CAMS"},
            {kTagLite, kVersionLite, &TZCBWorld::ReadLights, "LITE"},
            {kTagTexm, kVersionTexm, &TZCBWorld::ReadTextures, "TEXM"},
            {kTagMatl, kVersionMatl, &TZCBWorld::ReadMaterials, "MATL"},
            {kTagCtrl, kVersionCtrl, &TZCBWorld::ReadControllers, "CTRL"},
            {kTagMove, kVersionMove, &TZCBWorld::ReadMove, "MOVE"},
        };
        const Reader* reader = nullptr;
        for (const Reader& r : kReaders) {
            if (r.tag == tag) reader = &r;
        }
        char where[64];
        std::snprintf(where, sizeof where, " at offset %zu", at);
        // A chunk header holds a tag and a version but no length, so an unknown chunk cannot be
        // skipped: where the next one starts is known only by reading the body.
        if (!reader) return Fail(std::string("unknown chunk tag") + where);
        if (chunkVersion != reader->version) {
            char text[96];
            std::snprintf(text, sizeof text, "chunk %s version %u, expected %u", reader->name, chunkVersion,
                          reader->version);
            return Fail(text + std::string(where));
        }
        // MAIN has to come first because the other readers loop by its record counts and span
        // their tracks over its frame range.
        if (tag != kTagMain && !haveMain) return Fail(std::string("chunk ") + reader->name + " before MAIN");
        // Cleared so that an empty reason after a failed read means one thing: the cursor ran out
        // of data.
        failure.reason.clear();
        if (!(this->*(reader->read))(in)) {
            std::string why = failure.reason.empty() ? "record runs past the end of the file" : failure.reason;
            return Fail(std::string("chunk ") + reader->name + where + ": " + why);
        }
        // A reader may return true without checking its last reads, so the cursor is asked once
        // more before the next chunk.
        if (in.Failed()) return Fail(std::string("chunk ") + reader->name + where + ": record runs past the end of the file");
    }
    return Link();
}

bool TZCBWorld::ReadMain(Cursor& in)
{
    startFrame = in.U32();
    endFrame = in.U32();
    frameRate = in.U32();
    in.Skip(4);
    in.Skip(3, 4);
    in.Floats(ambientColour, 3);
    // The file gives three components; the fourth is fixed at 1, and Render packs it as the alpha
    // of the ambient colour.
    ambientColour[3] = 1.0f;
    sceneName = in.String();
    meshCount = in.U32();
    secondMeshCount = in.U32();
    cameraCount = in.U32();
    lightCount = in.U32();
    in.Skip(4);
    helperCount = in.U32();
    controllerCount = in.U32();
    materialCount = in.U32();
    textureCount = in.U32();
    in.Skip(8);
    // Set only if the whole record could be read, so the chunks that follow do not run on counts
    // from a cut-off MAIN.
    haveMain = !in.Failed();
    return haveMain;
}

bool TZCBWorld::ReadMeshes(Cursor& in)
{
    // Added in 64 bits: 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and end the loop after one
    // record.
    uint64_t count = uint64_t(meshCount) + secondMeshCount;
    for (uint64_t i = 0; i < count; ++i) {
        // What kind of node to create is known only from the flags after the header, so the header
        // goes into a temporary and CopyNode passes it on.
        TNullObject node(device);
        ReadNodeHeader(in, node);
        in.Skip(1);
        bool bone = in.U8() == 1;
        bool rejected = in.U8() == 1;
        bool dummy = in.U8() == 1;
        if (in.Failed()) return false;
        if (rejected) return Fail("mesh \"" + node.name + "\" is rejected");
        if (dummy) {
            in.Skip(kDummyTail);
            auto nullNode = std::make_unique<TNullObject>(device);
            nullNode->CopyNode(node);
            objects.push_back(std::move(nullNode));
            continue;
        }
        auto mesh = std::make_unique<TZCBObject>(device);
        mesh->CopyNode(node);
        mesh->isBone = bone;
        // A bone's mesh record is read in full too, though its geometry is dropped below: the next
        // record starts where this one ends.
        if (!ReadMeshRecord(in, *mesh, failure.reason)) return false;
        if (bone) {
            auto nullNode = std::make_unique<TNullObject>(device);
            // The null node draws nothing but keeps the skin id and bone index, by which FindBone
            // finds it. It copies from the mesh, so identity fields changed while reading the
            // record come along.
            nullNode->CopyNode(*mesh);
            objects.push_back(std::move(nullNode));
        } else if (mesh->name == "SkyBox") {
            // Kept out of objects, so Render's sort and mesh passes do not meet it and FindNode
            // does not search it. A second mesh of this name replaces the first.
            skyBox = std::move(mesh);
        } else {
            objects.push_back(std::move(mesh));
        }
    }
    return true;
}

bool TZCBWorld::ReadHelpers(Cursor& in)
{
    int64_t particles = 0;  // what the world's particle systems hold together
    for (uint32_t i = 0; i < helperCount; ++i) {
        auto helper = std::make_unique<TNullObject>(device);
        ReadNodeHeader(in, *helper);
        uint32_t type = in.U32();
        in.Skip(1);
        // The tail's length depends on the type; a wrong skip here would shift the reading of the
        // records after it.
        if (type == 1) in.Skip(12);
        else if (type == 2 || type == 3) in.Skip(8);
        if (in.Failed()) return false;
        // A prefix test: more text may follow the word, and a text shorter than 14 characters
        // compares unequal.
        if (particleSystemFactory && helper->properties.compare(0, 14, "ParticleSystem") == 0) {
            std::string why;
            // The system may keep this raw pointer: moving the unique_ptr into objects below does
            // not move the node itself.
            auto system = particleSystemFactory(device, helper.get(), helper->properties, why);
            if (!system) return Fail("helper \"" + helper->name + "\": particle system: " + why);
            particles += system->Capacity();
            // Tested after each system, so the message names the helper that crossed the bound:
            // 300,000 held plus 10,000 more is 310,000, over 307,200.
            if (particles > kMaxWorldParticles)
                return Fail("helper \"" + helper->name + "\": particle system: the world's particle systems hold " +
                            std::to_string(particles) + " particles with it, more than the " +
                            std::to_string(kMaxWorldParticles) + " a world may hold");
            particleSystems.push_back(std::move(system));
        }
        objects.push_back(std::move(helper));
    }
    return true;
}

bool TZCBWorld::ReadCameras(Cursor& in)
{
    for (uint32_t i = 0; i < cameraCount; ++i) {
        auto camera = std::make_unique<TCamera>(device);
        ReadNodeHeader(in, *camera);
        in.Skip(1);
        // The file holds degrees; the light cone angles are converted the same way.
        camera->fieldOfView = in.F32() * kDegreesToRadians;
        camera->nearPlane = in.F32();
        camera->farPlane = in.F32();
        in.Skip(8);
        camera->fogStart = in.F32();
        camera->fogEnd = in.F32();
        in.Skip(16);
        if (in.Failed()) return false;
        // Runs after the failure check, when the property text and the fog distances are in the
        // camera.
        camera->SetFogFromProperties();
        // File order matters: Render uses the front of this list, so the first camera read is the
        // one the scene is seen through.
        cameras.push_back(std::move(camera));
    }
    return true;
}

bool TZCBWorld::ReadLights(Cursor& in)
{
    for (uint32_t i = 0; i < lightCount; ++i) {
        auto light = std::make_unique<TLight>(device);
        ReadNodeHeader(in, *light);
        in.Skip(4);
        bool spot = in.U8() == 1;
        bool directional = in.U8() == 1;
        D3DLIGHT8& l = light->light;
        // Zeroes the fields the record does not supply, among them Attenuation1 and Attenuation2.
        l = D3DLIGHT8{};
        // Spot wins if both flags are set; with neither the light is a point light.
        l.Type = spot ? D3DLIGHT_SPOT : directional ? D3DLIGHT_DIRECTIONAL : D3DLIGHT_POINT;
        in.Floats(&l.Diffuse.r, 4);
        in.Skip(8 + 5);
        bool farAttenuation = in.U8() == 1;
        in.Skip(1);
        float attenuation[4];
        in.Floats(attenuation, 4);
        in.Skip(1);
        l.Theta = in.F32() * kDegreesToRadians;
        l.Phi = in.F32() * kDegreesToRadians;
        in.Skip(59);
        if (in.Failed()) return false;
        // Of the four attenuation values only the last is used, as the range, and only if the flag
        // is on.
        l.Range = farAttenuation ? attenuation[3] : kUnlimitedLightRange;
        l.Falloff = 1.0f;
        // With the other two factors zero, Direct3D divides by 1 + 0 x d + 0 x d x d = 1, so the
        // light keeps its strength up to Range.
        l.Attenuation0 = 1.0f;
        light->lightIndex = i;
        // The whole text must match here, unlike the helpers' prefix. The list holds a plain
        // pointer; the light owns the flare, and moving its unique_ptr leaves the flare in place.
        if (light->properties == "Flare") flares.push_back(light->MakeFlare());
        lights.push_back(std::move(light));
    }
    return true;
}

bool TZCBWorld::ReadTextures(Cursor& in)
{
    for (uint32_t i = 0; i < textureCount; ++i) {
        auto map = std::make_unique<TTextureMap>(device);
        TextureSource source;
        if (!ReadTexture(in, *map, source, failure.reason)) return false;
        // The map and its source are appended together, so index i means the same texture in both
        // lists; CreateTextures relies on it.
        textures.push_back(std::move(map));
        textureSources.push_back(std::move(source));
    }
    return true;
}

bool TZCBWorld::ReadMaterials(Cursor& in)
{
    for (uint32_t i = 0; i < materialCount; ++i) {
        auto m = std::make_unique<TMaterial>(device);
        m->name = in.String();
        m->id = in.U32();
        uint32_t maps[kMapSlots];
        // Every slot is read to keep the cursor in step, though just four ids are kept.
        for (uint32_t& map : maps) map = in.U32();
        m->diffuseMapId = maps[kSlotDiffuse];
        m->opacityMapId = maps[kSlotOpacity];
        m->detailMapId = maps[kSlotDetail];
        m->reflectionMapId = maps[kSlotReflection];
        in.Skip(12, 4);
        D3DMATERIAL8& d = m->material;
        in.Floats(&d.Ambient.r, 3);
        in.Floats(&d.Diffuse.r, 3);
        in.Floats(&d.Specular.r, 3);
        in.Skip(12 + 4 + 6);
        // A diffuse map with id 0 shows at full brightness; others tint.
        if (m->diffuseMapId == 0) d.Diffuse.r = d.Diffuse.g = d.Diffuse.b = 1.0f;
        m->blendMode = in.U32();
        d.Power = in.F32() * 32.0f;
        float specularLevel = in.F32();
        float selfIllumination = in.F32();
        // Specular is scaled first because emissive builds on the result: specular 0.8 at level
        // 0.5 becomes 0.4, and self-illumination 0.5 then gives emissive 0.2.
        d.Specular.r *= specularLevel;
        d.Specular.g *= specularLevel;
        d.Specular.b *= specularLevel;
        d.Emissive.r = selfIllumination * d.Specular.r;
        d.Emissive.g = selfIllumination * d.Specular.g;
        d.Emissive.b = selfIllumination * d.Specular.b;
        m->opacity = in.F32();
        // The colours above were read as three floats each; their alpha is the material's opacity.
        d.Ambient.a = d.Diffuse.a = d.Specular.a = d.Emissive.a = m->opacity;
        in.Skip(6, 4);
        in.Floats(m->uvOffset, 2);
        in.Floats(m->uvTiling, 2);
        for (int row = 0; row < 4; ++row) in.Floats(&m->uvMatrix.m[row][0], 3);
        if (in.Failed()) return false;
        materials.push_back(std::move(m));
    }
    return true;
}

// Searches objects, then lights, then cameras, and returns the first match, so on a duplicate id
// an object wins. The pointer stays valid while the lists grow, since they hold unique_ptrs. Null
// means no node has the id.
TObjectBase* TZCBWorld::FindNode(uint32_t id) const
{
    for (const auto& node : objects) {
        if (node->id == id) return node.get();
    }
    for (const auto& light : lights) {
        if (light->id == id) return light.get();
    }
    for (const auto& camera : cameras) {
        if (camera->id == id) return camera.get();
    }
    return nullptr;
}

// A bone number counts only within its skin, so both values must match. Only objects are searched,
// which is where ReadMeshes puts bones.
TObjectBase* TZCBWorld::FindBone(uint32_t skinId, uint32_t boneNumber) const
{
    for (const auto& node : objects) {
        if (node->targetId == skinId && node->boneIndex == boneNumber) return node.get();
    }
    return nullptr;
}

bool TZCBWorld::ReadControllers(Cursor& in)
{
    const float start = static_cast<float>(startFrame);
    const float end = static_cast<float>(endFrame);
    for (uint32_t i = 0; i < controllerCount; ++i) {
        in.String();
        in.Skip(4);
        uint32_t nodeId = in.U32();
        in.Skip(4);
        uint32_t type = in.U32();
        uint32_t check = in.U32();
        if (in.Failed()) return false;
        TObjectBase* node = FindNode(nodeId);
        if (!node) return Fail("controller for node id " + std::to_string(nodeId) + ", which names no node");
        if (check != 1) return Fail("controller check word is not 1");
        if (type == kControllerTransform) {
            uint32_t n = in.U32();
            uint32_t step = in.U32();
            // Tested before the track is allocated, so a huge count in a short file ends here. A
            // key takes 3 + 4 + 3 floats, the 40 bytes of TransformKey.
            if (!in.Fits(n, sizeof(TransformKey))) return false;
            auto track = std::make_unique<TSampleAnimation>(start, end, int32_t(std::min<uint32_t>(n, INT32_MAX)));
            for (uint32_t k = 0; k < n; ++k) {
                TransformKey key;
                in.Floats(&key.position.x, 3);
                in.Floats(&key.rotation.x, 4);
                in.Floats(&key.scale.x, 3);
                // Samples sit at whole multiples of step from the first frame: start 100 and step
                // 5 put sample 3 at 115.
                track->SetSample(start + static_cast<float>(k) * static_cast<float>(step), key);
            }
            // A later transform controller for the same node replaces this track.
            node->animation = std::move(track);
        } else if (type == kControllerVertices) {
            // Dummies, bones and helpers are null nodes, so the cast rejects them along with
            // lights and cameras.
            auto* mesh = dynamic_cast<TObject*>(node);
            if (!mesh) return Fail("vertex controller for node \"" + node->name + "\", which is not a mesh");
            uint32_t sourceCount = in.U32();
            uint32_t n = in.U32();
            uint32_t step = in.U32();
            // The product is taken in 64 bits: 65,536 sets of 65,536 positions would come to 0 in
            // 32 bits and pass. 12 is three floats.
            if (in.Failed() || !in.Fits(uint64_t(n) * sourceCount, 12)) return false;
            if (n == 0) sourceCount = 0;  // no sets: nothing to read or to allocate
            // Checking the indices once here lets the copy loop below index source without a test
            // per vertex and set.
            for (uint32_t s : mesh->sourceIndex) {
                if (n != 0 && s >= sourceCount) {
                    return Fail("vertex controller for \"" + mesh->name + "\" lacks a source vertex");
                }
            }
            auto track = std::make_unique<TVertexAnimation>(start, end, int32_t(std::min<uint32_t>(n, INT32_MAX)),
                                                            int32_t(mesh->vertexCount));
            std::vector<D3DXVECTOR3> source(sourceCount), set(mesh->vertexCount);
            for (uint32_t k = 0; k < n; ++k) {
                for (auto& p : source) in.Floats(&p.x, 3);
                // The file stores source vertices, the mesh render vertices. With sourceIndex {0,
                // 1, 2, 2}, render vertices 2 and 3 both take position 2.
                for (uint32_t v = 0; v < mesh->vertexCount; ++v) set[v] = source[mesh->sourceIndex[v]];
                track->SetFrame(start + static_cast<float>(k) * static_cast<float>(step), set.data());
            }
            mesh->vertexAnimation = std::move(track);
            mesh->hasVertexAnimation = true;
        }
        // A controller of neither type arrives here with nothing read after its check word.
        if (in.Failed()) return false;
    }
    return true;
}

bool TZCBWorld::ReadMove(Cursor& in)
{
    uint32_t skinId = in.U32();
    uint32_t trackCount = in.U32();
    in.Skip(4 + 2);
    in.String();
    in.String();
    if (in.Failed()) return false;
    const float start = static_cast<float>(startFrame);
    const float end = static_cast<float>(endFrame);
    for (uint32_t t = 0; t < trackCount; ++t) {
        uint32_t boneNumber = in.U32();
        uint32_t n = in.U32();
        // 28 bytes are three position and four rotation floats; bone motions carry no scale.
        if (in.Failed() || !in.Fits(n, 28)) return false;
        TObjectBase* bone = FindBone(skinId, boneNumber);
        if (!bone) {
            return Fail("bone motion for bone " + std::to_string(boneNumber) + " of skin " + std::to_string(skinId) +
                        ", which has no bone node");
        }
        auto track = std::make_unique<TSampleAnimation>(start, end, int32_t(std::min<uint32_t>(n, INT32_MAX)));
        // Here the file gives no step, so the samples are spread over the range: 50 samples over
        // frames 0 to 100 lie 2 apart, the last at 98. With n = 0 the quotient goes unused, as the
        // loop does not run.
        const float step = (end - start) / static_cast<float>(n);
        for (uint32_t k = 0; k < n; ++k) {
            TransformKey key;
            in.Floats(&key.position.x, 3);
            in.Floats(&key.rotation.x, 4);
            // ComposeMatrix multiplies by the scale, so it must be 1 to leave the bone's size
            // alone.
            key.scale = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
            track->SetSample(start + static_cast<float>(k) * step, key);
        }
        bone->animation = std::move(track);
    }
    return true;
}

bool TZCBWorld::CreateTextures()
{
    // The pictures are made only now that the whole file has been read.
    for (size_t i = 0; i < textureSources.size() && i < textures.size(); ++i) {
        if (!CreateTexture(*textures[i], textureSources[i], baseDirectory, archive, diskTextures, failure.reason)) {
            return false;
        }
    }
    // The sources have served their purpose once the textures exist.
    textureSources.clear();
    return true;
}

// The order matters: textures are made first, materials link against them, and the meshes then ask
// their materials about translucency. Node pointers are resolved here because a parent or target
// may stand later in the file than the node that names it.
bool TZCBWorld::Link()
{
    if (!CreateTextures()) return false;
    for (auto& m : materials) {
        if (!m->Link(textures, failure)) return false;
    }
    // The first material with the id wins; an unknown id gives null, which the tests for
    // translucency treat as opaque.
    auto findMaterial = [this](uint32_t id) -> TMaterial* {
        for (auto& m : materials) {
            if (m->id == id) return m.get();
        }
        return nullptr;
    };
    for (auto& node : objects) {
        // Id 0 means no parent. An id that names no node leaves parent null, and Update then
        // treats the node as a root; a missing bone, by contrast, fails the load.
        if (node->parentId != 0) node->parent = FindNode(node->parentId);
        auto* mesh = dynamic_cast<TObject*>(node.get());
        if (!mesh) continue;
        if (mesh->isSkinned) {
            mesh->bones.clear();
            for (uint32_t boneId : mesh->boneIds) {
                TObjectBase* bone = FindBone(mesh->targetId, boneId);
                if (!bone) {
                    return Fail("mesh \"" + mesh->name + "\": bone " + std::to_string(boneId) + " of skin " +
                                std::to_string(mesh->targetId) + " has no bone node");
                }
                mesh->bones.push_back(bone);
            }
            for (BoneInfluence& influence : mesh->influences) {
                influence.bone = nullptr;
                for (TObjectBase* bone : mesh->bones) {
                    // Matched against the mesh's own bones, which FindBone has just picked by the
                    // same number, so a bone of another skin cannot slip in.
                    if (bone->boneIndex == influence.boneNumber) {
                        influence.bone = bone;
                        break;
                    }
                }
            }
        }
        for (MeshGroup& group : mesh->groups) {
            group.material = findMaterial(group.materialId);
            // One translucent group is enough to move the whole mesh into Render's back-to-front
            // pass.
            if (group.material && group.material->IsTranslucent()) mesh->hasTransparency = true;
        }
        // Ordering needs the materials resolved above and must come before BuildBuffers, which
        // moves the geometry into device buffers and frees the arrays.
        mesh->OrderGroups();
        mesh->BuildBuffers();
    }
    if (skyBox) {
        // The sky box is not in objects, so the loop above missed it. It gets its materials and
        // buffers here, but no parent and no reordering of its groups.
        for (MeshGroup& group : skyBox->groups) group.material = findMaterial(group.materialId);
        skyBox->BuildBuffers();
    }
    // All flares share the first material named "Flare"; without one their material is null.
    TMaterial* flareMaterial = nullptr;
    for (auto& m : materials) {
        if (m->name == "Flare") {
            flareMaterial = m.get();
            break;
        }
    }
    for (auto& light : lights) {
        if (light->parentId != 0) light->parent = FindNode(light->parentId);
        // Only lights and cameras resolve targetId to a node; for meshes and bones it is the skin
        // id, so the loop over objects leaves it alone.
        if (light->targetId != 0) light->target = FindNode(light->targetId);
        if (light->flare) light->flare->material = flareMaterial;
    }
    for (auto& camera : cameras) {
        if (camera->parentId != 0) camera->parent = FindNode(camera->parentId);
        if (camera->targetId != 0) camera->target = FindNode(camera->targetId);
    }
    for (auto& system : particleSystems) {
        TMaterial* material = nullptr;
        for (auto& m : materials) {
            if (m->name == system->MaterialName()) {
                material = m.get();
                break;
            }
        }
        // Called even when no material has the name, so the system is told null and not left
        // unset.
        system->SetMaterial(material);
    }
    return true;
}

} // namespace scene
