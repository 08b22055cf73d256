#include "platform/d3d/gl/ShaderDialect.h"

#include <cstring>

#include "platform/d3d/gl/GLFunctions.h"

namespace d3d::gl {

namespace {

constexpr const char* kDesktopVersion = "#version 330 core\n";
constexpr const char* kEsPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

ShaderDialect CurrentShaderDialect()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") ? ShaderDialect::Es300 : ShaderDialect::Desktop330;
}

std::string ShaderForDialect(const std::string& source, ShaderDialect dialect)
{
    if (dialect == ShaderDialect::Desktop330)
        return source;
    std::string text = source;
    if (text.compare(0, std::strlen(kDesktopVersion), kDesktopVersion) == 0)
        text.erase(0, std::strlen(kDesktopVersion));
    // The colour attributes hold the bytes B, G, R, A: read them as they lie
    // and swap red and blue in the shader.
    for (const char* name : {"aDiffuse", "aSpecular"}) {
        const std::string declaration = std::string("in vec4 ") + name + ";";
        if (text.find(declaration) != std::string::npos)
            ReplaceAll(text, declaration,
                       std::string("in vec4 ") + name + "Bytes;\n#define " + name + " " + name + "Bytes.bgra");
    }
    // The desktop asks for point coordinates from the lower left.
    ReplaceAll(text, "gl_PointCoord", "vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y)");
    return kEsPreamble + text;
}

} // namespace d3d::gl
