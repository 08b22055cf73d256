// The permuters' wave at known values and their filtered clocks.
#include "overlay/TextPermuters.h"

#include <gtest/gtest.h>

namespace {

using overlay::CreditsPermuter;
using overlay::Fontstorm_permuter;
using overlay::GreetPermuter;

struct WaveCase {
    uint32_t value;
    int index;
    float greet[3];    // x, y and size change
    float credits[3];
};

// Worked out apart from the code, in double precision.
const WaveCase kWaves[] = {
    {0, 0, {0, 0, 0}, {0, 0, 0}},  // envelope 100, but every wave starts at sin 0
    {1000, 60, {26.139323f, -3.163576f, 20.896805f}, {-29.088476f, -49.446252f, 3.592891f}},  // envelope peak
    {1000, 40, {-23.217233f, -16.598751f, 0.448145f}, {12.918167f, 3.597468f, 3.130724f}},
    {2345, 17, {-1.789225f, 4.490896f, 1.371659f}, {0.708794f, -16.441848f, 0.802031f}},
    {uint32_t(-1000), 0, {-6.824848f, 4.578340f, 3.942883f}, {3.229732f, 3.980841f, -0.643828f}},
    // The remainder keeps the dividend's sign: -250 and -200 put these
    // outside the envelope (a positive remainder would not).
    {0, 130, {0, 0, 0}, {0, 0, 0}},
    {uint32_t(-3000), 0, {0, 0, 0}, {0, 0, 0}},
};

TEST(TextPermuters, WaveAtKnownValues)
{
    for (const WaveCase& c : kWaves) {
        SCOPED_TRACE(testing::Message() << "value " << int32_t(c.value) << " index " << c.index);
        GreetPermuter greet;
        CreditsPermuter credits;
        greet.value = credits.value = c.value;
        Fontstorm_permuter* permuters[2] = {&greet, &credits};
        const float* expected[2] = {c.greet, c.credits};
        for (int p = 0; p < 2; ++p) {
            float x = 100, y = 50, size = 48;
            permuters[p]->Permute(c.index, 'Q', x, y, size);
            EXPECT_NEAR(x - 100, expected[p][0], 2e-5);
            EXPECT_NEAR(y - 50, expected[p][1], 2e-5);
            EXPECT_NEAR(size - 48, expected[p][2], 2e-5);
        }
    }
}

TEST(TextPermuters, CharacterDoesNotChangeTheMotion)
{
    GreetPermuter greet;
    greet.value = 1000;
    float x1 = 0, y1 = 0, s1 = 10, x2 = 0, y2 = 0, s2 = 10;
    greet.Permute(40, 'a', x1, y1, s1);
    greet.Permute(40, '~', x2, y2, s2);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    EXPECT_EQ(s1, s2);
    EXPECT_NE(x1, 0.0f);
}

TEST(TextPermuters, UpdateFiltersMillisecondsSinceItsFirstUpdate)
{
    GreetPermuter greet;
    greet.value = 12345;  // the first update starts from rest
    greet.Update(5000);
    EXPECT_EQ(greet.startTick, 5000u);
    EXPECT_EQ(greet.value, 0u);

    greet.Update(5800);
    EXPECT_EQ(greet.value, 100u);  // (800 + 0) / 8
    greet.Update(5800);
    EXPECT_EQ(greet.value, 187u);  // (800 + 700) / 8, truncated

    // Each permuter keeps its own start: one started later moves the same
    // way from its own first update.
    CreditsPermuter credits;
    credits.Update(9000);
    credits.Update(9800);
    EXPECT_EQ(credits.startTick, 9000u);
    EXPECT_EQ(credits.value, 100u);
    EXPECT_EQ(greet.startTick, 5000u);

    // The sum wraps like the 32-bit tick counter it comes from.
    greet.startTick = 0xFFFFFF00u;
    greet.value = 0;
    greet.Update(0x100);  // 512 ms after the start, across the wrap
    EXPECT_EQ(greet.value, 64u);
}

} // namespace
