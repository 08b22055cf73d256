/*
 * Loads what the show draws and gives it back again. LoadContent fills the ShowContent in a fixed
 * order: one world per scene slot, then the pictures from the tables, then the fonts. It stops at
 * the first failure and leaves what is already loaded in place, so the release is up to
 * ReleaseContent. Both functions walk the same texture table, which keeps loading and releasing in
 * step. While a world loads, the script report and the loop share one small record, through which
 * a script's error text reaches the failure.
 */
#include "shell/Content.h"

#include "overlay/LoadTexture.h"
#include "particlesystems/ParticleSystemBuilder.h"
#include "scene/zcb/LoadWorld.h"
#include "shell/ParticleScripts.h"
#include "shell/Schedule.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace shell {

namespace {

using overlay::OverlayContent;

// The overlay pictures in load order, with the descriptions kept for the
// logo and the emblem.
struct TextureLoad {
    // The pointers to members say which field of OverlayContent an entry fills, so one table
    // serves both loading and releasing. A null `description` means the surface description is not
    // kept.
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
// The loading loop counts to a literal 3, so a further name also needs that bound raised and room
// in `pictures`.
const char* const kPictureNames[] = {"data/kasi0.jpg", "data/kasi1.jpg", "data/gsod.jpg"};

struct FontLoad {
    const char* name;
    overlay::BitmapFont OverlayContent::*font;
};

const FontLoad kFontLoads[] = {
    {"data/font1.tga", &OverlayContent::greetFont},
    {"data/font2.tga", &OverlayContent::creditsFont},
};

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void Release(IDirect3DTexture8*& texture)
{
    if (texture)
        texture->Release();
    texture = nullptr;
}

} // namespace

// Slots outside the table, such as -1, give null, and so does any slot before the worlds are
// loaded. The world stays owned by `worlds`; callers only borrow it.
scene::TWorld* ShowContent::WorldOfSlot(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(worlds.size()) ? worlds[slot].get() : nullptr;
}

std::optional<Failure> LoadContent(ShowContent& content, IDirect3DDevice8* device, CFLArchive& archive,
                                   const Schedule& schedule)
{
    // Particle systems in the scene files compile their scripts as they load.
    // Every message goes to standard error; the messages of a script that
    // fails its world's load also make one box, ahead of the load failure.
    // (A world keeps its factory: what the report fills is shared, not borrowed.)
    const ParticleScripts scripts = PlayerParticleScripts(stderr);
    struct Loading {
        std::string fileName;
        std::string scriptError;  // the box text of the script that failed the load
    };
    auto loading = std::make_shared<Loading>();
    // Runs during LoadWorld and takes the file name from the shared record. `failure` is null for
    // messages that did not fail the load; those are printed but make no box.
    auto report = [loading](const std::vector<script::CompileMessage>& messages, const std::string* failure) {
        for (const script::CompileMessage& m : messages)
            std::fprintf(stderr, "haloparvi: particle script in %s: %s\n", loading->fileName.c_str(),
                         particlesystems::ParticleScriptMessageText(m).c_str());
        if (failure)
            loading->scriptError = ScriptErrorText(messages, *failure);
    };
    scene::LoadOptions options{&archive};
    options.particleSystems = particlesystems::ParticleSystemFactory(scripts.compile, report);
    // Sized by the slots, not by the files, so an index into `worlds` is the slot number. Slots
    // without a file name are skipped below and keep their place.
    content.worlds.resize(schedule.slots.size());
    for (size_t slot = 0; slot < schedule.slots.size(); ++slot) {
        const char* fileName = schedule.slots[slot].fileName;
        if (!fileName)
            continue;
        // Must be set before LoadWorld, since the report reads it during the load. Clearing the
        // error text keeps a message from an earlier slot out of this one's failure.
        loading->fileName = fileName;
        loading->scriptError.clear();
        scene::LoadError error;
        content.worlds[slot] = scene::LoadWorld(device, fileName, options, error);
        if (!content.worlds[slot]) {
            Failure failure = SceneFailure(fileName, error);
            // Boxes are shown in list order, so the user sees the script error, then the loader's
            // own notice if there is one, then the name of the file.
            if (!loading->scriptError.empty())
                failure.boxes.insert(failure.boxes.begin(),
                                     {loading->scriptError, kScriptErrorCaption, os::MB_OK | os::MB_ICONERROR});
            return failure;
        }
    }

    OverlayContent& overlays = content.overlays;
    overlays.device = device;
    std::string error;
    for (const TextureLoad& load : kTextureLoads) {
        D3DSURFACE_DESC* description = load.description ? &(overlays.*load.description) : nullptr;
        // The result is stored before it is tested, so a failed load leaves null in the field and
        // Release passes over it.
        overlays.*load.texture = overlay::LoadTexture(device, archive, load.name, description, error);
        if (!(overlays.*load.texture))
            return TextureFailure(load.name, error);
    }
    for (int i = 0; i < 3; ++i) {
        overlays.pictures[i] = overlay::LoadTexture(device, archive, kPictureNames[i], nullptr, error);
        if (!overlays.pictures[i])
            return TextureFailure(kPictureNames[i], error);
    }
    // A font strip is a picture too: missing or damaged, it fails as one.
    for (const FontLoad& load : kFontLoads)
        if (!(overlays.*load.font).Build(device, archive, load.name, error))
            return TextureFailure(load.name, error);
    // The fonts are handed the addresses of permuters in the same OverlayContent, not copies of
    // them.
    overlays.greetFont.SetPermuter(&overlays.greetPermuter);
    overlays.creditsFont.SetPermuter(&overlays.creditsPermuter);
    return std::nullopt;
}

void ReleaseContent(ShowContent& content)
{
    // Resets the elements but keeps the vector's size, so WorldOfSlot still works afterwards and
    // answers null.
    for (std::unique_ptr<scene::TWorld>& world : content.worlds)
        world.reset();

    OverlayContent& overlays = content.overlays;
    for (const TextureLoad& load : kTextureLoads)
        Release(overlays.*load.texture);
    for (IDirect3DTexture8*& picture : overlays.pictures)
        Release(picture);
    overlays.greetFont.Destroy();
    overlays.creditsFont.Destroy();
    // LoadContent does not create the sprite batch, but this function releases it with the rest.
    if (overlays.sprite)
        overlays.sprite->Release();
    overlays.sprite = nullptr;
    // Only forgotten, not released: LoadContent stored the caller's device without taking a
    // reference.
    overlays.device = nullptr;
}

} // namespace shell
