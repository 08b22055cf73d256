// The symbol table's lookups: locals that hide each other and come back when
// a block ends, labels beside variables of the same name, and tag numbers.
#include "script/compiler/Symbols.h"

#include <gtest/gtest.h>

using namespace script;
using namespace script::compiler;

namespace {

// Add gets zeros for its last three arguments, so the block depth is written afterwards;
// DeleteLocals picks the locals to drop by this `compound` value.
Symbol* AddLocal(SymbolTable& t, const char* name, int compound, Kind kind = Kind::Variable)
{
    Symbol* s = t.Add(name, kind, Scope::Local, 0, 0, 0);
    s->compound = compound;
    return s;
}

TEST(SymbolTable, TheNewestLocalHidesAndComesBackWhenItsBlockEnds)
{
    SymbolTable t;
    t.Reset();
    Symbol* global = t.Add("x", Kind::Variable, Scope::Global, 0, 0, 0);
    EXPECT_EQ(t.Find("x", 0), global);
    Symbol* outer = AddLocal(t, "x", 1);
    Symbol* other = AddLocal(t, "y", 1);
    // Depth 2 is a block nested in the one at depth 1, so this "x" hides the outer one without
    // replacing it.
    Symbol* inner = AddLocal(t, "x", 2);
    EXPECT_EQ(t.Find("x", 0), inner);
    int deleted = 0;
    // The callback sees a symbol on its way out. Of the three locals only the one at depth 2 goes,
    // so it runs once.
    t.DeleteLocals(2, [&](const Symbol& s) {
        EXPECT_EQ(&s, inner);
        ++deleted;
    });
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(t.FindLocal("x"), outer);
    EXPECT_EQ(t.FindLocal("y"), other);
    t.DeleteLocals(1, [](const Symbol&) {});
    EXPECT_EQ(t.FindLocal("x"), nullptr);
    EXPECT_EQ(t.Find("x", 0), global);
    // a name used again after its last local went
    Symbol* again = AddLocal(t, "x", 1);
    EXPECT_EQ(t.FindLocal("x"), again);
    t.ClearLocals();
    EXPECT_EQ(t.FindLocal("x"), nullptr);
}

TEST(SymbolTable, ALabelIsFoundBesideAVariableOfTheSameName)
{
    SymbolTable t;
    t.Reset();
    // The label goes in first, so FindLabel has to look past the newer variable of the same name.
    Symbol* label = AddLocal(t, "here", 0, Kind::Label);
    Symbol* variable = AddLocal(t, "here", 1);
    EXPECT_EQ(t.FindLabel("here"), label);
    EXPECT_EQ(t.FindLocal("here"), variable);
    EXPECT_EQ(t.FindLabel("there"), nullptr);
    EXPECT_EQ(t.FindLabel("nolabel"), nullptr);
    AddLocal(t, "nolabel", 1);
    EXPECT_EQ(t.FindLabel("nolabel"), nullptr);
}

TEST(SymbolTable, TagsAreNumberedInTheOrderTheyCome)
{
    SymbolTable t;
    t.Reset();
    // A reset table already holds tags 0 and 1, so the first added name gets 2.
    EXPECT_EQ(t.FindTag("_"), 0);
    EXPECT_EQ(t.FindTag("bool"), 1);
    const int fixed = t.AddTag("Fixed");
    // A capitalised name carries a flag bit on top of its number; the count runs on beneath it: 2,
    // 3, 4.
    EXPECT_EQ(fixed, 2 | TAG_UPPER);
    EXPECT_EQ(t.AddTag("meters"), 3);
    EXPECT_EQ(t.AddTag("Fixed"), fixed); // found, not made again
    EXPECT_EQ(t.AddTag("Speed"), 4 | TAG_UPPER);
    EXPECT_STREQ(t.TagName(fixed), "Fixed");
    EXPECT_STREQ(t.TagName(3), "meters");
    EXPECT_STREQ(t.TagName(99), "");
    EXPECT_EQ(t.FindTag("none"), -1);
    t.ExportTag(3);
    int exported = 0;
    for (const Tag& tag : t.Tags())
        exported += tag.exported ? 1 : 0;
    EXPECT_EQ(exported, 1);
    EXPECT_TRUE(t.Tags()[3].exported);
    t.Reset();
    EXPECT_EQ(t.FindTag("Fixed"), -1);
    EXPECT_EQ(t.AddTag("other"), 2);
}

} // namespace
