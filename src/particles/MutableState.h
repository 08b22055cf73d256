// Write access to the library state, for the library's own files only.
#pragma once

#include "particles/ParticleState.h"

#include <cstdint>

namespace particles {

ParticleState& MutableState();

// Takes `units` from the work allowance: false, marking the meter refused and
// taking nothing, when fewer are left (ParticleWork.h).
bool ChargeWork(uint64_t units);

} // namespace particles
