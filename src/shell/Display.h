// The display: the full-screen question, the show window with its window
// procedure, and the rendering device, kept in the show's Display record.
// Creation failures come back as WindowFailure values (exit code 5); the
// question's Cancel and a question that cannot be shown as their own.
//
// The device renders at an output size and the window shows it letterboxed
// at 4:3. By default a window is 640 x 480 and renders at that size, and
// full screen renders at the largest 4:3 size the screen holds, centred; a
// size given on the command line makes both the window and the rendering
// that size. Capture and benchmark runs render windowless: no question, no
// window, and a device whose output size is the capture size.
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
    D3DPRESENT_PARAMETERS deviceParameters = {};  // of the device last asked for
};

// Sets the full-screen flag from the command line's choice or, without one,
// from the question box.
std::optional<Failure> AskDisplayMode(Display& display, DisplayChoice choice);

// The rendering size asked for; 0 x 0 for the display's default.
struct OutputSize {
    unsigned width = 0;
    unsigned height = 0;
};

// Registers the class with `procedure`, creates and shows the window (of
// the output size, 640 x 480 by default; full screen covers the screen) and
// hands the procedure `owner` through the window's user data.
std::optional<Failure> CreateShowWindow(Display& display, os::WNDPROC procedure, void* owner, OutputSize size = {});

// Creates the Direct3D object and the device rendering at `size`: for the
// window or, when there is none, windowless (where the size is needed). A
// windowless device comes up in the background: its textures and buffers
// can be made at once, and its WaitUntilReady tells whether it came up.
std::optional<Failure> CreateShowDevice(Display& display, OutputSize size);

// Releases a device that did not come up and makes it again as
// CreateShowDevice does after a failure: with a 16-bit depth buffer.
std::optional<Failure> ReplaceShowDevice(Display& display);

// The largest 4:3 size that fits in width x height.
OutputSize Fit4By3(unsigned width, unsigned height);

// Releases the device, then the Direct3D object; either may be absent.
void ReleaseDevice(Display& display);

// Destroys the window, drains the queue and unregisters the class, once the
// class registration was tried; failures are reported and ignored.
void DestroyShowWindow(Display& display);

} // namespace shell
