// The shading language the current context speaks. The shader sources are
// written in GLSL 3.30 core; an OpenGL ES 3.0 context (WebGL 2 in a browser)
// compiles the same text under its own version line and precisions, with the
// two things the desktop sets through API state done in the text instead:
// D3DCOLOR attributes arrive as R, G, B, A bytes there (no BGRA attribute
// format), and point sprite coordinates start at the upper left.
#pragma once

#include <string>

namespace d3d::gl {

enum class ShaderDialect { Desktop330, Es300 };

// The dialect of the context current on this thread (from its version string).
ShaderDialect CurrentShaderDialect();

// `source` (GLSL 3.30 core, starting with its #version line) rewritten for
// `dialect`; unchanged for Desktop330.
std::string ShaderForDialect(const std::string& source, ShaderDialect dialect);

} // namespace d3d::gl
