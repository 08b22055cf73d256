#include "shell/Content.h"

#include "overlay/LoadTexture.h"
#include "scene/zcb/LoadWorld.h"
#include "shell/Show.h"

#include <string>

namespace shell {

namespace {

using overlay::OverlayContent;

// The overlay pictures in load order, with the descriptions kept for the
// logo and the emblem.
struct TextureLoad {
    const char* name;
    IDirect3DTexture8* OverlayContent::*texture;
    D3DSURFACE_DESC OverlayContent::*description;
};

const TextureLoad kTextureLoads[] = {
    {"data/white.tga", &OverlayContent::white, nullptr},
    {"data/kvarno-logo.jpg", &OverlayContent::logo, &OverlayContent::logoDescription},
    {"data/kvarno-tessu.jpg", &OverlayContent::tessu, nullptr},
    {"data/logokloentti1.tga", &OverlayContent::logoSprite1, nullptr},
    {"data/logokloentti2.tga", &OverlayContent::logoSprite2, nullptr},
    {"data/tahtain.tga", &OverlayContent::emblem, &OverlayContent::emblemDescription},
};
const char* const kPictureNames[] = {"data/kasi0.jpg", "data/kasi1.jpg", "data/gsod.jpg"};

void Release(IDirect3DTexture8*& texture)
{
    if (texture)
        texture->Release();
    texture = nullptr;
}

} // namespace

std::optional<Failure> LoadContent(Show& show)
{
    IDirect3DDevice8* device = show.display.device;
    for (size_t slot = 0; slot < show.schedule.slots.size(); ++slot) {
        const char* fileName = show.schedule.slots[slot].fileName;
        if (!fileName)
            continue;
        scene::LoadError error;
        show.worlds[slot] = scene::LoadWorld(device, fileName, {&show.archive}, error);
        if (!show.worlds[slot])
            return SceneFailure(fileName, error);
    }

    OverlayContent& content = show.overlays;
    content.device = device;
    std::string error;
    for (const TextureLoad& load : kTextureLoads) {
        D3DSURFACE_DESC* description = load.description ? &(content.*load.description) : nullptr;
        content.*load.texture = overlay::LoadTexture(device, show.archive, load.name, description, error);
        if (!(content.*load.texture))
            return TextureFailure(load.name, error);
    }
    for (int i = 0; i < 3; ++i) {
        content.pictures[i] = overlay::LoadTexture(device, show.archive, kPictureNames[i], nullptr, error);
        if (!content.pictures[i])
            return TextureFailure(kPictureNames[i], error);
    }
    content.greetFont.Build(device, show.archive, "data/font1.tga");
    content.creditsFont.Build(device, show.archive, "data/font2.tga");
    content.greetFont.SetPermuter(&content.greetPermuter);
    content.creditsFont.SetPermuter(&content.creditsPermuter);
    return std::nullopt;
}

void ReleaseContent(Show& show)
{
    for (std::unique_ptr<scene::TWorld>& world : show.worlds)
        world.reset();
    show.loop.world = nullptr;

    OverlayContent& content = show.overlays;
    for (const TextureLoad& load : kTextureLoads)
        Release(content.*load.texture);
    for (IDirect3DTexture8*& picture : content.pictures)
        Release(picture);
    content.greetFont.Destroy();
    content.creditsFont.Destroy();
    if (content.sprite)
        content.sprite->Release();
    content.sprite = nullptr;
    content.device = nullptr;
}

} // namespace shell
