/*
 * Checks what a message box does when there is no display: it writes caption and text as one line
 * to standard error and returns at once. Each case runs as its own test, after the set-up has
 * chosen SDL's dummy driver.
 */
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct BoxCase {
    const char* name;
    const char* text;
    const char* caption;
    os::UINT style;
    const char* expectedLine;
};

// GoogleTest finds this by argument type and uses it to show a case by name.
void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.name;
}

class MessageBoxWithoutDisplay : public testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

} // namespace

// Without a display no box is shown and nothing waits: the line goes to
// standard error and the result is 0, which the question's caller reads as
// "the box could not be shown".
TEST_P(MessageBoxWithoutDisplay, WritesTheLineAndReturnsZero)
{
    const BoxCase& c = GetParam();
    // Stops here if there is a display, since a real box would wait for an answer.
    ASSERT_FALSE(os::HasDisplay());
    testing::internal::CaptureStderr();
    int result = os::MessageBox(c.text, c.caption, c.style);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expectedLine);
    EXPECT_EQ(result, 0);
}

// A newline at the end of the text is not doubled, while a space there is kept.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxWithoutDisplay,
    testing::Values(
        BoxCase{"Question", "Would you like to run in fullscreen mode?", "Haloparvi",
                os::MB_YESNOCANCEL | os::MB_ICONQUESTION,
                "Haloparvi: Would you like to run in fullscreen mode?\n"},
        BoxCase{"TrailingNewline", "Error getting display mode\n", "Haloparvi", os::MB_OK,
                "Haloparvi: Error getting display mode\n"},
        BoxCase{"TopmostError", "Destroy Window Failed", "Haloparvi", os::MB_TOPMOST | os::MB_ICONERROR,
                "Haloparvi: Destroy Window Failed\n"},
        BoxCase{"TrailingSpace", "Not enough memory ", "Error in script", os::MB_ICONERROR,
                "Error in script: Not enough memory \n"}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
