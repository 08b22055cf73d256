// Deterministic noise for the pictures: hashed value noise, fractal sums of
// it, and a seeded number sequence for placing things. The same seed always
// gives the same picture.
#pragma once

#include <cstdint>

namespace content {

// A number in [0, 1) from integer coordinates and a seed.
float Hash01(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1) over the plane, features about 1 unit apart.
float ValueNoise(float x, float y, uint32_t seed);

// Sum of `octaves` layers of value noise, each twice as fine and half as
// strong as the one before; result in [0, 1).
float FractalNoise(float x, float y, int octaves, uint32_t seed);

// A seeded sequence of numbers (splitmix64).
class Sequence {
public:
    explicit Sequence(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Uniform() { return float(Next() >> 40) / float(1 << 24); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t state_;
};

} // namespace content
