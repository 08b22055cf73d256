// Shared fixtures of the particle library tests.
//
// The library's state is process-wide and never reset, so every test sets the
// emission defaults it relies on, seeds the generator and works on a fresh
// group of its own.
#pragma once

#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace particles::test {

// The generator's first values after seeding with 1.
constexpr int kSeed1Draws[] = {41,    18467, 6334,  26500, 19169, 15724, 11478, 29358,
                               26962, 24464, 5705,  28145, 23281, 16827, 9961,  491};

// A generator value as UnitRandom scales it.
inline float Unit(int value)
{
    return static_cast<float>(value) * 3.0518509e-05f;
}

// The state that makes the next draw return `value` (0..0x7FFF), found by
// running the generator's step backwards.
inline uint32_t StateBeforeDraw(int value)
{
    // 214013 is odd, so it has an inverse modulo 2^32 (Newton's iteration).
    uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    const uint32_t next = static_cast<uint32_t>(value) << 16;
    return (next - 2531011u) * inverse;
}

// Number of draws made by `action` (at most 64).
template <class Action>
int DrawsMadeBy(Action action)
{
    os::SeedRandom(1);
    action();
    const uint32_t after = os::RandomState();
    os::SeedRandom(1);
    for (int n = 0; n <= 64; ++n) {
        if (os::RandomState() == after)
            return n;
        os::Random();
    }
    return -1;
}

inline void ResetEmissionDefaults()
{
    pTimeStep(1.0f);
    pColor(1.0f, 1.0f, 1.0f, 1.0f);
    pSize(1.0f, 1.0f, 1.0f);
    pVelocity(0.0f, 0.0f, 0.0f);
    pVertexB(0.0f, 0.0f, 0.0f);
    pVertexBTracks(true);
    pStartingAge(0.0f, 0.0f);
}

// A new group of `capacity`, selected, with the defaults reset.
inline ParticleGroup& FreshGroup(int capacity = 16)
{
    ResetEmissionDefaults();
    const int index = pNewGroups(1, capacity);
    EXPECT_GE(index, 0);
    pSelectGroup(index);
    return *pState().currentGroup;
}

// Appends a particle with the given position and velocity; every other field
// holds a recognisable, finite value.
inline Particle& AddParticle(ParticleGroup& group, Vec3 position, Vec3 velocity = {0, 0, 0})
{
    Particle& p = group.Particles()[group.count++];
    p = Particle{position, position, {1, 1, 1}, velocity, velocity, {1, 1, 1}, 1.0f, 0.0f};
    return p;
}

inline ::testing::AssertionResult AllFinite(const ParticleGroup& group)
{
    const Particle* p = group.Particles();
    for (int i = 0; i < group.count; ++i) {
        const float* f = reinterpret_cast<const float*>(&p[i]);
        for (int k = 0; k < 20; ++k)
            if (!std::isfinite(f[k]))
                return ::testing::AssertionFailure() << "particle " << i << " float " << k;
    }
    return ::testing::AssertionSuccess();
}

} // namespace particles::test

#define EXPECT_VEC3_EQ(actual, ex, ey, ez)                                                         \
    do {                                                                                           \
        const ::particles::Vec3 v_ = (actual);                                                     \
        EXPECT_FLOAT_EQ(v_.x, (ex));                                                               \
        EXPECT_FLOAT_EQ(v_.y, (ey));                                                               \
        EXPECT_FLOAT_EQ(v_.z, (ez));                                                               \
    } while (0)

#define EXPECT_VEC3_NEAR(actual, ex, ey, ez, tolerance)                                            \
    do {                                                                                           \
        const ::particles::Vec3 v_ = (actual);                                                     \
        EXPECT_NEAR(v_.x, (ex), (tolerance));                                                      \
        EXPECT_NEAR(v_.y, (ey), (tolerance));                                                      \
        EXPECT_NEAR(v_.z, (ez), (tolerance));                                                      \
    } while (0)
