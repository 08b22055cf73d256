// The 39 natives through which particle scripts reach the particle library.
//
// Each native reads its arguments from parameter cells 1, 2, ... in the
// order the script declarations give them, converts each by its kind and
// calls the library operation of the same name, which acts at once on the
// selected group; it returns 0. Kinds: a real is the cell times 0.001 in
// single precision (scripts write 1500 for 1.5), an integer (a domain kind)
// passes unchanged, a flag is true for any nonzero cell.
//
// A call that passes fewer argument cells than the native reads (only an
// image not compiled against the declarations can) does nothing and stops
// the machine with ERR_MEMACCESS, instead of reading cells that are not its
// arguments. Extra cells are ignored.
//
// Under a machine step limit, what an operation does (ParticleWork.h) counts
// against the same limit as the machine's own steps: the natives take it
// from the steps left, and an operation that they cannot cover does nothing
// and stops the machine with ERR_STEPLIMIT. Without a limit nothing is
// counted.
//
//   host.BindNatives(particlesystems::ParticleNatives());
#pragma once

#include "script/runtime/ScriptMachine.h"

namespace particlesystems {

constexpr int kParticleNativeCount = 39;

// The native table: 39 rows, then a row with a null name.
const script::NativeEntry* ParticleNatives();

} // namespace particlesystems
