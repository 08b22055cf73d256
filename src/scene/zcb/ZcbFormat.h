// The scene file format (.zcb): magic numbers, chunk tags and versions,
// record flags and the reader's limits.
//
// A file is the header (magic "ZCB!", version 0x1000) followed by chunks until
// its end. Chunks carry no length: each is a tag, a version and records whose
// number comes from the "MAIN" chunk, so every record must be parsed whole to
// find the next. Little-endian, no padding; strings end with one zero byte.
// ZcbWriter.h writes this format; ZCBWorld.h reads it.
#pragma once

#include <cstdint>

namespace zcb {

constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kMagic = 0x2142435A;  // "ZCB!"
constexpr uint32_t kVersion = 0x1000;

//                                               tag            version  records
constexpr uint32_t kTagMain = MakeTag('M', 'A', 'I', 'N');  constexpr uint32_t kVersionMain = 2;  // once
constexpr uint32_t kTagMesh = MakeTag('M', 'E', 'S', 'H');  constexpr uint32_t kVersionMesh = 6;  // meshes + second meshes
constexpr uint32_t kTagHelp = MakeTag('H', 'E', 'L', 'P');  constexpr uint32_t kVersionHelp = 2;  // helpers
constexpr uint32_t kTagCams = MakeTag('C', 'A', 'M', 'S');  constexpr uint32_t kVersionCams = 2;  // cameras
constexpr uint32_t kTagLite = MakeTag('L', 'I', 'T', 'E');  constexpr uint32_t kVersionLite = 3;  // lights
constexpr uint32_t kTagTexm = MakeTag('T', 'E', 'X', 'M');  constexpr uint32_t kVersionTexm = 2;  // textures
constexpr uint32_t kTagMatl = MakeTag('M', 'A', 'T', 'L');  constexpr uint32_t kVersionMatl = 2;  // materials
constexpr uint32_t kTagCtrl = MakeTag('C', 'T', 'R', 'L');  constexpr uint32_t kVersionCtrl = 2;  // controllers
constexpr uint32_t kTagMove = MakeTag('M', 'O', 'V', 'E');  constexpr uint32_t kVersionMove = 4;  // one skin's motion

// Mesh record content flags.
enum MeshFlags : uint32_t {
    kFaceVertexIndices = 0x1,
    kFaceTexIndices = 0x2,       // with kTexCoords
    kFaceColourIndices = 0x4,    // with kVertexColours
    kTexCoords = 0x8,
    kTexCoords2D = 0x10,         // two components, else three
    kVertexColours = 0x20,
    kRigidSkin = 0x40,
    kExtraIndexBlock = 0x80,     // uint32 a, b, (a + b) x 3 x uint32
    kExtraBlock4 = 0x100,        // 4 x uint32
    kExtraBlock22 = 0x200,       // 22 x uint32
    kShortIndices = 0x800,       // source face indices are 16 bits, else 32
    kFaceBytes = 0x2000,         // one byte per source face
    kRequired = 0x10000,
    kFaceWords3 = 0x20000,       // 3 x uint32 per source face
    kNormals = 0x40000,
    kVertexFaceLists = 0x80000,
};

// Sizes of fixed parts.
constexpr uint32_t kDummyTail = 28;
constexpr uint32_t kObjectOffsetFloats = 7;
constexpr uint32_t kGroupHeaderWords = 5;

// Material map slots.
constexpr int kMapSlots = 12;
constexpr int kSlotDiffuse = 1;
constexpr int kSlotOpacity = 6;
constexpr int kSlotDetail = 8;
constexpr int kSlotReflection = 9;

// Controller types.
constexpr uint32_t kControllerTransform = 6;
constexpr uint32_t kControllerVertices = 7;

// Texture record kinds.
constexpr uint8_t kTextureFile = 0;
constexpr uint8_t kTextureEmbedded = 1;

// Limits of the reader: render vertices are indexed by 16 bits.
constexpr uint32_t kMaxRenderVertices = 65535;

} // namespace zcb
