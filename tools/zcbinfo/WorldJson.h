// The loaded world as the JSON document zcbinfo prints: frame range, ambient
// colour, every object in list order, the sky box, cameras, lights,
// materials, textures and particle systems. References are the ids of the
// nodes, materials and textures they resolved to, or null. A particle
// system loaded as a ParticleSystemListing shows its material, capacity,
// helper node, script length and whether (or why not) its script compiled;
// any other kind only its material name.
#pragma once

#include <string>

namespace scene {
class TWorld;
}

std::string WorldJson(const scene::TWorld& world);
