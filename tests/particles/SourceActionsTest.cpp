// pSource, pKillOld, pSink, pSinkVelocity.
#include "particles/ParticleActions.h"

#include "ParticleTestSupport.h"

#include <vector>

using namespace particles;
using namespace particles::test;

namespace {

std::vector<float> PositionsX(const ParticleGroup& group)
{
    std::vector<float> xs;
    for (int i = 0; i < group.count; ++i)
        xs.push_back(group.Particles()[i].position.x);
    return xs;
}

} // namespace

// dt * rate = 2.25: two particles, a third when the drawn u is below 0.25;
// the room left in the group caps the count; u is drawn whatever happens.
TEST(pSource, CountRule)
{
    struct Case {
        const char* name;
        float rate;
        int capacity, count;
        int u;       // the generator value drawn for the fraction test
        int emitted;
    } cases[] = {
        {"u below the fraction", 4.5f, 10, 0, 8000, 3},
        {"u above the fraction", 4.5f, 10, 0, 8300, 2},
        {"one short of full", 4.5f, 10, 9, 8000, 1},
        {"full", 4.5f, 10, 10, 0, 0},
        {"whole number", 4.0f, 10, 0, 0, 2},
        {"rate 0", 0.0f, 10, 0, 0, 0},
        {"negative rate", -3.0f, 10, 0, 0, 0},
        {"rate past the capacity", 1.0e12f, 10, 3, 32767, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleGroup& group = FreshGroup(c.capacity);
        for (int i = 0; i < c.count; ++i)
            AddParticle(group, {-1, -1, -1});
        pTimeStep(0.5f);
        os::SeedRandom(StateBeforeDraw(c.u));
        pSource(c.rate, PDPoint, 1, 2, 3);
        EXPECT_EQ(group.count, c.count + c.emitted);
        // Exactly one draw: point domains draw nothing.
        os::SeedRandom(StateBeforeDraw(c.u));
        os::Random();
        const uint32_t afterU = os::RandomState();
        group.count = c.count;
        os::SeedRandom(StateBeforeDraw(c.u));
        pSource(c.rate, PDPoint, 1, 2, 3);
        EXPECT_EQ(os::RandomState(), afterU);
    }
}

// The fraction must beat u strictly: equal values add nothing.
TEST(pSource, FractionTestIsStrict)
{
    ParticleGroup& group = FreshGroup(4);
    const float fraction = Unit(12345);
    os::SeedRandom(StateBeforeDraw(12345));
    pSource(fraction, PDPoint, 0, 0, 0);
    EXPECT_EQ(group.count, 0);
    os::SeedRandom(StateBeforeDraw(12344));
    pSource(fraction, PDPoint, 0, 0, 0);
    EXPECT_EQ(group.count, 1);
}

// From seed 1: u, then per particle position (box, 3 draws), vertex B (when
// not tracking), size, velocity, colour, one draw each here.
TEST(pSource, DrawOrderPerParticle)
{
    ParticleGroup& group = FreshGroup(8);
    pTimeStep(0.5f);
    pVertexBTracks(false);
    pVertexBD(PDLine, 0, 0, 0, 0, 0, 1);
    pSizeD(PDLine, 0, 0, 0, 2, 0, 0);
    pVelocityD(PDLine, 0, 0, 0, 0, 3, 0);
    pColorD(0.75f, PDLine, 0, 0, 0, 0, 0, 1);
    os::SeedRandom(1);
    pSource(4.0f, PDBox, 0, 0, 0, 1, 10, 100);
    ASSERT_EQ(group.count, 2);

    const int* d = kSeed1Draws + 1; // kSeed1Draws[0] was u
    for (int i = 0; i < 2; ++i, d += 7) {
        SCOPED_TRACE(i);
        const Particle& p = group.Particles()[i];
        EXPECT_VEC3_EQ(p.position, Unit(d[0]), 10 * Unit(d[1]), 100 * Unit(d[2]));
        EXPECT_VEC3_EQ(p.positionB, 0, 0, Unit(d[3]));
        EXPECT_VEC3_EQ(p.size, 2 * Unit(d[4]), 0, 0);
        EXPECT_VEC3_EQ(p.velocity, 0, 3 * Unit(d[5]), 0);
        EXPECT_VEC3_EQ(p.velocityB, 0, 3 * Unit(d[5]), 0);
        EXPECT_VEC3_EQ(p.color, 0, 0, Unit(d[6]));
        EXPECT_EQ(p.alpha, 0.75f);
        EXPECT_EQ(p.age, 0.0f);
    }

    // Tracking vertex B: no draw for it, positionB = position.
    pVertexBTracks(true);
    os::SeedRandom(1);
    group.count = 0;
    pSource(2.0f, PDBox, 0, 0, 0, 1, 10, 100);
    ASSERT_EQ(group.count, 1);
    const Particle& p = group.Particles()[0];
    EXPECT_VEC3_EQ(p.positionB, p.position.x, p.position.y, p.position.z);
    EXPECT_VEC3_EQ(p.size, 2 * Unit(kSeed1Draws[4]), 0, 0);
}

// The starting age spreads by a Gaussian sample drawn after the colour.
TEST(pSource, StartingAgeSpread)
{
    ParticleGroup& group = FreshGroup(4);
    pStartingAge(2.0f, 0.5f);
    os::SeedRandom(1);
    pSource(1.0f, PDPoint, 0, 0, 0);
    ASSERT_EQ(group.count, 1);
    const uint32_t after = os::RandomState();

    os::SeedRandom(1);
    os::Random(); // u
    const float expected = 2.0f + GaussianSample(0.5f);
    EXPECT_EQ(os::RandomState(), after);
    EXPECT_EQ(group.Particles()[0].age, expected);
    EXPECT_NE(expected, 2.0f);
}

// Ages exactly at the limit count as old.
TEST(pKillOld, LimitBelongsToTheOld)
{
    ParticleGroup& group = FreshGroup(8);
    const float ages[] = {1, 2, 3, 2};
    for (int i = 0; i < 4; ++i)
        AddParticle(group, {float(i), 0, 0}).age = ages[i];
    pKillOld(2.0f, false);
    EXPECT_EQ(PositionsX(group), (std::vector<float>{0}));

    group.count = 0;
    for (int i = 0; i < 4; ++i)
        AddParticle(group, {float(i), 0, 0}).age = ages[i];
    pKillOld(2.0f, true);
    // Walk 3 (2, kept), 2 (3, kept), 1 (2, kept), 0 (1, killed: 3 moves in).
    EXPECT_EQ(PositionsX(group), (std::vector<float>{3, 1, 2}));
}

// The box includes its faces; false kills what lies outside.
TEST(pSink, BoxFacesAreInside)
{
    ParticleGroup& group = FreshGroup(8);
    AddParticle(group, {1, 1, 1});
    AddParticle(group, {0.5f, 0.5f, 0.5f});
    AddParticle(group, {1.0001f, 0.5f, 0.5f});
    AddParticle(group, {0, 0.5f, 1});
    pSink(true, PDBox, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(PositionsX(group), (std::vector<float>{1.0001f}));

    group.count = 0;
    AddParticle(group, {1, 1, 1});
    AddParticle(group, {-0.5f, 0.5f, 0.5f});
    AddParticle(group, {0, 0.5f, 1});
    pSink(false, PDBox, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(PositionsX(group), (std::vector<float>{1, 0}));
}

TEST(pSinkVelocity, TestsTheVelocity)
{
    ParticleGroup& group = FreshGroup(8);
    AddParticle(group, {0, 0, 0}, {5, 0, 0});
    AddParticle(group, {1, 0, 0}, {0.5f, 0, 0});
    AddParticle(group, {2, 0, 0}, {-5, 0, 0});
    pSinkVelocity(false, PDSphere, 0, 0, 0, 1, 0); // keep speeds up to 1
    EXPECT_EQ(PositionsX(group), (std::vector<float>{1}));
}

// A blob sink draws once per particle, in the removal walk's order (last
// particle first). Seed 1 gives u = 0.001, 0.564, 0.193, 0.809 against the
// centre's density 0.399: particles 3 and 1 go.
TEST(pSink, BlobDrawsFromTheLastParticle)
{
    ParticleGroup& group = FreshGroup(8);
    for (int i = 0; i < 4; ++i)
        AddParticle(group, {0, 0, 0}, {float(i), 0, 0});
    os::SeedRandom(1);
    pSink(true, PDBlob, 0, 0, 0, 1);
    ASSERT_EQ(group.count, 2);
    EXPECT_EQ(group.Particles()[0].velocity.x, 0.0f);
    EXPECT_EQ(group.Particles()[1].velocity.x, 2.0f);
    os::SeedRandom(1);
    for (int i = 0; i < 4; ++i)
        os::Random();
    const uint32_t afterFour = os::RandomState();
    group.count = 0;
    for (int i = 0; i < 4; ++i)
        AddParticle(group, {0, 0, 0});
    os::SeedRandom(1);
    pSink(false, PDBlob, 0, 0, 0, 1);
    EXPECT_EQ(os::RandomState(), afterFour);
}

// With no group selected actions neither change anything nor draw.
TEST(ParticleActions, NoGroupNoEffect)
{
    ResetEmissionDefaults();
    pSelectGroup(-1);
    EXPECT_EQ(DrawsMadeBy([] { pSource(100.0f, PDBox, 0, 0, 0, 1, 1, 1); }), 0);
    EXPECT_EQ(DrawsMadeBy([] { pSink(true, PDBlob, 0, 0, 0, 1); }), 0);
    EXPECT_EQ(DrawsMadeBy([] { pRandomAccel(PDBox, 0, 0, 0, 1, 1, 1); }), 0);
    EXPECT_EQ(pGroupCount(), 0);
}
