#include "overlay/LoadTexture.h"

#include "archive/CFLArchive.h"
#include "platform/d3dx/D3DX8Tex.h"
#include "platform/os/MessageBox.h"

#include <cstdlib>

namespace overlay {

IDirect3DTexture8* LoadTexture(IDirect3DDevice8* device, const CFLArchive& archive, const char* name,
                               D3DSURFACE_DESC* description)
{
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = archive.Fetch(name, size);
    IDirect3DTexture8* texture = nullptr;
    if (!bytes || FAILED(D3DXCreateTextureFromFileInMemoryEx(device, bytes.get(), size, 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                                              D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                              nullptr, nullptr, &texture))) {
        os::MessageBox(name, "Cannot Load Texture!", os::MB_ICONERROR);
        std::exit(1);
    }
    if (description)
        texture->GetLevelDesc(0, description);
    return texture;
}

} // namespace overlay
