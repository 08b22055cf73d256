// Actions that change each particle on its own.
#include "particles/ParticleActions.h"

#include "ParticleTestSupport.h"

#include <cmath>

using namespace particles;
using namespace particles::test;

// The steps are powers of two and the inputs are exact in binary, so age can be compared with
// plain equality: position is 1 + 2 * 0.25 = 1.5 in x and 2 - 4 * 0.25 = 1 in y.
TEST(pMove, AdvancesAgeAndPosition)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {1, 2, 3}, {2, -4, 0.5f});
    a.age = 1.0f;
    pTimeStep(0.25f);
    pMove();
    EXPECT_VEC3_EQ(a.position, 1.5f, 1.0f, 3.125f);
    EXPECT_EQ(a.age, 1.25f);
    // The time step at the moment of the call is the one used.
    pTimeStep(2.0f);
    pMove();
    // Continues from the first move rather than the start: x is 1.5 + 2 * 2 = 5.5 and y is 1 - 4 *
    // 2 = -7.
    EXPECT_VEC3_EQ(a.position, 5.5f, -7.0f, 4.125f);
    EXPECT_EQ(a.age, 3.25f);
    EXPECT_VEC3_EQ(a.positionB, 1, 2, 3); // untouched
}

TEST(pGravity, AddsAccelerationTimesDt)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {0, 0, 0}, {1, 1, 1});
    pTimeStep(0.5f);
    pGravity(0, -10, 2);
    // 1 - 10 * 0.5 = -4 and 1 + 2 * 0.5 = 2; the position waits for pMove.
    EXPECT_VEC3_EQ(a.velocity, 1, -4, 2);
    EXPECT_VEC3_EQ(a.position, 0, 0, 0);
}

// One draw set per particle, in index order.
TEST(ParticleActions, RandomChangesDrawPerParticle)
{
    ParticleGroup& group = FreshGroup(4);
    pTimeStep(0.5f);
    for (int i = 0; i < 2; ++i)
        AddParticle(group, {1, 1, 1}, {1, 1, 1});
    const float r1 = Unit(kSeed1Draws[0]);
    const float r2 = Unit(kSeed1Draws[1]);
    Particle* p = group.Particles();

    os::SeedRandom(1);
    pRandomAccel(PDLine, 0, 0, 0, 2, 0, 0);
    EXPECT_VEC3_EQ(p[0].velocity, 1 + 0.5f * 2 * r1, 1, 1);
    EXPECT_VEC3_EQ(p[1].velocity, 1 + 0.5f * 2 * r2, 1, 1);

    // Seeding again before each action lets r1 and r2 serve all three; without it this call would
    // continue the sequence from the third draw.
    os::SeedRandom(1);
    pRandomDisplace(PDLine, 0, 0, 0, 0, 2, 0);
    EXPECT_VEC3_EQ(p[0].position, 1, 1 + 0.5f * 2 * r1, 1);
    EXPECT_VEC3_EQ(p[1].position, 1, 1 + 0.5f * 2 * r2, 1);

    os::SeedRandom(1);
    pRandomVelocity(PDLine, 0, 0, 0, 0, 0, 2);
    // The drawn vector replaces the old velocity and is not scaled by the time step, unlike the
    // two actions above.
    EXPECT_VEC3_EQ(p[0].velocity, 0, 0, 2 * r1);
    EXPECT_VEC3_EQ(p[1].velocity, 0, 0, 2 * r2);
}

TEST(pCopyVertexB, CopiesWhatTheFlagsSay)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {1, 2, 3}, {4, 5, 6});
    // Vertex B already equals the starting position after AddParticle, as the pMove test shows, so
    // it is cleared here to make a copy visible.
    a.positionB = {0, 0, 0};
    a.velocityB = {0, 0, 0};
    pCopyVertexB(false, true);
    EXPECT_VEC3_EQ(a.positionB, 0, 0, 0);
    EXPECT_VEC3_EQ(a.velocityB, 4, 5, 6);
    // A changed velocity exposes an unwanted copy: velocityB must still hold 4, 5, 6 after the
    // next call.
    a.velocity = {7, 7, 7};
    pCopyVertexB(true, false);
    EXPECT_VEC3_EQ(a.positionB, 1, 2, 3);
    EXPECT_VEC3_EQ(a.velocityB, 4, 5, 6);
}

// Damping applies only between the speed bounds, both included.
TEST(pDamping, ScalesWithinTheSpeedBand)
{
    ParticleGroup& group = FreshGroup(8);
    pTimeStep(0.5f);
    for (float s : {0.5f, 1.0f, 2.0f, 3.0f, 4.0f}) // speeds 2.5 to 20
        AddParticle(group, {0, 0, 0}, {3 * s, 4 * s, 0});
    // The bounds are 5 and 15, exactly the speeds of particles 1 and 3, so those two check that
    // the limits are inclusive.
    pDamping(0.5f, 0.0f, 1.0f, std::sqrt(25.0f), std::sqrt(225.0f));
    const Particle* p = group.Particles();
    // Factors 1 - 0.5 * (1 - d): 0.75, 0.5, 1.
    EXPECT_VEC3_EQ(p[0].velocity, 1.5f, 2, 0);
    EXPECT_VEC3_EQ(p[1].velocity, 2.25f, 2, 0);
    EXPECT_VEC3_EQ(p[2].velocity, 4.5f, 4, 0);
    EXPECT_VEC3_EQ(p[3].velocity, 6.75f, 6, 0);
    EXPECT_VEC3_EQ(p[4].velocity, 12, 16, 0);
}

