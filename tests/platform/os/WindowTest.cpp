#include "platform/os/MessageQueue.h"
#include "platform/os/VideoDriver.h"
#include "platform/os/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Under LeakSanitizer: the offscreen driver's EGL keeps allocations made
// inside SDL's window creation after the video subsystem is shut down; they
// are not this layer's. The driver has no frame pointers, so only the slow
// unwinder finds SDL's frames above them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2-2.0.so\n";
}

extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace {

constexpr const char* kClass = "Test window class";

std::vector<os::MSG> g_received;

// Records what it is sent and quits on WM_DESTROY, like the show's procedure.
os::LRESULT RecordingProcedure(os::HWND window, os::UINT message, os::WPARAM wParam, os::LPARAM lParam)
{
    g_received.push_back({window, message, wParam, lParam});
    if (message == os::WM_DESTROY)
        os::PostQuitMessage(0);
    return 0;
}

// SDL's offscreen video driver: no display, but windows with OpenGL, which
// the dummy driver cannot make.
class Window : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_received.clear();
        os::WNDCLASS wc;
        wc.style = os::CS_OWNDC;
        wc.windowProcedure = RecordingProcedure;
        wc.className = kClass;
        ASSERT_TRUE(os::RegisterClass(wc));
    }

    void TearDown() override
    {
        if (window_)
            os::DestroyWindow(window_);
        os::MSG msg;
        while (os::PeekMessage(msg, os::PM_REMOVE)) {
        }
        os::UnregisterClass(kClass);
    }

    os::HWND Create(os::DWORD style)
    {
        window_ = os::CreateWindow(kClass, "Haloparvi", style, 0, 0, 640, 480);
        return window_;
    }

    void PushKey(SDL_Keycode key)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(os::NativeWindow(window_));
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void PushNoise(int count)
    {
        for (int i = 0; i < count; ++i) {
            SDL_Event event = {};
            if (i % 3 == 2) {
                event.type = SDL_WINDOWEVENT;
                event.window.windowID = SDL_GetWindowID(os::NativeWindow(window_));
                event.window.event = SDL_WINDOWEVENT_EXPOSED;
            } else {
                event.type = SDL_MOUSEMOTION;
                event.motion.x = i;
            }
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }

    os::HWND window_ = nullptr;
};

} // namespace

TEST_F(Window, ClassRegistrationRules)
{
    os::WNDCLASS again;
    again.windowProcedure = RecordingProcedure;
    again.className = kClass;
    EXPECT_FALSE(os::RegisterClass(again));

    os::WNDCLASS noProcedure;
    noProcedure.className = "Other";
    EXPECT_FALSE(os::RegisterClass(noProcedure));

    EXPECT_EQ(os::CreateWindow("Not registered", "x", os::WS_SYSMENU, 0, 0, 640, 480), nullptr);

    ASSERT_NE(Create(os::WS_SYSMENU), nullptr);
    EXPECT_FALSE(os::UnregisterClass(kClass)) << "a window of the class still exists";
}

// A window is an OpenGL window of the asked client size that the user may
// resize; WS_POPUP covers the desktop instead.
TEST_F(Window, WindowedAndFullScreenWindows)
{
    ASSERT_NE(Create(os::WS_SYSMENU), nullptr);
    SDL_Window* sdl = os::NativeWindow(window_);
    ASSERT_NE(sdl, nullptr);
    Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_FALSE(os::ShowWindow(window_, os::SW_SHOW));
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    ASSERT_TRUE(os::DestroyWindow(window_));
    window_ = nullptr;

    ASSERT_NE(Create(os::WS_POPUP), nullptr);
    flags = SDL_GetWindowFlags(os::NativeWindow(window_));
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
}

// Destruction sends WM_DESTROY; the quit message the procedure posts is
// then drained with a null window, after which the queue is empty and the
// class can go.
TEST_F(Window, DestroySendsDestroyAndTheQuitMessageDrains)
{
    os::HWND window = Create(os::WS_SYSMENU);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(os::DestroyWindow(window));
    window_ = nullptr;
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, os::WM_DESTROY);
    EXPECT_EQ(g_received[0].window, window);
    EXPECT_EQ(os::NativeWindow(window), nullptr);
    EXPECT_FALSE(os::DestroyWindow(window));

    os::MSG msg;
    ASSERT_TRUE(os::PeekMessage(msg, os::PM_REMOVE));
    EXPECT_EQ(msg.message, os::WM_QUIT);
    EXPECT_EQ(msg.window, nullptr);
    EXPECT_EQ(os::DispatchMessage(msg), 0);
    EXPECT_FALSE(os::PeekMessage(msg, os::PM_REMOVE));
    EXPECT_EQ(g_received.size(), 1u);

    EXPECT_TRUE(os::UnregisterClass(kClass));
    EXPECT_FALSE(os::UnregisterClass(kClass));
}

