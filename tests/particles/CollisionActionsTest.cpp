// pBounce and pAvoid.
#include "particles/ParticleActions.h"

#include "ParticleTestSupport.h"

#include <cmath>

using namespace particles;
using namespace particles::test;

// Friction 0.3, resilience 0.5, cutoff 0.1 on the plane z = 0: the normal
// speed is reversed and halved; friction only takes a tangential speed above
// the cutoff.
TEST(pBounce, PlaneResponse)
{
    ParticleGroup& group = FreshGroup(8);
    Particle& slow = AddParticle(group, {0, 0, 0.1f}, {0.05f, 0, -1});
    Particle& fast = AddParticle(group, {0, 0, 0.1f}, {1, 0, -1});
    Particle& short_ = AddParticle(group, {0, 0, 1}, {1, 0, -1}); // stops short of the plane
    Particle& onPlane = AddParticle(group, {0, 0, 0}, {1, 0, -1});
    Particle& leaving = AddParticle(group, {0, 0, -0.1f}, {0, 0, -1});
    Particle& below = AddParticle(group, {0, 0, -0.1f}, {0, 0, 1}); // crosses upwards
    pTimeStep(0.5f);
    pBounce(0.3f, 0.5f, 0.1f, PDPlane, 0, 0, 0, 0, 0, 1);
    EXPECT_VEC3_EQ(slow.velocity, 0.05f, 0, 0.5f);
    EXPECT_VEC3_EQ(fast.velocity, 0.7f, 0, 0.5f);
    EXPECT_VEC3_EQ(short_.velocity, 1, 0, -1);
    EXPECT_VEC3_EQ(onPlane.velocity, 1, 0, -1);
    EXPECT_VEC3_EQ(leaving.velocity, 0, 0, -1);
    EXPECT_VEC3_EQ(below.velocity, 0, 0, -0.5f);
    EXPECT_VEC3_EQ(slow.position, 0, 0, 0.1f); // positions are left to pMove
}

