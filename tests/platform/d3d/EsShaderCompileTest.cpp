// The generated programs as an OpenGL ES 3.0 context gets them (the
// dialect of WebGL 2 in a browser) compile and link on one: Mesa's ES 3
// through EGL stands in for the browser's.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/d3d/gl/FixedFunction.h"
#include "platform/d3d/gl/GLFunctions.h"
#include "platform/d3d/gl/ShaderDialect.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {

using namespace d3d;
using namespace d3d::gl;

// Gives each test a current OpenGL ES 3.0 context without a window or surface, and skips the test
// where the machine cannot provide one.
class EsShaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // The API binding belongs to the thread and decides which kind of context eglCreateContext
        // makes, so it has to precede that call.
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
            GTEST_SKIP() << "no EGL with OpenGL ES";
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        // When no config matches, context keeps EGL_NO_CONTEXT, so the check below turns both a
        // missing config and a failed creation into one skip.
        if (eglChooseConfig(display, wanted, &config, 1, &count) && count == 1)
            context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
        // No surface is bound because the test only compiles and links; nothing is drawn.
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            GTEST_SKIP() << "no OpenGL ES 3.0 context through EGL";
    }

    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when there may be no context to destroy. The
        // context is released from the thread first, since destroying a current one is deferred
        // until it stops being current.
        if (context != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        // The other tests of this program make desktop contexts on this thread.
        eglBindAPI(EGL_OPENGL_API);
    }

    // Compiles the shader; its log when it does not compile.
    static GLuint Compile(GLenum type, const std::string& source, std::string& log)
    {
        // Needs the fixture's context to be current. The shader is returned even when compilation
        // fails, so the caller deletes it either way.
        const GLuint shader = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buffer[2048] = {};
            glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
            // The source follows the message so that the line numbers in the log can be looked up.
            // On success log is left as it was, which is why callers pass it in empty and take an
            // empty log as success.
            log = buffer + std::string("\n") + source;
        }
        return shader;
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

// One pipeline configuration to generate shaders for: fvf gives the vertex layout, points marks
// point drawing, and setUp changes device state from its defaults. In texturedStages bit n stands
// for a texture on stage n, so 1 means stage 0 and 2 means stage 1 only.
struct Case {
    const char* name;
    DWORD fvf;
    bool points;
    uint32_t texturedStages;
    void (*setUp)(DeviceState& state);
};

const Case kCases[] = {
    {"screen quad", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, false, 1, [](DeviceState&) {}},
    {"lit fogged mesh", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, false, 2,
     [](DeviceState& s) {
         s.renderStates[D3DRS_LIGHTING] = TRUE;
         s.renderStates[D3DRS_SPECULARENABLE] = TRUE;
         s.renderStates[D3DRS_FOGENABLE] = TRUE;
         s.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
         s.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
         s.Light(0).enabled = true;
         s.Light(1).enabled = true;
         // Stages after the first start out disabled; giving stage 1 an operation extends the
         // chain to two stages, and the case's mask of 2 puts the texture here.
         s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
         s.stageStates[1][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
         // Stage 0 generates its coordinates from the normal, so this case needs D3DFVF_NORMAL in
         // its vertex format.
         s.stageStates[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACENORMAL;
     }},
    {"coloured mesh with blend", D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, false, 1,
     [](DeviceState& s) {
         s.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
         // This operation reads the texel's alpha, so stage 0 has to sample its texture.
         s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_BLENDTEXTUREALPHA;
     }},
    {"scaled point sprites", D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_PSIZE, true, 1,
     [](DeviceState& s) {
         s.renderStates[D3DRS_POINTSPRITEENABLE] = TRUE;
         s.renderStates[D3DRS_POINTSCALEENABLE] = TRUE;
     }},
};

// Every case's program compiles and links as ES 3.00, and the dialect is
// told from the context itself.
TEST_F(EsShaders, GeneratedProgramsCompileAndLink)
{
    // Fatal, because compile results from a context of another dialect would say nothing about ES
    // 3.00.
    ASSERT_EQ(CurrentShaderDialect(), ShaderDialect::Es300);
    for (const Case& c : kCases) {
        DeviceState state;
        // A fresh state for each case keeps one case's settings out of the next; setUp must come
        // after Reset, which would otherwise overwrite its changes.
        state.Reset(true, 640, 480);
        state.fvf = c.fvf;
        c.setUp(state);
        PipelineKey key;
        BuildKey(state, c.points, c.texturedStages, key);
        std::string log;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, ShaderForDialect(VertexShaderSource(key), ShaderDialect::Es300), log);
        // Not fatal: the remaining shaders and cases still run, and the case name tells which
        // configuration failed.
        EXPECT_EQ(log, "") << c.name << " (vertex)";
        log.clear();
        const GLuint fragment =
            Compile(GL_FRAGMENT_SHADER, ShaderForDialect(FragmentShaderSource(key), ShaderDialect::Es300), log);
        EXPECT_EQ(log, "") << c.name << " (fragment)";
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // Linking catches what separate compilation cannot, such as vertex outputs that do not
        // match the fragment inputs.
        EXPECT_EQ(linked, GL_TRUE) << c.name;
        // Deleting the program detaches its shaders, so the two deletions after it take effect at
        // once.
        glDeleteProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
    }
}

} // namespace
