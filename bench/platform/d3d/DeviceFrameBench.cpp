// One frame of a representative load, windowless at 640 x 480: 20,000 lit,
// textured, fogged triangles under two point lights, then eight
// alpha-blended full-screen textured quads, read back at the end. Drawn
// once through the Direct3D-shaped GL device and once with hand-written GL
// doing the same work; the device should stay within 1.25x of direct GL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os/Heap.h"
#include "platform/d3d/D3D8.h"
#include "platform/d3d/gl/GLContext.h"
#include "platform/d3d/gl/GLFunctions.h"

namespace {

// The last frame of each path, compared at the end to show both drew the same.
std::vector<uint8_t> deviceImage, directImage;

// The grid has 101 x 101 = 10,201 vertices, and the indices are 16-bit, so kGrid can go no higher
// than 255: 256 x 256 vertices, the last numbered 65,535.
constexpr int kGrid = 100;  // 100 x 100 cells, two triangles each
// The size is also written out as literals in FillQuad (640, 480), in the quad vertex shader (320,
// 240) and as the 0.75 in Perspective, so all of them change together.
constexpr UINT kWidth = 640, kHeight = 480;
constexpr int kLayers = 8;

// 32 bytes without padding: position at 0, normal at 12, texture coordinates at 24. The direct
// path's attribute offsets and the format code 0x112 on the device path both depend on this order.
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};
// 28 bytes: position in pixels at 0, colour at 16, texture coordinates at 20. The quad attributes
// and the format code 0x144 must match it.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// A gently waved grid filling most of the screen at depth 10..14.
void BuildMesh(std::vector<MeshVertex>& vertices, std::vector<WORD>& indices)
{
    for (int j = 0; j <= kGrid; ++j)
        for (int i = 0; i <= kGrid; ++i) {
            // At depth 12 the edge x = 9 projects to 0.75 * 9 / 12 = 0.56 of the half width, so
            // the whole mesh lies inside the view and no triangle is clipped.
            const float x = -9.0f + 18.0f * i / kGrid, y = -7.0f + 14.0f * j / kGrid;
            const float z = 12.0f + std::sin(x) * std::cos(y);
            // The normal faces the camera everywhere and ignores the wave. Texture coordinates run
            // from 0 to 10, so both paths depend on the default repeat addressing.
            vertices.push_back({x, y, z, 0.0f, 0.0f, -1.0f, i / 10.0f, j / 10.0f});
        }
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            // Cell (0, 0) gives a = 0, b = 1, c = 101, d = 102 and the triangles 0-101-1 and
            // 1-101-102. Both are clockwise as the camera sees them, which Direct3D's default
            // culling keeps.
            const WORD a = static_cast<WORD>(j * (kGrid + 1) + i), b = a + 1, c = a + kGrid + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

void FillTexture(std::vector<uint32_t>& texels)
{
    // Red is x, green x ^ y, blue y, and alpha is 0x80 throughout: x = 3, y = 5 gives 0x80030605.
    // That alpha is what makes the overlays about half transparent.
    texels.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            texels[y * 256 + x] = 0x80000000u | ((x ^ y) << 8) | (x << 16) | y;
}

// Left-handed projection for row vectors, mapping depth 1 to 0 and depth 100 to 1 after the
// divide. m[11] = 1 copies the view depth into w, where the direct path's fog reads it.
void Perspective(float m[16])
{
    const float ys = 1.0f, xs = ys * 0.75f, zn = 1.0f, zf = 100.0f;
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = xs;
    m[5] = ys;
    m[10] = zf / (zf - zn);
    m[11] = 1.0f;
    m[14] = -zn * zf / (zf - zn);
}

// Render states take a DWORD, so a float travels as its bit pattern: 8.0f becomes 0x41000000. A
// plain cast would pass the integer 8 instead.
DWORD Bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

void FillQuad(ScreenVertex quad[4], int layer)
{
    // Red grows by 30 a layer, so layer 2 gives 0x303C8040. Layer 8 would still fit with 240, but
    // layer 9 would give 270 and spill into the alpha byte.
    const DWORD colour = (0x30u << 24) | (static_cast<DWORD>(layer * 30) << 16) | 0x8040;
    // Corners in strip order: top left, top right, bottom left, bottom right. At depth 0 each quad
    // passes the less-or-equal test over the mesh and over the quads before it.
    quad[0] = {0, 0, 0, 1, colour, 0, 0};
    quad[1] = {640, 0, 0, 1, colour, 1, 0};
    quad[2] = {0, 480, 0, 1, colour, 0, 1};
    quad[3] = {640, 480, 0, 1, colour, 1, 1};
}

// ---------------------------------------------------------------- device

void DeviceFrame(benchmark::State& state)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D32;
    IDirect3DDevice8* device = nullptr;
    if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                         &device))) {
        // Returning here leaves deviceImage unfilled, and Finalize compares the frames only when
        // it holds one.
        state.SkipWithError("no windowless GL device");
        return;
    }
    std::vector<MeshVertex> vertices;
    std::vector<WORD> indices;
    BuildMesh(vertices, indices);
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY, 0x112,
                               D3DPOOL_MANAGED, &vb);
    device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                              D3DPOOL_MANAGED, &ib);
    BYTE* data;
    // An offset and size of 0 lock the whole buffer.
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(MeshVertex));
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->Unlock();
    std::vector<uint32_t> texels;
    FillTexture(texels);
    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // A single copy is right only while the locked pitch equals the packed row, 256 * 4 = 1,024
    // bytes.
    std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
    texture->UnlockRect(0);

    D3DMATRIX identity{}, projection;
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    // Perspective clears and fills all sixteen floats through the first member, so projection
    // needs no initialiser.
    Perspective(&projection._11);
    D3DMATERIAL8 material{};
    // White diffuse and ambient leave the light unchanged, which is why the direct shader has no
    // material term.
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    D3DLIGHT8 lights[2]{};
    // Attenuation is 1 / (1 + 0.05 d) up to a range of 30, so a point 10 units away gets 0.667 of
    // the light. The mesh vertex shader repeats these numbers, and lightPositions and lightDiffuse
    // repeat the rest.
    for (int i = 0; i < 2; ++i) {
        lights[i].Type = D3DLIGHT_POINT;
        lights[i].Diffuse = {0.8f, 0.7f, 0.6f, 1};
        lights[i].Position = {i ? 4.0f : -4.0f, 2, 6};
        lights[i].Range = 30;
        lights[i].Attenuation0 = 1;
        lights[i].Attenuation1 = 0.05f;
    }
    std::vector<uint8_t> frame(kWidth * kHeight * 4);
    ScreenVertex quad[4];

    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        // The world: camera, fog, lights, material, mesh.
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // The overlays switch fog off at the end of each frame, so it has to be switched on again
        // here.
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF203040);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGSTART, Bits(8.0f));
        device->SetRenderState(D3DRS_FOGEND, Bits(20.0f));
        // 5 of 255 per channel, the same ambient as uAmbient in the direct path.
        device->SetRenderState(D3DRS_AMBIENT, 0x00050505);
        for (DWORD i = 0; i < 2; ++i) {
            device->SetLight(i, &lights[i]);
            device->LightEnable(i, TRUE);
        }
        device->SetMaterial(&material);
        // Undoes the blending left on by the previous frame's overlays; the texture's alpha of
        // 0x80 would otherwise make the mesh translucent.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTexture(0, texture);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetVertexShader(0x112);
        // Bound again each frame because Direct3D's DrawPrimitiveUP, used for the overlays, leaves
        // stream 0 unset.
        device->SetStreamSource(0, vb, sizeof(MeshVertex));
        device->SetIndices(ib, 0);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()), 0,
                                     static_cast<UINT>(indices.size() / 3));
        // The overlays.
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // ScreenVertex positions are already in pixels, so the transforms and lights set above do
        // not touch the quads.
        device->SetVertexShader(0x144);
        for (int layer = 0; layer < kLayers; ++layer) {
            // One array serves all layers, which relies on DrawPrimitiveUP being done with the
            // vertices when it returns.
            FillQuad(quad, layer);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->ReadBackBuffer(frame.data(), kWidth * 4);
        benchmark::DoNotOptimize(frame.data());
    }
    deviceImage = frame;
    texture->Release();
    vb->Release();
    ib->Release();
    device->Release();
    d3d->Release();
}

