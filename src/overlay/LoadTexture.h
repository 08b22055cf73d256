// Textures for the overlays from archive entries (JPEG or TGA).
//
// LoadTexture never returns on failure: a missing entry or a picture that
// does not decode shows a box with the entry name, captioned "Cannot Load
// Texture!", and ends the process with exit code 1.
#pragma once

#include "platform/d3d/D3D8.h"

class CFLArchive;

namespace overlay {

// A new texture of the entry's picture (one level, A8R8G8B8, its own size);
// the caller releases it. When `description` is given it receives the
// level-0 surface description, whose width and height the overlays read.
IDirect3DTexture8* LoadTexture(IDirect3DDevice8* device, const CFLArchive& archive, const char* name,
                               D3DSURFACE_DESC* description);

} // namespace overlay
