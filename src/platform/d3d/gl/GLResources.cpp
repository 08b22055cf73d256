/*
 * Keeps OpenGL copies of Direct3D textures, vertex buffers and index buffers, whose contents live
 * in system memory. Each object gets its GL name on first use and remembers in `uploaded` the
 * version last sent. Buffers compare that with the current version in Sync, while a texture's
 * Upload sends its levels whenever it is called. The calls that name, bind or fill objects expect
 * the context to be current already; only the destructors make it current themselves.
 */
#include "platform/d3d/gl/GLResources.h"

namespace d3d::gl {

namespace {

struct PixelTransfer {
    GLenum internalFormat, format, type;
    // What the shader reads as red, green, blue and alpha, in that order: a stored channel or a
    // constant.
    GLint swizzle[4];
};

// Texel layouts in memory are little-endian Direct3D formats; swizzles give
// formats without alpha an opaque one and spread luminance over RGB.
bool TransferFor(D3DFORMAT format, PixelTransfer& out)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    case D3DFMT_X8R8G8B8:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    case D3DFMT_R8G8B8:
        out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    // Red is in the top bits here, so the type is not a _REV one: 0xF800 is pure red.
    case D3DFMT_R5G6B5:
        out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    case D3DFMT_X1R5G5B5:
        // With a _REV type the first component, blue, takes the lowest bits: 0x7C00 is pure red.
        // Bit 15 is stored as alpha, but the swizzle hides it.
        out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    case D3DFMT_A1R5G5B5:
        out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    case D3DFMT_A4R4G4B4:
        out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    case D3DFMT_L8:
        out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        return true;
    case D3DFMT_A8:
        out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
        return true;
    case D3DFMT_A8L8:
        // The low byte, luminance, lands in red and the high byte, alpha, in green.
        out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
        return true;
    default:
        return false;
    }
}

} // namespace

GLTexture* GLTexture::Create(std::shared_ptr<GLContext> context, UINT width, UINT height, UINT levels,
                             DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    PixelTransfer transfer;
    // Refusing unknown formats here lets Upload ignore the result of TransferFor.
    if (!TransferFor(format, transfer))
        return nullptr;
    auto* texture = new GLTexture;
    texture->context = std::move(context);
    if (!texture->Init(width, height, levels, usage, format, pool)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

GLuint GLTexture::Name()
{
    if (!name)
        glGenTextures(1, &name);
    return name;
}

GLTexture::~GLTexture()
{
    if (!name)
        return;
    context->MakeCurrent();
    // GL may give a deleted name to the next texture, so the state cache must drop it first or it
    // could take the new texture for one already bound.
    context->State().ForgetTexture(name);
    glDeleteTextures(1, &name);
}

// Works on whatever texture is bound to GL_TEXTURE_2D, so the caller binds Name() first.
void GLTexture::Upload()
{
    PixelTransfer transfer;
    TransferFor(Format(), transfer);
    // Rows are read without padding. At GL's default alignment of 4, a row of three R8G8B8 texels,
    // 9 bytes, would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint levelCount = static_cast<GLint>(GetLevelCount());
    if (!created) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Without this limit GL expects mipmaps down to 1x1, and a shorter chain would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, transfer.swizzle);
    }
    for (GLint i = 0; i < levelCount; ++i) {
        const TextureLevel& level = Level(static_cast<UINT>(i));
        // Later uploads refill the storage made by the first one, with every level sent again.
        if (created)
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, level.width, level.height, transfer.format, transfer.type,
                            level.texels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, i, transfer.internalFormat, level.width, level.height, 0, transfer.format,
                         transfer.type, level.texels.data());
    }
    created = true;
    uploaded = Version();
}

GLVertexBuffer* GLVertexBuffer::Create(std::shared_ptr<GLContext> context, UINT length, DWORD usage, DWORD fvf,
                                       D3DPOOL pool)
{
    auto* buffer = new GLVertexBuffer;
    buffer->context = std::move(context);
    if (!buffer->Init(length, usage, fvf, pool)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

GLVertexBuffer::~GLVertexBuffer()
{
    if (!name)
        return;
    context->MakeCurrent();
    context->State().ForgetBuffer(name);
    glDeleteBuffers(1, &name);
}

// Leaves the buffer bound to GL_ARRAY_BUFFER even when there is nothing to upload.
GLuint GLVertexBuffer::Sync()
{
    if (!name)
        glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    if (uploaded != Version()) {
        // Dynamic buffers are refilled often: give GL fresh storage each time
        // rather than waiting for draws still reading the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                     (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        uploaded = Version();
    }
    return name;
}

GLIndexBuffer* GLIndexBuffer::Create(std::shared_ptr<GLContext> context, UINT length, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool)
{
    auto* buffer = new GLIndexBuffer;
    buffer->context = std::move(context);
    if (!buffer->Init(length, usage, format, pool)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

GLIndexBuffer::~GLIndexBuffer()
{
    if (!name)
        return;
    context->MakeCurrent();
    context->State().ForgetBuffer(name);
    glDeleteBuffers(1, &name);
}

GLuint GLIndexBuffer::Sync()
{
    if (!name)
        glGenBuffers(1, &name);
    // GL keeps this binding in the current vertex array object, so that must be the one the draw
    // will use.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    if (uploaded != Version()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                     (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        uploaded = Version();
    }
    return name;
}

} // namespace d3d::gl
