#include "particles/ParticleDomain.h"

#include "ParticleTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

using namespace particles;
using namespace particles::test;

namespace {

const float r1 = Unit(kSeed1Draws[0]);
const float r2 = Unit(kSeed1Draws[1]);
const float r3 = Unit(kSeed1Draws[2]);
const float r4 = Unit(kSeed1Draws[3]);

Vec3 GenerateAfterSeed1(const ParticleDomain& d)
{
    os::SeedRandom(1);
    return d.Generate();
}

} // namespace

// Either order of the two radii gives the same sphere: outer 5, inner 2.
TEST(ParticleDomain, SphereRadiiInEitherOrder)
{
    ParticleDomain a(PDSphere, 1, 2, 3, 2, 5);
    ParticleDomain b(PDSphere, 1, 2, 3, 5, 2);
    for (const ParticleDomain* d : {&a, &b}) {
        EXPECT_EQ(d->scalarA, 5.0f);
        EXPECT_EQ(d->scalarB, 2.0f);
        EXPECT_EQ(d->scalarC, 25.0f);
        EXPECT_EQ(d->scalarD, 4.0f);
    }
}

// Planar kinds store a unit normal and the plane constant where the
// collision actions look for it.
TEST(ParticleDomain, PlanarConstruction)
{
    ParticleDomain plane(PDPlane, 0, 0, 3, 0, 0, 2);
    EXPECT_VEC3_EQ(plane.vector, 0, 0, 1);
    EXPECT_EQ(plane.scalarA, -3.0f);

    ParticleDomain rect(PDRectangle, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    EXPECT_VEC3_EQ(rect.vector, 0, 0, 1);
    EXPECT_EQ(rect.scalarA, 0.0f);
    EXPECT_VEC3_EQ(rect.basisU, 1, 0, 0); // edges are kept as given

    ParticleDomain tri(PDTriangle, 1, 1, 2, 4, 1, 2, 1, 3, 2);
    EXPECT_VEC3_EQ(tri.basisU, 3, 0, 0); // corners become edges from C0
    EXPECT_VEC3_EQ(tri.basisV, 0, 2, 0);
    EXPECT_EQ(tri.scalarC, 3.0f);
    EXPECT_EQ(tri.scalarD, 2.0f);
    EXPECT_EQ(tri.scalarA, -2.0f);

    ParticleDomain disc(PDDisc, 0, 0, 5, 0, 0, -1, 1, 3);
    EXPECT_VEC3_EQ(disc.vector, 0, 0, -1);
    EXPECT_EQ(disc.scalarC, 5.0f); // the disc keeps its plane constant in scalarC
    EXPECT_EQ(disc.scalarA, 3.0f);
    EXPECT_EQ(disc.scalarB, 1.0f);
    EXPECT_NEAR(Dot(disc.basisU, disc.vector), 0.0f, 1e-6f);
    EXPECT_NEAR(Dot(disc.basisV, disc.vector), 0.0f, 1e-6f);
    EXPECT_NEAR(Dot(disc.basisU, disc.basisV), 0.0f, 1e-6f);
}

// How many random numbers each kind draws per Generate.
TEST(ParticleDomain, GenerateDrawCounts)
{
    struct Case {
        const char* name;
        ParticleDomain domain;
        int draws;
    } cases[] = {
        {"point", ParticleDomain(PDPoint, 1, 2, 3), 0},
        {"line", ParticleDomain(PDLine, 0, 0, 0, 1, 1, 1), 1},
        {"triangle", ParticleDomain(PDTriangle, 0, 0, 0, 1, 0, 0, 0, 1, 0), 2},
        {"plane", ParticleDomain(PDPlane, 1, 2, 3, 0, 1, 0), 0},
        {"box", ParticleDomain(PDBox, 0, 0, 0, 1, 1, 1), 3},
        {"sphere, equal radii", ParticleDomain(PDSphere, 0, 0, 0, 2, 2), 3},
        {"sphere, shell", ParticleDomain(PDSphere, 0, 0, 0, 1, 2), 4},
        {"cylinder", ParticleDomain(PDCylinder, 0, 0, 0, 0, 0, 1, 1, 1), 3},
        {"cone", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 1, 0, 1), 3},
        {"blob, sigma 0", ParticleDomain(PDBlob, 1, 2, 3, 0), 0},
        {"disc", ParticleDomain(PDDisc, 0, 0, 0, 0, 0, 1, 1, 2), 2},
        {"rectangle", ParticleDomain(PDRectangle, 0, 0, 0, 1, 0, 0, 0, 1, 0), 2},
        {"kind 11", ParticleDomain(11, 1, 2, 3), 0},
        {"kind -1", ParticleDomain(-1, 1, 2, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawsMadeBy([&] { c.domain.Generate(); }), c.draws);
    }
}

// Which draw goes where, from a seeded generator.
TEST(ParticleDomain, GenerateUsesDrawsInOrder)
{
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDPoint, 1, 2, 3)), 1, 2, 3);
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDPlane, 1, 2, 3, 0, 0, 1)), 1, 2, 3);
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDLine, 1, 0, 0, 3, 4, 6)), 1 + 2 * r1,
                   4 * r1, 6 * r1);
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDBox, 0, 10, 0, 1, 0, 100)), r1, 10 * r2,
                   100 * r3);
    // Triangle: r1 + r2 < 1 keeps the draws; the rectangle's first draw scales V.
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDTriangle, 0, 0, 0, 2, 0, 0, 0, 3, 0)),
                   2 * r1, 3 * r2, 0);
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDRectangle, 0, 0, 0, 2, 0, 0, 0, 3, 0)),
                   2 * r2, 3 * r1, 0);

    // The sphere's first draw goes to z, the third to x.
    const Vec3 dir = SafeNormalize({r3 - 0.5f, r2 - 0.5f, r1 - 0.5f});
    EXPECT_VEC3_EQ(GenerateAfterSeed1(ParticleDomain(PDSphere, 0, 0, 0, 2, 2)), 2 * dir.x,
                   2 * dir.y, 2 * dir.z);
    const float radius = 1.0f + 2.0f * r4;
    EXPECT_VEC3_NEAR(GenerateAfterSeed1(ParticleDomain(PDSphere, 0, 0, 0, 3, 1)), radius * dir.x,
                     radius * dir.y, radius * dir.z, 1e-5f);

    // Cylinder and cone along z: t = r1, angle from r2, radius from r3.
    const float theta = 6.2831855f * r2;
    const float rho = 1.0f + r3;
    EXPECT_VEC3_NEAR(GenerateAfterSeed1(ParticleDomain(PDCylinder, 0, 0, 0, 0, 0, 4, 1, 2)),
                     rho * std::cos(theta), rho * std::sin(theta), 4 * r1, 1e-5f);
    EXPECT_VEC3_NEAR(GenerateAfterSeed1(ParticleDomain(PDCone, 0, 0, 0, 0, 0, 4, 1, 2)),
                     r1 * rho * std::cos(theta), r1 * rho * std::sin(theta), 4 * r1, 1e-5f);

    // Disc in the xy plane: angle from r1, radius from r2.
    const float discTheta = 6.2831855f * r1;
    const float discRho = 1.0f + r2;
    EXPECT_VEC3_NEAR(GenerateAfterSeed1(ParticleDomain(PDDisc, 0, 0, 0, 0, 0, 1, 2, 1)),
                     discRho * std::cos(discTheta), discRho * std::sin(discTheta), 0, 1e-5f);
}

