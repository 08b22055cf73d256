/*
 * Steps one shared state per draw, so equal seeds replay equal draws.
 */
#include "platform/os/Random.h"

namespace os {

static uint32_t g_randomState = 1;

void SeedRandom(uint32_t seed)
{
    g_randomState = seed;
}

int Random()
{
    // From state 1 this gives 2745024, a draw of 41.
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & RANDOM_MAX);
}

uint32_t RandomState()
{
    return g_randomState;
}

} // namespace os
