// scrun --steps: a run that executes more instructions than the limit stops
// with code 27 and says so on standard error; a run within it is unchanged.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

toolstest::ToolRun Scrun(const ScratchDir& dir, const std::string& args)
{
    return toolstest::RunTool(dir.path(), "'" SCRUN_PATH "' " + args);
}

const std::string kEndless = "'" TOOLS_PROGRAMS_DIR "/endless.asm'";

TEST(ScrunSteps, TheLimitEndsARunThatNeverReturns)
{
    ScratchDir dir;
    const struct {
        std::string args;
        std::string out;
        std::string limit; // named on standard error when the run was stopped
    } cases[] = {
        {"--steps 1000 " + kEndless, "27 0\n", "1000 instructions"},
        {"--steps 1 " + kEndless, "27 0\n", "1 instructions"},
        // With a particle group, the result line and then its (no) particles.
        {"--steps 50 --particles 4 " + kEndless, "27 0\n", "50 instructions"},
        {"--particles 4 --steps 50 " + kEndless, "27 0\n", "50 instructions"},
        // Exactly the limit is allowed; one more instruction is not.
        {"--steps 3 " + kEndless + " three", "0 7\n", ""},
        {"--steps 2 " + kEndless + " three", "27 0\n", "2 instructions"},
        {"--steps 18446744073709551615 " + kEndless + " three", "0 7\n", ""},
        {kEndless + " three", "0 7\n", ""},
        // Without a limit, code 27 is the script's own and nothing is said.
        {kEndless + " halts", "27 5\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const toolstest::ToolRun run = Scrun(dir, c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        if (c.limit.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find("limit of " + c.limit), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("--steps"), std::string::npos) << run.err;
        }
    }
}

} // namespace
