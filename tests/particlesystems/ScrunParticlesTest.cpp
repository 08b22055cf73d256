// scrun --particles as a user runs it: the group, the result line and one
// JSON line per particle; and the particle natives bound in plain scrun.
#include "ParticleSystemsTestSupport.h"
#include "particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using particlesystemstest::Output;
using particlesystemstest::RunCommand;

namespace {

Output Scrun(const std::string& args)
{
    return RunCommand("'" SCRUN_PATH "' " + args + " 2>/dev/null");
}

const std::string kProgram = "'" PROGRAMS_DIR "/emit.asm'";

std::string Particle(const std::string& position, const std::string& size = "[1,1,1]")
{
    return "{\"position\":" + position + ",\"positionB\":" + position + ",\"size\":" + size +
           ",\"velocity\":[0,0,0],\"velocityB\":[0,0,0],\"color\":[1,1,1],\"alpha\":1,\"age\":0}\n";
}

std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

} // namespace

TEST(ScrunParticles, PrintsTheResultLineThenEachParticle)
{
    using particles::test::kSeed1Draws;
    using particles::test::Unit;
    const std::string origin = "[0,0,0]";
    const struct {
        std::string args;
        std::string expected;
    } cases[] = {
        // pTimeStep(500); pSource(4000, PDPoint): two at the origin.
        {"--particles 5 " + kProgram, "0 0\n" + Particle(origin) + Particle(origin)},
        // The group's capacity holds.
        {"--particles 1 " + kProgram + " main", "0 0\n" + Particle(origin)},
        {"--particles 0 " + kProgram, "0 0\n"},
        // Thousandths in single precision, nine significant digits.
        {"--particles 5 " + kProgram + " place 1 -2500 3",
         "0 3\n" + Particle("[0.00100000005,-2.5,0.00300000003]")},
        // A fresh generator (state 1) and time step 1: draws 2 to 4 place it.
        {"--particles 5 " + kProgram + " box",
         "0 0\n" + Particle("[" + Number(Unit(kSeed1Draws[1])) + "," + Number(Unit(kSeed1Draws[2])) + "," +
                            Number(Unit(kSeed1Draws[3])) + "]")},
        // Values that are not finite print as null.
        {"--particles 5 " + kProgram + " blowup", "0 0\n" + Particle(origin, "[null,null,null]")},
        // Without the option the natives are bound, and no group exists.
        {kProgram, "0 0\n"},
        {kProgram + " place 1 2 3", "0 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Output run = Scrun(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST(ScrunParticles, RefusesABadCapacity)
{
    const std::vector<std::string> refused = {"--particles", "--particles -1 " + kProgram,
                                              "--particles 307201 " + kProgram, "--particles many " + kProgram,
                                              "--particles 5"};
    for (const std::string& args : refused) {
        SCOPED_TRACE(args);
        const Output run = Scrun(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
}
