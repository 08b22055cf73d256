// The show's content: the worlds of the scene table, the nine overlay
// pictures and the two bitmap fonts with their permuters, loaded onto the
// show's device in the order the show has always loaded them, and released
// in that order.
#pragma once

#include "overlay/OverlayContent.h"
#include "scene/World.h"
#include "shell/Failure.h"

#include <memory>
#include <optional>
#include <vector>

class CFLArchive;

namespace shell {

struct Schedule;

struct ShowContent {
    std::vector<std::unique_ptr<scene::TWorld>> worlds;  // by scene slot; null where a slot has none
    overlay::OverlayContent overlays;

    // The world shown by a scene slot; null for a slot without one.
    scene::TWorld* WorldOfSlot(int slot) const;
};

// Loads the worlds of the schedule's scene table with their particle systems,
// whose scripts the script compiler compiles as ParticleScripts.h says (a
// SceneFailure for the first world that does not load, led by an "Error in
// script" box when a script failed it), then the pictures, then the fonts (a
// TextureFailure for the first missing or broken picture or font strip).
std::optional<Failure> LoadContent(ShowContent& content, IDirect3DDevice8* device, CFLArchive& archive,
                                   const Schedule& schedule);

// Destroys the worlds, releases the pictures in load order, the first font,
// the second and the sprite batch; whatever exists.
void ReleaseContent(ShowContent& content);

} // namespace shell
