// Textures for the overlays from archive entries (JPEG or TGA).
//
//   std::string why;
//   IDirect3DTexture8* logo = overlay::LoadTexture(device, archive, "data/kvarno-logo.jpg", &description, why);
//   if (!logo) report(why);
//
// A missing entry or a picture that does not decode gives null and the
// reason; the caller decides what a missing picture means.
#pragma once

#include "platform/d3d/D3D8.h"

#include <string>

class CFLArchive;

namespace overlay {

// A new texture of the entry's picture (one level, A8R8G8B8, its own size);
// the caller releases it. When `description` is given it receives the
// level-0 surface description, whose width and height the overlays read.
IDirect3DTexture8* LoadTexture(IDirect3DDevice8* device, const CFLArchive& archive, const char* name,
                               D3DSURFACE_DESC* description, std::string& error);

} // namespace overlay
