// The display's choice of rendering size.
#include "shell/Display.h"

#include <gtest/gtest.h>

using shell::Fit4By3;
using shell::OutputSize;

// Full screen renders the largest 4:3 picture the screen holds: as tall as
// a wide screen, as wide as a tall one.
TEST(Display, FullScreenRendersTheLargest4By3PictureTheScreenHolds)
{
    const struct {
        unsigned width, height;
        OutputSize fitted;
    } cases[] = {
        {1920, 1080, {1440, 1080}},
        {1280, 1024, {1280, 960}},
        {1366, 768, {1024, 768}},
        {640, 480, {640, 480}},
        {1080, 1920, {1080, 810}},
        {3840, 2160, {2880, 2160}},
    };
    for (const auto& c : cases) {
        const OutputSize fitted = Fit4By3(c.width, c.height);
        EXPECT_EQ(fitted.width, c.fitted.width) << c.width << "x" << c.height;
        EXPECT_EQ(fitted.height, c.fitted.height) << c.width << "x" << c.height;
    }
}
