// The OpenGL 3.3 core context a GL device draws with: either on an SDL window
// (SDL's GL context) or windowless (EGL on Mesa's surfaceless platform). The
// device and every GL resource it creates hold a reference, so the context
// outlives all GL objects made in it.
#pragma once

#include <memory>
#include <string>

#include "platform/d3d/gl/GLState.h"

struct SDL_Window;

namespace d3d::gl {

class GLContext {
public:
    // Windowless context; null with a message in `error` when EGL cannot give one.
    static std::shared_ptr<GLContext> CreateWindowless(std::string& error);
    // Context on a window made with SDL_WINDOW_OPENGL.
    static std::shared_ptr<GLContext> CreateForWindow(SDL_Window* window, std::string& error);
    ~GLContext();

    // Makes the context current on this thread when it is not already.
    void MakeCurrent();
    // Shows the window's back buffer; no-op windowless.
    void Swap();
    // The window's drawable size in pixels (0 x 0 windowless).
    void DrawableSize(int& width, int& height) const;
    bool Windowed() const { return window != nullptr; }
    // The cached GL state of this context.
    GLStateCache& State() { return state; }

private:
    GLContext() = default;

    SDL_Window* window = nullptr;
    void* sdlContext = nullptr;
    void* eglDisplay = nullptr;
    void* eglContext = nullptr;
    GLStateCache state;
};

// Reports every pending GL error on standard error, naming `where`; returns
// true when there was none. The one place GL errors are looked at.
bool CheckGLErrors(const char* where);

} // namespace d3d::gl
