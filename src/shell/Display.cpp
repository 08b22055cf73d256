#include "shell/Display.h"

#include "platform/os/MessageBox.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "platform/os/Window.h"

#include <cstdio>

namespace shell {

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
    case 0:
        return QuestionNotShown();
    default:
        break;
    }
    return std::nullopt;
}

std::optional<Failure> CreateShowWindow(Display& display, os::WNDPROC procedure, void* owner)
{
    os::WNDCLASS windowClass;
    windowClass.style = os::CS_OWNDC;
    windowClass.windowProcedure = procedure;
    windowClass.className = kWindowClass;
    display.classRegistering = true;
    if (!os::RegisterClass(windowClass))
        return WindowFailure("Error registering window class");

    display.window = display.fullscreen ? os::CreateWindow(kWindowClass, kTitle, os::WS_POPUP, 0, 0, 0, 0)
                                        : os::CreateWindow(kWindowClass, kTitle, os::WS_SYSMENU, 0, 0, 640, 480);
    if (!display.window)
        return WindowFailure("Error opening window");
    os::SetWindowUserData(display.window, owner);

    os::ShowWindow(display.window, os::SW_SHOW);
    os::SetFocus(display.window);
    if (display.fullscreen)
        os::ShowCursor(false);
    return std::nullopt;
}

std::optional<Failure> CreateShowDevice(Display& display, unsigned outputWidth, unsigned outputHeight)
{
    display.d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!display.d3d)
        return WindowFailure("Error getting Direct3D");

    D3DDISPLAYMODE mode;
    if (FAILED(display.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return WindowFailure("Error getting display mode\n");

    os::HWND deviceWindow = display.window;
    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = deviceWindow;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D32;
    if (!deviceWindow) {
        // Windowless: the frame is rendered at the capture size and read back.
        params.BackBufferWidth = outputWidth;
        params.BackBufferHeight = outputHeight;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.Windowed = TRUE;
    } else if (display.fullscreen) {
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.Windowed = FALSE;
    } else {
        params.BackBufferFormat = mode.Format;
        params.Windowed = TRUE;
    }

    HRESULT result = display.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, deviceWindow,
                                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &display.device);
    if (FAILED(result)) {
        params.AutoDepthStencilFormat = D3DFMT_D16;
        result = display.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, deviceWindow,
                                           D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &display.device);
        if (FAILED(result)) {
            display.device = nullptr;
            char message[64];
            std::snprintf(message, sizeof message, "Error creating Device: %d\n", static_cast<int>(result));
            return WindowFailure(message);
        }
    }
    return std::nullopt;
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
    if (!display.classRegistering)
        return;
    display.classRegistering = false;
    if (display.window) {
        if (os::DestroyWindow(display.window)) {
            os::MSG message;
            while (os::PeekMessage(message, os::PM_REMOVE))
                os::DispatchMessage(message);
        } else {
            os::OutputDebugString("   Failed to DestroyWindow\n");
            os::MessageBox("Destroy Window Failed", kTitle, os::MB_TOPMOST | os::MB_ICONERROR);
        }
        display.window = nullptr;
    }
    if (!os::UnregisterClass(kWindowClass)) {
        os::OutputDebugString("   Failed to Unregister Window\n");
        os::MessageBox("Unregister Failed", kTitle, os::MB_TOPMOST | os::MB_ICONERROR);
    }
}

} // namespace shell
