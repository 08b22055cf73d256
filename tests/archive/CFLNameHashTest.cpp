#include "archive/CFLNameHash.h"

#include <gtest/gtest.h>

// Known values; "data/white.tga" passes through negative intermediate values,
// so it checks the arithmetic shift, and the high bytes check that name
// bytes are taken unsigned.
TEST(CFLNameHash, KnownNames)
{
    struct Case {
        const char* name;
        uint32_t hash;
    };
    for (const Case& c : {Case{"", 0u}, Case{"a", 0x61u}, Case{"abc", 0x0C418463u},
                          Case{"data/white.tga", 0x98956F6Fu}, Case{"\xFF\x80", 0x1FE00080u}})
        EXPECT_EQ(CFLNameHash(c.name), c.hash) << c.name;
}
