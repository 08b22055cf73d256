// Attraction and swirl.
#include "particles/ParticleActions.h"

#include "ParticleTestSupport.h"

#include <cmath>

using namespace particles;
using namespace particles::test;

namespace {
constexpr float kUnlimited = 1.0e9f; // a max radius whose square means no limit
}

// The blast front at radius velocity * age pushes particles outwards with a
// Gaussian profile around it.
TEST(pExplosion, PushesOutwardsAroundTheFront)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& onFront = AddParticle(group, {3, 0, 0});
    Particle& inside = AddParticle(group, {1, 0, -2.5f});
    pTimeStep(0.5f);
    pExplosion(1, 0, 0, 1.0f, 4.0f, 1.0f, 0.25f, 2.0f); // front at radius 2
    // On the front: g = 1 / sqrt(2 pi); force = d * g * magdt / ((r² + ep) r).
    const double expected = 2.0 * 0.3989422804 * 2.0 / ((4.0 + 0.25) * 2.0);
    EXPECT_VEC3_NEAR(onFront.velocity, expected, 0, 0, 1e-6);
    EXPECT_GT(onFront.velocity.x, 0.0f);
    // Half a unit inside the front, still pushed outwards, a little less.
    const double g = std::exp(-0.5 * 0.5 / 2.0) * 0.3989422804;
    EXPECT_VEC3_NEAR(inside.velocity, 0, 0, -2.5 * g * 2.0 / ((6.25 + 0.25) * 2.5), 1e-6);
}

// A negative epsilon is stored as 0.001.
TEST(pExplosion, NegativeEpsilonMeansOneThousandth)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {0.5f, 0.25f, 0});
    pExplosion(0, 0, 0, 1, 1, 1, -3.0f, 0.5f);
    const Vec3 negative = a.velocity;
    a.velocity = {0, 0, 0};
    pExplosion(0, 0, 0, 1, 1, 1, 0.001f, 0.5f);
    EXPECT_EQ(negative, a.velocity);
    EXPECT_NE(a.velocity.x, 0.0f);
}

// Each particle is pulled towards the next one; the last is left alone.
TEST(pFollow, PullsTowardsTheNextParticle)
{
    ParticleGroup& group = FreshGroup(4);
    AddParticle(group, {0, 0, 0});
    AddParticle(group, {2, 0, 0}, {1, 1, 1});
    AddParticle(group, {2, 3, 0}, {5, 5, 5});
    pTimeStep(0.5f);
    pFollow(2.0f, 1.0f, kUnlimited);
    const Particle* p = group.Particles();
    EXPECT_VEC3_EQ(p[0].velocity, 2.0f * 1.0f / ((4 + 1) * 2), 0, 0);
    EXPECT_VEC3_EQ(p[1].velocity, 1, 1 + 3.0f * 1.0f / ((9 + 1) * 3), 1);
    EXPECT_VEC3_EQ(p[2].velocity, 5, 5, 5);

    // Out of range (strictly): nothing moves; a single particle has no next.
    pFollow(2.0f, 1.0f, 2.0f);
    EXPECT_VEC3_EQ(p[0].velocity, 0.2f, 0, 0);
    group.count = 1;
    pFollow(2.0f, 1.0f, kUnlimited);
    EXPECT_VEC3_EQ(p[0].velocity, 0.2f, 0, 0);
}

// Every pair pulls both ways: the sum of velocities is kept and a pair
// beyond the radius does not interact.
TEST(pGravitate, PairsPullEachOther)
{
    ParticleGroup& group = FreshGroup(4);
    AddParticle(group, {0, 0, 0}, {1, 0, 0});
    AddParticle(group, {1, 0, 0}, {0, 1, 0});
    AddParticle(group, {0, 5, 0}, {0, 0, 1});
    pGravitate(1.0f, 0.0f, 2.0f);
    const Particle* p = group.Particles();
    EXPECT_VEC3_EQ(p[0].velocity, 2, 0, 0);  // pulled by particle 1 only
    EXPECT_VEC3_EQ(p[1].velocity, -1, 1, 0);
    EXPECT_VEC3_EQ(p[2].velocity, 0, 0, 1);

    pGravitate(1.0f, 0.5f, kUnlimited);
    Vec3 sum = p[0].velocity + p[1].velocity + p[2].velocity;
    EXPECT_VEC3_NEAR(sum, 1, 1, 1, 1e-6f);
    EXPECT_GT(p[2].velocity.x, 0.0f); // towards the others, which lie at +x, -y
    EXPECT_LT(p[2].velocity.y, 0.0f);
}

// The velocity of the later particle of each pair, as changed by earlier
// pairs, is shared: w = vel[j] * magdt / (r² + ep).
TEST(pMatchVelocity, SharesVelocityPairByPair)
{
    ParticleGroup& group = FreshGroup(4);
    AddParticle(group, {0, 0, 0}, {0, 0, 0});
    AddParticle(group, {1, 0, 0}, {4, 0, 0});
    AddParticle(group, {0, 1, 0}, {0, 8, 0});
    pMatchVelocity(1.0f, 1.0f, kUnlimited);
    const Particle* p = group.Particles();
    // Pair (0,1): w = (2,0,0); pair (0,2): w = (0,4,0); pair (1,2): r² = 2,
    // w = vel[2] / 3 = (0, 4/3, 0).
    EXPECT_VEC3_EQ(p[0].velocity, 2, 4, 0);
    EXPECT_VEC3_EQ(p[1].velocity, 2, 4.0f / 3.0f, 0);
    EXPECT_VEC3_EQ(p[2].velocity, 0, 4 - 4.0f / 3.0f, 0);
}

