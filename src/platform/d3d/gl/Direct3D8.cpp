// The Direct3D object of the GL back end: display mode and device creation.
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/d3d/gl/GLDevice.h"
#include "platform/os/Window.h"

namespace d3d::gl {

namespace {

class GLDirect3D : public RefCounted<IDirect3D8> {
public:
    // One adapter is reported, and the methods below refuse an index other than the default one.
    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != D3DADAPTER_DEFAULT || !mode)
            return D3DERR_INVALIDCALL;
        // The desktop's mode when a display is open; without one the
        // windowless device's 640 x 480 in 32 bits.
        *mode = D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8};
        SDL_DisplayMode desktop;
        // SDL is asked only once its video part is running. If it is not, or the query fails, the
        // values set above stay in place.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            mode->Width = static_cast<UINT>(desktop.w);
            mode->Height = static_cast<UINT>(desktop.h);
            mode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
            // A depth other than 16 bits is reported as X8R8G8B8, including formats SDL counts as
            // 24 bits because the fourth byte is unused.
            mode->Format = SDL_BITSPERPIXEL(desktop.format) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
        }
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, os::HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override
    {
        // Checked first so that the output can be nulled before the other arguments are judged;
        // later failures then leave null, not a stale pointer.
        if (!device)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != D3DADAPTER_DEFAULT || !params)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // The device window wins over the focus window. With neither, `window` stays null and the
        // device is made windowless.
        const os::HWND handle = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
        SDL_Window* window = handle ? os::NativeWindow(handle) : nullptr;
        // Tells a handle whose window is gone from no handle at all, which is allowed.
        if (handle && !window) {
            std::fprintf(stderr, "Direct3D device: the window no longer exists\n");
            return D3DERR_INVALIDCALL;
        }
        // SDL needs this flag on a window before a GL context can be made for it.
        if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
            std::fprintf(stderr, "Direct3D device: the window was not made for OpenGL\n");
            return D3DERR_NOTAVAILABLE;
        }
        // Stands as the error code unless `Create` sets a more exact one.
        HRESULT result = D3DERR_NOTAVAILABLE;
        std::string error;
        GLDevice* created =
            GLDevice::Create(window, *params, (behaviourFlags & D3DCREATE_BACKGROUND) != 0, result, error);
        if (!created) {
            std::fprintf(stderr, "Direct3D device: %s\n", error.c_str());
            return result;
        }
        // As on Direct3D, a windowed device reports the size it took.
        UINT width = 0, height = 0;
        created->GetOutputSize(&width, &height);
        params->BackBufferWidth = width;
        params->BackBufferHeight = height;
        *device = created;
        return D3D_OK;
    }
};

} // namespace

} // namespace d3d::gl

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // As on Direct3D, a caller built against another SDK version gets null. Otherwise the caller
    // owns the object's first reference.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new d3d::gl::GLDirect3D;
}
