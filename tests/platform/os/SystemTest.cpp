/*
 * Checks the system calls against facts that hold on any machine, such as the order of two clock
 * readings or a path that begins with a slash, because exact values differ from run to run.
 */
#include "platform/os/System.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

// Readings never go backwards, and the count moves on as time passes.
TEST(System, TickCountIsMonotonicAndAdvances)
{
    uint32_t first = os::GetTickCount();
    uint32_t previous = first;
    // A limit on the wait, so a counter that stands still fails the test instead of hanging it.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (previous == first && std::chrono::steady_clock::now() < giveUp) {
        uint32_t now = os::GetTickCount();
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_GT(previous, first);
}

TEST(System, ModuleFileNameIsThisProgramAndTruncates)
{
    char path[1024];
    uint32_t length = os::GetModuleFileName(path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(path).size(), length);
    EXPECT_EQ(path[0], '/');
    EXPECT_NE(std::string(path).find("test_platform_os"), std::string::npos) << path;

    char small[5];
    // Five bytes hold four characters and the closing zero; a cut name returns the buffer's size.
    EXPECT_EQ(os::GetModuleFileName(small, sizeof small), 5u);
    EXPECT_EQ(std::string(small), std::string(path, 4));

    EXPECT_EQ(os::GetModuleFileName(small, 0), 0u);
}

TEST(System, DebugOutputGoesToStandardErrorUnchanged)
{
    testing::internal::CaptureStderr();
    os::OutputDebugString("   Failed to DestroyWindow\n");
    os::OutputDebugString("no newline");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "   Failed to DestroyWindow\nno newline");
}
