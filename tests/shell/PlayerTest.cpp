// The built player end to end: start-up failures, the command line, and a
// short windowless capture whose frames are read back.
#include <gtest/gtest.h>

#include <png.h>

#include "scene/zcb/ZcbWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program in `dir` with no display and no sound device, and collects
// its exit status and output. The headless video driver is named on purpose
// unless `noVideoDriver` leaves SDL to find a display of its own. Standard
// output goes to `stdoutPath` when one is given; `environment` adds to the
// environment.
Result RunProgram(const std::vector<std::string>& args, const fs::path& dir, bool noVideoDriver = false,
                  const char* stdoutPath = nullptr,
                  const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    const fs::path out = stdoutPath ? fs::path(stdoutPath) : dir / "stdout.txt", err = dir / "stderr.txt";
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        if (noVideoDriver) {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        freopen(out.c_str(), "w", stdout);
        freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = stdoutPath ? std::string() : ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("haloparvi-player-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Reads an RGB PNG; false when it is not one of width x height.
bool ReadPng(const fs::path& path, int width, int height, std::vector<uint8_t>& rgb)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        png_image_free(&image);
        return false;
    }
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

} // namespace

TEST_F(PlayerTest, WithoutAnArchiveItSaysDataFileNotFoundAndExits1)
{
    Result result = RunProgram({PLAYER_NODATA, "--window"}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Data File Not Found!"), std::string::npos) << result.err;
    // Standard error says why: the program holds no archive, and there is
    // no side file.
    EXPECT_NE(result.err.find("is not a CFL3 archive"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("cannot open kvarno.dat: No such file or directory"), std::string::npos) << result.err;
    // Nothing else happened: no sound layer and no window reported anything.
    EXPECT_EQ(result.err.find("FMOD"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("window"), std::string::npos) << result.err;
}

TEST_F(PlayerTest, CommandLineHelpVersionAndRefusals)
{
    Result help = RunProgram({PLAYER_NODATA, "--help"}, dir);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--window", "--fullscreen", "--capture", "--fps", "--size", "--from", "--to",
                               "--benchmark", "--data", "--no-sound", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    Result version = RunProgram({PLAYER_NODATA, "--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("haloparvi"), std::string::npos);

    Result bad = RunProgram({PLAYER_NODATA, "--frobnicate"}, dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos);

    // No frame of the show lies at or after its end.
    for (const char* from : {"154400", "200000"}) {
        Result late = RunProgram({PLAYER, "--capture", "frames", "--from", from}, dir);
        EXPECT_EQ(late.status, 2) << from;
        EXPECT_NE(late.err.find("past the end of the show (154400 ms)"), std::string::npos) << late.err;
        EXPECT_FALSE(fs::exists(dir / "frames"));
    }
}

// What goes to standard output is checked: a full disk is a failure, said
// on standard error.
TEST_F(PlayerTest, AFullStandardOutputIsAFailure)
{
    const std::vector<std::vector<std::string>> runs = {
        {PLAYER_NODATA, "--help"},
        {PLAYER_NODATA, "--version"},
        {PLAYER, "--benchmark", "--from", "151393", "--to", "151493", "--size", "64x48"},
    };
    for (const auto& args : runs) {
        Result result = RunProgram(args, dir, false, "/dev/full");
        EXPECT_EQ(result.status, 1) << args[1];
        EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    }
}

// Capture failures end with their reason and status 1, never an abort: a
// directory name the file system refuses, and a range too short to hold
// a frame at the rate asked for.
TEST_F(PlayerTest, CaptureFailuresAreReported)
{
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{PLAYER, "--capture", std::string(300, 'd'), "--to", "100", "--size", "64x48"}, "File name too long"},
        {{PLAYER, "--capture", "frames", "--from", "1001", "--to", "1002", "--size", "64x48"},
         "no frame at 60 frames per second lies between 1001 and 1002 ms"},
    };
    for (const Case& c : cases) {
        Result result = RunProgram(c.args, dir);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("haloparvi: capture failed: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

// Live play of a part of the show, at a size of its own, in a window on
// SDL's offscreen driver and without sound, ends on its own at --to.
TEST_F(PlayerTest, LivePlayFromTheMiddleToAGivenEnd)
{
    Result result = RunProgram(
        {PLAYER, "--window", "--no-sound", "--from", "60100", "--to", "60600", "--size", "320x240"}, dir);
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(PlayerTest, AnotherArchiveWithoutTheMusicFailsToLoadIt)
{
    // An archive that holds something, but no music: the stream cannot open.
    std::ofstream(dir / "note.txt") << "not music";
    Result packed = RunProgram({CFL_TOOL, "pack", "other.dat", "note.txt"}, dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    Result result = RunProgram({PLAYER_NODATA, "--window", "--no-sound", "--data", "other.dat"}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("FMOD Load Error!"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("File not found"), std::string::npos) << result.err;
}

// Asked for a window where there is no display, the player does not play on
// unseen: the window cannot be opened.
TEST_F(PlayerTest, AWindowWithoutADisplayIsAWindowFailure)
{
    Result result = RunProgram({PLAYER, "--window", "--no-sound"}, dir, true);
    EXPECT_EQ(result.status, 5) << result.err;
    EXPECT_NE(result.err.find("Haloparvi: Error opening window"), std::string::npos) << result.err;
}

TEST_F(PlayerTest, ACopyWithoutTheAppendedArchiveUsesTheSideFile)
{
    fs::copy_file(SIDE_ARCHIVE, dir / "kvarno.dat");
    Result result = RunProgram({PLAYER_NODATA, "--capture", "frames", "--fps", "10", "--to", "500", "--size", "320x240"}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir / "frames" / "frame_000000.png"));
}

TEST_F(PlayerTest, ShortCaptureWritesEveryFrameAtTheAskedSize)
{
    Result result =
        RunProgram({PLAYER, "--capture", "frames", "--fps", "20", "--from", "12027", "--to", "12527", "--size", "160x120"},
            dir);
    ASSERT_EQ(result.status, 0) << result.err;
    // 12027 to 12527 ms at 20 frames per second: 11 frames.
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(dir / "frames")) {
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(ReadPng(entry.path(), 160, 120, rgb)) << entry.path();
        ++frames;
    }
    EXPECT_EQ(frames, 11);
}

TEST_F(PlayerTest, AMissingSceneSaysErrorLoadingFileAndExits20)
{
    // Capture runs need no music, so the first missing entry is the first
    // world's scene file.
    std::ofstream(dir / "note.txt") << "no scenes here";
    Result packed = RunProgram({CFL_TOOL, "pack", "other.dat", "note.txt"}, dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    Result result = RunProgram({PLAYER_NODATA, "--data", "other.dat", "--capture", "frames"}, dir);
    EXPECT_EQ(result.status, 20);
    EXPECT_NE(result.err.find("Error Loading File!"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("haloparvi: data/amis.zcb: not in the archive\n"), std::string::npos) << result.err;
}

TEST_F(PlayerTest, ADeviceThatCannotBeMadeFailsBeforeAMissingScene)
{
    // The content loads while the device comes up; a device that does not
    // come up is still the failure reported, as it comes first. GL's vendor
    // library list pointed at nothing leaves EGL without a display.
    std::ofstream(dir / "note.txt") << "no scenes here";
    Result packed = RunProgram({CFL_TOOL, "pack", "other.dat", "note.txt"}, dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    Result result = RunProgram({PLAYER_NODATA, "--data", "other.dat", "--benchmark"}, dir, false, nullptr,
                               {{"__EGL_VENDOR_LIBRARY_FILENAMES", (dir / "none.json").string()}});
    EXPECT_EQ(result.status, 5);
    EXPECT_NE(result.err.find("Error creating Device"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Error Loading File!"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(PlayerTest, AMissingPictureSaysCannotLoadTextureAndExits1)
{
    // The show's archive less "data/white.tga": the worlds load, the first
    // overlay picture does not.
    Result list = RunProgram({CFL_TOOL, "list", SIDE_ARCHIVE}, dir);
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> args = {CFL_TOOL, "pack", "other.dat"};
    std::istringstream lines(list.out);
    std::string size, code, name;
    while (lines >> size >> code >> name) {
        if (name == "data/white.tga")
            continue;
        fs::create_directories((dir / name).parent_path());
        Result extracted = RunProgram({CFL_TOOL, "extract", SIDE_ARCHIVE, name, "-o", name}, dir);
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        args.push_back(name);
    }
    Result packed = RunProgram(args, dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    Result result = RunProgram({PLAYER_NODATA, "--data", "other.dat", "--capture", "frames"}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Cannot Load Texture!"), std::string::npos) << result.err;
    // The reason names the entry once.
    EXPECT_NE(result.err.find("haloparvi: data/white.tga: not in the archive\n"), std::string::npos) << result.err;
}

// The first world of an archive declares a particle system. Its script is
// compiled while the world loads: one that does not compile fails the load
// with the compiler's messages and "Error Loading File!"; one that does lets
// the load go on to the next world, missing here.
TEST_F(PlayerTest, AParticleScriptThatDoesNotCompileFailsTheWorldsLoad)
{
    const struct {
        const char* script;
        const char* failedFile;
        const char* compilerSays;  // null: nothing
    } cases[] = {
        {"public shader(x, y, z, t)\r\n{\r\n    pSpray(x);\r\n}\r\n", "data/amis.zcb",
         "Error in script: Script.psc(55) Error ["},
        {"public shader(x, y, z, t)\r\n{\r\n    pSource(1000, PDPoint, x, y, z + t);\r\n}\r\n", "data/moelli.zcb",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        zcb::SceneDesc scene;
        zcb::CameraDesc camera;
        camera.node.id = 1;
        zcb::HelperDesc helper;
        helper.node.name = "sparks";
        helper.node.id = 2;
        helper.node.properties = std::string("ParticleSystem\r\nMaterial:Sparks\r\nCapacity: 50\r\n") + c.script;
        scene.cameras = {camera};
        scene.helpers = {helper};
        const std::vector<uint8_t> bytes = zcb::WriteScene(scene);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "amis.zcb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Result packed = RunProgram({CFL_TOOL, "pack", "other.dat", "data/amis.zcb"}, dir);
        ASSERT_EQ(packed.status, 0) << packed.err;

        Result result = RunProgram({PLAYER_NODATA, "--data", "other.dat", "--capture", "frames"}, dir);
        EXPECT_EQ(result.status, 20);
        EXPECT_NE(result.err.find("Error Loading File!: " + std::string(c.failedFile)), std::string::npos)
            << result.err;
        if (c.compilerSays) {
            EXPECT_NE(result.err.find(c.compilerSays), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("helper \"sparks\": particle system: its script does not compile"),
                      std::string::npos)
                << result.err;
        } else {
            EXPECT_EQ(result.err.find("Error in script"), std::string::npos) << result.err;
        }
    }
}

namespace {

// Builds other.dat in `dir`: the show's music and a first world "data/amis.zcb"
// whose one helper declares a particle system with `script`; the second
// world is missing, so a load that gets past the first fails there.
void PackParticleArchive(const fs::path& dir, const std::string& script)
{
    zcb::SceneDesc scene;
    zcb::CameraDesc camera;
    camera.node.id = 1;
    zcb::HelperDesc helper;
    helper.node.name = "sparks";
    helper.node.id = 2;
    helper.node.properties = "ParticleSystem\r\nMaterial:Sparks\r\nCapacity: 50\r\n" + script;
    scene.cameras = {camera};
    scene.helpers = {helper};
    const std::vector<uint8_t> bytes = zcb::WriteScene(scene);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "amis.zcb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const char* music = "data/lumotrackXP.mp3";
    Result extracted = RunProgram({CFL_TOOL, "extract", SIDE_ARCHIVE, music, "-o", music}, dir);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    Result packed = RunProgram({CFL_TOOL, "pack", "other.dat", "data/amis.zcb", music}, dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
}

// Lines of `text` that start with `start`.
int LinesStartingWith(const std::string& text, const std::string& start)
{
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with(start);
    return count;
}

// A script with 30 warnings (unused locals) and, when `withError`, an error.
std::string WarningHeavyScript(bool withError)
{
    std::string script = "public shader(x, y, z, t)\r\n{\r\n";
    for (int i = 0; i < 30; ++i)
        script += "    new unused" + std::to_string(i) + ";\r\n";
    script += withError ? "    pSpray(x, y, z, t);\r\n}\r\n" : "    pSource(1000, PDPoint, x, y, z + t);\r\n}\r\n";
    return script;
}

} // namespace

// Warnings of a particle script go to standard error only; a script that
// fails the load shows one box with its messages (the box layer writes each
// box it is asked for as "caption: text" on standard error, shown or not),
// then the load failure. Capture opens no box at all.
TEST_F(PlayerTest, ParticleScriptWarningsOpenNoBoxAndAFailedLoadOpensOne)
{
    const struct {
        bool withError;
        std::vector<std::string> mode;
        int boxes;          // "Error in script" boxes asked for
        const char* failed; // the world whose load failed
    } cases[] = {
        {false, {"--window", "--no-sound"}, 0, "data/moelli.zcb"},
        {true, {"--window", "--no-sound"}, 1, "data/amis.zcb"},
        {true, {"--capture", "frames"}, 0, "data/amis.zcb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.withError) + " " + c.mode[0]);
        PackParticleArchive(dir, WarningHeavyScript(c.withError));
        std::vector<std::string> args = {PLAYER_NODATA, "--data", "other.dat"};
        args.insert(args.end(), c.mode.begin(), c.mode.end());
        const Result result = RunProgram(args, dir);
        EXPECT_EQ(result.status, 20) << result.err;
        EXPECT_EQ(LinesStartingWith(result.err, "haloparvi: particle script in data/amis.zcb: Script.psc("),
                  30 + c.withError)
            << result.err;
        EXPECT_EQ(LinesStartingWith(result.err, "Error in script: "), c.boxes) << result.err;
        const bool live = c.mode[0] == "--window";
        EXPECT_EQ(LinesStartingWith(result.err, "Error Loading File!: "), live ? 1 : 0) << result.err;
        EXPECT_NE(result.err.find("Error Loading File!: " + std::string(c.failed)), std::string::npos) << result.err;
        if (c.withError) {
            // the box holds that compile's messages, the error with both its line numbers
            const size_t box = result.err.find("Error in script: ");
            ASSERT_NE(box, std::string::npos) << result.err;
            EXPECT_NE(result.err.find("Error [017]: undefined symbol \"pSpray\" (line 33 of the helper's script)", box),
                      std::string::npos)
                << result.err;
            EXPECT_LT(box, result.err.find("Error Loading File!")) << "the script's box comes first";
        }
    }
}

// The compiler's options file "proggie.cfg" in the current directory is
// read, and said so; an option it refuses is named with the reason, and the
// particle scripts then fail to compile with it.
TEST_F(PlayerTest, TheCompilersOptionsFileIsReadAndSaidSo)
{
    PackParticleArchive(dir, WarningHeavyScript(false));
    const std::string read = "haloparvi: compiler options read from " + (fs::canonical(dir) / "proggie.cfg").string() + "\n";
    const struct {
        const char* options;
        const char* said;  // null: nothing more
        const char* failed;
    } cases[] = {
        {"-d0\n", nullptr, "data/moelli.zcb"},
        {"-d0 -Z\n", "haloparvi: option \"-Z\" in options file \"proggie.cfg\": unknown option; particle scripts will not compile\n",
         "data/amis.zcb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::ofstream(dir / "proggie.cfg") << c.options;
        const Result result = RunProgram({PLAYER_NODATA, "--data", "other.dat", "--capture", "frames"}, dir);
        EXPECT_EQ(result.status, 20) << result.err;
        EXPECT_NE(result.err.find(read), std::string::npos) << result.err;
        if (c.said)
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Error Loading File!: " + std::string(c.failed)), std::string::npos) << result.err;
    }
    fs::remove(dir / "proggie.cfg");
    const Result without = RunProgram({PLAYER_NODATA, "--data", "other.dat", "--capture", "frames"}, dir);
    EXPECT_EQ(without.err.find("compiler options"), std::string::npos) << without.err;
}