// Hundreds of events no procedure handles sit between the key presses; each
// peek still hands out the next key press, and once they are taken the
// queue is empty.
TEST_F(Window, IgnoredEventsAreDroppedSoKeysComeFirst)
{
    ASSERT_NE(Create(os::WS_SYSMENU), nullptr);
    PushNoise(300);
    PushKey(SDLK_a);
    PushNoise(300);
    PushKey(SDLK_ESCAPE);
    PushNoise(30);

    os::MSG msg;
    ASSERT_TRUE(os::PeekMessage(msg, os::PM_REMOVE));
    EXPECT_EQ(msg.message, os::WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, os::WPARAM('A'));
    EXPECT_EQ(msg.window, window_);

    ASSERT_TRUE(os::PeekMessage(msg, os::PM_REMOVE));
    EXPECT_EQ(msg.message, os::WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, os::VK_ESCAPE);
    os::DispatchMessage(msg);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, os::WM_KEYDOWN);
    EXPECT_EQ(g_received[0].wParam, os::VK_ESCAPE);
    EXPECT_EQ(g_received[0].window, window_);

    EXPECT_FALSE(os::PeekMessage(msg, os::PM_REMOVE));
}

// A close request from the window system becomes WM_CLOSE; posted messages
// come before events; PM_NOREMOVE leaves the message where it is.
TEST_F(Window, CloseRequestsPostedMessagesAndPeekWithoutRemoving)
{
    ASSERT_NE(Create(os::WS_SYSMENU), nullptr);
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(os::NativeWindow(window_));
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    ASSERT_TRUE(os::PostMessage(window_, os::WM_KEYDOWN, os::VK_SPACE, 0));

    os::MSG msg;
    ASSERT_TRUE(os::PeekMessage(msg, os::PM_NOREMOVE));
    EXPECT_EQ(msg.message, os::WM_KEYDOWN);
    ASSERT_TRUE(os::PeekMessage(msg, os::PM_REMOVE));
    EXPECT_EQ(msg.message, os::WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, os::VK_SPACE);

    ASSERT_TRUE(os::PeekMessage(msg, os::PM_REMOVE));
    EXPECT_EQ(msg.message, os::WM_CLOSE);
    EXPECT_EQ(msg.window, window_);

    // The default handling of a close destroys the window.
    os::DefWindowProc(msg.window, msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(os::NativeWindow(msg.window), nullptr);
    window_ = nullptr;
    ASSERT_FALSE(g_received.empty());
    EXPECT_EQ(g_received.back().message, os::WM_DESTROY);
}

// The procedure finds what its window belongs to through the user data.
TEST_F(Window, UserDataStaysWithItsWindow)
{
    int owner = 0;
    os::HWND window = Create(os::WS_SYSMENU);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(os::WindowUserData(window), nullptr);
    os::SetWindowUserData(window, &owner);
    EXPECT_EQ(os::WindowUserData(window), &owner);
    ASSERT_TRUE(os::DestroyWindow(window));
    window_ = nullptr;
    EXPECT_EQ(os::WindowUserData(window), nullptr);
    os::SetWindowUserData(window, &owner);  // a dead handle is ignored
}

// Without a display SDL would fall back to a headless driver: a window that
// nobody sees is a window that could not be opened. Named on purpose, the
// same driver is used.
TEST_F(Window, AHeadlessDriverOnlyWhenAskedFor)
{
    EXPECT_TRUE(os::VideoDriverAskedFor("offscreen"));
    EXPECT_FALSE(os::VideoDriverAskedFor("dummy"));
    setenv("SDL_VIDEODRIVER", "x11,OffScreen", 1);
    EXPECT_TRUE(os::VideoDriverAskedFor("offscreen"));
    EXPECT_FALSE(os::VideoDriverAskedFor("off"));
    EXPECT_TRUE(os::IsHeadlessVideoDriver("dummy"));
    EXPECT_FALSE(os::IsHeadlessVideoDriver("x11"));

    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    os::HWND window = Create(os::WS_SYSMENU);
    const std::string said = testing::internal::GetCapturedStderr();
    if (window) {
        // Only a machine with a real console driver gets here.
        EXPECT_FALSE(os::IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver()));
    } else {
        EXPECT_NE(said.find("No display for a window"), std::string::npos) << said;
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    }
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty())
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!window) {
        ASSERT_NE(Create(os::WS_SYSMENU), nullptr) << "named on purpose, the headless driver works";
    }
}
