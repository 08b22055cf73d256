#include "particles/ParticleActions.h"
#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"

#include "ParticleTestSupport.h"

#include <cstring>
#include <vector>

using namespace particles;
using namespace particles::test;

// Groups are never freed, so free slots exist only past the last group: fill
// the table, then creation takes the next slot until it is full and grows
// the table by count + 16.
TEST(ParticleGroups, FirstFitAndGrowth)
{
    int first = pNewGroups(1, 4);
    ASSERT_GE(first, 0);
    int length = pGroupTableLength();
    ASSERT_GE(length, 17);
    // Fill the rest of the table one group at a time.
    for (int expected = first + 1; expected < length; ++expected)
        EXPECT_EQ(pNewGroups(1, 4), expected);
    EXPECT_EQ(pGroupTableLength(), length);

    // A full table of L slots grows to L + 3 + 16 and the run starts at L.
    EXPECT_EQ(pNewGroups(3, 4), length);
    EXPECT_EQ(pGroupTableLength(), length + 3 + 16);
    EXPECT_EQ(pNewGroups(1, 0), length + 3);

    // A run of 17 does not fit in the 15 slots left: growth again, and the
    // run starts right after the last group.
    EXPECT_EQ(pNewGroups(17, 1), length + 4);
    EXPECT_EQ(pGroupTableLength(), length + 19 + 17 + 16);

    for (int i = 0; i < 17; ++i) {
        pSelectGroup(length + 4 + i);
        EXPECT_EQ(pState().currentGroupIndex, length + 4 + i);
        ASSERT_NE(pState().currentGroup, nullptr);
        EXPECT_EQ(pState().currentGroup->count, 0);
        EXPECT_EQ(pState().currentGroup->capacity, 1);
        EXPECT_EQ(pState().currentGroup->capacityCopy, 1);
    }
}

TEST(ParticleGroups, RejectsBadCountsAndCapacities)
{
    const int length = pGroupTableLength();
    EXPECT_EQ(pNewGroups(0, 10), -1);
    EXPECT_EQ(pNewGroups(-2, 10), -1);
    EXPECT_EQ(pNewGroups(1, -1), -1);
    EXPECT_EQ(pGroupTableLength(), length);
}

// Selecting an index without a group selects none: count 0, actions idle.
TEST(ParticleGroups, SelectingAMissingGroupSelectsNone)
{
    ParticleGroup& group = FreshGroup(4);
    AddParticle(group, {1, 2, 3}, {1, 0, 0});
    const int index = pState().currentGroupIndex;
    EXPECT_EQ(pGroupCount(), 1);

    for (int bad : {-1, pGroupTableLength(), pGroupTableLength() + 80}) {
        pSelectGroup(bad);
        EXPECT_EQ(pState().currentGroupIndex, -1);
        EXPECT_EQ(pState().currentGroup, nullptr);
        EXPECT_EQ(pGroupCount(), 0);
        pMove();
        pVertex(0, 0, 0);
    }
    EXPECT_VEC3_EQ(group.Particles()[0].position, 1, 2, 3);
    EXPECT_EQ(group.count, 1);
    pSelectGroup(index);
    EXPECT_EQ(pGroupCount(), 1);
}

TEST(ParticleGroups, ReadParticlesCodes)
{
    ParticleVertex buffer[8];
    pSelectGroup(-1);
    EXPECT_EQ(pReadParticles(0, 1, nullptr), kReadNoDestination); // before the group check
    EXPECT_EQ(pReadParticles(0, 1, buffer), kReadNoGroup);
    EXPECT_EQ(pReadParticles(-1, 3, buffer), kReadNoGroup);

    ParticleGroup& group = FreshGroup(8);
    EXPECT_EQ(pReadParticles(0, 0, buffer), 0); // empty group, nothing asked
    for (int i = 0; i < 5; ++i)
        AddParticle(group, {float(i), 0, 0});

    struct Case {
        int first, n, result;
    } cases[] = {
        {0, 0, 0}, {0, 5, 5},  {0, 8, 5},  {2, 2, 2},  {3, 9, 2},  {4, 1, 1},
        {5, 1, -4}, {5, 0, 0}, {6, 0, -4}, {-1, 3, -3}, {0, -1, -3}, {2147483647, 2147483647, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.n);
        EXPECT_EQ(pReadParticles(c.first, c.n, buffer), c.result);
    }
    EXPECT_EQ(pReadParticles(0, 1, nullptr), kReadNoDestination);
}

// The vertex: position, size.x and the colour word, particles in order.
TEST(ParticleGroups, ReadParticlesWritesVertices)
{
    ParticleGroup& group = FreshGroup(4);
    for (int i = 0; i < 3; ++i) {
        Particle& p = AddParticle(group, {float(i), 10.0f + i, -1.0f});
        p.size = {2.5f + i, 9, 9};
        p.color = {1.0f, 0.5f, 0.0f};
        p.alpha = 0.25f;
    }
    ParticleVertex out[3];
    std::memset(out, 0xAB, sizeof out);
    ASSERT_EQ(pReadParticles(1, 2, out), 2);
    for (int k = 0; k < 2; ++k) {
        const int i = k + 1;
        EXPECT_EQ(out[k].x, float(i));
        EXPECT_EQ(out[k].y, 10.0f + i);
        EXPECT_EQ(out[k].z, -1.0f);
        EXPECT_EQ(out[k].size, 2.5f + i);
        EXPECT_EQ(out[k].color, 0x40FF8000u); // alpha 64, red 255, green 128, blue 0
    }
    // Byte layout of the vertex as the renderer reads it.
    unsigned char bytes[20];
    std::memcpy(bytes, &out[0], 20);
    EXPECT_EQ(bytes[16], 0x00); // blue
    EXPECT_EQ(bytes[17], 0x80); // green
    EXPECT_EQ(bytes[18], 0xFF); // red
    EXPECT_EQ(bytes[19], 0x40); // alpha
}

