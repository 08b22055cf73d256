// The peephole optimiser on its own: text in, text out, and the code saved.
#include "script/compiler/Optimiser.h"

#include <gtest/gtest.h>

#include <string>

using namespace script;
using namespace script::compiler;

namespace {

// Feeds small pieces of assembler text to the peephole optimiser and compares both the text that
// comes back and the amount of code saved. One table covers rewrites, chains of rewrites and near
// misses. The other tests pin the no-match path and an optimiser that was never loaded.
struct RewriteCase {
    const char* name;
    std::string in;
    std::string out;
    cell saved;
};

TEST(Optimiser, RewritesTextAndCountsTheCodeItSaves)
{
    PeepholeOptimiser optimiser;
    ASSERT_EQ(optimiser.Load(), PeepholeOptimiser::LoadResult::Ok);
    EXPECT_GT(PeepholeOptimiser::RuleCount(), 0);
    // The third row saves 12 in two steps: push.pri with pop.alt becomes move.alt for 4, as in the
    // first row, and folding that into const.alt gives the other 8.
    const RewriteCase cases[] = {
        { "a value saved and taken back", "\tpush.pri\n\tpop.alt\n", "\tmove.alt\n", 4 },
        { "a parameter carried into the replacement", "\tpush.pri\n\tload.s.pri fffffff4\n\tpop.alt\n",
          "\tmove.alt\n\tload.s.pri fffffff4\n", 4 },
        // the replacement of the first rule completes a match that starts
        // at the same line: move.alt, const.pri, xchg becomes const.alt
        { "a replacement taking part in a further match", "\tpush.pri\n\tconst.pri 7\n\tpop.alt\n\txchg\n",
          "\tconst.alt 7\n", 12 },
        { "blanks of any width and kind", "\tpush.pri\n\tload.s.pri \t c\n\tpop.alt\n",
          "\tmove.alt\n\tload.s.pri c\n", 4 },
        { "a label between the lines stops the match", "\tpush.pri\nl.3\n\tpop.alt\n",
          "\tpush.pri\nl.3\n\tpop.alt\n", 0 },
        { "a parameter longer than ten characters is not bound",
          "\tpush.pri\n\tload.s.pri 123456789ab\n\tpop.alt\n", "\tpush.pri\n\tload.s.pri 123456789ab\n\tpop.alt\n",
          0 },
        { "a single line is never rewritten", "\tpush.pri\n", "\tpush.pri\n", 0 },
    };
    for (const RewriteCase& c : cases) {
        cell saved = 0;
        // One optimiser serves all rows, so nothing kept from one call may affect the next. The
        // view is copied into a string before Rewrite runs again.
        const std::string_view out = optimiser.Rewrite(c.in, saved);
        EXPECT_EQ(std::string(out), c.out) << c.name;
        EXPECT_EQ(saved, c.saved) << c.name;
    }
}

TEST(Optimiser, TextWithoutAMatchComesBackAsItWas)
{
    PeepholeOptimiser optimiser;
    ASSERT_EQ(optimiser.Load(), PeepholeOptimiser::LoadResult::Ok);
    const std::string text = "\tload.pri 0\n\tstor.pri 4\n";
    cell saved = 0;
    const std::string_view out = optimiser.Rewrite(text, saved);
    // Comparing addresses, not characters, is what proves that the input itself is handed back, so
    // the caller's text must outlive the view.
    EXPECT_EQ(out.data(), text.data()); // no copy
    EXPECT_EQ(saved, 0);
}

TEST(Optimiser, WithoutRulesNothingChanges)
{
    PeepholeOptimiser optimiser; // not loaded
    cell saved = 0;
    EXPECT_EQ(std::string(optimiser.Rewrite("\tpush.pri\n\tpop.alt\n", saved)), "\tpush.pri\n\tpop.alt\n");
    EXPECT_EQ(saved, 0);
}

} // namespace