// ---------------------------------------------------------------- direct GL

const char* kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTex;
uniform mat4 uProjection;
uniform vec3 uLightPosition[2];
uniform vec3 uLightDiffuse[2];
uniform vec3 uAmbient;
out vec4 vColour;
out vec2 vTex;
out float vDepth;
void main() {
    vec4 clip = uProjection * vec4(aPosition, 1.0);
    gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
    vec3 lit = uAmbient;
    for (int i = 0; i < 2; ++i) {
        vec3 toLight = uLightPosition[i] - aPosition;
        float d = length(toLight);
        float attenuation = d > 30.0 ? 0.0 : 1.0 / (1.0 + 0.05 * d);
        lit += uLightDiffuse[i] * max(dot(aNormal, toLight / d), 0.0) * attenuation;
    }
    vColour = clamp(vec4(lit, 1.0), 0.0, 1.0);
    vTex = aTex;
    vDepth = clip.w;
}
)";

// Fog matches the device's range of 8 to 20: the factor is 1 at depth 8, 0 at depth 20 and (20 -
// 12) / 12 = 0.667 at depth 12. It fades the colour only and leaves alpha alone.
const char* kMeshFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vTex;
in float vDepth;
uniform sampler2D uTexture;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
    vec4 c = texture(uTexture, vTex) * vColour;
    float fog = clamp((20.0 - vDepth) / 12.0, 0.0, 1.0);
    fragColour = vec4(mix(uFogColour, c.rgb, fog), c.a);
}
)";

