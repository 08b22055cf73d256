/*
 * Turns a picture stored in the archive into a managed texture with a single level. Failure at
 * either step returns null and puts a message in error, which is left alone on success; the caller
 * owns the returned reference.
 */
#include "overlay/LoadTexture.h"

#include "archive/CFLArchive.h"
#include "platform/d3dx/D3DX8Tex.h"

namespace overlay {

IDirect3DTexture8* LoadTexture(IDirect3DDevice8* device, const CFLArchive& archive, const char* name,
                               D3DSURFACE_DESC* description, std::string& error)
{
    uint32_t size = 0;
    std::string why;
    std::unique_ptr<uint8_t[]> bytes = archive.Fetch(name, size, &why);
    if (!bytes) {
        // The archive's reason names the entry already.
        error = archive.Exists(name) ? why : std::string(name) + ": not in the archive";
        return nullptr;
    }
    IDirect3DTexture8* texture = nullptr;
    // Zero width and height take the size from the picture.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device, bytes.get(), size, 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                   &texture)) ||
        !texture) {
        error = std::string(name) + ": the picture cannot be made into a texture";
        return nullptr;
    }
    // Describes the texture as created, whose size may differ from the picture's.
    if (description)
        texture->GetLevelDesc(0, description);
    return texture;
}

} // namespace overlay
