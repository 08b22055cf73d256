// The work meter: what each kind of operation charges, and an operation the
// allowance cannot cover doing nothing at all.
#include "ParticleTestSupport.h"

#include "particles/ParticleActions.h"
#include "particles/ParticleWork.h"

#include <functional>

using namespace particles;
using namespace particles::test;

namespace {

// A group of `count` particles on a line, selected, with room for `capacity`.
ParticleGroup& LineOf(int count, int capacity)
{
    ParticleGroup& group = FreshGroup(capacity);
    for (int i = 0; i < count; ++i)
        AddParticle(group, {float(i), 0, 0}, {1, 0, 0});
    return group;
}

struct Unlimited {
    ~Unlimited() { pWorkAllowance(kUnlimitedWork); }
};

} // namespace

// Per particle visited, per pair compared, per particle that may be added.
TEST(ParticleWork, EachOperationChargesWhatItDoes)
{
    const Unlimited restore;
    const struct {
        const char* what;
        int count, capacity;
        std::function<void()> operation;
        uint64_t work;
    } cases[] = {
        {"pMove", 10, 16, [] { pMove(); }, 10},
        {"pKillOld", 10, 16, [] { pKillOld(100.0f, false); }, 10},
        {"pMove, empty group", 0, 16, [] { pMove(); }, 0},
        {"pGravitate", 10, 16, [] { pGravitate(1, 0.001f, 100); }, 45 * kWorkPerPair},
        {"pMatchVelocity", 10, 16, [] { pMatchVelocity(1, 0.001f, 100); }, 45 * kWorkPerPair},
        {"pGravitate, one particle", 1, 16, [] { pGravitate(1, 0.001f, 100); }, 0},
        {"pSource 2.25 a frame", 0, 16, [] { pSource(2.25f, PDPoint); }, 3 * kWorkPerBirth},
        {"pSource, room for 1", 15, 16, [] { pSource(2.25f, PDPoint); }, 1 * kWorkPerBirth},
        {"pSource, rate 0", 0, 16, [] { pSource(0, PDPoint); }, 0},
        {"pSource, vast rate", 0, 16, [] { pSource(1e30f, PDPoint); }, 16 * kWorkPerBirth},
        {"pVertex", 0, 16, [] { pVertex(1, 2, 3); }, kWorkPerBirth},
        {"pColor", 10, 16, [] { pColor(1, 0, 0); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineOf(c.count, c.capacity);
        pWorkAllowance(1000);
        c.operation();
        EXPECT_FALSE(pState().workRefused);
        EXPECT_EQ(1000 - pState().workLeft, c.work);
    }
}

// An operation costing more than is left does nothing, draws nothing and
// marks the meter refused until the next allowance; a cheaper one still runs.
TEST(ParticleWork, AnOperationBeyondTheAllowanceDoesNothing)
{
    const Unlimited restore;
    ParticleGroup& group = LineOf(100, 200);
    pWorkAllowance(100 * 99 / 2 * kWorkPerPair - 1);
    pGravitate(1, 0.001f, 1000);
    EXPECT_TRUE(pState().workRefused);
    EXPECT_EQ(pState().workLeft, 100 * 99 / 2 * kWorkPerPair - 1) << "nothing taken";
    for (int i = 0; i < group.count; ++i)
        EXPECT_VEC3_EQ(group.Particles()[i].velocity, 1.0f, 0.0f, 0.0f);

    pMove();
    EXPECT_FLOAT_EQ(group.Particles()[3].position.x, 4.0f) << "what fits still runs";
    EXPECT_TRUE(pState().workRefused) << "the mark stays";

    pWorkAllowance(kWorkPerBirth - 1);
    EXPECT_FALSE(pState().workRefused);
    pVelocityD(PDBox, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(DrawsMadeBy([] { pVertex(0, 0, 0); }), 0) << "refused before its draws";
    EXPECT_EQ(group.count, 100);
    pWorkAllowance(kWorkPerBirth);
    EXPECT_EQ(DrawsMadeBy([] { pVertex(0, 0, 0); }), 3);
    EXPECT_EQ(group.count, 101);
}