// Maps x from 0..640 and y from 0..480 to -1..1. Row 0 lands at -1, the bottom in GL, which agrees
// with the negated y of the mesh shader.
const char* kQuadVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTex;
out vec4 vColour;
out vec2 vTex;
void main() {
    gl_Position = vec4(aPosition.x / 320.0 - 1.0, aPosition.y / 240.0 - 1.0, 2.0 * aPosition.z - 1.0, 1.0);
    vColour = aColour;
    vTex = aTex;
}
)";

// Alpha comes from the texture alone, so the 0x30 in the vertex colour has no part in the blend.
const char* kQuadFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vTex;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    vec4 t = texture(uTexture, vTex);
    fragColour = vec4(t.rgb * vColour.rgb, t.a);
}
)";

GLuint Program(const char* vsText, const char* fsText)
{
    const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &vsText, nullptr);
    glShaderSource(fs, 1, &fsText, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    // A shader that failed to compile also makes the link fail, so this one check covers all three
    // steps. Callers treat 0 as failure.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

void DirectGLFrame(benchmark::State& state)
{
    std::string error;
    std::shared_ptr<d3d::gl::GLContext> context = d3d::gl::GLContext::CreateWindowless(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    // GL calls act on the current context, so this comes before all of them.
    context->MakeCurrent();
    GLuint fbo, colour, depth;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, kWidth, kHeight);

    const GLuint meshProgram = Program(kMeshVertexShader, kMeshFragmentShader);
    const GLuint quadProgram = Program(kQuadVertexShader, kQuadFragmentShader);
    if (!meshProgram || !quadProgram) {
        state.SkipWithError("direct GL shaders do not build");
        return;
    }
    std::vector<MeshVertex> vertices;
    std::vector<WORD> indices;
    BuildMesh(vertices, indices);
    GLuint meshArray, quadArray, buffers[3];
    glGenVertexArrays(1, &meshArray);
    glGenVertexArrays(1, &quadArray);
    glGenBuffers(3, buffers);
    glBindVertexArray(meshArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(MeshVertex), vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so binding meshArray later brings the indices with
    // it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    glBindVertexArray(quadArray);
    // The last GL_ARRAY_BUFFER binding made here. glBufferSubData in the loop writes to it, as
    // binding a vertex array does not change it.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, kLayers * 4 * sizeof(ScreenVertex), nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), nullptr);
    // A DWORD colour lies in memory as blue, green, red, alpha; GL_BGRA puts the channels back in
    // order, and normalising scales them to 0..1.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex), reinterpret_cast<void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), reinterpret_cast<void*>(20));
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);

    std::vector<uint32_t> texels;
    FillTexture(texels);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter wants mipmaps, and with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    float projection[16];
    Perspective(projection);
    const float lightPositions[6] = {-4, 2, 6, 4, 2, 6};
    const float lightDiffuse[6] = {0.8f, 0.7f, 0.6f, 0.8f, 0.7f, 0.6f};
    std::vector<uint8_t> frame(kWidth * kHeight * 4);
    ScreenVertex quads[kLayers][4];
    // Flipping y in the shaders turns the clockwise front faces counter-clockwise, GL's default
    // front, so the same triangles survive as on the device.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        // glClear obeys the depth mask, so depth writes must be on before it.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glUseProgram(meshProgram);
        // No transpose: a row-major matrix for row vectors has the same memory layout as GL's
        // column-major one. The shader then turns depth 0..w into GL's -w..w with 2z - w.
        glUniformMatrix4fv(glGetUniformLocation(meshProgram, "uProjection"), 1, GL_FALSE, projection);
        glUniform3fv(glGetUniformLocation(meshProgram, "uLightPosition"), 2, lightPositions);
        glUniform3fv(glGetUniformLocation(meshProgram, "uLightDiffuse"), 2, lightDiffuse);
        glUniform3f(glGetUniformLocation(meshProgram, "uAmbient"), 5 / 255.0f, 5 / 255.0f, 5 / 255.0f);
        glUniform3f(glGetUniformLocation(meshProgram, "uFogColour"), 0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f);
        glBindVertexArray(meshArray);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(quadProgram);
        glBindVertexArray(quadArray);
        for (int layer = 0; layer < kLayers; ++layer)
            FillQuad(quads[layer], layer);
        // All eight quads, 8 * 4 * 28 = 896 bytes, go up in one write that fills the buffer
        // exactly; layer 3 then draws from vertex 12.
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quads, quads);
        for (int layer = 0; layer < kLayers; ++layer)
            glDrawArrays(GL_TRIANGLE_STRIP, layer * 4, 4);
        // Waits for the drawing to finish, so an iteration times the rendering and not just the
        // queued calls. GL returns the bottom row first, which the flipped y has made the top of
        // the picture.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    directImage = frame;
    glDeleteTextures(1, &texture);
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &meshArray);
    glDeleteVertexArrays(1, &quadArray);
    glDeleteProgram(meshProgram);
    glDeleteProgram(quadProgram);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
}

}  // namespace