// Bounded surfaces bounce only where the crossing point lies on them
// (edges included).
TEST(pBounce, BoundedSurfaces)
{
    struct Case {
        const char* name;
        int kind;
        float x, y;
        bool bounces;
    } cases[] = {
        {"triangle", PDTriangle, 0.5f, 0.5f, true},
        {"triangle edge", PDTriangle, 1, 1, true},
        {"past the hypotenuse", PDTriangle, 1.5f, 1.5f, false},
        {"rectangle", PDRectangle, 1.5f, 1.5f, true},
        {"rectangle corner", PDRectangle, 2, 2, true},
        {"past the rectangle", PDRectangle, 2.5f, 1, false},
        {"disc ring", PDDisc, 0.75f, 0, true},
        {"disc hole", PDDisc, 0.25f, 0, false},
        {"past the disc", PDDisc, 0, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleGroup& group = FreshGroup(2);
        Particle& p = AddParticle(group, {c.x, c.y, 0.25f}, {0, 0, -1});
        // All three lie in z = 0: corner 0 with edges of 2 along x and y, or
        // a ring from 0.5 to 1 about the origin.
        if (c.kind == PDDisc)
            pBounce(0, 1, 0, PDDisc, 0, 0, 0, 0, 0, 1, 0.5f, 1);
        else
            pBounce(0, 1, 0, c.kind, 0, 0, 0, 2, 0, 0, 0, 2, 0);
        EXPECT_EQ(p.velocity.z, c.bounces ? 1.0f : -1.0f);
    }
}

// A sphere bounces particles about to enter it; one already inside and
// heading in has its normal speed mirrored without friction.
TEST(pBounce, Sphere)
{
    ParticleGroup& group = FreshGroup(8);
    Particle& entering = AddParticle(group, {0, 0, 1.2f}, {0.2f, 0, -1});
    Particle& inward = AddParticle(group, {0, 0, 0.5f}, {0.2f, 0, -1});
    Particle& outward = AddParticle(group, {0, 0, 0.5f}, {0, 0, 0.2f});
    Particle& passing = AddParticle(group, {0, 3, 1.2f}, {0.2f, 0, -1});
    Particle& atCentre = AddParticle(group, {0, 0, 0}, {0, 0, 0.1f});
    pTimeStep(0.5f);
    pBounce(0.3f, 0.5f, 0.0f, PDSphere, 0, 0, 0, 1, 0);
    EXPECT_VEC3_EQ(entering.velocity, 0.14f, 0, 0.5f);
    EXPECT_VEC3_EQ(inward.velocity, 0.2f, 0, 1);
    EXPECT_VEC3_EQ(outward.velocity, 0, 0, 0.2f);
    EXPECT_VEC3_EQ(passing.velocity, 0.2f, 0, -1);
    EXPECT_VEC3_EQ(atCentre.velocity, 0, 0, 0.1f);
}

// Degenerate surfaces and velocities in the surface's plane leave particles
// alone, finite.
TEST(pBounce, DegenerateInputLeavesParticlesAlone)
{
    ParticleGroup& group = FreshGroup(8);
    AddParticle(group, {0.5f, 0.5f, 0}, {1, 0, 0}); // in the plane
    AddParticle(group, {0.5f, 0.5f, 0.1f}, {0, 0, -1});
    AddParticle(group, {0, 0, 0}, {0, 0, 0});
    pBounce(0, 1, 0, PDPlane, 0, 0, 0, 0, 0, 0);
    pBounce(0, 1, 0, PDTriangle, 0, 0, 0, 1, 0, 0, 2, 0, 0);
    pBounce(0, 1, 0, PDRectangle, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pBounce(0, 1, 0, PDDisc, 0, 0, 0, 0, 0, 0, 0, 1);
    pBounce(0, 1, 0, PDTriangle, 0, 0, 0, 2, 0, 0, 0, 2, 0);
    EXPECT_TRUE(AllFinite(group));
    EXPECT_VEC3_EQ(group.Particles()[0].velocity, 1, 0, 0);
    EXPECT_VEC3_EQ(group.Particles()[1].velocity, 0, 0, 1); // only the real triangle bounced it
}

// Steering turns the velocity towards the plane's normal and keeps the
// speed; the look-ahead limits the distance unless it means no limit.
TEST(pAvoid, Plane)
{
    ParticleGroup& group = FreshGroup(8);
    Particle& near = AddParticle(group, {0, 0, 1}, {1, 0, -1});
    Particle& far = AddParticle(group, {0, 0, 3}, {1, 0, -1});
    pAvoid(1.0f, 0.0f, 2.0f, PDPlane, 0, 0, 0, 0, 0, 1);
    // k = magdt / dist² = 1: normalize(dir + n) * speed.
    const float s = std::sqrt(2.0f);
    const Vec3 turned = SafeNormalize({1 / s, 0, -1 / s + 1}) * s;
    EXPECT_VEC3_EQ(near.velocity, turned.x, turned.y, turned.z);
    EXPECT_FLOAT_EQ(Length(near.velocity), s);
    EXPECT_VEC3_EQ(far.velocity, 1, 0, -1);

    pAvoid(1.0f, 0.0f, 1.0e16f, PDPlane, 0, 0, 0, 0, 0, 1);
    EXPECT_GT(far.velocity.z, -1.0f);
    EXPECT_FLOAT_EQ(Length(far.velocity), s);
}

// Around a sphere: a particle that would hit it is turned away from the
// centre; one heading straight at the centre has no side to turn to.
TEST(pAvoid, Sphere)
{
    ParticleGroup& group = FreshGroup(8);
    Particle& grazing = AddParticle(group, {-5, 0.5f, 0}, {1, 0, 0});
    Particle& headOn = AddParticle(group, {-5, 0, 0}, {1, 0, 0});
    Particle& tooFar = AddParticle(group, {-50, 0.5f, 0}, {1, 0, 0});
    Particle& missing = AddParticle(group, {-5, 2, 0}, {1, 0, 0});
    Particle& resting = AddParticle(group, {-2, 0, 0}, {0, 0, 0});
    pAvoid(1.0f, 0.0f, 10.0f, PDSphere, 0, 0, 0, 1, 1);
    // t = 5 - sqrt(0.75) to the surface; k = 1 / t².
    const float t = 5.0f - std::sqrt(0.75f);
    const Vec3 turned = SafeNormalize({1, 1 / (t * t), 0});
    EXPECT_VEC3_NEAR(grazing.velocity, turned.x, turned.y, 0, 1e-6f);
    EXPECT_VEC3_EQ(headOn.velocity, 1, 0, 0);
    EXPECT_VEC3_EQ(tooFar.velocity, 1, 0, 0);
    EXPECT_VEC3_EQ(missing.velocity, 1, 0, 0);
    EXPECT_VEC3_EQ(resting.velocity, 0, 0, 0);
    EXPECT_TRUE(AllFinite(group));
}

// Triangles and rectangles steer towards the nearest edge, so the particle
// leaves over it.
TEST(pAvoid, NearestEdge)
{
    struct Case {
        const char* name;
        int kind;
        float x, y;
        Vec3 steer; // expected unit steering direction
    } cases[] = {
        {"triangle, near the U edge", PDTriangle, 1, 0.5f, {0, -1, 0}},
        {"triangle, near the V edge", PDTriangle, 0.25f, 2, {-1, 0, 0}},
        {"triangle, near the hypotenuse", PDTriangle, 1.9f, 1.9f, {0.70710677f, 0.70710677f, 0}},
        {"rectangle, near the U edge", PDRectangle, 2, 0.2f, {0, -1, 0}},
        {"rectangle, near the V edge", PDRectangle, 0.3f, 2, {-1, 0, 0}},
        {"rectangle, near the far U edge", PDRectangle, 2, 3.8f, {0, 1, 0}},
        {"rectangle, near the far V edge", PDRectangle, 3.7f, 2, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleGroup& group = FreshGroup(2);
        Particle& p = AddParticle(group, {c.x, c.y, 1}, {0, 0, -1});
        // Corner at the origin, edges of 4 along x and y: the surface z = 0,
        // one time unit ahead, so k = 1.
        if (c.kind == PDTriangle)
            pAvoid(1.0f, 0.0f, 2.0f, PDTriangle, 0, 0, 0, 4, 0, 0, 0, 4, 0);
        else
            pAvoid(1.0f, 0.0f, 2.0f, PDRectangle, 0, 0, 0, 4, 0, 0, 0, 4, 0);
        const Vec3 expected = SafeNormalize(Vec3{0, 0, -1} + c.steer);
        EXPECT_VEC3_NEAR(p.velocity, expected.x, expected.y, expected.z, 1e-6f);
    }
}

TEST(pAvoid, DiscAndMisses)
{
    ParticleGroup& group = FreshGroup(8);
    Particle& ring = AddParticle(group, {1, 0, 1}, {0, 0, -1});
    Particle& hole = AddParticle(group, {0.25f, 0, 1}, {0, 0, -1});
    Particle& beyondLookAhead = AddParticle(group, {1, 0, 5}, {0, 0, -1});
    Particle& offTriangle = AddParticle(group, {3, 3, 1}, {0, 0, -1});
    pAvoid(1.0f, 0.0f, 2.0f, PDDisc, 0, 0, 0, 0, 0, 1, 0.5f, 2);
    const Vec3 expected = SafeNormalize({1, 0, -1});
    EXPECT_VEC3_NEAR(ring.velocity, expected.x, expected.y, expected.z, 1e-6f);
    EXPECT_VEC3_EQ(hole.velocity, 0, 0, -1);
    EXPECT_VEC3_EQ(beyondLookAhead.velocity, 0, 0, -1);
    pAvoid(1.0f, 0.0f, 2.0f, PDTriangle, 0, 0, 0, 4, 0, 0, 0, 4, 0);
    EXPECT_VEC3_EQ(offTriangle.velocity, 0, 0, -1);
    // Kinds without a surface do nothing.
    for (int kind : {int(PDPoint), int(PDBox), int(PDBlob), 11})
        pAvoid(1.0f, 0.0f, 2.0f, kind, 0, 0, 0, 10, 10, 10);
    EXPECT_VEC3_EQ(offTriangle.velocity, 0, 0, -1);
}