// Draws 3 and 4 of seed 1 sum to more than 1: the point folds back into the
// triangle.
TEST(ParticleDomain, TriangleFoldsDrawsSummingToOne)
{
    ASSERT_GE(r3 + r4, 1.0f);
    os::SeedRandom(1);
    os::Random();
    os::Random();
    EXPECT_VEC3_EQ(ParticleDomain(PDTriangle, 0, 0, 0, 2, 0, 0, 0, 3, 0).Generate(),
                   2 * (1 - r3), 3 * (1 - r4), 0);
}

TEST(ParticleDomain, Within)
{
    struct Case {
        const char* name;
        ParticleDomain domain;
        Vec3 point;
        bool within;
    } cases[] = {
        {"box corner", ParticleDomain(PDBox, 1, 1, 1, 0, 0, 0), {1, 1, 1}, true},
        {"box faces", ParticleDomain(PDBox, 0, 0, 0, 1, 1, 1), {0, 0.5f, 1}, true},
        {"past a box face", ParticleDomain(PDBox, 0, 0, 0, 1, 1, 1), {1.0001f, 0.5f, 0.5f}, false},
        {"shell centre", ParticleDomain(PDSphere, 0, 0, 0, 1, 2), {0, 0, 0}, false},
        {"shell inner radius", ParticleDomain(PDSphere, 0, 0, 0, 1, 2), {0, 1, 0}, true},
        {"shell outer radius", ParticleDomain(PDSphere, 0, 0, 0, 1, 2), {0, 0, -2}, true},
        {"past the shell", ParticleDomain(PDSphere, 0, 0, 0, 1, 2), {2.01f, 0, 0}, false},
        {"plane, on it", ParticleDomain(PDPlane, 0, 0, 1, 0, 0, 2), {7, -3, 1}, true},
        {"plane, behind", ParticleDomain(PDPlane, 0, 0, 1, 0, 0, 2), {0, 0, 0.99f}, false},
        {"cylinder shell", ParticleDomain(PDCylinder, 0, 0, 0, 0, 0, 2, 1, 0.5f), {0.75f, 0, 1}, true},
        {"cylinder hollow", ParticleDomain(PDCylinder, 0, 0, 0, 0, 0, 2, 1, 0.5f), {0.25f, 0, 1}, false},
        {"cylinder end rim", ParticleDomain(PDCylinder, 0, 0, 0, 0, 0, 2, 1, 0.5f), {1, 0, 2}, true},
        {"past cylinder end", ParticleDomain(PDCylinder, 0, 0, 0, 0, 0, 2, 1, 0.5f), {0.75f, 0, 2.01f}, false},
        {"cone inside", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0, 1), {0.4f, 0, 1}, true},
        {"cone axis", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0, 1), {0, 0, 1}, true},
        {"cone, outside the slope", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0, 1), {0.6f, 0, 1}, false},
        {"cone near the base", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0, 1), {0.9f, 0, 1.9f}, true},
        {"beyond the cone base", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0, 1), {0, 0, 2.1f}, false},
        {"behind the cone apex", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0, 1), {0, 0, -0.1f}, false},
        {"hollow cone", ParticleDomain(PDCone, 0, 0, 0, 0, 0, 2, 0.5f, 1), {0.1f, 0, 1}, false},
        {"point", ParticleDomain(PDPoint, 0, 0, 0), {0, 0, 0}, false},
        {"line", ParticleDomain(PDLine, 0, 0, 0, 1, 0, 0), {0, 0, 0}, false},
        {"triangle", ParticleDomain(PDTriangle, 0, 0, 0, 1, 0, 0, 0, 1, 0), {0, 0, 0}, false},
        {"disc", ParticleDomain(PDDisc, 0, 0, 0, 0, 0, 1, 1, 0), {0, 0, 0}, false},
        {"rectangle", ParticleDomain(PDRectangle, 0, 0, 0, 1, 0, 0, 0, 1, 0), {0, 0, 0}, false},
        {"kind 11", ParticleDomain(11, 0, 0, 0, 1, 1, 1), {0, 0, 0}, false},
        {"kind -1", ParticleDomain(-1, 0, 0, 0, 1, 1, 1), {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.domain.Within(c.point), c.within);
    }
}