// Wall-clock time counts work done on the driver's own threads, which the main thread's CPU time
// would leave out.
BENCHMARK(DirectGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DeviceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Prints the device's frame time against direct GL's after both ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each benchmark's results arrive in a call of their own, so the times wait in the fields
    // until Finalize.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name == "DirectGLFrame")
                direct = run.GetAdjustedRealTime();
            if (run.run_name.function_name == "DeviceFrame")
                device = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // A time stays 0 when its benchmark did not run, for example when a filter left it out;
        // the ratio is then not printed.
        if (direct > 0 && device > 0)
            std::printf("device frame %.3f ms, direct GL frame %.3f ms: %.2fx (target 1.25x or less)\n", device, direct,
                        device / direct);
        if (!deviceImage.empty() && deviceImage.size() == directImage.size()) {
            long total = 0;
            int worst = 0;
            for (size_t i = 0; i < deviceImage.size(); ++i) {
                // The bytes are promoted to int before the subtraction, so a negative difference
                // is not wrapped.
                const int d = std::abs(deviceImage[i] - directImage[i]);
                total += d;
                worst = std::max(worst, d);
            }
            std::printf("frames differ by %.3f on average per channel, %d at most\n",
                        double(total) / deviceImage.size(), worst);
        }
    }

private:
    double direct = 0, device = 0;
};

int main(int argc, char** argv)
{
    // As the player keeps it: the rasteriser's working memory stays in the
    // process between frames.
    os::KeepFreedMemory();
    // Removes the library's own flags from argv and must come before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
