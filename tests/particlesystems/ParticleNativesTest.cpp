// The particle natives: the table against the script declarations, the
// argument conversions, the declared defaults and emission through them.
#include "ParticleSystemsTestSupport.h"
#include "particles/ParticleTestSupport.h"

#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"
#include "particlesystems/ParticleScriptPrefix.h"

#include <functional>
#include <map>
#include <sstream>

using namespace particles;
using namespace particles::test;
using namespace particlesystems;
using namespace particlesystemstest;
using script::cell;

namespace {

struct Declaration {
    std::vector<std::string> parameters;
    std::vector<std::optional<cell>> defaults;
};

// The "native NAME(a,b=1);" lines of the prefix texts, by name.
std::map<std::string, Declaration> Declarations()
{
    std::map<std::string, Declaration> declarations;
    std::istringstream lines(std::string(kPrefixNativesB) + kPrefixNativesC);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("native ", 0) != 0)
            continue;
        const size_t open = line.find('('), close = line.find(')');
        Declaration d;
        std::istringstream list(line.substr(open + 1, close - open - 1));
        for (std::string parameter; std::getline(list, parameter, ',');) {
            const size_t equals = parameter.find('=');
            d.parameters.push_back(parameter.substr(0, equals));
            d.defaults.push_back(equals == std::string::npos
                                     ? std::nullopt
                                     : std::optional<cell>(std::stoi(parameter.substr(equals + 1))));
        }
        declarations[line.substr(7, open - 7)] = d;
    }
    return declarations;
}

// Calls the native as compiled code would: the given cells, then the
// declared defaults of the parameters left out.
int CallDeclared(const std::string& name, std::vector<cell> given)
{
    static const std::map<std::string, Declaration> declarations = Declarations();
    const Declaration& d = declarations.at(name);
    for (size_t i = given.size(); i < d.parameters.size(); ++i) {
        EXPECT_TRUE(d.defaults[i].has_value()) << name << " needs " << d.parameters[i];
        given.push_back(d.defaults[i].value_or(0));
    }
    script::NativeFunction native = FindNative(name.c_str());
    std::vector<cell> params{static_cast<cell>(4 * given.size())};
    params.insert(params.end(), given.begin(), given.end());
    script::ScriptMachine machine;
    native(&machine, params.data());
    return machine.nativeError;
}

} // namespace

// Every declared native has a row reading exactly its declared parameters;
// a call one cell short is refused and does nothing.
TEST(ParticleNatives, TableMatchesTheDeclarations)
{
    const std::map<std::string, Declaration> declarations = Declarations();
    EXPECT_EQ(declarations.size(), size_t(kParticleNativeCount));
    int rows = 0;
    for (const script::NativeEntry* row = ParticleNatives(); row->name; ++row) {
        ++rows;
        SCOPED_TRACE(row->name);
        ASSERT_EQ(declarations.count(row->name), 1u);
        const size_t n = declarations.at(row->name).parameters.size();
        pSelectGroup(-1); // the actions then touch no group
        std::vector<cell> params(n + 1, 0);
        params[0] = cell(4 * n);
        script::ScriptMachine machine;
        EXPECT_EQ(row->function(&machine, params.data()), 0);
        EXPECT_EQ(machine.nativeError, 0);
        if (n > 0) {
            params[0] = cell(4 * (n - 1));
            row->function(&machine, params.data());
            EXPECT_EQ(machine.nativeError, script::ERR_MEMACCESS);
        }
    }
    EXPECT_EQ(rows, kParticleNativeCount);
    ResetEmissionDefaults();
}

TEST(ParticleNatives, ShortCallChangesNothing)
{
    ResetEmissionDefaults();
    const cell params[] = {8, 5000, 6000, 7000}; // three cells, two announced
    script::ScriptMachine machine;
    FindNative("pSize")(&machine, params);
    EXPECT_EQ(machine.nativeError, script::ERR_MEMACCESS);
    EXPECT_VEC3_EQ(pState().sizeDomain.point, 1, 1, 1);
}

