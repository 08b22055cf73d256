// The desktop OpenGL 3.3 calls and constants the back end uses, on WebGL 2
// (OpenGL ES 3.0 semantics), for the web build only. The back end keeps
// calling them by their desktop names; what WebGL 2 lacks is done here:
//
// - BGRA, packed 1-5-5-5/4-4-4-4 and swizzled (luminance, alpha) texels are
//   converted to RGBA8 as they are uploaded, with the swizzle the texture
//   was given (texture swizzles do not exist in WebGL 2);
// - BGRA vertex colours are read as four bytes (the shader swaps them, see
//   ShaderDialect.h);
// - draws with a base vertex move the attribute pointers instead;
// - reading back BGRA pixels reads RGBA and swaps;
// - border addressing becomes edge clamping, a 32-bit depth buffer a 24-bit
//   one, and point-size and point-origin state (fixed in ES) is dropped.
#pragma once

#include <GLES3/gl3.h>

#define GL_BGRA 0x80E1
#define GL_BGR 0x80E0
#define GL_UNSIGNED_SHORT_1_5_5_5_REV 0x8366
#define GL_UNSIGNED_SHORT_4_4_4_4_REV 0x8365
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_PROGRAM_POINT_SIZE 0x8642
#define GL_POINT_SPRITE_COORD_ORIGIN 0x8CA0
#define GL_LOWER_LEFT 0x8CA1
#define GL_DEPTH_COMPONENT32 0x81A7

namespace d3d::gl::webgl {

void TexParameteriv(GLenum target, GLenum name, const GLint* values);
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                   GLenum type, const void* pixels);
void VertexAttribPointer(GLuint location, GLint size, GLenum type, GLboolean normalised, GLsizei stride,
                         const void* offset);
void DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex);
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void SamplerParameteri(GLuint sampler, GLenum name, GLint value);
void SamplerParameterfv(GLuint sampler, GLenum name, const GLfloat* values);
void RenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height);
void Enable(GLenum capability);
void Disable(GLenum capability);
inline void PointParameteri(GLenum, GLint) {}
inline void ClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
inline void DepthRange(double nearZ, double farZ) { glDepthRangef(static_cast<GLfloat>(nearZ), static_cast<GLfloat>(farZ)); }

} // namespace d3d::gl::webgl

#ifndef HALOPARVI_WEBGL2_COMPAT_IMPLEMENTATION
#define glTexParameteriv d3d::gl::webgl::TexParameteriv
#define glTexImage2D d3d::gl::webgl::TexImage2D
#define glTexSubImage2D d3d::gl::webgl::TexSubImage2D
#define glVertexAttribPointer d3d::gl::webgl::VertexAttribPointer
#define glDrawElementsBaseVertex d3d::gl::webgl::DrawElementsBaseVertex
#define glReadPixels d3d::gl::webgl::ReadPixels
#define glSamplerParameteri d3d::gl::webgl::SamplerParameteri
#define glSamplerParameterfv d3d::gl::webgl::SamplerParameterfv
#define glRenderbufferStorage d3d::gl::webgl::RenderbufferStorage
#define glEnable d3d::gl::webgl::Enable
#define glDisable d3d::gl::webgl::Disable
#define glPointParameteri d3d::gl::webgl::PointParameteri
#define glClearDepth d3d::gl::webgl::ClearDepth
#define glDepthRange d3d::gl::webgl::DepthRange
#endif
