/*
 * Opens and manages the OpenGL 3.3 core context, through SDL on a window or through EGL without a
 * surface. The windowless path has two halves: one creates the EGL context, possibly on a
 * background thread that also runs the caller's preparation, and Finish joins that thread and
 * makes the context current on the caller's. An EGL context can be current on only one thread at a
 * time, so the background thread releases it before it ends. The destructor and MakeCurrent join
 * the thread too, before they touch the handles.
 */
#include "platform/d3d/gl/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/d3d/gl/GLFunctions.h"

namespace d3d::gl {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// The handles go into the members only after the last check, so eglContext stays null on failure.
// Finish takes that null as the sign that the opening failed.
bool GLContext::OpenWindowless(std::string& error)
{
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL surfaceless display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = "EGL initialisation failed";
        return false;
    }
    // EGL's default API is OpenGL ES; without this call eglCreateContext would not make a desktop
    // GL context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL has no desktop OpenGL";
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLConfig config = EGL_NO_CONFIG_KHR;
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        // Without configless contexts take any configuration that renders GL.
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLint count = 0;
        if (eglChooseConfig(display, wanted, &config, 1, &count) && count == 1)
            context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    }
    if (context == EGL_NO_CONTEXT) {
        error = "no OpenGL 3.3 core context through EGL";
        return false;
    }
    eglDisplay = display;
    eglContext = context;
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

// Errors on the thread go to openError and a null eglContext, which Finish turns into its result.
// A failed eglMakeCurrent leaves prepared false, so it ends in the same clean-up as a failed
// prepare.
void GLContext::OpenInBackground(std::function<bool(std::string& error)> prepare)
{
    // Until Finish joins it, the thread alone touches the EGL handles and
    // the message.
    opener = std::thread([this, prepare = std::move(prepare)] {
        if (!OpenWindowless(openError))
            return;
        bool prepared = false;
        if (!eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext))
            openError = "EGL context cannot be made current without a surface";
        else
            prepared = prepare(openError);
        // Released here because eglMakeCurrent in Finish would fail while the context is still
        // current on this thread.
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (!prepared) {
            eglDestroyContext(eglDisplay, eglContext);
            eglContext = nullptr;
        }
    });
}

bool GLContext::Finish(std::string& error)
{
    if (window)
        return true;
    if (opener.joinable())
        opener.join();
    // Read only after the join, which makes the thread's writes to eglContext and openError
    // visible here.
    if (!eglContext) {
        error = openError;
        return false;
    }
    // The current API is kept per thread; this one may not have chosen it.
    eglBindAPI(EGL_OPENGL_API);
    if (eglGetCurrentContext() != eglContext &&
        !eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) {
        error = "EGL context cannot be made current without a surface";
        return false;
    }
    return true;
}

std::shared_ptr<GLContext> GLContext::CreateForWindow(SDL_Window* window, std::string& error)
{
    // SDL reads these attributes while creating a context, so they have to be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context on the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);
    std::shared_ptr<GLContext> result(new GLContext);
    result->window = window;
    result->sdlContext = context;
    return result;
}

GLContext::~GLContext()
{
    // Destroying a joinable std::thread ends the program, and the thread still uses this object's
    // members.
    if (opener.joinable())
        opener.join();
    if (sdlContext) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext));
    }
    if (eglContext) {
        // EGL only marks a context for deletion while it is current, so it is released first.
        if (eglGetCurrentContext() == eglContext)
            eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(eglDisplay, eglContext);
    }
}

void GLContext::MakeCurrent()
{
    if (opener.joinable())
        opener.join();
    if (sdlContext) {
        if (SDL_GL_GetCurrentContext() != sdlContext)
            SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(sdlContext));
    } else if (eglContext && eglGetCurrentContext() != eglContext) {
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext);
    }
}

void GLContext::Swap()
{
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
    bool clean = true;
    // GL may hold several error flags and glGetError clears one per call, hence the loop until
    // none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "OpenGL error 0x%04X in %s\n", error, where);
        clean = false;
    }
    return clean;
}

} // namespace d3d::gl
