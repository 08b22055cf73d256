// Record readers shared by the world loader: node headers, mesh records and
// texture records. Each returns false with a reason on a damaged or rejected
// record; cursor failures (records past the end) are reported by the caller.
#pragma once

#include <string>

#include "scene/Mesh.h"
#include "scene/TextureMap.h"
#include "scene/zcb/ZcbCursor.h"

class CFLArchive;

namespace scene {

void ReadNodeHeader(zcb::Cursor& in, TObjectBase& node);

// The MeshRecord that follows a mesh node's header and flag bytes.
bool ReadMeshRecord(zcb::Cursor& in, TObject& mesh, std::string& error);

// A "TEXM" record, creating its texture.
bool ReadTexture(zcb::Cursor& in, TTextureMap& map, const std::string& baseDirectory, CFLArchive* archive,
                 bool diskFallback, std::string& error);

// The part of a texture name after its last backslash (a slash does not
// separate here).
std::string BareTextureName(const std::string& name);

} // namespace scene
