// The scripted shader: the compile path, binding and lookup of "shader",
// the scaled arguments, and stops under the step limit.
#include "ParticleSystemsTestSupport.h"
#include "particles/ParticleTestSupport.h"

#include "particlesystems/ParticleScriptPrefix.h"
#include "particlesystems/ScriptedParticleShader.h"
#include "script/compiler/ScriptCompiler.h"

#include <cmath>
#include <limits>

using namespace particles;
using namespace particlesystems;
using namespace particlesystemstest;
using script::cell;

namespace {

// "shader" stores its four arguments in data cells 0..3 and adds a particle
// at (x, y, z); "other" is a public that is not the shader.
const char kRecordingShader[] = R"(
STKSIZE 100
	dump 0 0 0 0
.native pVertex
.public shader
	proc
	load.s.pri c
	stor.pri 0
	load.s.pri 10
	stor.pri 4
	load.s.pri 14
	stor.pri 8
	load.s.pri 18
	stor.pri c
	push.s 14
	push.s 10
	push.s c
	push.c c
	sysreq.c 0
	stack 10
	zero.pri
	retn
.public other
	proc
	zero.pri
	retn
)";

const char kNoShader[] = R"(
.public other
	proc
	zero.pri
	retn
)";

// "shader" ends the script with exit.
const char kQuitter[] = R"(
.public shader
	proc
	halt 1
)";

// One frame with a whole frame's work to spend.
bool ExecuteFrame(TScriptedParticleShader& shader, const Vec3& emitter, float t)
{
    scene::ParticleFrame frame;
    return shader.Execute(emitter, t, frame);
}

cell DataCell(TScriptedParticleShader& shader, int index)
{
    const cell* c = shader.Script().Machine().DataCell(4 * index);
    return c ? *c : -7777;
}

} // namespace

// The emitter (1.5, -2, 0.25) at t = 12.3456 reaches the script as 1500,
// -2000, 250, 12345, and the bound natives act on the selected group.
TEST(ScriptedParticleShader, ArgumentsArriveInThousandths)
{
    const std::vector<uint8_t> image = Assemble(kRecordingShader);
    TScriptedParticleShader shader;
    ASSERT_TRUE(shader.LoadCompiled(image.data(), image.size()));
    EXPECT_GE(shader.ShaderIndex(), 0);
    ParticleGroup& group = particles::test::FreshGroup(4);
    EXPECT_TRUE(ExecuteFrame(shader, {1.5f, -2.0f, 0.25f}, 12.3456f));
    EXPECT_EQ(DataCell(shader, 0), 1500);
    EXPECT_EQ(DataCell(shader, 1), -2000);
    EXPECT_EQ(DataCell(shader, 2), 250);
    EXPECT_EQ(DataCell(shader, 3), 12345);
    ASSERT_EQ(group.count, 1);
    EXPECT_VEC3_EQ(group.Particles()[0].position, 1.5f, -2.0f, 0.25f);
}

// Truncation towards zero, and values a cell cannot hold kept at its ends.
TEST(ScriptedParticleShader, ScaledCells)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        cell expected;
    } cases[] = {
        {1.5f, 1500},          {-2.0f, -2000},         {0.25f, 250},        {12.3456f, 12345},
        {-1.9999f, -1999},     {0.0009f, 0},           {-0.0009f, 0},       {2000000.0f, 2000000000},
        {3.0e6f, INT32_MAX},   {-3.0e6f, INT32_MIN},   {inf, INT32_MAX},    {-inf, INT32_MIN},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledCell(c.value), c.expected) << c.value;
}

// Compile hands prefix A + B + C + the user text to the compile function,
// then binds the natives and finds "shader"; the messages come back.
TEST(ScriptedParticleShader, CompilePathFeedsThePrefixedText)
{
    StandInCompilerScope compiler({{"public shader", Assemble(kRecordingShader)}});

    const char user[] = "public shader(x, y, z, t)\n{\n    pVertex(x, y, z);\n}\n";
    TScriptedParticleShader shader;
    EXPECT_TRUE(shader.Compile(user, compiler.compile));
    EXPECT_EQ(compiler.Source(), std::string(kPrefixConstants) + kPrefixNativesB + kPrefixNativesC + user);
    EXPECT_GE(shader.ShaderIndex(), 0);
    ParticleGroup& group = particles::test::FreshGroup(4);
    EXPECT_TRUE(ExecuteFrame(shader, {1, 2, 3}, 0));
    EXPECT_EQ(group.count, 1) << "pVertex is bound";

    // A text the stand-in refuses: no image, and the shader is unusable again.
    std::vector<script::CompileMessage> messages;
    EXPECT_FALSE(shader.Compile("public main() {}\n", compiler.compile, &messages));
    EXPECT_EQ(shader.ShaderIndex(), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 17);
    EXPECT_FALSE(shader.Compile(user, nullptr)) << "no compiler, no image";
    EXPECT_TRUE(ExecuteFrame(shader, {1, 2, 3}, 0));
    EXPECT_EQ(group.count, 1) << "nothing ran";
}

