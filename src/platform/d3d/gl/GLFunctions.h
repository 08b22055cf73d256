// OpenGL 3.3 core declarations; the GL library exports every core entry point.
// In a browser the same calls go to WebGL 2 through WebGL2Compat.h.
#pragma once

#ifdef __EMSCRIPTEN__
#include "platform/d3d/gl/WebGL2Compat.h"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
