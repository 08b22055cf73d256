// The work meter: what the particle operations cost, so that a caller can
// bound the work of a frame.
//
// Every action charges its work before it runs, and pVertex before it adds
// its particle. The unit is about the time of one script-machine instruction
// (2 ns where it was measured): an action pays one unit per particle it visits,
// pGravitate and pMatchVelocity two per pair they compare (count x (count - 1)
// / 2 pairs), pSource four per particle it may add (floor(dt x rate) + 1, at
// most the room left) and pVertex four. An operation whose charge is more than
// the allowance left does nothing at all (it draws no random numbers either)
// and marks the meter refused; the mark stays until the allowance is set
// again. Setters and group queries cost nothing.
//
//   pWorkAllowance(units);
//   pMove(); pGravitate(1, 0.001f, 100);
//   if (pState().workRefused) ...;        // what is left: pState().workLeft
//
// Until a caller sets an allowance it is unlimited.
#pragma once

#include <cstdint>

namespace particles {

constexpr uint64_t kWorkPerParticle = 1; // a particle visited (about 1 ns, pMove)
constexpr uint64_t kWorkPerPair = 2;     // a pair compared (about 3 ns, pGravitate)
constexpr uint64_t kWorkPerBirth = 4;    // a particle added (about 7 ns, pSource)
constexpr uint64_t kUnlimitedWork = UINT64_MAX;

// Operations from now on may do `units` of work; clears the refused mark.
void pWorkAllowance(uint64_t units);

} // namespace particles
