/*
 * Takes the Display record from the full-screen question to a running device and back.
 * AskDisplayMode sets the flag that CreateShowWindow and CreateShowDevice read, so it has to come
 * first, and the window must exist before the device that draws into it. Without a window,
 * CreateShowDevice makes a windowless device instead. The presentation parameters stay in the
 * record, so the second try with a 16-bit depth buffer can reuse them. ReleaseDevice and
 * DestroyShowWindow clear what they release and can be called again.
 */
#include "shell/Display.h"

#include "platform/os/MessageBox.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "platform/os/Window.h"

#include <cstdio>

namespace shell {

namespace {

// The second try, after the device with a 32-bit depth buffer failed.
std::optional<Failure> CreateWith16BitDepth(Display& display)
{
    // Relies on CreateShowDevice having filled the parameters and created `d3d`: only the depth
    // format changes here, while the size, the window and the colour format stay as asked.
    D3DPRESENT_PARAMETERS& params = display.deviceParameters;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    // D3DCREATE_BACKGROUND is not passed, even for a windowless device.
    const HRESULT result = display.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, params.hDeviceWindow,
                                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &display.device);
    if (SUCCEEDED(result))
        return std::nullopt;
    // Cleared so that a later release does not touch whatever the failed call left there.
    display.device = nullptr;
    char message[64];
    std::snprintf(message, sizeof message, "Error creating Device: %d\n", static_cast<int>(result));
    return WindowFailure(message);
}

} // namespace

std::optional<Failure> AskDisplayMode(Display& display, DisplayChoice choice)
{
    if (choice != DisplayChoice::Ask) {
        display.fullscreen = choice == DisplayChoice::Fullscreen ? 1 : 0;
        return std::nullopt;
    }
    switch (os::MessageBox("Would you like to run in fullscreen mode?", kTitle, os::MB_YESNOCANCEL | os::MB_ICONQUESTION)) {
    case os::IDYES:
        display.fullscreen = 1;
        break;
    case os::IDNO:
        display.fullscreen = 0;
        break;
    case os::IDCANCEL:
        return QuestionCancelled();
    // MessageBox returns 0 when the box could not be shown. That gets its own failure, with exit
    // code 10 instead of the 5 for Cancel.
    case 0:
        return QuestionNotShown();
    // Any other answer leaves the flag as it was, which is windowed in a fresh Display.
    default:
        break;
    }
    return std::nullopt;
}

// Divides before multiplying, so the result is an exact 4:3 size in whole pixels. For 1280 x 1024
// the width decides: 320 * 3 = 960 fits, giving 1280 x 960. For 1920 x 1080 it would need 1440
// lines, so the height decides: 360 * 4 by 360 * 3, or 1440 x 1080.
OutputSize Fit4By3(unsigned width, unsigned height)
{
    if (width / 4 * 3 <= height)
        return {width / 4 * 4, width / 4 * 3};
    return {height / 3 * 4, height / 3 * 3};
}

std::optional<Failure> CreateShowWindow(Display& display, os::WNDPROC procedure, void* owner, OutputSize size)
{
    os::WNDCLASS windowClass;
    windowClass.style = os::CS_OWNDC;
    windowClass.windowProcedure = procedure;
    windowClass.className = kWindowClass;
    // Set before the attempt, so DestroyShowWindow does its clean-up even when registering fails.
    display.classRegistering = true;
    if (!os::RegisterClass(windowClass))
        return WindowFailure("Error registering window class");

    // Each side falls back on its own when it is 0. Full screen ignores both values; there the
    // size matters only to the device.
    const int width = size.width ? static_cast<int>(size.width) : 640;
    const int height = size.height ? static_cast<int>(size.height) : 480;
    display.window = display.fullscreen ? os::CreateWindow(kWindowClass, kTitle, os::WS_POPUP, 0, 0, 0, 0)
                                        : os::CreateWindow(kWindowClass, kTitle, os::WS_SYSMENU, 0, 0, width, height);
    if (!display.window)
        return WindowFailure("Error opening window");
    // Attached before the window is shown and focused, so the procedure can find its owner when
    // those calls send it messages.
    os::SetWindowUserData(display.window, owner);

    os::ShowWindow(display.window, os::SW_SHOW);
    os::SetFocus(display.window);
    if (display.fullscreen)
        os::ShowCursor(false);
    return std::nullopt;
}

