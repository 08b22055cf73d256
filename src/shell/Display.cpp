#include "shell/Display.h"

#include "platform/os/MessageBox.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/System.h"
#include "platform/os/Window.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"
#include "shell/Startup.h"

#include <cstdio>
#include <cstdlib>

namespace shell {

void AskDisplayMode()
{
    if (g_options.display != DisplayChoice::Ask) {
        g_fullscreen = g_options.display == DisplayChoice::Fullscreen ? 1 : 0;
        return;
    }
    switch (os::MessageBox("Would you like to run in fullscreen mode?", kTitle, os::MB_YESNOCANCEL | os::MB_ICONQUESTION)) {
    case os::IDYES:
        g_fullscreen = 1;
        break;
    case os::IDNO:
        g_fullscreen = 0;
        break;
    case os::IDCANCEL:
        std::exit(5);
    case 0:
        os::OutputDebugString("Couldn't open MessageBox, dying");
        std::exit(10);
    default:
        break;
    }
}

os::LRESULT ShowWindowProcedure(os::HWND window, os::UINT message, os::WPARAM wParam, os::LPARAM lParam)
{
    switch (message) {
    case os::WM_DESTROY:
        os::PostQuitMessage(0);
        return 0;
    case os::WM_PAINT:
        return 0;
    case os::WM_CLOSE:
        g_quit = 1;
        return 0;
    case os::WM_KEYDOWN:
        if (wParam == os::VK_ESCAPE)
            g_quit = 1;
        else
            NudgeSectionTime();
        return 0;
    default:
        return os::DefWindowProc(window, message, wParam, lParam);
    }
}

void CreateShowWindow()
{
    os::WNDCLASS windowClass;
    windowClass.style = os::CS_OWNDC;
    windowClass.windowProcedure = ShowWindowProcedure;
    windowClass.className = kWindowClass;
    if (!os::RegisterClass(windowClass))
        FatalError("Error registering window class");

    g_window = g_fullscreen ? os::CreateWindow(kWindowClass, kTitle, os::WS_POPUP, 0, 0, 0, 0)
                            : os::CreateWindow(kWindowClass, kTitle, os::WS_SYSMENU, 0, 0, 640, 480);
    if (!g_window)
        FatalError("Error opening window");

    os::ShowWindow(g_window, os::SW_SHOW);
    os::SetFocus(g_window);
    if (g_fullscreen)
        os::ShowCursor(false);
}

void CreateShowDevice(unsigned outputWidth, unsigned outputHeight)
{
    g_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!g_d3d)
        FatalError("Error getting Direct3D");

    D3DDISPLAYMODE mode;
    if (FAILED(g_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        FatalError("Error getting display mode\n");

    os::HWND deviceWindow = g_window;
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
    } else if (g_fullscreen) {
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.Windowed = FALSE;
    } else {
        params.BackBufferFormat = mode.Format;
        params.Windowed = TRUE;
    }

    HRESULT result = g_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, deviceWindow,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &g_device);
    if (FAILED(result)) {
        params.AutoDepthStencilFormat = D3DFMT_D16;
        result = g_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, deviceWindow,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &g_device);
        if (FAILED(result)) {
            g_device = nullptr;
            char message[64];
            std::snprintf(message, sizeof message, "Error creating Device: %d\n", static_cast<int>(result));
            FatalError(message);
        }
    }
}

void ReleaseDevice()
{
    if (g_device) {
        g_device->Release();
        g_device = nullptr;
    }
    if (g_d3d) {
        g_d3d->Release();
        g_d3d = nullptr;
    }
}

void DestroyShowWindow()
{
    if (g_window) {
        if (os::DestroyWindow(g_window)) {
            os::MSG message;
            while (os::PeekMessage(message, os::PM_REMOVE))
                os::DispatchMessage(message);
        } else {
            os::OutputDebugString("   Failed to DestroyWindow\n");
            os::MessageBox("Destroy Window Failed", kTitle, os::MB_TOPMOST | os::MB_ICONERROR);
        }
        g_window = nullptr;
    }
    if (!os::UnregisterClass(kWindowClass)) {
        os::OutputDebugString("   Failed to Unregister Window\n");
        os::MessageBox("Unregister Failed", kTitle, os::MB_TOPMOST | os::MB_ICONERROR);
    }
}

} // namespace shell