TEST(ParticleGroups, FloatToByte)
{
    struct Case {
        float value;
        int byte;
    } cases[] = {
        {1.0f, 255}, {0.999f, 255}, {7.5f, 255}, {0.0f, 0},   {-0.2f, 0},
        {0.5f, 128}, {0.2f, 51},    {0.001f, 0}, {0.002f, 1}, {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatToByte(c.value), c.byte);
    }
}

// Removal walks from the last particle down and moves the last one into
// each hole. Ages 5 go: [a5 b1 c5 d1 e5] -> [d1 b1].
TEST(ParticleGroups, RemovalFillsHolesFromTheEnd)
{
    ParticleGroup& group = FreshGroup(8);
    const float ages[] = {5, 1, 5, 1, 5};
    for (int i = 0; i < 5; ++i)
        AddParticle(group, {float(i), 0, 0}).age = ages[i];

    std::vector<int> tested;
    RemoveParticles(group, [&](const Particle& p) {
        tested.push_back(int(p.position.x));
        return p.age >= 2;
    });
    EXPECT_EQ(tested, (std::vector<int>{4, 3, 2, 1, 0}));
    ASSERT_EQ(group.count, 2);
    EXPECT_EQ(group.Particles()[0].position.x, 3.0f);
    EXPECT_EQ(group.Particles()[1].position.x, 1.0f);
}

// pVertex: tracking vertex B draws nothing for it; otherwise vertex B is
// drawn first, then size, velocity and colour.
TEST(ParticleState, VertexDrawOrder)
{
    ParticleGroup& group = FreshGroup(4);
    pSizeD(PDLine, 0, 0, 0, 1, 0, 0);          // one draw
    pVelocityD(PDBox, 0, 0, 0, 1, 10, 100);    // three draws
    pColorD(0.5f, PDLine, 0, 0, 0, 0, 0, 1);   // one draw
    pVertexBD(PDLine, 0, 0, 0, 0, 2, 0);       // one draw when not tracking
    pStartingAge(3.0f, 1.0f);                  // pVertex applies no spread

    os::SeedRandom(1);
    pVertex(7, 8, 9);
    ASSERT_EQ(group.count, 1);
    const Particle& tracked = group.Particles()[0];
    EXPECT_VEC3_EQ(tracked.position, 7, 8, 9);
    EXPECT_VEC3_EQ(tracked.positionB, 7, 8, 9);
    EXPECT_VEC3_EQ(tracked.size, Unit(41), 0, 0);
    EXPECT_VEC3_EQ(tracked.velocity, Unit(18467), 10 * Unit(6334), 100 * Unit(26500));
    EXPECT_VEC3_EQ(tracked.velocityB, Unit(18467), 10 * Unit(6334), 100 * Unit(26500));
    EXPECT_VEC3_EQ(tracked.color, 0, 0, Unit(19169));
    EXPECT_EQ(tracked.alpha, 0.5f);
    EXPECT_EQ(tracked.age, 3.0f);

    pVertexBTracks(false);
    os::SeedRandom(1);
    pVertex(7, 8, 9);
    ASSERT_EQ(group.count, 2);
    const Particle& drawn = group.Particles()[1];
    EXPECT_VEC3_EQ(drawn.positionB, 0, 2 * Unit(41), 0);
    EXPECT_VEC3_EQ(drawn.size, Unit(18467), 0, 0);
    EXPECT_VEC3_EQ(drawn.velocity, Unit(6334), 10 * Unit(26500), 100 * Unit(19169));
    EXPECT_VEC3_EQ(drawn.color, 0, 0, Unit(15724));
}

// A full group drops the particle but consumes the same draws; with no
// group nothing is drawn.
TEST(ParticleState, VertexOnAFullGroupStillDraws)
{
    ParticleGroup& group = FreshGroup(1);
    pVelocityD(PDBox, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(DrawsMadeBy([] { pVertex(1, 1, 1); }), 3);
    EXPECT_EQ(group.count, 1);
    EXPECT_EQ(DrawsMadeBy([] { pVertex(2, 2, 2); }), 3);
    EXPECT_EQ(group.count, 1);
    EXPECT_VEC3_EQ(group.Particles()[0].position, 1, 1, 1);

    pSelectGroup(-1);
    EXPECT_EQ(DrawsMadeBy([] { pVertex(2, 2, 2); }), 0);
}

// Setters build point domains from their values; pColor sets alpha too.
TEST(ParticleState, Setters)
{
    ResetEmissionDefaults();
    pColor(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(pState().colorDomain.kind, PDPoint);
    EXPECT_VEC3_EQ(pState().colorDomain.point, 0.5f, 0.25f, 0.0f);
    EXPECT_EQ(pState().alpha, 1.0f);
    pSize(2.0f);
    EXPECT_VEC3_EQ(pState().sizeDomain.point, 2, 1, 1);
    pColorD(0.3f, PDSphere, 0, 0, 0, 5, 2);
    EXPECT_EQ(pState().alpha, 0.3f);
    EXPECT_EQ(pState().colorDomain.kind, PDSphere);
    EXPECT_EQ(pState().colorDomain.scalarB, 2.0f);
    pTimeStep(-0.005f);
    EXPECT_EQ(pState().timeStep, -0.005f);
    pStartingAge(1.5f, 0.1f);
    EXPECT_EQ(pState().startAge, 1.5f);
    EXPECT_EQ(pState().startAgeSigma, 0.1f);
    ResetEmissionDefaults();
}
