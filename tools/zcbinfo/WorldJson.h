// The loaded world as the JSON document zcbinfo prints: frame range, ambient
// colour, every object in list order, the sky box, cameras, lights,
// materials, textures and particle systems. References are the ids of the
// nodes, materials and textures they resolved to, or null.
#pragma once

#include <string>

namespace scene {
class TWorld;
}

std::string WorldJson(const scene::TWorld& world);
