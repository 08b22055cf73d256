// The GL device's textures and buffers: the in-memory objects plus a GL copy
// brought up to date before a draw uses them (Sync), when their contents
// changed since the last upload. Making one calls no GL: its GL object is
// made on first use, on the drawing thread.
#pragma once

#include <memory>

#include "platform/d3d/gl/GLContext.h"
#include "platform/d3d/gl/GLFunctions.h"
#include "platform/d3d/MemoryResources.h"

namespace d3d::gl {

class GLTexture : public MemoryTexture {
public:
    static GLTexture* Create(std::shared_ptr<GLContext> context, UINT width, UINT height, UINT levels,
                             DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~GLTexture() override;

    // The GL texture, made on first use.
    GLuint Name();
    // Uploads changed levels; the texture must be bound to the active unit.
    bool NeedsUpload() const { return uploaded != Version() || !created; }
    void Upload();

private:
    GLTexture() = default;

    std::shared_ptr<GLContext> context;
    GLuint name = 0;
    unsigned uploaded = 0;
    bool created = false;
};

class GLVertexBuffer : public MemoryVertexBuffer {
public:
    static GLVertexBuffer* Create(std::shared_ptr<GLContext> context, UINT length, DWORD usage, DWORD fvf,
                                  D3DPOOL pool);
    ~GLVertexBuffer() override;
    // Binds it to GL_ARRAY_BUFFER with its current contents.
    GLuint Sync();

private:
    GLVertexBuffer() = default;

    std::shared_ptr<GLContext> context;
    GLuint name = 0;
    unsigned uploaded = ~0u;
};

class GLIndexBuffer : public MemoryIndexBuffer {
public:
    static GLIndexBuffer* Create(std::shared_ptr<GLContext> context, UINT length, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool);
    ~GLIndexBuffer() override;
    // Brings the GL copy up to date; binds it to GL_ELEMENT_ARRAY_BUFFER.
    GLuint Sync();

private:
    GLIndexBuffer() = default;

    std::shared_ptr<GLContext> context;
    GLuint name = 0;
    unsigned uploaded = ~0u;
};

} // namespace d3d::gl
