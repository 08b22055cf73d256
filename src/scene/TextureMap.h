// A texture of a world: the Direct3D texture (owned, released with the map),
// the name and id from the scene file, the picture's size and whether its
// texels carry a meaningful alpha channel. Materials refer to maps by id.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d/D3D8.h"

namespace scene {

class TTextureMap {
public:
    explicit TTextureMap(IDirect3DDevice8* device_) : device(device_) {}
    ~TTextureMap()
    {
        if (texture) texture->Release();
    }
    TTextureMap(const TTextureMap&) = delete;
    TTextureMap& operator=(const TTextureMap&) = delete;

    IDirect3DDevice8* device;
    IDirect3DTexture8* texture = nullptr;
    std::string name;
    uint32_t id = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
};

} // namespace scene
