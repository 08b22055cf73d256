// The show's content: the worlds of the scene table, the nine overlay
// pictures and the two bitmap fonts with their permuters, loaded onto the
// show's device in the order the show has always loaded them, and released
// in that order.
#pragma once

#include "shell/Failure.h"

#include <optional>

namespace shell {

struct Show;

// Loads the worlds (a SceneFailure for the first that does not load), then
// the pictures (a TextureFailure for the first missing or broken one), then
// the fonts.
std::optional<Failure> LoadContent(Show& show);

// Destroys the worlds, releases the pictures in load order, the first font,
// the second and the sprite batch; whatever exists.
void ReleaseContent(Show& show);

} // namespace shell