// Reals are thousandths in single precision, kinds pass unchanged, any
// nonzero cell is a true flag.
TEST(ParticleNatives, ArgumentConversions)
{
    struct Case {
        const char* name;
        std::vector<cell> args;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"pColor", {500, 250, 0, 1000}, [] {
             EXPECT_VEC3_EQ(pState().colorDomain.point, 0.5f, 0.25f, 0.0f);
             EXPECT_FLOAT_EQ(pState().alpha, 1.0f);
         }},
        {"pTimeStep", {20}, [] { EXPECT_FLOAT_EQ(pState().timeStep, 0.02f); }},
        {"pTimeStep", {-5}, [] { EXPECT_FLOAT_EQ(pState().timeStep, -0.005f); }},
        {"pTimeStep", {12345}, [] { EXPECT_FLOAT_EQ(pState().timeStep, 12.345f); }},
        {"pTimeStep", {INT32_MIN}, [] { EXPECT_FLOAT_EQ(pState().timeStep, -2147483.648f); }},
        {"pVelocity", {-1500, 0, 1}, [] { EXPECT_VEC3_EQ(pState().velocityDomain.point, -1.5f, 0.0f, 0.001f); }},
        // A box from its corners, given in either order.
        {"pSizeD", {PDBox, 2000, 0, 3000, 1000, 4000, -1000}, [] {
             EXPECT_EQ(pState().sizeDomain.kind, uint32_t(PDBox));
             EXPECT_VEC3_EQ(pState().sizeDomain.point, 1, 0, -1);
             EXPECT_VEC3_EQ(pState().sizeDomain.vector, 2, 4, 3);
         }},
        {"pColorD", {250, PDSphere, 0, 0, 0, 5000, 2000}, [] {
             EXPECT_FLOAT_EQ(pState().alpha, 0.25f);
             EXPECT_EQ(pState().colorDomain.kind, uint32_t(PDSphere));
             EXPECT_FLOAT_EQ(pState().colorDomain.scalarA, 5.0f);
             EXPECT_FLOAT_EQ(pState().colorDomain.scalarB, 2.0f);
         }},
        // A negative kind is a huge unsigned one: no shape.
        {"pVertexBD", {-1, 1000, 1000, 1000}, [] {
             EXPECT_EQ(pState().vertexBDomain.kind, 0xFFFFFFFFu);
         }},
        {"pVertexBTracks", {0}, [] { EXPECT_FALSE(pState().vertexBTracks); }},
        {"pVertexBTracks", {1}, [] { EXPECT_TRUE(pState().vertexBTracks); }},
        {"pVertexBTracks", {0}, [] { EXPECT_FALSE(pState().vertexBTracks); }},
        {"pVertexBTracks", {-1}, [] { EXPECT_TRUE(pState().vertexBTracks); }},
        {"pVertexBTracks", {0}, [] { EXPECT_FALSE(pState().vertexBTracks); }},
        {"pVertexBTracks", {256}, [] { EXPECT_TRUE(pState().vertexBTracks); }},
        {"pStartingAge", {3000, 250}, [] {
             EXPECT_FLOAT_EQ(pState().startAge, 3.0f);
             EXPECT_FLOAT_EQ(pState().startAgeSigma, 0.25f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.args[0]) + ", ...)");
        EXPECT_EQ(CallDeclared(c.name, c.args), 0);
        c.check();
    }
    ResetEmissionDefaults();
}

// Arguments a script leaves out get the declared defaults, in library units.
TEST(ParticleNatives, DeclaredDefaults)
{
    ResetEmissionDefaults();
    CallDeclared("pColor", {500, 250, 0});
    EXPECT_VEC3_EQ(pState().colorDomain.point, 0.5f, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(pState().alpha, 1.0f);

    CallDeclared("pSize", {2000});
    EXPECT_VEC3_EQ(pState().sizeDomain.point, 2, 1, 1);

    CallDeclared("pStartingAge", {500});
    EXPECT_FLOAT_EQ(pState().startAge, 0.5f);
    EXPECT_FLOAT_EQ(pState().startAgeSigma, 0.1f);

    pVertexBTracks(false);
    CallDeclared("pVertexBTracks", {});
    EXPECT_TRUE(pState().vertexBTracks);
    ResetEmissionDefaults();
}

// pKillOld(3000) removes the particles of age 3 or more; with lessthan 1 the
// younger ones. (The limit is 3000 x 0.001f, a hair above 3.)
TEST(ParticleNatives, KillOldByDefaultRemovesTheOld)
{
    for (const bool younger : {false, true}) {
        SCOPED_TRACE(younger ? "lessthan 1" : "default");
        ParticleGroup& group = FreshGroup(8);
        for (float age : {1.0f, 2.99f, 3.01f, 7.0f})
            AddParticle(group, {age, 0, 0}).age = age;
        if (younger)
            CallDeclared("pKillOld", {3000, 1});
        else
            CallDeclared("pKillOld", {3000});
        ASSERT_EQ(group.count, 2);
        for (int i = 0; i < group.count; ++i)
            EXPECT_EQ(group.Particles()[i].age >= 3.0f, younger) << group.Particles()[i].age; // the survivors
    }
}

// pCopyVertexB() copies the position to vertex B and leaves velocity B.
TEST(ParticleNatives, CopyVertexBDefaults)
{
    ParticleGroup& group = FreshGroup(4);
    Particle& p = AddParticle(group, {1, 2, 3}, {4, 5, 6});
    p.positionB = {0, 0, 0};
    p.velocityB = {0, 0, 0};
    CallDeclared("pCopyVertexB", {});
    EXPECT_VEC3_EQ(p.positionB, 1, 2, 3);
    EXPECT_VEC3_EQ(p.velocityB, 0, 0, 0);
}

// After pTimeStep(500), pSource(4000, PDPoint) emits exactly 2 particles at
// the origin per call (0.5 x 4 has no fraction), still drawing the one number
// for the fractional test.
TEST(ParticleNatives, SourceAfterHalfSecondStepEmitsTwo)
{
    ParticleGroup& group = FreshGroup(10);
    CallDeclared("pTimeStep", {500});
    EXPECT_EQ(DrawsMadeBy([] { CallDeclared("pSource", {4000, PDPoint}); }), 1);
    EXPECT_EQ(group.count, 2);
    CallDeclared("pSource", {4000, PDPoint});
    EXPECT_EQ(group.count, 4);
    for (int i = 0; i < group.count; ++i)
        EXPECT_VEC3_EQ(group.Particles()[i].position, 0, 0, 0);
    ResetEmissionDefaults();
}
