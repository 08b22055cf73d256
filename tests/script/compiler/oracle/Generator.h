// Random, valid script programs, the same program for the same seed and
// feature set.
//
// Programs are built so that they compile without errors and end: array
// indexes are reduced modulo the array's size, loops run on counters the
// rest of the code never writes, calls go only to functions further down the
// call order (no recursion), and divisors are kept away from 0 unless
// ZERO_DIVISORS is on (then the evaluator predicts the machine's error).
#pragma once

#include "script/compiler/oracle/Program.h"

#include <cstdint>
#include <memory>

namespace oracle {

std::unique_ptr<Program> Generate(uint64_t seed, uint32_t features);

} // namespace oracle
