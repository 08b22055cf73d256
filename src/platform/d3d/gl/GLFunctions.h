// OpenGL 3.3 core declarations; the GL library exports every core entry point.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