TEST(ScriptedParticleShader, WithoutPublicShaderItIsRefused)
{
    const std::vector<uint8_t> good = Assemble(kRecordingShader);
    const std::vector<uint8_t> none = Assemble(kNoShader);
    TScriptedParticleShader shader;
    ASSERT_TRUE(shader.LoadCompiled(good.data(), good.size()));
    EXPECT_FALSE(shader.LoadCompiled(none.data(), none.size()));
    EXPECT_EQ(shader.ShaderIndex(), -1);
    std::vector<uint8_t> broken = good;
    broken[4] ^= 1;
    EXPECT_FALSE(shader.LoadCompiled(broken.data(), broken.size()));
    EXPECT_EQ(shader.ShaderIndex(), -1);
}

// A script that never returns stops when its frame's work runs out: the
// frame fails and is marked spent, for the world to report. Other stops leave
// the frame standing, and the first of them is reported once.
TEST(ScriptedParticleShader, OnlyRunningOutOfWorkFailsTheFrame)
{
    const struct {
        const char* text;
        bool frameStands;
        const char* report; // null: nothing on standard error
    } cases[] = {
        {kRunaway, false, nullptr},
        {kQuitter, true, "forced exit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<uint8_t> image = Assemble(c.text);
        TScriptedParticleShader shader;
        ASSERT_TRUE(shader.LoadCompiled(image.data(), image.size()));
        ::testing::internal::CaptureStderr();
        for (float t : {1.0f, 2.0f}) {
            scene::ParticleFrame frame;
            frame.workLeft = 5000;
            EXPECT_EQ(shader.Execute({0, 0, 0}, t, frame), c.frameStands);
            EXPECT_EQ(frame.spent, !c.frameStands);
            EXPECT_EQ(frame.workLeft == 0, !c.frameStands) << frame.workLeft;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (!c.report) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.report), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

// Compiled for real: the prefix declares the natives with their defaults, and
// the values a script leaves out arrive as those defaults, in thousandths.
TEST(ScriptedParticleShader, CompiledScriptsGetTheDeclaredDefaults)
{
    TScriptedParticleShader shader;
    const bool compiled = shader.Compile(R"(
public shader(x, y, z, t)
{
    pColor(250, 500, 750);
    pSize(2000);
    pVelocity(1000, -500, 0);
    pVertexBTracks();
    pVertex(x, y, z);
    pColorD(500, PDPoint, 100);
    pSizeD(PDPoint, 3000);
    pVertexBTracks(0);
    pVertexB(7000, 8000, 9000);
    pVertex(x, y, t);
}
)", script::compiler::MakeCompileFunction({}));
    ASSERT_TRUE(compiled);
    ParticleGroup& group = particles::test::FreshGroup(4);
    EXPECT_TRUE(ExecuteFrame(shader, {1, 2, 3}, 4));
    ASSERT_EQ(group.count, 2);
    auto expect = [](std::initializer_list<float> got, std::initializer_list<float> wanted, const char* what) {
        ASSERT_EQ(got.size(), wanted.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got.begin()[i], wanted.begin()[i]) << what << " " << i;
    };
    const Particle& first = group.Particles()[0];
    expect({first.color.x, first.color.y, first.color.z, first.alpha}, {0.25f, 0.5f, 0.75f, 1}, "a = 1000");
    expect({first.size.x, first.size.y, first.size.z}, {2, 1, 1}, "y = z = 1000");
    expect({first.positionB.x, first.positionB.y, first.positionB.z}, {1, 2, 3}, "track = 1");
    const Particle& second = group.Particles()[1];
    expect({second.color.x, second.color.y, second.color.z, second.alpha}, {0.1f, 0, 0, 0.5f}, "a1 = a2 = 0");
    expect({second.size.x, second.size.y, second.size.z}, {3, 0, 0}, "a1 = a2 = 0");
    expect({second.position.x, second.position.z, second.positionB.x, second.velocity.y}, {1, 4, 7, -0.5f},
           "given");
}
