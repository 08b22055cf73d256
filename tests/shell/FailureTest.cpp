// Fail: what the user is told for a failure, in what order against the
// release of the show, and the exit code.
#include "scene/LoadError.h"
#include "scene/Material.h"
#include "platform/d3d/RecordingDevice.h"
#include "shell/Failure.h"
#include "shell/Show.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace shell;

namespace {

// Runs Fail with message boxes that cannot show (their text still goes to
// standard error) and returns what it wrote there.
std::string FailAndRead(Show& show, const Failure& failure, int& exitCode)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    exitCode = Fail(show, failure);
    return testing::internal::GetCapturedStderr();
}

} // namespace

// A window failure releases first: when the class was never registered,
// unregistering it fails too and that box comes before the failure's own.
TEST(Failure, WindowFailureReleasesBeforeItsBox)
{
    Show show(kShowSchedule);
    show.display.device = CreateRecordingDevice();
    show.display.classRegistering = true;
    int code = 0;
    const std::string said = FailAndRead(show, WindowFailure("Error registering window class"), code);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(show.display.device, nullptr);
    EXPECT_EQ(said, "   Failed to Unregister Window\n"
                    "Haloparvi: Unregister Failed\n"
                    "Error registering window class\n"
                    "Haloparvi: Error registering window class\n");
}

// A scene failure: the reason, the loader's own message, then the file's box;
// the worlds loaded so far go with the rest. Without a window stage nothing
// of the window is touched.
TEST(Failure, SceneFailureShowsTheLoadersMessageFirst)
{
    Show show(kShowSchedule);
    show.display.device = CreateRecordingDevice();
    show.content.worlds[1] = std::make_unique<scene::TWorld>(show.display.device);
    scene::LoadError error;
    error.reason = "data/moelli.zcb: material \"m\": sizes differ";
    error.noticeText = scene::kOpacitySizeMessage;
    error.noticeCaption = scene::kOpacitySizeCaption;
    int code = 0;
    const std::string said = FailAndRead(show, SceneFailure("data/moelli.zcb", error), code);
    EXPECT_EQ(code, 20);
    EXPECT_EQ(show.content.worlds[1], nullptr);
    EXPECT_EQ(show.display.device, nullptr);
    EXPECT_EQ(said, "haloparvi: data/moelli.zcb: material \"m\": sizes differ\n"
                    "Error: Opacity map has to have the same dimensions as the primary texmap!\n"
                    "Error Loading File!: data/moelli.zcb\n");
}

TEST(Failure, TheOtherFailuresAndTheirCodes)
{
    struct Case {
        Failure failure;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {ArchiveNotFound("cannot open kvarno.dat: No such file or directory"), 1,
         "haloparvi: cannot open kvarno.dat: No such file or directory\nHaloparvi: Data File Not Found!\n"},
        {SoundFailure("FMOD Load Error!", SoundErrorText(9)), 1, "FMOD Load Error!: File not found\n"},
        {SoundFailure("FMOD Error!", SoundErrorText(19)), 1, "FMOD Error!: Unknown error\n"},
        {QuestionCancelled(), 5, ""},
        {QuestionNotShown(), 10, "Couldn't open MessageBox, dying"},
        {TextureFailure("data/white.tga", "data/white.tga: not in the archive"), 1,
         "haloparvi: data/white.tga: not in the archive\nCannot Load Texture!: data/white.tga\n"},
        {RunFailure("capture failed: ffmpeg stopped taking frames"), 1,
         "haloparvi: capture failed: ffmpeg stopped taking frames\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Show show(kShowSchedule);
        int code = 0;
        EXPECT_EQ(FailAndRead(show, c.failure, code), c.said);
        EXPECT_EQ(code, c.code);
    }
}
