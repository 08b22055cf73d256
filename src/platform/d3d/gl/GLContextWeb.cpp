// GLContext in a browser: a WebGL 2 context on the page's canvas, made by
// SDL for a window or directly for windowless runs. The page has one thread,
// so a context "opened in the background" is opened at once. The context
// handle is kept where the desktop keeps its EGL context.
#include "platform/d3d/gl/GLContext.h"

#include <SDL2/SDL.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>

#include "platform/d3d/gl/GLFunctions.h"

namespace d3d::gl {

namespace {

// A CSS selector: the context is made on the page element whose id is canvas.
constexpr const char* kCanvas = "#canvas";

// WebGL handles are integers, so they pass through intptr_t to fit the void* member;
// OpenWindowless does the reverse conversion.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Handle(void* context)
{
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
}

} // namespace

bool GLContext::OpenWindowless(std::string& error)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The device draws into its own framebuffer with its own depth buffer, so the canvas needs no
    // depth, stencil or antialiasing. Without alpha the page does not show through the picture.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten reports failure as zero or a negative result code, so only positive values are
    // handles.
    if (context <= 0) {
        error = "this browser gives no WebGL 2 context";
        return false;
    }
    eglContext = reinterpret_cast<void*>(static_cast<intptr_t>(context));
    return true;
}

std::shared_ptr<GLContext> GLContext::CreateWindowless(std::string& error)
{
    std::shared_ptr<GLContext> result(new GLContext);
    if (!result->OpenWindowless(error) || !result->Finish(error))
        return nullptr;
    return result;
}

std::shared_ptr<GLContext> GLContext::Windowless()
{
    return std::shared_ptr<GLContext>(new GLContext);
}

// Opening and prepare both run to their end before this returns. A failure leaves eglContext null
// and its message in openError, so callers learn of it from Finish, just as with a real thread.
void GLContext::OpenInBackground(std::function<bool(std::string& error)> prepare)
{
    if (!OpenWindowless(openError))
        return;
    emscripten_webgl_make_context_current(Handle(eglContext));
    if (!prepare(openError)) {
        emscripten_webgl_destroy_context(Handle(eglContext));
        eglContext = nullptr;
    }
}

// There is no thread to join: a null eglContext means that the opening failed or has not been
// asked for, and openError is handed on as it stands. A window's context was made current when it
// was created, so that case returns at once.
bool GLContext::Finish(std::string& error)
{
    if (window)
        return true;
    if (!eglContext) {
        error = openError;
        return false;
    }
    if (emscripten_webgl_make_context_current(Handle(eglContext)) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the WebGL 2 context cannot be made current";
        return false;
    }
    return true;
}

std::shared_ptr<GLContext> GLContext::CreateForWindow(SDL_Window* window, std::string& error)
{
    // WebGL 2 corresponds to OpenGL ES 3.0, so SDL is asked for that profile and version. The
    // attributes must be set before the context is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("this browser gives no WebGL 2 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    std::shared_ptr<GLContext> result(new GLContext);
    result->window = window;
    result->sdlContext = context;
    return result;
}

GLContext::~GLContext()
{
    if (sdlContext) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext));
    }
    if (eglContext)
        emscripten_webgl_destroy_context(Handle(eglContext));
}

void GLContext::MakeCurrent()
{
    // A context has either sdlContext or eglContext set, depending on which function made it. The
    // current context is compared first to spare a needless switch.
    if (sdlContext) {
        if (SDL_GL_GetCurrentContext() != sdlContext)
            SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(sdlContext));
    } else if (eglContext && emscripten_webgl_get_current_context() != Handle(eglContext)) {
        emscripten_webgl_make_context_current(Handle(eglContext));
    }
}

void GLContext::Swap()
{
    // The browser shows the canvas when the frame's callback returns.
    if (window)
        SDL_GL_SwapWindow(window);
}

void GLContext::DrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (window)
        SDL_GL_GetDrawableSize(window, &width, &height);
}

bool CheckGLErrors(const char* where)
{
    // Each glGetError call takes one pending error, so the loop runs until none is left.
    bool clean = true;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "OpenGL error 0x%04X in %s\n", error, where);
        clean = false;
    }
    return clean;
}

} // namespace d3d::gl