std::optional<Failure> CreateShowDevice(Display& display, OutputSize size)
{
    // Kept in the record even if a later step fails; ReleaseDevice releases it.
    display.d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!display.d3d)
        return WindowFailure("Error getting Direct3D");

    D3DDISPLAYMODE mode;
    if (FAILED(display.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return WindowFailure("Error getting display mode\n");

    os::HWND deviceWindow = display.window;
    D3DPRESENT_PARAMETERS& params = display.deviceParameters;
    params = {};
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = deviceWindow;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D32;
    // The engine draws on a 640 x 480 back buffer; the device scales that
    // to the size it renders at.
    params.BackBufferWidth = size.width;
    params.BackBufferHeight = size.height;
    if (!deviceWindow) {
        // Windowless: the frame is rendered at the capture size and read back.
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.Windowed = TRUE;
    } else if (display.fullscreen) {
        // The picture as large as the screen holds it at 4:3, shown
        // centred with black bars beside or above it.
        if (size.width == 0 || size.height == 0) {
            // The display mode read above supplies the screen size, and a size given by the caller
            // skips this step.
            const OutputSize fitted = Fit4By3(mode.Width, mode.Height);
            params.BackBufferWidth = fitted.width;
            params.BackBufferHeight = fitted.height;
        }
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.Windowed = FALSE;
    } else {
        // 0 x 0 takes the window's client area.
        params.BackBufferFormat = mode.Format;
        params.Windowed = TRUE;
    }

    // Windowless, the GL driver loads while the caller goes on.
    const DWORD background = deviceWindow ? 0 : D3DCREATE_BACKGROUND;
    // CreateDevice may write to the parameters it is given, so a copy is kept and the second try
    // starts from what was asked for.
    D3DPRESENT_PARAMETERS asked = params;
    const HRESULT result = display.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, deviceWindow,
                                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING | background, &params,
                                                     &display.device);
    if (FAILED(result)) {
        params = asked;
        return CreateWith16BitDepth(display);
    }
    return std::nullopt;
}

std::optional<Failure> ReplaceShowDevice(Display& display)
{
    // For a device whose background start failed after CreateShowDevice had already reported
    // success. `d3d` must still exist, because the new device is made from it.
    if (display.device)
        display.device->Release();
    display.device = nullptr;
    return CreateWith16BitDepth(display);
}

void ReleaseDevice(Display& display)
{
    if (display.device) {
        display.device->Release();
        display.device = nullptr;
    }
    if (display.d3d) {
        display.d3d->Release();
        display.d3d = nullptr;
    }
}

void DestroyShowWindow(Display& display)
{
    // Returns at once after a windowless run, where no class was registered, and on a second call.
    if (!display.classRegistering)
        return;
    display.classRegistering = false;
    if (display.window) {
        if (os::DestroyWindow(display.window)) {
            // Dispatches the messages still queued, including those from the destruction, while
            // the window class is still registered.
            os::MSG message;
            while (os::PeekMessage(message, os::PM_REMOVE))
                os::DispatchMessage(message);
        } else {
            os::OutputDebugString("   Failed to DestroyWindow\n");
            os::MessageBox("Destroy Window Failed", kTitle, os::MB_TOPMOST | os::MB_ICONERROR);
        }
        display.window = nullptr;
    }
    // Comes after the window is destroyed, since a class cannot be unregistered while a window
    // still uses it. It also runs when the window was never created.
    if (!os::UnregisterClass(kWindowClass)) {
        os::OutputDebugString("   Failed to Unregister Window\n");
        os::MessageBox("Unregister Failed", kTitle, os::MB_TOPMOST | os::MB_ICONERROR);
    }
}

} // namespace shell
