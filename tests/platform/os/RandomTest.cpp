#include "platform/os/Random.h"

#include <gtest/gtest.h>

// The first draws from the initial state 1 and after seeding, worked out from
// s = s * 214013 + 2531011 and (s >> 16) & 0x7FFF.
TEST(Random, DrawsFollowTheLinearCongruence)
{
    os::SeedRandom(1);
    EXPECT_EQ(os::Random(), 41);
    EXPECT_EQ(os::RandomState(), 2745024u);
    EXPECT_EQ(os::Random(), 18467);
    EXPECT_EQ(os::Random(), 6334);

    os::SeedRandom(0);
    EXPECT_EQ(os::Random(), 38);
    EXPECT_EQ(os::RandomState(), 2531011u);
}

TEST(Random, StateWrapsModulo2To32)
{
    os::SeedRandom(0xFFFFFFFFu);
    EXPECT_EQ(os::Random(), 35);
    EXPECT_EQ(os::RandomState(), 0x00235AC6u);
}
