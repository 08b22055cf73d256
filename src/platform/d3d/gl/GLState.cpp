/*
 * Each setter compares the wanted value with a shadow copy, calls GL only when they differ, and
 * then stores the new value. This works only while the shadow matches the context, so code that
 * changes these states behind the cache must call Invalidate before the next setter. For names,
 * the viewport and the depth range, "unknown" is a value that ordinary calls don't pass (~0u or
 * -1). The raster states share the single flag known instead.
 */
#include "platform/d3d/gl/GLState.h"

namespace d3d::gl {

namespace {

void Toggle(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

void GLStateCache::Invalidate()
{
    // current keeps its old values; Apply ignores them while this is false.
    known = false;
    program = ~0u;
    for (auto& t : textures)
        t = ~0u;
    for (auto& s : samplers)
        s = ~0u;
    activeUnit = ~0u;
    viewport[0] = viewport[1] = viewport[2] = viewport[3] = -1;
    depthRange[0] = depthRange[1] = -1.0f;
    // The other two layout fields can stay: a buffer mismatch alone makes SameLayout return false.
    layoutBuffer = ~0u;
}

void GLStateCache::Apply(const RasterState& w)
{
    const RasterState& c = current;
    if (!known || w.blend != c.blend)
        Toggle(GL_BLEND, w.blend);
    if (!known || w.sourceFactor != c.sourceFactor || w.destFactor != c.destFactor)
        glBlendFunc(w.sourceFactor, w.destFactor);
    if (!known || w.equation != c.equation)
        glBlendEquation(w.equation);
    if (!known || w.depthTest != c.depthTest)
        Toggle(GL_DEPTH_TEST, w.depthTest);
    if (!known || w.depthFunc != c.depthFunc)
        glDepthFunc(w.depthFunc);
    if (!known || w.depthWrite != c.depthWrite)
        glDepthMask(w.depthWrite ? GL_TRUE : GL_FALSE);
    if (!known || w.cull != c.cull)
        Toggle(GL_CULL_FACE, w.cull);
    if (!known || w.cullFace != c.cullFace)
        glCullFace(w.cullFace);
    // Bit 0 is red and bit 3 alpha: 0x7 writes red, green and blue but leaves alpha alone.
    if (!known || w.colourMask != c.colourMask)
        glColorMask(w.colourMask & 1, (w.colourMask >> 1) & 1, (w.colourMask >> 2) & 1, (w.colourMask >> 3) & 1);
    current = w;
    known = true;
}

void GLStateCache::EnableAllWrites()
{
    RasterState wanted = current;
    wanted.depthWrite = true;
    wanted.colourMask = 0xF;
    // current can't be trusted here, so only the two masks are set. known stays false, and the
    // next Apply still sends everything.
    if (!known) {
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    Apply(wanted);
}

void GLStateCache::UseProgram(GLuint wanted)
{
    if (wanted != program) {
        glUseProgram(wanted);
        program = wanted;
    }
}

void GLStateCache::ActiveUnit(unsigned unit)
{
    if (unit != activeUnit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        activeUnit = unit;
    }
}

void GLStateCache::BindTexture(unsigned unit, GLuint texture)
{
    // unit must be below 8. On a hit the active unit is not changed, so code that then edits the
    // bound texture must call ActiveUnit itself.
    if (textures[unit] != texture) {
        ActiveUnit(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        textures[unit] = texture;
    }
}

void GLStateCache::BindSampler(unsigned unit, GLuint sampler)
{
    if (samplers[unit] != sampler) {
        glBindSampler(unit, sampler);
        samplers[unit] = sampler;
    }
}

void GLStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (viewport[0] != x || viewport[1] != y || viewport[2] != width || viewport[3] != height) {
        glViewport(x, y, width, height);
        viewport[0] = x;
        viewport[1] = y;
        viewport[2] = width;
        viewport[3] = height;
    }
}

void GLStateCache::DepthRange(float nearZ, float farZ)
{
    if (depthRange[0] != nearZ || depthRange[1] != farZ) {
        glDepthRange(nearZ, farZ);
        depthRange[0] = nearZ;
        depthRange[1] = farZ;
    }
}

bool GLStateCache::SameLayout(GLuint buffer, uint32_t fvf, unsigned stride)
{
    // A false result obliges the caller to set the attribute pointers, because the layout is
    // recorded as current at once.
    if (buffer == layoutBuffer && fvf == layoutFvf && stride == layoutStride)
        return true;
    layoutBuffer = buffer;
    layoutFvf = fvf;
    layoutStride = stride;
    return false;
}

void GLStateCache::ForgetTexture(GLuint name)
{
    for (auto& texture : textures)
        if (texture == name)
            texture = ~0u;
}

void GLStateCache::ForgetBuffer(GLuint name)
{
    if (layoutBuffer == name)
        layoutBuffer = ~0u;
}

} // namespace d3d::gl
