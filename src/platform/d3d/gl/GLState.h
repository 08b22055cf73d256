// The GL state a device draws with, cached: every blend, depth, cull and
// colour-mask change and every program, texture, sampler, viewport and vertex
// layout binding goes through here, and only what differs from the cache
// reaches GL. One per GL context (GLContext::State).
#pragma once

#include <cstdint>

#include "platform/d3d/gl/GLFunctions.h"

namespace d3d::gl {

struct RasterState {
    bool blend = false;
    GLenum sourceFactor = GL_ONE, destFactor = GL_ZERO, equation = GL_FUNC_ADD;
    bool depthTest = false;
    GLenum depthFunc = GL_LEQUAL;
    bool depthWrite = true;
    bool cull = false;
    GLenum cullFace = GL_BACK;
    uint8_t colourMask = 0xF;  // bits R, G, B, A

    bool operator==(const RasterState&) const = default;
};

class GLStateCache {
public:
    // Forgets what GL holds, so the next calls set everything.
    void Invalidate();

    void Apply(const RasterState& wanted);
    // Depth and colour writes on, as a clear needs them whatever the states say.
    void EnableAllWrites();
    void UseProgram(GLuint program);
    void BindTexture(unsigned unit, GLuint texture);
    void BindSampler(unsigned unit, GLuint sampler);
    void ActiveUnit(unsigned unit);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(float nearZ, float farZ);
    // True when the vertex layout (buffer, vertex format, stride) is the one
    // GL already has; otherwise records it as the new one.
    bool SameLayout(GLuint buffer, uint32_t fvf, unsigned stride);

    // GL reuses the names of deleted objects: a deleted texture or buffer
    // must not look bound to a new object that gets its name.
    void ForgetTexture(GLuint name);
    void ForgetBuffer(GLuint name);

private:

    bool known = false;
    RasterState current;
    GLuint program = 0;
    GLuint textures[8] = {};
    GLuint samplers[8] = {};
    unsigned activeUnit = 0;
    GLint viewport[4] = {-1, -1, -1, -1};
    float depthRange[2] = {-1.0f, -1.0f};
    GLuint layoutBuffer = ~0u;
    uint32_t layoutFvf = ~0u;
    unsigned layoutStride = ~0u;
};

} // namespace d3d::gl
