// Compiled into the web build only (see CMakeLists.txt and WebGL2Compat.h).
#define HALOPARVI_WEBGL2_COMPAT_IMPLEMENTATION 1
#include "platform/d3d/gl/WebGL2Compat.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace d3d::gl::webgl {

namespace {

// Entry i names the source of output channel i. The defaults leave texels unchanged, which is what
// a texture with no recorded swizzle gets.
struct Swizzle {
    GLint channel[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// The swizzle each texture was given, by name.
std::unordered_map<GLuint, Swizzle> swizzles;

// The pointer of each attribute location as the back end set it.
struct AttributePointer {
    GLuint buffer = 0;
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalised = GL_FALSE;
    GLsizei stride = 0;
    // Held as an integer so that a base vertex can be added to it as a byte distance.
    uintptr_t offset = 0;
};
constexpr int kLocations = 16;
AttributePointer pointers[kLocations];
// Bit n is set once location n has been given a pointer. Bits are not cleared, so a location stays
// in the set even if its array is later disabled.
unsigned pointerSet = 0;

// Scratch for converted texels, kept between uploads.
std::vector<uint8_t> converted;

// Asks GL itself, so the answer is right whichever code made the binding.
GLuint Bound(GLenum binding)
{
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

// Whether texels of `format` and `type` need converting to RGBA8.
bool Converted(GLenum format, GLenum type)
{
    // The format alone decides. One- and two-channel texels are included because their swizzle has
    // to be baked into the data; other formats go to GL as they are, without a swizzle.
    return format == GL_BGRA || format == GL_BGR || format == GL_RED || format == GL_RG;
}

// One texel as red, green, blue, alpha.
void Decode(GLenum format, GLenum type, const uint8_t* in, uint8_t out[4])
{
    // Scales so that the largest value reaches exactly 255: with 5 bits, 31 gives 255 and 16 gives
    // 16 * 255 / 31 = 131.
    auto expand = [](unsigned value, int bits) { return uint8_t(value * 255 / ((1u << bits) - 1)); };
    if (format == GL_BGRA && type == GL_UNSIGNED_SHORT_1_5_5_5_REV) {
        // The low byte comes first. 0xFC00 has the top bit and the five red bits set, so it
        // decodes to 255, 0, 0, 255.
        const unsigned v = in[0] | in[1] << 8;
        out[0] = expand(v >> 10 & 31, 5), out[1] = expand(v >> 5 & 31, 5), out[2] = expand(v & 31, 5);
        out[3] = v >> 15 ? 255 : 0;
    } else if (format == GL_BGRA && type == GL_UNSIGNED_SHORT_4_4_4_4_REV) {
        // Four bits each, alpha highest: 0x8F00 gives red 255, green and blue 0, and alpha 8 * 255
        // / 15 = 136.
        const unsigned v = in[0] | in[1] << 8;
        out[0] = expand(v >> 8 & 15, 4), out[1] = expand(v >> 4 & 15, 4), out[2] = expand(v & 15, 4);
        out[3] = expand(v >> 12 & 15, 4);
    } else if (format == GL_BGRA) {
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
    } else if (format == GL_BGR) {
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
    } else if (format == GL_RG) {
        out[0] = in[0], out[1] = in[1], out[2] = 0, out[3] = 255;
    } else {
        out[0] = in[0], out[1] = 0, out[2] = 0, out[3] = 255;
    }
}

int TexelBytes(GLenum format, GLenum type)
{
    // Tested before the format, since these packed texels also come as GL_BGRA, which would
    // otherwise count as four bytes.
    if (type == GL_UNSIGNED_SHORT_1_5_5_5_REV || type == GL_UNSIGNED_SHORT_4_4_4_4_REV)
        return 2;
    switch (format) {
    case GL_BGRA:
        return 4;
    case GL_BGR:
        return 3;
    case GL_RG:
        return 2;
    default:
        return 1;
    }
}

// The texels (tightly packed rows) as RGBA8 with the bound texture's swizzle.
const void* ToRgba(GLenum format, GLenum type, GLsizei width, GLsizei height, const void* pixels)
{
    // Null pixels ask GL for storage without contents, so null is passed on.
    if (!pixels)
        return nullptr;
    // Reads the texture bound on the active unit, so the target texture must be bound there before
    // the upload.
    const Swizzle swizzle = swizzles[Bound(GL_TEXTURE_BINDING_2D)];
    const size_t count = size_t(width) * size_t(height);
    // All uploads share this buffer: the returned pointer holds good only until the next
    // conversion. That is enough, as GL copies the texels during the upload call.
    converted.resize(count * 4);
    const int bytes = TexelBytes(format, type);
    const auto* in = static_cast<const uint8_t*>(pixels);
    uint8_t* out = converted.data();
    for (size_t i = 0; i < count; ++i, in += bytes, out += 4) {
        uint8_t texel[4];
        Decode(format, type, in, texel);
        for (int c = 0; c < 4; ++c) {
            // GL_RED takes the default branch. A one-channel byte of 128 with the swizzle red,
            // red, red, one becomes 128, 128, 128, 255.
            switch (swizzle.channel[c]) {
            case GL_ZERO: out[c] = 0; break;
            case GL_ONE: out[c] = 255; break;
            case GL_GREEN: out[c] = texel[1]; break;
            case GL_BLUE: out[c] = texel[2]; break;
            case GL_ALPHA: out[c] = texel[3]; break;
            default: out[c] = texel[0]; break;
            }
        }
    }
    return converted.data();
}

} // namespace

void TexParameteriv(GLenum target, GLenum name, const GLint* values)
{
    if (name != GL_TEXTURE_SWIZZLE_RGBA) {
        // This reaches the real GL function because the define at the top of the file switches off
        // the header's renaming macros. With them on, the wrapper would call itself.
        glTexParameteriv(target, name, values);
        return;
    }
    // Only recorded here, and applied when texels are converted. It must therefore be set before
    // the upload; texels already uploaded don't change.
    Swizzle& swizzle = swizzles[Bound(GL_TEXTURE_BINDING_2D)];
    std::memcpy(swizzle.channel, values, sizeof swizzle.channel);
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels)
{
    if (!Converted(format, type)) {
        glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
        return;
    }
    // The requested internal format is replaced too, because ES accepts only certain pairings of
    // internal format, format and type.
    glTexImage2D(target, level, GL_RGBA8, width, height, border, GL_RGBA, GL_UNSIGNED_BYTE,
                 ToRgba(format, type, width, height, pixels));
}

void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                   GLenum type, const void* pixels)
{
    if (!Converted(format, type)) {
        glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
        return;
    }
    // The level was given RGBA8 storage by TexImage2D, so partial updates must go through the same
    // conversion.
    glTexSubImage2D(target, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    ToRgba(format, type, width, height, pixels));
}

void VertexAttribPointer(GLuint location, GLint size, GLenum type, GLboolean normalised, GLsizei stride,
                         const void* offset)
{
    // Desktop GL allows GL_BGRA in place of a component count; ES takes only 1 to 4.
    if (size == GL_BGRA)
        size = 4;
    if (location < kLocations) {
        // GL ties an attribute to the array buffer bound at the time of this call, so that buffer
        // is recorded along with the pointer.
        pointers[location] = {Bound(GL_ARRAY_BUFFER_BINDING), size, type, normalised, stride,
                              reinterpret_cast<uintptr_t>(offset)};
        pointerSet |= 1u << location;
    }
    glVertexAttribPointer(location, size, type, normalised, stride, offset);
}

void DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex)
{
    if (baseVertex == 0) {
        glDrawElements(mode, count, type, indices);
        return;
    }
    // Moving the pointers rebinds GL_ARRAY_BUFFER, so the caller's binding is saved here and put
    // back at the end.
    const GLuint arrayBuffer = Bound(GL_ARRAY_BUFFER_BINDING);
    // Moves one attribute by base whole vertices: offset 12, stride 32 and base 100 give 12 + 3200
    // = 3212. The recorded pointer keeps its base of 0.
    auto point = [](GLuint location, GLint base) {
        const AttributePointer& p = pointers[location];
        glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
        glVertexAttribPointer(location, p.size, p.type, p.normalised, p.stride,
                              reinterpret_cast<const void*>(p.offset + uintptr_t(base) * uintptr_t(p.stride)));
    };
    for (GLuint location = 0; location < kLocations; ++location)
        if (pointerSet & 1u << location)
            point(location, baseVertex);
    glDrawElements(mode, count, type, indices);
    // The pointers go back to base 0, since later draws with an unchanged layout may rely on them
    // without setting them again.
    for (GLuint location = 0; location < kLocations; ++location)
        if (pointerSet & 1u << location)
            point(location, 0);
    glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
}

void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    if (format != GL_BGRA) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    glReadPixels(x, y, width, height, GL_RGBA, type, pixels);
    GLint rowLength = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    // The row length counts pixels, not bytes: a read 100 pixels wide with a row length of 128
    // steps 512 bytes per row. Only the first width pixels of each row are swapped.
    const size_t pitch = size_t(rowLength > 0 ? rowLength : width) * 4;
    for (GLsizei row = 0; row < height; ++row) {
        uint8_t* p = static_cast<uint8_t*>(pixels) + pitch * size_t(row);
        for (GLsizei i = 0; i < width; ++i, p += 4)
            std::swap(p[0], p[2]);
    }
}

void SamplerParameteri(GLuint sampler, GLenum name, GLint value)
{
    glSamplerParameteri(sampler, name, value == GL_CLAMP_TO_BORDER ? GL_CLAMP_TO_EDGE : value);
}

void SamplerParameterfv(GLuint sampler, GLenum name, const GLfloat* values)
{
    // The border colour is dropped, as SamplerParameteri leaves no sampler using border
    // addressing.
    if (name != GL_TEXTURE_BORDER_COLOR)
        glSamplerParameterfv(sampler, name, values);
}

void RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    // ES 3.0 has no 32-bit integer depth format, so the 24-bit one stands in.
    glRenderbufferStorage(target, format == GL_DEPTH_COMPONENT32 ? GL_DEPTH_COMPONENT24 : format, width, height);
}

void Enable(GLenum capability)
{
    // ES doesn't know this capability, and passing it on would raise GL_INVALID_ENUM.
    if (capability != GL_PROGRAM_POINT_SIZE)
        glEnable(capability);
}

void Disable(GLenum capability)
{
    if (capability != GL_PROGRAM_POINT_SIZE)
        glDisable(capability);
}

} // namespace d3d::gl::webgl

