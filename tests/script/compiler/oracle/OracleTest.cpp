// A short run of the script oracle: generated programs, compiled three
// ways, must return what the independent evaluator says.
//
// ORACLE_FEATURES (a feature list, see Features.h), ORACLE_PROGRAMS and
// ORACLE_SEED change the run; script_oracle_run does longer runs.
#include "script/compiler/oracle/Features.h"
#include "script/compiler/oracle/Generator.h"
#include "script/compiler/oracle/Oracle.h"
#include "script/compiler/oracle/Printer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace oracle;

namespace {

uint64_t FromEnvironment(const char* name, uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

} // namespace

TEST(ScriptOracle, GeneratedProgramsAgreeWithTheEvaluator)
{
    uint32_t features = ALL_FEATURES;
    if (const char* text = std::getenv("ORACLE_FEATURES")) {
        std::string error;
        ASSERT_TRUE(ParseFeatures(text, &features, &error)) << error;
    }
    const uint64_t programs = FromEnvironment("ORACLE_PROGRAMS", 300);
    const uint64_t base = FromEnvironment("ORACLE_SEED", 1);
    uint64_t compared = 0;
    int disagreements = 0;
    for (uint64_t i = 0; i < programs; ++i) {
        const Verdict v = CheckProgram(ProgramSeed(base, i), features);
        if (v.outcome != Verdict::SKIPPED)
            ++compared;
        if (v.outcome == Verdict::DISAGREE && disagreements++ < 3)
            ADD_FAILURE() << "program " << i + 1 << " of base seed " << base << ":\n" << v.report;
    }
    EXPECT_EQ(disagreements, 0) << "disagreements in " << programs << " programs";
    // the evaluator may set aside a few programs, never most of them
    EXPECT_GT(compared, programs * 9 / 10);
}

TEST(ScriptOracle, TheSameSeedGivesTheSameProgram)
{
    for (uint64_t seed : { 1ull, 99ull, 123456789ull }) {
        const std::string once = Print(*Generate(seed, ALL_FEATURES));
        EXPECT_EQ(once, Print(*Generate(seed, ALL_FEATURES)));
        EXPECT_NE(once, Print(*Generate(seed + 1, ALL_FEATURES)));
    }
}

TEST(ScriptOracle, FeatureLists)
{
    uint32_t set = 0;
    std::string error;
    ASSERT_TRUE(ParseFeatures("all,-late-globals,-for-constant-false", &set, &error));
    EXPECT_EQ(set, ALL_FEATURES & ~(LATE_GLOBALS | FOR_CONSTANT_FALSE));
    ASSERT_TRUE(ParseFeatures("none,switches", &set, &error));
    EXPECT_EQ(set, uint32_t(SWITCHES));
    EXPECT_EQ(FeatureNames(set), "switches");
    EXPECT_FALSE(ParseFeatures("all,-no-such-thing", &set, &error));
    EXPECT_NE(error.find("no-such-thing"), std::string::npos);
}
