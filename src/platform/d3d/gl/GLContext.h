// The OpenGL 3.3 core context a GL device draws with: either on an SDL window
// (SDL's GL context) or windowless (EGL on Mesa's surfaceless platform). The
// device and every GL resource it creates hold a reference, so the context
// outlives all GL objects made in it.
//
// A windowless context can also be opened in the background: loading the
// GL driver takes a good part of start-up, and the caller can do other work
// meanwhile. Finish waits for it and makes it current on the calling thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/d3d/gl/GLState.h"

struct SDL_Window;

namespace d3d::gl {

class GLContext {
public:
    // Windowless context; null with a message in `error` when EGL cannot give one.
    static std::shared_ptr<GLContext> CreateWindowless(std::string& error);
    // Windowless context to be opened by OpenInBackground.
    static std::shared_ptr<GLContext> Windowless();
    // Opens it on another thread, which then runs `prepare` with the context
    // current there (false with a message fails the opening) and lets go of
    // the context. Nothing else may use the context before Finish.
    void OpenInBackground(std::function<bool(std::string& error)> prepare);
    // Context on a window made with SDL_WINDOW_OPENGL.
    static std::shared_ptr<GLContext> CreateForWindow(SDL_Window* window, std::string& error);
    ~GLContext();

    // Waits for a context started in the background and makes it current on
    // this thread; false with a message in `error` when it could not be made.
    // True at once for a context made otherwise.
    bool Finish(std::string& error);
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
    // Display and context; eglDisplay/eglContext stay null on failure.
    bool OpenWindowless(std::string& error);

    SDL_Window* window = nullptr;
    void* sdlContext = nullptr;
    void* eglDisplay = nullptr;
    void* eglContext = nullptr;
    // The thread opening a background context; `opening` holds its message.
    std::thread opener;
    std::string openError;
    GLStateCache state;
};

// Reports every pending GL error on standard error, naming `where`; returns
// true when there was none. The one place GL errors are looked at.
bool CheckGLErrors(const char* where);

} // namespace d3d::gl
