// The script host: its state without an image, loading, binding, lookup and
// calls, and the compile path through the compile function it is given.
#include "TestPrograms.h"

#include "script/runtime/ScriptHost.h"

#include <gtest/gtest.h>

using namespace script;

namespace {

const char PROGRAM[] = R"(
.native add2
.public sum
	proc
	load.s.pri c
	load.s.alt 10
	add
	retn
.public eight
	proc
	push.s 28
	push.s c
	push.c 8
	sysreq.c 0
	stack c
	retn
.public napper
	proc
	halt c
.public quitter
	proc
	halt 1
)";

TEST(TScriptHost, WithoutImageEverythingFails)
{
    TScriptHost host;
    EXPECT_FALSE(host.HasImage());
    EXPECT_FALSE(host.BindNatives(scripttest::NativeTable("all")));
    EXPECT_EQ(host.LookupPublic("shader"), -1);
    EXPECT_EQ(host.CallPublic(0, 0), -1);
}

TEST(TScriptHost, CompilesThroughTheFunctionItIsGiven)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM);
    TScriptHost host;
    ASSERT_TRUE(host.LoadImage(image.data(), image.size()));
    EXPECT_FALSE(host.CompileSource("public shader(a, b, c, d) { return 0; }", nullptr));
    EXPECT_FALSE(host.HasImage()) << "a failed compile releases the old image";
    EXPECT_EQ(host.LookupPublic("sum"), -1);

    // A compile function gets the text, and its image and messages come back.
    std::string seen;
    auto compile = [&](std::string_view text) {
        seen.assign(text);
        CompiledScript out;
        out.result = 1;
        out.image = image;
        out.messages.push_back({203, "Warning", "\"x\" is never used", "Script.psc", -1, 2});
        return out;
    };
    std::vector<CompileMessage> messages;
    ASSERT_TRUE(host.CompileSource("the text", compile, &messages));
    EXPECT_EQ(seen, "the text");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Format(), "Script.psc(2) Warning [203]: \"x\" is never used");
    EXPECT_GE(host.LookupPublic("sum"), 0);

    // No image back (the compile failed) or one that does not load: no image.
    auto failing = [](std::string_view) { return CompiledScript{}; };
    EXPECT_FALSE(host.CompileSource("the text", failing));
    EXPECT_FALSE(host.HasImage());
    auto broken = [](std::string_view) {
        CompiledScript out;
        out.image = { 1, 2, 3 };
        return out;
    };
    EXPECT_FALSE(host.CompileSource("the text", broken));
    EXPECT_FALSE(host.HasImage());
}

TEST(TScriptHost, LoadsBindsLooksUpAndCalls)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM);
    TScriptHost host;
    ASSERT_TRUE(host.LoadImage(image.data(), image.size()));
    EXPECT_TRUE(host.BindNatives(scripttest::NativeTable("first")));
    EXPECT_EQ(host.LookupPublic("shader"), -1);

    const int sum = host.LookupPublic("sum");
    ASSERT_GE(sum, 0);
    const cell stack = host.Machine().stk;
    EXPECT_EQ(host.CallPublic(sum, 2, 3, 4), 7);
    EXPECT_EQ(host.Machine().stk, stack);
    // all eight argument cells arrive: eight returns a0 + a7
    EXPECT_EQ(host.CallPublic(host.LookupPublic("eight"), 8, 1, 0, 0, 0, 0, 0, 0, 100), 101);
    // sleep and exit are failures to the host
    EXPECT_EQ(host.CallPublic(host.LookupPublic("napper"), 0), -1);
    EXPECT_EQ(host.CallPublic(host.LookupPublic("quitter"), 0), -1);
    EXPECT_EQ(host.CallPublic(99, 0), -1);
    EXPECT_EQ(host.CallPublic(sum, 2, 20, 22), 42);
}

// A returned -1 and a stop both come back as -1; LastError tells them apart.
TEST(TScriptHost, LastErrorTellsAStopFromAResult)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM);
    TScriptHost host;
    EXPECT_EQ(host.CallPublic(0, 0), -1);
    EXPECT_EQ(host.LastError(), ERR_INIT);
    ASSERT_TRUE(host.LoadImage(image.data(), image.size()));
    EXPECT_EQ(host.CallPublic(host.LookupPublic("sum"), 2, 1, -2), -1);
    EXPECT_EQ(host.LastError(), ERR_NONE);
    EXPECT_EQ(host.CallPublic(host.LookupPublic("quitter"), 0), -1);
    EXPECT_EQ(host.LastError(), ERR_EXIT);
    EXPECT_EQ(host.CallPublic(99, 0), -1);
    EXPECT_EQ(host.LastError(), ERR_INDEX);
    EXPECT_EQ(host.CallPublic(host.LookupPublic("sum"), 9), -1);
    EXPECT_EQ(host.LastError(), ERR_INDEX);
}

TEST(TScriptHost, RefusesABadImage)
{
    std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM);
    image[4] ^= 1; // magic
    TScriptHost host;
    EXPECT_FALSE(host.LoadImage(image.data(), image.size()));
    EXPECT_FALSE(host.HasImage());
    EXPECT_EQ(host.CallPublic(0, 0), -1);
}

} // namespace