TEST(pSpeedLimit, ClampsSpeedKeepingDirection)
{
    ParticleGroup& group = FreshGroup(8);
    // A resting particle has no direction to scale along, so it stays at zero even though that is
    // below the minimum.
    AddParticle(group, {0, 0, 0}, {0, 0, 0});
    AddParticle(group, {0, 0, 0}, {0.3f, 0.4f, 0});
    AddParticle(group, {0, 0, 0}, {0, 3, 4});
    AddParticle(group, {0, 0, 0}, {1.5f, 0, 0});
    pSpeedLimit(1.0f, 2.0f);
    const Particle* p = group.Particles();
    EXPECT_VEC3_EQ(p[0].velocity, 0, 0, 0);
    // Speed 0.5 is doubled to reach the minimum of 1; the next particle's speed 5 is scaled by 2 /
    // 5, giving 3 * 0.4 = 1.2 and 4 * 0.4 = 1.6.
    EXPECT_VEC3_EQ(p[1].velocity, 0.6f, 0.8f, 0);
    EXPECT_VEC3_EQ(p[2].velocity, 0, 1.2f, 1.6f);
    EXPECT_VEC3_EQ(p[3].velocity, 1.5f, 0, 0);
}

TEST(ParticleActions, TargetsMoveAFractionOfTheWay)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {0, 0, 0}, {2, 0, -2});
    a.color = {0, 1, 0.5f};
    a.alpha = 1.0f;
    a.size = {1, 2, 3};
    pTimeStep(0.5f);
    // The fraction is scale times time step, 0.5 * 0.5 = 0.25, and alpha follows it too: 1 + 0.25
    // * (0 - 1) = 0.75.
    pTargetColor(1, 0, 0.5f, 0, 0.5f); // a quarter of the way
    EXPECT_VEC3_EQ(a.color, 0.25f, 0.75f, 0.5f);
    EXPECT_EQ(a.alpha, 0.75f);
    // Each axis has its own scale, so x goes from 1 to 1 + 0.5 * (3 - 1) = 2 while y keeps its 2.
    pTargetSize(3, 3, 3, 1, 0, 2); // halfway, not at all, all the way
    EXPECT_VEC3_EQ(a.size, 2, 2, 3);
    pTargetVelocity(0, 4, 0, 1);
    EXPECT_VEC3_EQ(a.velocity, 1, 2, -1);
}

// pShade ignores the time step.
TEST(pShade, ScalesColourAlphaAndSize)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {0, 0, 0});
    a.color = {0.5f, 0.25f, 1};
    a.alpha = 0.8f;
    a.size = {1, 2, 3};
    // Two very different steps must give the same factors, so alpha ends at 0.8 * 0.5 * 0.5 and
    // each size is multiplied by 2 * 2.
    for (float dt : {0.01f, 7.0f}) {
        pTimeStep(dt);
        pShade(1, 1, 1, 0.5f, 2);
    }
    EXPECT_VEC3_EQ(a.color, 0.5f, 0.25f, 1);
    EXPECT_FLOAT_EQ(a.alpha, 0.2f);
    EXPECT_VEC3_EQ(a.size, 4, 8, 12);
    pShade(2, 0, 0.5f, 1, 1);
    EXPECT_VEC3_EQ(a.color, 1, 0, 0.5f);
}

TEST(pRestore, NoTimeLeftSnapsToVertexB)
{
    ParticleGroup& group = FreshGroup(4);
    // The last value is positive, but its square underflows to zero in float, so it has to count
    // as no time left too.
    for (float t : {0.0f, -1.0f, 1.0e-30f}) {
        SCOPED_TRACE(t);
        // Emptying the group leaves each pass with just its own particle.
        group.count = 0;
        Particle& a = AddParticle(group, {5, 5, 5}, {1, 2, 3});
        a.positionB = {1, -1, 2};
        pTimeStep(0.02f);
        pRestore(t);
        // The snap writes the position directly, without a pMove, and the velocity is cleared so
        // that a later move does not carry the particle away.
        EXPECT_VEC3_EQ(a.position, 1, -1, 2);
        EXPECT_VEC3_EQ(a.velocity, 0, 0, 0);
    }
}

// Calling pRestore with the time left shrinking each frame, then pMove,
// brings a moving particle to vertex B.
TEST(pRestore, ArrivesAtVertexBInTime)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& a = AddParticle(group, {4, 0, -2}, {0, 3, 0});
    a.positionB = {0, 1, 2};
    const float dt = 0.001f;
    pTimeStep(dt);
    // A thousand steps of 0.001 cover one time unit; the time left passed in falls from 1 to about
    // 0.001.
    for (int frame = 0; frame < 1000; ++frame) {
        pRestore(1.0f - frame * dt);
        pMove();
    }
    // The tolerance is wide because the path is integrated in discrete steps and need not land
    // exactly on the target.
    EXPECT_VEC3_NEAR(a.position, 0, 1, 2, 0.05f);
    EXPECT_TRUE(AllFinite(group));
}