// Draws its acceleration from the velocity domain, only for particles in
// range.
TEST(pJet, DrawsOnlyForParticlesInRange)
{
    ParticleGroup& group = FreshGroup(4);
    AddParticle(group, {0, 1, 0});
    AddParticle(group, {0, 9, 0});
    AddParticle(group, {0, 0, 0});
    pVelocityD(PDLine, 0, 0, 0, 4, 0, 0);
    pTimeStep(0.5f);
    os::SeedRandom(1);
    pJet(0, 0, 0, 2.0f, 1.0f, 3.0f);
    const Particle* p = group.Particles();
    // Particle 0 gets draw 1, particle 2 draw 2; magdt / (r² + ep).
    EXPECT_VEC3_EQ(p[0].velocity, 4 * Unit(kSeed1Draws[0]) * (1.0f / 2.0f), 0, 0);
    EXPECT_VEC3_EQ(p[1].velocity, 0, 0, 0);
    EXPECT_VEC3_EQ(p[2].velocity, 4 * Unit(kSeed1Draws[1]) * (1.0f / 1.0f), 0, 0);
    EXPECT_EQ(DrawsMadeBy([] { pJet(0, 0, 0, 2.0f, 1.0f, 3.0f); }), 2);
}

// The orbit's range is strict; the vortex includes its bound.
TEST(ParticleActions, RangeBoundsOfOrbitAndVortex)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {2, 0, 0});
    pOrbitPoint(0, 0, 0, 1, 0.001f, 2.0f);
    EXPECT_VEC3_EQ(a.velocity, 0, 0, 0);
    pOrbitPoint(0, 0, 0, 1, 1.0f, 2.01f);
    EXPECT_VEC3_EQ(a.velocity, -2.0f / (4 + 1 + 2), 0, 0); // r² + ep + r

    a.velocity = {0, 0, 0};
    pTimeStep(0.5f);
    pVortex(0, 0, 0, 0, 0, 1, 1.0f, 0.0f, 2.0f); // theta = 0.5 / 4
    EXPECT_VEC3_NEAR(a.position, 2 * std::cos(0.125f), 2 * std::sin(0.125f), 0, 1e-6f);
    EXPECT_VEC3_EQ(a.velocity, 0, 0, 0);
}

// The vortex turns about its axis: the distance to the axis and the height
// along it are kept.
TEST(pVortex, RotatesAboutTheAxis)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {1, 3, 1});
    pTimeStep(1.0f);
    pVortex(1, 1, 1, 0, 5, 0, 3.0f, 1.0f, kUnlimited); // axis normalised to +y
    // On the axis, (0, 2, 0) from the centre: nothing to turn.
    EXPECT_VEC3_NEAR(a.position, 1, 3, 1, 1e-6f);
    a.position = {3, 2, 1};
    pVortex(1, 1, 1, 0, 5, 0, 3.0f, 1.0f, kUnlimited);
    // From the centre (2, 1, 0): r² = 5, theta = 0.5; the xz part (2, 0)
    // turns by theta about +y: x' = 2 cos, z' = -2 sin.
    EXPECT_VEC3_NEAR(a.position, 1 + 2 * std::cos(0.5f), 2, 1 - 2 * std::sin(0.5f), 1e-5f);
}

TEST(pOrbitLine, PullsAtRightAnglesToTheLine)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {3, 7, 4});
    pOrbitLine(0, 0, 0, 0, 2, 0, 1.0f, 1.0f, kUnlimited);
    // w = (-3, 0, -4), r² = 25: vel += w / (25 + 1 + 5).
    EXPECT_VEC3_EQ(a.velocity, -3.0f / 31, 0, -4.0f / 31);
}

// A particle exactly at a force centre (or a coincident pair) with no
// epsilon gets no force and stays finite.
TEST(ParticleActions, ParticlesAtCentresStayFinite)
{
    ParticleGroup& group = FreshGroup(8);
    AddParticle(group, {0, 0, 0}, {1, 2, 3});
    AddParticle(group, {0, 0, 0}, {1, 2, 3});
    AddParticle(group, {1, 0, 0}, {1, 2, 3});
    pExplosion(0, 0, 0, 1, 1, 1, 0, 0);
    pExplosion(0, 0, 0, 1, 1, 0, 0.1f, 0); // no spread at all
    pFollow(1, 0, kUnlimited);
    pGravitate(1, 0, kUnlimited);
    pMatchVelocity(1, 0, kUnlimited);
    pMatchVelocity(1, -2, kUnlimited);
    pJet(0, 0, 0, 1, 0, kUnlimited);
    pOrbitPoint(0, 0, 0, 1, 0, kUnlimited);
    pOrbitLine(1, 0, 0, 0, 0, 0, 1, 0, kUnlimited); // zero axis
    pOrbitLine(0, 0, 0, 1, 0, 0, 1, 0, kUnlimited);
    pVortex(0, 0, 0, 0, 0, 1, 1, 0, kUnlimited);
    pVortex(1, 0, 0, 0, 0, 1, 1, -1, kUnlimited);
    EXPECT_TRUE(AllFinite(group));
    EXPECT_VEC3_EQ(group.Particles()[0].position, 0, 0, 0);
}
