// The display: the full-screen question, the show window with its window
// procedure, and the rendering device, kept in the show's Display record.
// Creation failures come back as WindowFailure values (exit code 5); the
// question's Cancel and a question that cannot be shown as their own.
//
// Capture and benchmark runs render windowless: no question, no window, and
// a device whose output size is the capture size.
#pragma once

#include "platform/d3d/D3D8.h"
#include "platform/os/OsTypes.h"
#include "shell/CommandLine.h"
#include "shell/Failure.h"

#include <cstdint>
#include <optional>

namespace shell {

constexpr const char* kWindowClass = "Tessu hallitsee";

struct Display {
    uint8_t fullscreen = 0;        // the answer to the display question
    bool classRegistering = false; // the window's class was (or was tried to be) registered
    os::HWND window = nullptr;     // null when destroyed or when rendering windowless
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

// Sets the full-screen flag from the command line's choice or, without one,
// from the question box.
std::optional<Failure> AskDisplayMode(Display& display, DisplayChoice choice);

// Registers the class with `procedure`, creates and shows the window and
// hands the procedure `owner` through the window's user data.
std::optional<Failure> CreateShowWindow(Display& display, os::WNDPROC procedure, void* owner);

// Creates the Direct3D object and the device for the window, or windowless
// with the given output size when there is no window.
std::optional<Failure> CreateShowDevice(Display& display, unsigned outputWidth, unsigned outputHeight);

// Releases the device, then the Direct3D object; either may be absent.
void ReleaseDevice(Display& display);

// Destroys the window, drains the queue and unregisters the class, once the
// class registration was tried; failures are reported and ignored.
void DestroyShowWindow(Display& display);

} // namespace shell
