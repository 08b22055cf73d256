// Record readers shared by the world loader: node headers, mesh records and
// texture records. Each returns false with a reason on a damaged or rejected
// record; cursor failures (records past the end) are reported by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/Mesh.h"
#include "scene/TextureMap.h"
#include "scene/zcb/ZcbCursor.h"

class CFLArchive;

namespace scene {

void ReadNodeHeader(zcb::Cursor& in, TObjectBase& node);

// The MeshRecord that follows a mesh node's header and flag bytes.
bool ReadMeshRecord(zcb::Cursor& in, TObject& mesh, std::string& error);

// Where a texture's picture comes from, as its "TEXM" record says: pixels
// embedded in the file, or an image file named by the map's name.
struct TextureSource {
    bool embedded = false;
    uint32_t width = 0, height = 0;  // of the embedded pixels
    bool alpha = false;              // embedded pixels carry alpha
    std::vector<uint8_t> pixels;     // red, green, blue (and alpha) per texel, rows top first
};

// Reads a "TEXM" record into the map's name and id and the picture's
// source; the device is not touched.
bool ReadTexture(zcb::Cursor& in, TTextureMap& map, TextureSource& source, std::string& error);

// Creates the map's texture from its source: embedded pixels, or the image
// file from the archive (baseDirectory + bare name, then the bare name),
// then from disk when `diskFallback` allows.
bool CreateTexture(TTextureMap& map, const TextureSource& source, const std::string& baseDirectory,
                   CFLArchive* archive, bool diskFallback, std::string& error);

// The part of a texture name after its last backslash (a slash does not
// separate here).
std::string BareTextureName(const std::string& name);

} // namespace scene
