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

std::shared_ptr<GLContext> GLContext::CreateWindowless(std::string& error)
{
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL surfaceless display";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = "EGL initialisation failed";
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL has no desktop OpenGL";
        return nullptr;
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
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        error = "EGL context cannot be made current without a surface";
        return nullptr;
    }
    std::shared_ptr<GLContext> result(new GLContext);
    result->eglDisplay = display;
    result->eglContext = context;
    return result;
}

std::shared_ptr<GLContext> GLContext::CreateForWindow(SDL_Window* window, std::string& error)
{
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
    if (sdlContext) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext));
    }
    if (eglContext) {
        if (eglGetCurrentContext() == eglContext)
            eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(eglDisplay, eglContext);
    }
}

void GLContext::MakeCurrent()
{
    if (sdlContext) {
        if (SDL_GL_GetCurrentContext() != sdlContext)
            SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(sdlContext));
    } else if (eglGetCurrentContext() != eglContext) {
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
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "OpenGL error 0x%04X in %s\n", error, where);
        clean = false;
    }
    return clean;
}

} // namespace d3d::gl
