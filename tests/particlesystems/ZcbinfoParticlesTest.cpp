// zcbinfo on a scene with particle systems: each is listed with what its
// text declares, whether its script compiled and the compiler's messages. A
// script that does not compile, or has no "shader", is listed and fails the
// run (status 1, as the player fails the load), while a text that cannot be
// read fails the listing.
#include "ParticleSystemsTestSupport.h"
#include "scene/zcb/ZcbWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using particlesystemstest::RunCommand;

namespace {

// zcbinfo's exit status, standard output and standard error.
struct Listing {
    int status = -1;
    std::string out, err;
};

class ZcbinfoParticles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("zcbinfo-particles-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Listing Zcbinfo(const zcb::SceneDesc& scene)
    {
        const std::vector<uint8_t> bytes = zcb::WriteScene(scene);
        std::ofstream(dir / "scene.zcb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const std::string command =
            "cd '" + dir.string() + "' && '" ZCBINFO_PATH "' scene.zcb 2>'" + (dir / "err.txt").string() + "'";
        const particlesystemstest::Output ran = RunCommand(command);
        Listing run{ran.status, ran.out, {}};
        std::ifstream err(dir / "err.txt");
        run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return run;
    }

    fs::path dir;
};

zcb::HelperDesc Helper(uint32_t id, const std::string& name, const std::string& material, const std::string& capacity,
                       const std::string& script)
{
    zcb::HelperDesc h;
    h.node.name = name;
    h.node.id = id;
    h.node.properties = "ParticleSystem\r\nMaterial:" + material + "\r\nCapacity: " + capacity + "\r\n" + script;
    return h;
}

const std::string kCompiles = "public shader(x, y, z, t)\r\n{\r\n    pSource(1000, PDPoint, x, y, z + t);\r\n}\r\n";
const std::string kUndefined = "public shader(x, y, z, t)\r\n{\r\n    pSpray(x, y, z, t);\r\n}\r\n";
const std::string kNoShader = "public main()\r\n{\r\n}\r\n";

} // namespace

TEST_F(ZcbinfoParticles, ListsEachSystemAndWhetherItCompiled)
{
    zcb::SceneDesc scene;
    scene.helpers = {Helper(2, "sparks", "Sparks", "50", kCompiles), Helper(3, "broken", "Smoke", "7", kUndefined),
                     Helper(4, "idle", "Sparks", "0", kNoShader)};
    zcb::MaterialDesc sparks;
    sparks.name = "Sparks";
    sparks.id = 9;
    scene.materials = {sparks};
    Listing run = Zcbinfo(scene);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string expected =
        R"("particleSystems":[)"
        R"({"materialName":"Sparks","material":9,"capacity":50,"node":2,"nodeName":"sparks","scriptLength":)" +
        std::to_string(kCompiles.size()) + R"(,"compiled":true,"compileError":null,"messages":[]},)"
        R"({"materialName":"Smoke","material":null,"capacity":7,"node":3,"nodeName":"broken","scriptLength":)" +
        std::to_string(kUndefined.size()) + R"(,"compiled":false,"compileError":"its script does not compile",)"
        R"("messages":[{"number":17,"kind":"Error","text":"undefined symbol \"pSpray\"","line":55,"scriptLine":3}]},)"
        R"({"materialName":"Sparks","material":9,"capacity":0,"node":4,"nodeName":"idle","scriptLength":)" +
        std::to_string(kNoShader.size()) +
        R"(,"compiled":false,"compileError":"its script has no public function \"shader\"","messages":[]}]})";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
    // Each failed system and the compiler's message, as lines of their own.
    EXPECT_NE(run.err.find("zcbinfo: scene.zcb: helper \"broken\": particle system: its script does not compile\n"
                           "zcbinfo: Script.psc(55) Error [017]: undefined symbol \"pSpray\" (line 3 of the "
                           "helper's script)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("helper \"idle\": particle system: its script has no public function"), std::string::npos)
        << run.err;

    // The same scene with only the system that compiles: a clean run.
    scene.helpers.resize(1);
    run = Zcbinfo(scene);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(R"("compiled":true)"), std::string::npos) << run.out;
}

TEST_F(ZcbinfoParticles, AnUnreadableTextFailsTheListing)
{
    zcb::SceneDesc scene;
    scene.helpers = {Helper(2, "sparks", "Sparks", "-50", kCompiles)};
    const Listing run = Zcbinfo(scene);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("helper \"sparks\": particle system: the capacity \" -50\" is negative"), std::string::npos)
        << run.err;
}