// A blob tests one draw against the normal density at the point: with
// sigma 1 the centre's density is 0.3989423.
TEST(ParticleDomain, BlobWithinDrawsAgainstTheDensity)
{
    const ParticleDomain blob(PDBlob, 0, 0, 0, 1);
    EXPECT_EQ(DrawsMadeBy([&] { blob.Within({0, 0, 0}); }), 1);

    os::SeedRandom(StateBeforeDraw(13000)); // u = 0.39674
    EXPECT_TRUE(blob.Within({0, 0, 0}));
    os::SeedRandom(StateBeforeDraw(13100)); // u = 0.39979
    EXPECT_FALSE(blob.Within({0, 0, 0}));
    // At distance 1 the density is 0.2419707.
    os::SeedRandom(StateBeforeDraw(7900)); // u = 0.24110
    EXPECT_TRUE(blob.Within({0, 1, 0}));
    os::SeedRandom(StateBeforeDraw(7950)); // u = 0.24262
    EXPECT_FALSE(blob.Within({0, 1, 0}));
}

TEST(GaussianSample, SigmaZeroDrawsNothing)
{
    float sample = 1.0f;
    EXPECT_EQ(DrawsMadeBy([&] { sample = GaussianSample(0.0f); }), 0);
    EXPECT_EQ(sample, 0.0f);
}

