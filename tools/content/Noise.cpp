/*
 * Builds repeatable randomness from integer arithmetic. Hash01 gives a lattice corner its fixed
 * number, ValueNoise blends the four corners around a point, and FractalNoise stacks such layers.
 * Sequence carries a state instead, so its numbers depend on the order of the draws.
 */
#include "Noise.h"

#include <cmath>

namespace content {

float Hash01(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never rounds up
    // to 1.
    return float(h >> 8) / float(1 << 24);
}

float ValueNoise(float x, float y, uint32_t seed)
{
    // Floor rather than a plain cast keeps the cells right below zero: -0.3 lies in cell -1 at
    // 0.7.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float FractalNoise(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + uint32_t(i) * 101u) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        // Each octave turned by about 37 degrees so the lattices never line up.
        const float nx = (x * 0.8f - y * 0.6f) * 2.03f, ny = (x * 0.6f + y * 0.8f) * 2.03f;
        x = nx + 17.1f;
        y = ny + 5.3f;
    }
    // Needs at least one octave, or this divides zero by zero.
    return sum / weight;
}

uint64_t Sequence::Next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace content
