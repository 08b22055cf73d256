// Write access to the library state, for the library's own files only.
#pragma once

#include "particles/ParticleState.h"

namespace particles {

ParticleState& MutableState();

} // namespace particles
