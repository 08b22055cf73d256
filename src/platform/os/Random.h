// The process-wide 15-bit random generator of the runtime library.
//
// One linear congruential generator serves the whole program: the intro
// overlay reseeds it every frame and the particle library draws from it, so
// the order of draws decides what a run looks like. State starts at 1.
#pragma once

#include <cstdint>

namespace os {

constexpr int RANDOM_MAX = 0x7FFF;

// Sets the state to `seed`.
void SeedRandom(uint32_t seed);

// Advances the state (s = s * 214013 + 2531011 mod 2^32) and returns
// bits 16..30 of it: a value in 0..RANDOM_MAX.
int Random();

// The current state, for tests and for saving and restoring a run.
uint32_t RandomState();

} // namespace os
