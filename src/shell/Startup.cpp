#include "shell/Startup.h"

#include "archive/CFLArchive.h"
#include "overlay/LoadTexture.h"
#include "overlay/OverlayContent.h"
#include "particles/ParticleState.h"
#include "platform/os/MessageBox.h"
#include "platform/os/System.h"
#include "scene/zcb/ZCBWorld.h"
#include "shell/Benchmark.h"
#include "shell/Capture.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"
#include "shell/Music.h"
#include "shell/Schedule.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace shell {

namespace {

constexpr const char* kSideArchive = "kvarno.dat";
constexpr const char* kVersion = "haloparvi 0.1.0";

// Capture and benchmark runs render without a window, a question or sound.
bool Windowless()
{
    return !g_options.capture.empty() || g_options.benchmark;
}

void OpenArchive()
{
    static CFLArchive archive;
    g_archive = &archive;
    bool opened = false;
    if (!g_options.dataFile.empty()) {
        opened = archive.Open(g_options.dataFile.c_str());
    } else {
        char path[1024];
        opened = os::GetModuleFileName(path, sizeof path) != 0 && archive.Open(path);
        if (!opened)
            opened = archive.Open(kSideArchive);
    }
    if (!opened) {
        os::MessageBox("Data File Not Found!", kTitle, os::MB_OK);
        std::exit(1);
    }
}

} // namespace

[[noreturn]] void FatalError(const char* message)
{
    ReleaseDevice();
    if (!Windowless())
        DestroyShowWindow();
    os::OutputDebugString(message);
    os::OutputDebugString("\n");
    os::MessageBox(message, kTitle, os::MB_OK);
    std::exit(5);
}

namespace {

// The overlay pictures in load order, with the descriptions kept for the
// logo and the emblem.
struct TextureLoad {
    const char* name;
    IDirect3DTexture8* overlay::OverlayContent::*texture;
    D3DSURFACE_DESC overlay::OverlayContent::*description;
};

const TextureLoad kTextureLoads[] = {
    {"data/white.tga", &overlay::OverlayContent::white, nullptr},
    {"data/kvarno-logo.jpg", &overlay::OverlayContent::logo, &overlay::OverlayContent::logoDescription},
    {"data/kvarno-tessu.jpg", &overlay::OverlayContent::tessu, nullptr},
    {"data/logokloentti1.tga", &overlay::OverlayContent::logoSprite1, nullptr},
    {"data/logokloentti2.tga", &overlay::OverlayContent::logoSprite2, nullptr},
    {"data/tahtain.tga", &overlay::OverlayContent::emblem, &overlay::OverlayContent::emblemDescription},
};
const char* const kPictureNames[] = {"data/kasi0.jpg", "data/kasi1.jpg", "data/gsod.jpg"};

} // namespace

void LoadContent()
{
    for (SceneSlot& slot : g_sceneTable) {
        if (!slot.fileName)
            continue;
        slot.world = new scene::TZCBWorld(g_device);
        if (!slot.world->Load(slot.fileName, g_archive)) {
            std::fprintf(stderr, "haloparvi: %s: %s\n", slot.fileName, slot.world->Error().c_str());
            if (const scene::LoadError& failure = slot.world->Failure(); failure.noticeText)
                os::MessageBox(failure.noticeText, failure.noticeCaption, os::MB_OK);
            os::MessageBox(slot.fileName, "Error Loading File!", os::MB_OK);
            ReleaseContent();
            ReleaseDevice();
            if (!Windowless())
                DestroyShowWindow();
            std::exit(20);
        }
    }

    overlay::OverlayContent& content = overlay::g_overlayContent;
    content.device = g_device;
    for (const TextureLoad& load : kTextureLoads)
        content.*load.texture = overlay::LoadTexture(g_device, *g_archive, load.name,
                                                     load.description ? &(content.*load.description) : nullptr);
    for (int i = 0; i < 3; ++i)
        content.pictures[i] = overlay::LoadTexture(g_device, *g_archive, kPictureNames[i], nullptr);
    content.greetFont.Build(g_device, *g_archive, "data/font1.tga");
    content.creditsFont.Build(g_device, *g_archive, "data/font2.tga");
    content.greetFont.SetPermuter(&content.greetPermuter);
    content.creditsFont.SetPermuter(&content.creditsPermuter);
}

void ReleaseContent()
{
    for (SceneSlot& slot : g_sceneTable) {
        delete slot.world;
        slot.world = nullptr;
    }

    overlay::OverlayContent& content = overlay::g_overlayContent;
    for (const TextureLoad& load : kTextureLoads) {
        if (content.*load.texture)
            (content.*load.texture)->Release();
        content.*load.texture = nullptr;
    }
    for (IDirect3DTexture8*& picture : content.pictures) {
        if (picture)
            picture->Release();
        picture = nullptr;
    }
    content.greetFont.Destroy();
    content.creditsFont.Destroy();
    if (content.sprite)
        content.sprite->Release();
    content.sprite = nullptr;
    content.device = nullptr;
}

int ShowMain(int argc, char** argv)
{
    std::string error;
    if (!ParseCommandLine(argc, argv, g_options, error)) {
        std::fprintf(stderr, "haloparvi: %s\n", error.c_str());
        return 2;
    }
    if (g_options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (g_options.version) {
        std::puts(kVersion);
        return 0;
    }
    if (g_options.benchmark)
        StartBenchmarkClock();

    OpenArchive();
    if (!Windowless()) {
        InitMusic(g_options.noSound);
        AskDisplayMode();
        CreateShowWindow();
        CreateShowDevice(640, 480);
    } else {
        CreateShowDevice(static_cast<unsigned>(g_options.width), static_cast<unsigned>(g_options.height));
    }

    LoadContent();

    ResetLoop();
    particles::pTimeStep(0.02f);

    int status = 0;
    if (!g_options.capture.empty()) {
        status = RunCapture();
    } else if (g_options.benchmark) {
        RunBenchmark();
    } else {
        StartMusic();
        g_loop.smoothedSectionTime = 0.0f;
        RunShow();
    }

    ReleaseContent();
    if (!Windowless())
        CloseMusic();
    ReleaseDevice();
    if (!Windowless())
        DestroyShowWindow();
    return status;
}

} // namespace shell
