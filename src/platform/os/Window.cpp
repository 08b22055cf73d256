/*
 * Keeps the registered classes and the open windows in two lists and maps window handles onto SDL
 * windows. CreateWindow copies the class's name and procedure into a new Window, whose address is
 * the handle; calls that take a handle look it up among the open windows before reading through
 * it. Each window holds one reference to SDL's video subsystem, taken in CreateWindow and given
 * back in DestroyWindow. The lists and the cursor count have no lock.
 */
#include "platform/os/Window.h"

#include "platform/os/System.h"
#include "platform/os/VideoDriver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace os {

struct Window {
    SDL_Window* sdl = nullptr;
    std::string className;
    WNDPROC procedure = nullptr;
    void* userData = nullptr;
};

namespace {

struct RegisteredClass {
    std::string name;
    WNDCLASS windowClass;
};

std::vector<RegisteredClass> g_classes;
// Held by pointer so that a Window keeps its address, and the handle stays valid, when the vector
// grows or shrinks.
std::vector<std::unique_ptr<Window>> g_windows;
int g_cursorCount = 0;

RegisteredClass* FindClass(const char* name)
{
    if (!name)
        return nullptr;
    auto it = std::find_if(g_classes.begin(), g_classes.end(),
                           [&](const RegisteredClass& c) { return c.name == name; });
    // Points into the vector, so it holds only until a class is added or removed.
    return it == g_classes.end() ? nullptr : &*it;
}

bool IsLive(HWND window)
{
    return window && std::any_of(g_windows.begin(), g_windows.end(),
                                 [&](const auto& w) { return w.get() == window; });
}

void ReportSdlError(const char* what)
{
    std::string line = std::string("   ") + what + ": " + SDL_GetError() + "\n";
    OutputDebugString(line.c_str());
}

} // namespace

bool RegisterClass(const WNDCLASS& windowClass)
{
    if (!windowClass.className || !*windowClass.className || !windowClass.windowProcedure)
        return false;
    if (FindClass(windowClass.className))
        return false;
    // The name is copied, and lookups use the copy, so the caller's string need not outlive this
    // call.
    g_classes.push_back({windowClass.className, windowClass});
    return true;
}

bool UnregisterClass(const char* className)
{
    RegisteredClass* found = FindClass(className);
    if (!found)
        return false;
    // A class stays registered while an open window carries its name.
    if (std::any_of(g_windows.begin(), g_windows.end(),
                    [&](const auto& w) { return w->className == found->name; }))
        return false;
    g_classes.erase(g_classes.begin() + (found - g_classes.data()));
    return true;
}

HWND CreateWindow(const char* className, const char* title, DWORD style,
                  int x, int y, int width, int height)
{
    RegisteredClass* found = FindClass(className);
    if (!found)
        return nullptr;
    // SDL counts these calls, so each failure below gives back the reference with
    // SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportSdlError("Cannot start the video subsystem");
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // A headless driver SDL fell back to is refused; one named in the hint is accepted.
    if (IsHeadlessVideoDriver(driver) && !VideoDriverAskedFor(driver)) {
        OutputDebugString((std::string("   No display for a window (SDL would draw to its \"") + driver +
                           "\" driver; set SDL_VIDEODRIVER to use it)\n").c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The window stays hidden until ShowWindow, and OpenGL support has to be asked for at
    // creation.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) {
        // The size of the screen as well, so the window covers it even where
        // no window manager acts on the full-screen request.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_DisplayMode desktop;
        // When the desktop mode cannot be read, the caller's size stands.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            width = desktop.w;
            height = desktop.h;
        }
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, std::max(width, 1),
                                       std::max(height, 1), flags);
    if (!sdl) {
        ReportSdlError("Cannot create the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->sdl = sdl;
    window->className = found->name;
    window->procedure = found->windowClass.windowProcedure;
    g_windows.push_back(std::move(window));
    // ShowCursor calls made before video started changed only the count; it takes effect here.
    SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_windows.back().get();
}

bool ShowWindow(HWND window, int command)
{
    if (!IsLive(window))
        return false;
    // Read before the change, because the result is the earlier visibility.
    bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE)
        SDL_HideWindow(window->sdl);
    else
        SDL_ShowWindow(window->sdl);
    return wasVisible;
}

void SetFocus(HWND window)
{
    if (IsLive(window))
        SDL_RaiseWindow(window->sdl);
}

int ShowCursor(bool show)
{
    // The cursor shows while the count is 0 or more: after two hides (-2), one show (-1) still
    // leaves it hidden.
    g_cursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorCount;
}

bool DestroyWindow(HWND window)
{
    if (!IsLive(window))
        return false;
    // The procedure runs while the window is still listed, so it can still reach the user data and
    // the SDL window to release what depends on them.
    window->procedure(window, WM_DESTROY, 0, 0);
    SDL_DestroyWindow(window->sdl);
    // Searched after the procedure has run, since it may have opened or closed other windows and
    // an earlier iterator would no longer hold.
    auto it = std::find_if(g_windows.begin(), g_windows.end(),
                           [&](const auto& w) { return w.get() == window; });
    g_windows.erase(it);
    // Comes after the SDL window is gone, as giving back the last reference shuts video down.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

void SetWindowUserData(HWND window, void* data)
{
    if (IsLive(window))
        window->userData = data;
}

void* WindowUserData(HWND window)
{
    return IsLive(window) ? window->userData : nullptr;
}

SDL_Window* NativeWindow(HWND window)
{
    return IsLive(window) ? window->sdl : nullptr;
}

WNDPROC WindowProcedure(HWND window)
{
    return IsLive(window) ? window->procedure : nullptr;
}

HWND WindowFromId(uint32_t sdlWindowId)
{
    for (const auto& w : g_windows)
        if (SDL_GetWindowID(w->sdl) == sdlWindowId)
            return w.get();
    return nullptr;
}

HWND FirstWindow()
{
    // New windows are appended, so this is the oldest one still open.
    return g_windows.empty() ? nullptr : g_windows.front().get();
}

} // namespace os
