// Building a particle system from a helper's property text: the parts it is
// made of, and the reasons a text builds nothing.
#include "ParticleSystemsTestSupport.h"

#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystemBuilder.h"
#include "particlesystems/ScriptedParticleShader.h"
#include "scene/ObjectBase.h"

using namespace particlesystems;
using namespace particlesystemstest;

namespace {

// The least script that meets the builder's demand for a public named "shader"; it calls no
// natives and returns zero.
const char kShader[] = R"(
.public shader
	proc
	zero.pri
	retn
)";

// Same body under another name, so it loads equally well and only the search for "shader" can
// fail.
const char kOther[] = R"(
.public other
	proc
	zero.pri
	retn
)";

// Lays the text out in fixed columns: the material name starts at offset 25 (14 + 11) and fills 16
// characters (5 + 1 + 10), so the capacity starts at 41. The carriage return ends the name ahead
// of its padding.
std::string Text(const std::string& capacity, const std::string& script)
{
    return "ParticleSystem" + std::string(11, ' ') + "Smoke\r" + std::string(10, ' ') + capacity + "\r\n" +
           script;
}

} // namespace

TEST(ParticleSystemBuilder, BuildsTheDeclaredSystem)
{
    StandInCompilerScope compiler({{"public shader", Assemble(kShader)}});
    IDirect3DDevice8* device = CreateRecordingDevice();
    scene::TNullObject helper(device);
    const std::string script = "public shader(x, y, z, t)\r\n{\r\n}\r\n";
    std::string reason;
    auto system = BuildParticleSystem(device, &helper, Text("500", script), compiler.compile, reason);
    ASSERT_TRUE(system) << reason;
    EXPECT_EQ(system->device, device);
    EXPECT_EQ(system->node, &helper);
    EXPECT_EQ(system->materialName, "Smoke");
    // Only the name is recorded here; the pointer stays null after building.
    EXPECT_EQ(system->material, nullptr);
    auto* source = dynamic_cast<TGroupDataSource*>(system->Source());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Capacity(), 500);
    // Index 0 is a valid group; a negative one means none.
    EXPECT_GE(source->GroupIndex(), 0);
    auto* shader = dynamic_cast<TScriptedParticleShader*>(source->Shader());
    ASSERT_NE(shader, nullptr);
    EXPECT_GE(shader->ShaderIndex(), 0);
    // Compared by its ending, which leaves room for text placed ahead of the script.
    EXPECT_TRUE(compiler.Source().ends_with(script));
    device->Release();
}

TEST(ParticleSystemBuilder, SaysWhyNothingWasBuilt)
{
    // The stand-in compiles these two texts only.
    StandInCompilerScope compiler(
        {{"public shader(x,y,z,t) {}", Assemble(kShader)}, {"public other() {}", Assemble(kOther)}});
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {Text("-5", "public shader(x,y,z,t) {}"), "negative"},
        {"ParticleSystem short", "ends before its material name"},
        {Text("5", "public shader(x,y,z,t) {"), "does not compile"},
        {Text("5", "public other() {}"), "no public function \"shader\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so an earlier message cannot satisfy the check.
        std::string reason;
        EXPECT_EQ(BuildParticleSystem(nullptr, nullptr, c.text, compiler.compile, reason), nullptr);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}
