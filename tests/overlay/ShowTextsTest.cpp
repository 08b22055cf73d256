// The greeting line and the credit lines keep the shape the overlays lay out.
#include "overlay/ShowTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

bool Drawable(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && (c < '!' || c > '~')) return false;
    return true;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    for (size_t at; (at = text.find(separator)) != std::string_view::npos;) {
        parts.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.emplace_back(text);
    return parts;
}

// Header of 19 characters ending in a colon, three spaces, 27 names.
TEST(ShowTexts, GreetingLineHasHeaderAndTwentySevenNames)
{
    const std::string_view line(overlay::GreetingLine);
    ASSERT_EQ(line.size(), 295u);
    EXPECT_TRUE(Drawable(line));
    EXPECT_EQ(line[18], ':');
    EXPECT_EQ(line.substr(19, 3), "   ");
    const std::vector<std::string> names = Split(line.substr(22), " - ");
    ASSERT_EQ(names.size(), 27u);
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.front(), ' ') << name;
        EXPECT_NE(name.back(), ' ') << name;
    }
}

// Ten lines of 17 drawable characters; every other line is a name set flush
// right behind leading spaces.
TEST(ShowTexts, CreditLinesAreSeventeenWideWithNamesFlushRight)
{
    for (int i = 0; i < overlay::kCreditLineCount; ++i) {
        const std::string_view line(overlay::CreditLines[i]);
        SCOPED_TRACE(i);
        ASSERT_EQ(line.size(), 17u);
        EXPECT_TRUE(Drawable(line));
        if (i % 2 == 1) {
            EXPECT_EQ(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
        } else {
            EXPECT_NE(line.front(), ' ');
        }
    }
}

} // namespace
