/*
 * Parses node, mesh and texture records from a Cursor into scene objects, and turns texture
 * records into Direct3D textures. The readers consume fields in strict file order and skip what
 * they do not keep, since each field is found only by having passed the one before it. Counts that
 * could size large storage are checked against the bytes left first; a refusal returns false with
 * a reason in error. Textures take two steps: ReadTexture fills a TextureSource without using the
 * device, and CreateTexture later builds from it. ReadMeshRecord relies on the mesh's name and
 * isBone being set beforehand.
 */
#include "scene/zcb/ZcbRecords.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "archive/CFLArchive.h"
#include "platform/d3dx/D3DX8Tex.h"
#include "scene/zcb/ZcbFormat.h"

using namespace zcb;

namespace scene {

// Reports no error itself: past the end the cursor yields empty strings and zeros, so the caller
// has to test in.Failed() before using the node.
void ReadNodeHeader(Cursor& in, TObjectBase& node)
{
    node.name = in.String();
    node.id = in.U32();
    node.parentId = in.U32();
    node.targetId = in.U32();
    // This byte, like the 6 bytes and 7 floats skipped below, is not kept, but it must be passed
    // or the fields after it would be read from the wrong place.
    in.Skip(1);
    in.Floats(&node.key.position.x, 3);
    in.Floats(&node.key.rotation.x, 4);
    in.Floats(&node.key.scale.x, 3);
    in.Skip(4 + 2);
    node.properties = in.String();
    in.Skip(kObjectOffsetFloats, 4);
    // Comes after the whole key is read, because the matrix is built from position, rotation and
    // scale together.
    node.localMatrix = ComposeMatrix(node.key);
}

namespace {

// Returns false so that a reader can set the reason and leave in one statement.
bool Reject(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

// Per source vertex: where its influences start in `all`.
struct SourceInfluences {
    std::vector<BoneInfluence> all;
    // Running totals: vertex v owns all[start[v]] up to but not including all[start[v + 1]].
    // Influence counts of 2, 0 and 3 give 0, 2, 2, 5, so the middle vertex has an empty range.
    std::vector<uint32_t> start;  // V + 1
};

// Fills skin per source vertex; ReadMeshRecord later copies the ranges out per render vertex.
// mesh.rigidSkin must already be set, as it selects between two different layouts. The bone list
// at the end is common to both.
bool ReadSkin(Cursor& in, TObject& mesh, uint32_t V, SourceInfluences& skin, std::string& error)
{
    // 16 bytes per vertex for a rigid skin, at least its count otherwise.
    if (!in.Fits(V, mesh.rigidSkin ? 16 : 4)) return Reject(error, "skin runs past the end of the file");
    skin.start.assign(size_t(V) + 1, 0);
    // Rigid layout: the offsets of all vertices come first, then all bone numbers, hence two
    // loops. Each vertex gets one influence of full weight, so start[v] is simply v.
    if (mesh.rigidSkin) {
        skin.all.resize(V);
        for (uint32_t v = 0; v < V; ++v) {
            in.Floats(&skin.all[v].offset.x, 3);
            skin.all[v].weight = 1.0f;
        }
        for (uint32_t v = 0; v < V; ++v) {
            skin.all[v].boneNumber = in.U32();
            skin.start[v + 1] = v + 1;
        }
    } else {
        // Summed in 64 bits so that large counts cannot wrap: two counts of 0x80000000 would add
        // up to 0 in 32 bits and pass the check below.
        uint64_t total = 0;
        for (uint32_t v = 0; v < V; ++v) {
            total += in.U32();
            skin.start[v + 1] = uint32_t(std::min<uint64_t>(total, UINT32_MAX));
        }
        // bone number, weight and offset: 20 bytes per influence
        if (!in.Fits(total, 20)) return Reject(error, "skin influences run past the end of the file");
        skin.all.resize(size_t(total));
        // The file stores three separate arrays, not whole influences: every bone number, then
        // every weight, then every offset. The loops cannot be merged.
        for (auto& influence : skin.all) influence.boneNumber = in.U32();
        for (auto& influence : skin.all) influence.weight = in.F32();
        for (auto& influence : skin.all) in.Floats(&influence.offset.x, 3);
        for (uint32_t v = 0; v < V; ++v) {
            // Scales each vertex's weights to add up to 1: weights 1 and 3 become 0.25 and 0.75.
            // For a vertex without influences both inner loops are empty and scale goes unused.
            float sum = 0.0f;
            for (uint32_t k = skin.start[v]; k < skin.start[v + 1]; ++k) sum += skin.all[k].weight;
            float scale = 1.0f / sum;
            for (uint32_t k = skin.start[v]; k < skin.start[v + 1]; ++k) skin.all[k].weight *= scale;
        }
    }
    uint32_t B = in.U32();
    if (!in.Fits(B, 8)) return Reject(error, "bone list runs past the end of the file");
    mesh.boneIds.resize(B);
    for (uint32_t b = 0; b < B; ++b) {
        // Each entry takes 8 bytes, of which only the id in the first 4 is kept.
        mesh.boneIds[b] = in.U32();
        in.Skip(4);
    }
    return true;
}

} // namespace

// Keeps the render mesh (groups, triangles, vertices, influences) and passes over most of the
// source geometry it was made from. On false the mesh is left partly filled.
bool ReadMeshRecord(Cursor& in, TObject& mesh, std::string& error)
{
    if (in.U8() != 1) return Reject(error, "mesh \"" + mesh.name + "\" is rejected (first byte not 1)");
    mesh.isSkinned = in.U8() == 1;
    in.Skip(1);
    // These words are present only for the kinds of mesh tested here, so a wrong isBone would
    // shift every later field. For such meshes targetId replaces the one from the node header.
    if (mesh.isSkinned || mesh.isBone) mesh.targetId = in.U32();
    if (mesh.isBone) mesh.boneIndex = in.U32();
    // F, V, T and C count source faces, vertices, texture coordinates and colours. They size the
    // skipped blocks and differ from the render counts N and R read further down.
    const uint32_t F = in.U32();
    const uint32_t V = in.U32();
    const uint32_t T = in.U32();
    const uint32_t C = in.U32();
    const uint32_t flags = mesh.flags = in.U32();
    mesh.faceCount = F;
    // Tested before the flags, since a failed read gives flags of 0 and would be reported as a
    // missing flag instead of a short file.
    if (in.Failed()) return Reject(error, "mesh record runs past the end of the file");
    if (!(flags & kRequired)) return Reject(error, "mesh \"" + mesh.name + "\" is rejected (flag 0x10000 missing)");
    mesh.rigidSkin = (flags & kRigidSkin) != 0;
    in.Skip(1);

    SourceInfluences skin;
    if (mesh.isSkinned) {
        if (!ReadSkin(in, mesh, V, skin, error)) return false;
    } else {
        in.Skip(V, 12);
    }
    if (flags & kTexCoords) in.Skip(T, (flags & kTexCoords2D) ? 8 : 12);
    if (flags & kVertexColours) in.Skip(C, 12);
    const uint64_t indexBytes = (flags & kShortIndices) ? 2 : 4;
    if (flags & kFaceVertexIndices) in.Skip(uint64_t(F) * 3, indexBytes);
    // The index block exists only when both flags are set; a face flag without its data flag takes
    // no bytes.
    if ((flags & kFaceTexIndices) && (flags & kTexCoords)) in.Skip(uint64_t(F) * 3, indexBytes);
    if ((flags & kFaceColourIndices) && (flags & kVertexColours)) in.Skip(uint64_t(F) * 3, indexBytes);
    in.Skip(F, 8);  // smoothing groups and material ids
    if (flags & kFaceBytes) in.Skip(F, 1);
    if (flags & kExtraIndexBlock) {
        // Widened to 64 bits so that a + b cannot wrap.
        uint64_t a = in.U32(), b = in.U32();
        in.Skip(a + b, 12);
    }
    if (flags & kExtraBlock4) in.Skip(16);
    if (flags & kExtraBlock22) in.Skip(88);
    // One test covers all the skips above, because a failed cursor stays failed.
    if (in.Failed()) return Reject(error, "mesh \"" + mesh.name + "\" runs past the end of the file");

    // Groups and their triangles.
    const uint32_t N = in.U16();
    const uint32_t G = in.U16();
    if (!in.Fits(G, kGroupHeaderWords * 4)) return Reject(error, "mesh groups run past the end of the file");
    // Replaces the source face count stored earlier: from here on faceCount is the number of
    // render triangles. N is a 16-bit value, so sizing faces by it needs no check against the
    // bytes left.
    mesh.faceCount = N;
    mesh.groups.resize(G);
    for (MeshGroup& group : mesh.groups) {
        group.materialId = in.U32();
        in.Skip(4);
        group.triangleCount = in.U32();
        in.Skip(8);
    }
    mesh.faces.resize(N);
    // Runs on across the groups, so mesh.faces holds the triangles of all groups one after another
    // while each group keeps its own indices.
    uint32_t face = 0;
    for (MeshGroup& group : mesh.groups) {
        uint32_t count = in.U16();
        if (count != group.triangleCount) {
            return Reject(error, "mesh \"" + mesh.name + "\": a group's triangle count disagrees with its header");
        }
        // face never exceeds N, so the subtraction cannot wrap. With N = 10 and 8 triangles
        // placed, a group of 3 is refused before it writes past mesh.faces.
        if (count > N - face) return Reject(error, "mesh \"" + mesh.name + "\": groups hold more triangles than the mesh");
        if (!in.Fits(count, 6)) return Reject(error, "mesh triangles run past the end of the file");
        group.indices.resize(size_t(count) * 3);
        for (uint32_t t = 0; t < count; ++t, ++face) {
            MeshFace& f = mesh.faces[face];
            f.a = group.indices[t * 3] = in.U16();
            f.b = group.indices[t * 3 + 1] = in.U16();
            f.c = group.indices[t * 3 + 2] = in.U16();
            f.normal = D3DXVECTOR3(0, 0, 0);
        }
    }
    // Catches the opposite case, too few triangles: groups of 4 and 5 in a mesh of 10 would leave
    // the last face unset.
    if (face != N) return Reject(error, "mesh \"" + mesh.name + "\": group triangles do not add up to the mesh's");
    // Counted by F, the source faces, not by the N triangles just read.
    if (flags & kFaceWords3) in.Skip(uint64_t(F) * 3, 4);

    // Render vertices.
    in.Skip(2);
    const uint32_t R = in.U16();
    in.Skip(2);
    if (!in.Fits(R, 4)) return Reject(error, "mesh vertices run past the end of the file");
    mesh.vertexCount = R;
    // Once this passes, the triangle indices can be used on mesh.vertices without further checks.
    for (const MeshFace& f : mesh.faces) {
        if (f.a >= R || f.b >= R || f.c >= R) {
            return Reject(error, "mesh \"" + mesh.name + "\": a triangle names a vertex beyond the vertex count");
        }
    }
    mesh.sourceIndex.resize(R);
    // For each render vertex, the source vertex or position it comes from. Several render vertices
    // may share one, for instance where texture coordinates differ along a seam.
    for (uint32_t& s : mesh.sourceIndex) s = in.U32();
    // Zeros stand for whatever the record does not supply: positions of a skinned mesh, and
    // normals or texture coordinates whose flag is clear.
    mesh.vertices.assign(R, MeshVertex{{0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f});

    if (mesh.isSkinned) {
        uint32_t n = in.U32();
        in.Skip(n, 12);
        mesh.influenceStart.assign(size_t(R) + 1, 0);
        uint64_t total = 0;
        // A first pass validates every source index and sizes the result, so the copying pass can
        // index skin.start freely. A source vertex with 2 influences named by 3 render vertices
        // counts as 6.
        for (uint32_t i = 0; i < R; ++i) {
            uint32_t s = mesh.sourceIndex[i];
            if (s >= V) return Reject(error, "mesh \"" + mesh.name + "\": a vertex names a source vertex beyond the skin");
            total += skin.start[s + 1] - skin.start[s];
        }
        // influenceStart holds 32-bit offsets, so a larger total could not be addressed.
        if (total > UINT32_MAX) return Reject(error, "mesh \"" + mesh.name + "\": too many influences");
        mesh.influences.reserve(size_t(total));
        for (uint32_t i = 0; i < R; ++i) {
            uint32_t s = mesh.sourceIndex[i];
            mesh.influences.insert(mesh.influences.end(), skin.all.begin() + skin.start[s],
                                   skin.all.begin() + skin.start[s + 1]);
            mesh.influenceStart[i + 1] = uint32_t(mesh.influences.size());
        }
        if (mesh.rigidSkin) {
            for (uint32_t i = 0; i < R; ++i) {
                if (mesh.InfluenceCount(i) != 1) return Reject(error, "mesh \"" + mesh.name + "\": a rigid vertex without its bone");
            }
        }
    } else {
        // Without a skin the positions are stored here, in a list with its own count P;
        // sourceIndex is therefore checked against P and not V.
        uint32_t P = in.U32();
        if (!in.Fits(P, 12)) return Reject(error, "mesh positions run past the end of the file");
        std::vector<D3DXVECTOR3> positions(P);
        for (auto& p : positions) in.Floats(&p.x, 3);
        for (uint32_t i = 0; i < R; ++i) {
            if (mesh.sourceIndex[i] >= P) {
                return Reject(error, "mesh \"" + mesh.name + "\": a vertex names a position beyond the position count");
            }
            mesh.vertices[i].position = positions[mesh.sourceIndex[i]];
        }
    }

    if (flags & kTexCoords) {
        std::vector<uint32_t> texIndex(R);
        for (uint32_t& t : texIndex) t = in.U32();
        uint32_t K = in.U32();
        const uint32_t J = (flags & kTexCoords2D) ? 2 : 3;
        if (!in.Fits(K, J * 4)) return Reject(error, "texture coordinates run past the end of the file");
        std::vector<float> entries(size_t(K) * J);
        in.Floats(entries.data(), entries.size());
        for (uint32_t i = 0; i < R; ++i) {
            if (texIndex[i] >= K) {
                return Reject(error, "mesh \"" + mesh.name + "\": a texture-coordinate index beyond its entries");
            }
            // Entries are J floats apart: with J = 3, index 4 reads floats 12 and 13, and the
            // third component, float 14, is dropped.
            mesh.vertices[i].u = entries[size_t(texIndex[i]) * J];
            mesh.vertices[i].v = entries[size_t(texIndex[i]) * J + 1];
        }
    }
    if (flags & kNormals) {
        in.Skip(4);
        if (!in.Fits(R, 12)) return Reject(error, "normals run past the end of the file");
        // Normals are stored one per render vertex in order, with no index table as for texture
        // coordinates.
        for (MeshVertex& v : mesh.vertices) in.Floats(&v.normal.x, 3);
    }
    if (flags & kVertexColours) {
        in.Skip(4);
        in.Skip(R, 12);
    }
    if (flags & kVertexFaceLists) {
        in.Skip(4);
        // Same running-total scheme as the influences: the triangles listed for vertex i are
        // faceLinks[faceLinkStart[i]] up to faceLinkStart[i + 1].
        mesh.faceLinkStart.assign(size_t(R) + 1, 0);
        for (uint32_t i = 0; i < R; ++i) {
            uint32_t n = in.U32();
            if (!in.Fits(n, 4)) return Reject(error, "vertex face lists run past the end of the file");
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t f = in.U32();
                if (f >= N) return Reject(error, "mesh \"" + mesh.name + "\": a vertex names a triangle beyond the mesh's");
                mesh.faceLinks.push_back(f);
            }
            mesh.faceLinkStart[i + 1] = uint32_t(mesh.faceLinks.size());
        }
    }
    // Two counted blocks close the record. They are not kept, but skipping them leaves the cursor
    // at the start of whatever follows the mesh.
    uint32_t n = in.U32();
    in.Skip(n, 16);
    n = in.U32();
    in.Skip(n, 12);
    if (in.Failed()) return Reject(error, "mesh \"" + mesh.name + "\" runs past the end of the file");
    return true;
}

// Cuts at the last backslash only: "maps\wood.tga" gives "wood.tga", while "maps/wood.tga" comes
// back whole.
std::string BareTextureName(const std::string& name)
{
    size_t slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

namespace {

// Decodes any picture format D3DX knows into an A8R8G8B8 texture with a full mip chain. info
// describes the picture as stored, not the texture, which is how ReadImageFile can still tell
// whether it had alpha. The managed pool lets the texture survive a device reset.
HRESULT TextureFromMemory(IDirect3DDevice8* device, const uint8_t* data, uint32_t size, D3DXIMAGE_INFO& info,
                          IDirect3DTexture8** texture)
{
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, 0, 0, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                               D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                               texture);
}

HRESULT TextureFromDisk(IDirect3DDevice8* device, const std::string& path, D3DXIMAGE_INFO& info,
                        IDirect3DTexture8** texture)
{
    return D3DXCreateTextureFromFileExA(device, path.c_str(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, texture);
}

bool ReadEmbedded(Cursor& in, TTextureMap& map, TextureSource& source, std::string& error)
{
    source.width = in.U32();
    source.height = in.U32();
    source.alpha = in.U8() == 1;
    const uint64_t pixelBytes = source.alpha ? 4 : 3;
    // Multiplied in 64 bits: 65536 x 65536 would be 0 in 32 bits and look like an empty picture.
    const uint64_t texels = uint64_t(source.width) * source.height;
    if (in.Failed() || !in.Fits(texels, pixelBytes)) {
        return Reject(error, "texture \"" + map.name + "\": embedded pixels run past the end of the file");
    }
    if (texels == 0) return Reject(error, "texture \"" + map.name + "\": embedded picture without pixels");
    source.pixels.resize(texels * pixelBytes);
    in.Bytes(source.pixels.data(), source.pixels.size());
    return true;
}

bool CreateEmbedded(TTextureMap& map, const TextureSource& source, std::string& error)
{
    if (FAILED(D3DXCreateTexture(map.device, source.width, source.height, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                 D3DPOOL_MANAGED, &map.texture))) {
        return Reject(error, "texture \"" + map.name + "\": cannot create the texture");
    }
    D3DLOCKED_RECT locked;
    if (FAILED(map.texture->LockRect(0, &locked, nullptr, 0))) {
        return Reject(error, "texture \"" + map.name + "\": cannot lock the texture");
    }
    // Source pixels are packed red first, while A8R8G8B8 lies in memory as blue, green, red,
    // alpha. A pixel 10, 20, 30 without alpha is written as 30, 20, 10, 255.
    const uint8_t* in = source.pixels.data();
    for (uint32_t y = 0; y < source.height; ++y) {
        // Rows are stepped by Pitch, which may be larger than width x 4.
        BYTE* row = static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (uint32_t x = 0; x < source.width; ++x) {
            row[x * 4] = in[2];
            row[x * 4 + 1] = in[1];
            row[x * 4 + 2] = in[0];
            row[x * 4 + 3] = source.alpha ? in[3] : 255;
            in += source.alpha ? 4 : 3;
        }
    }
    map.texture->UnlockRect(0);
    // Only the top level was written; this fills the smaller mip levels from it, and has to wait
    // until the level is unlocked.
    D3DXFilterTexture(map.texture, nullptr, 0, D3DX_DEFAULT);
    map.width = source.width;
    map.height = source.height;
    map.hasAlpha = source.alpha;
    return true;
}

// Pictures without alpha: the decoders give formats without alpha an alpha
// of 255 and grey the same value in blue, green and red, so the A8R8G8B8
// texture made from such a picture, mips included, is already the opaque
// texture the map needs.
bool DropAlpha(TTextureMap& map, D3DFORMAT fileFormat, std::string& error)
{
    // fileFormat is the picture's own format. One outside these three, such as a compressed or
    // palettized picture, is refused even though D3DX could decode it.
    if (fileFormat != D3DFMT_R8G8B8 && fileFormat != D3DFMT_X8R8G8B8 && fileFormat != D3DFMT_L8) {
        return Reject(error, "texture \"" + map.name + "\": unsupported picture format");
    }
    map.hasAlpha = false;
    return true;
}

bool ReadImageFile(TTextureMap& map, const std::string& baseDirectory, CFLArchive* archive, bool diskFallback,
                   std::string& error)
{
    const std::string bare = BareTextureName(map.name);
    const std::string full = baseDirectory + bare;
    D3DXIMAGE_INFO info{};
    bool created = false;
    if (archive) {
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> data = archive->Fetch(full, size);
        // The bare name is tried only if the archive lacks the full one. Data that is found but
        // does not decode falls through to the disk attempt, if that is allowed.
        if (!data) data = archive->Fetch(bare, size);
        if (data && SUCCEEDED(TextureFromMemory(map.device, data.get(), size, info, &map.texture))) created = true;
    }
    if (!created && diskFallback) {
        created = SUCCEEDED(TextureFromDisk(map.device, full, info, &map.texture)) ||
                  SUCCEEDED(TextureFromDisk(map.device, bare, info, &map.texture));
    }
    if (!created) return Reject(error, "texture \"" + full + "\" cannot be loaded");
    map.width = info.Width;
    map.height = info.Height;
    if (info.Format == D3DFMT_A8R8G8B8) {
        map.hasAlpha = true;
        return true;
    }
    return DropAlpha(map, info.Format, error);
}

} // namespace

// Leaves the picture's pixels in source, or just embedded = false for an image file, whose name in
// map is enough to find it later.
bool ReadTexture(Cursor& in, TTextureMap& map, TextureSource& source, std::string& error)
{
    map.name = in.String();
    map.id = in.U32();
    uint8_t kind = in.U8();
    if (in.Failed()) return Reject(error, "texture record runs past the end of the file");
    source.embedded = kind == kTextureEmbedded;
    if (kind == kTextureEmbedded) {
        if (!ReadEmbedded(in, map, source, error)) return false;
    } else if (kind != kTextureFile) {
        return Reject(error, "texture \"" + map.name + "\" has a rejected kind");
    }
    // 64 bytes follow either kind of texture and are not kept.
    in.Skip(16, 4);
    if (in.Failed()) return Reject(error, "texture record runs past the end of the file");
    return true;
}

// Needs map.device and the name and source that ReadTexture filled in. baseDirectory, archive and
// diskFallback matter only to image files.
bool CreateTexture(TTextureMap& map, const TextureSource& source, const std::string& baseDirectory,
                   CFLArchive* archive, bool diskFallback, std::string& error)
{
    return source.embedded ? CreateEmbedded(map, source, error)
                           : ReadImageFile(map, baseDirectory, archive, diskFallback, error);
}

} // namespace scene