// From seed 1: the first attempt (draws 1, 2) is rejected, the second
// (draws 3, 4) accepted, and draw 5 (19169, odd) gives the positive sign.
TEST(GaussianSample, RejectsThenTakesSignFromARawDraw)
{
    float sample = 0.0f;
    EXPECT_EQ(DrawsMadeBy([&] { sample = GaussianSample(2.0f); }), 5);
    EXPECT_NEAR(sample, 2.0f * -std::log(r3) * 1.2539185f, 1e-5f);

}

// For many seeds: the sample is built from the last accepted attempt (r, u)
// and takes its sign from the parity of the one raw draw after it.
TEST(GaussianSample, LastThreeDrawsAreRUAndSign)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        os::SeedRandom(seed);
        const float sample = GaussianSample(1.0f);
        const uint32_t after = os::RandomState();

        os::SeedRandom(seed);
        int draws[64];
        int n = 0;
        while (os::RandomState() != after && n < 64)
            draws[n++] = os::Random();
        ASSERT_GE(n, 3);
        ASSERT_EQ((n - 1) % 2, 0); // pairs of (r, u), then the sign
        const float y = -std::log(Unit(draws[n - 3]));
        EXPECT_GE(std::exp(-0.5f * (y - 1) * (y - 1)), Unit(draws[n - 2]));
        EXPECT_NEAR(sample, (draws[n - 1] & 1 ? 1.0f : -1.0f) * y * 1.2539185f, 1e-5f);
    }
}

// A draw of exactly 0 would make the sample infinite; it is replaced by the
// next draw.
TEST(GaussianSample, ZeroDrawIsRedrawn)
{
    os::SeedRandom(StateBeforeDraw(0));
    ASSERT_EQ(os::Random(), 0);
    const float expected = GaussianSample(1.5f); // starting right after the zero

    os::SeedRandom(StateBeforeDraw(0));
    const float sample = GaussianSample(1.5f);
    EXPECT_TRUE(std::isfinite(sample));
    EXPECT_EQ(sample, expected);
}

// Degenerate parameters give finite slots and finite points; nothing divides
// by zero.
TEST(ParticleDomain, DegenerateDomainsStayFinite)
{
    struct Case {
        const char* name;
        ParticleDomain domain;
    } cases[] = {
        {"plane with a zero normal", ParticleDomain(PDPlane, 1, 2, 3, 0, 0, 0)},
        {"triangle with coincident corners", ParticleDomain(PDTriangle, 1, 1, 1, 1, 1, 1, 1, 1, 1)},
        {"triangle with parallel edges", ParticleDomain(PDTriangle, 0, 0, 0, 1, 0, 0, 2, 0, 0)},
        {"cylinder with coincident ends", ParticleDomain(PDCylinder, 1, 1, 1, 1, 1, 1, 1, 2)},
        {"cone with coincident ends", ParticleDomain(PDCone, 1, 1, 1, 1, 1, 1, 1, 2)},
        {"blob with sigma 0", ParticleDomain(PDBlob, 1, 2, 3, 0)},
        {"blob with a denormal sigma", ParticleDomain(PDBlob, 1, 2, 3, 1e-40f)},
        {"disc with a zero normal", ParticleDomain(PDDisc, 0, 0, 0, 0, 0, 0, 1, 2)},
        {"rectangle with zero edges", ParticleDomain(PDRectangle, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"sphere of radius 0", ParticleDomain(PDSphere, 0, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float* slots = &c.domain.point.x;
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(slots[i])) << "slot " << i + 1;
        os::SeedRandom(7);
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(IsFinite(c.domain.Generate()));
        c.domain.Within({1, 2, 3});
        c.domain.Within({0, 0, 0});
    }

    // The cylinder keeps 0 as its inverse axis length; the blob with no
    // spread generates its centre and contains nothing.
    EXPECT_EQ(ParticleDomain(PDCylinder, 1, 1, 1, 1, 1, 1, 1, 2).scalarD, 0.0f);
    const ParticleDomain blob(PDBlob, 1, 2, 3, 0);
    EXPECT_VEC3_EQ(blob.Generate(), 1, 2, 3);
    for (int value : {0, 1, 20000, 32767}) {
        os::SeedRandom(StateBeforeDraw(value));
        EXPECT_FALSE(blob.Within({1, 2, 3}));
    }
}
