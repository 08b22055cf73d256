/*
 * Carries out Direct3D 8 calls with OpenGL, drawing into an off-screen framebuffer that holds its
 * rows top first; Present flips it onto the window. Creation builds the GL objects either at once
 * or on the context's background thread, which WaitUntilReady joins. A draw uses the dirty flags
 * to bring the shader program, uniform block, samplers, raster state and viewport up to date, then
 * takes its vertices from a buffer object or copies them into a streaming ring. Drawing relies on
 * the device's framebuffer and vertex array staying bound, so code that binds another framebuffer
 * for drawing has to put the device's back.
 */
#include "platform/d3d/gl/GLDevice.h"

#include "platform/d3d/gl/ShaderDialect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace d3d::gl {

namespace {

// 4 << 20 is 4194304 bytes, the starting size of the vertex ring and of the index ring.
// StreamRing::Append enlarges a ring when a single upload needs more.
constexpr size_t kInitialRing = 4u << 20;

// Values without a case give GL_ONE. D3DBLEND_BOTHSRCALPHA and D3DBLEND_BOTHINVSRCALPHA are among
// them: they set both factors at once, so RasterFromStates replaces the pair afterwards.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum DepthFunction(DWORD cmp)
{
    switch (cmp) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLE_FAN;
    }
}

GLint AddressMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Returns 0 on failure, after printing the log and the translated source, and deletes the shader
// object itself. ProgramFor relies on that 0 to skip linking.
GLuint CompileShader(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const std::string translated = ShaderForDialect(source, CurrentShaderDialect());
    const char* text = translated.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "fixed-function shader does not compile:\n%s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// ---------------------------------------------------------------- creation

GLDevice* GLDevice::Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& params, bool background,
                           HRESULT& result, std::string& error)
{
    // Set first so that the early returns below report failure without setting it again.
    result = D3DERR_NOTAVAILABLE;
    // A window takes precedence: its context is made here on the calling thread, and only
    // windowless devices are opened in the background.
    background = background && !window;
    std::shared_ptr<GLContext> context = window       ? GLContext::CreateForWindow(window, error)
                                         : background ? GLContext::Windowless()
                                                      : GLContext::CreateWindowless(error);
    if (!context)
        return nullptr;
    UINT width = params.BackBufferWidth, height = params.BackBufferHeight;
    // If either side is zero, both come from the window. A request of 1024 x 0 on an 800 x 600
    // window gives 800 x 600. A windowless context reports 0 x 0, which becomes 640 x 480.
    if (width == 0 || height == 0) {
        int w = 0, h = 0;
        context->DrawableSize(w, h);
        width = w > 0 ? static_cast<UINT>(w) : 640;
        height = h > 0 ? static_cast<UINT>(h) : 480;
    }
    if (width > 8192 || height > 8192) {
        error = "output size too large";
        return nullptr;
    }
    auto* device = new GLDevice(context, params.EnableAutoDepthStencil != FALSE, width, height);
    device->depthStencilFormat = params.EnableAutoDepthStencil ? params.AutoDepthStencilFormat : D3DFMT_UNKNOWN;
    if (background) {
        // The targets are made on the context's thread; WaitUntilReady
        // takes the context over. Until then only that thread touches GL and
        // the device's GL objects.
        device->pending = true;
        // depthStencilFormat and pending are set before this call because the thread may start
        // reading the device at once. D3D_OK below then means only that the opening has begun;
        // WaitUntilReady gives its outcome.
        context->OpenInBackground([device](std::string& reason) {
            return device->CreateTargets(device->depthStencilFormat, reason);
        });
    } else if (!device->FinishCreation(error)) {
        device->Release();
        return nullptr;
    }
    result = D3D_OK;
    return device;
}

// The context must be current before CreateTargets makes its first GL call, and the && keeps that
// order and skips the targets when Finish fails.
bool GLDevice::FinishCreation(std::string& error)
{
    return context->Finish(error) && CreateTargets(depthStencilFormat, error);
}

HRESULT GLDevice::WaitUntilReady()
{
    // The first call waits and records a failure in creation; later calls find pending cleared and
    // return the stored result without joining again.
    if (pending) {
        // The context comes with the targets made on its thread.
        pending = false;
        std::string error;
        if (!context->Finish(error)) {
            std::fprintf(stderr, "Direct3D device: %s\n", error.c_str());
            creation = D3DERR_NOTAVAILABLE;
        }
    }
    return creation;
}

GLDevice::GLDevice(std::shared_ptr<GLContext> context_, bool depth, UINT width, UINT height)
    : DeviceBase(depth, width, height), context(std::move(context_)), depthBuffer(depth), gl(context->State())
{
    std::memset(&uniforms, 0, sizeof uniforms);
}

// Runs with the context current, on the background thread or on the creating one. It leaves the
// framebuffer, the vertex array and uniform binding point 0 bound, and the drawing code counts on
// them.
bool GLDevice::CreateTargets(D3DFORMAT depthFormat, std::string& error)
{
    gl.Invalidate();
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, outputWidth, outputHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);

    if (depthBuffer) {
        // The depth formats Direct3D names, best first.
        std::vector<std::pair<GLenum, GLenum>> candidates;  // internal format, attachment
        switch (depthFormat) {
        case D3DFMT_D32:
            // A 32-bit depth buffer may be refused as a render target, so 24 bits stand in for it.
            candidates = {{GL_DEPTH_COMPONENT32, GL_DEPTH_ATTACHMENT}, {GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT}};
            break;
        case D3DFMT_D24S8:
            candidates = {{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT}};
            break;
        case D3DFMT_D24X8:
            candidates = {{GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT}};
            break;
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
            candidates = {{GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT}};
            break;
        default:
            error = "unsupported depth buffer format";
            return false;
        }
        glGenRenderbuffers(1, &depthStencilBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer);
        bool complete = false;
        for (const auto& [format, attachment] : candidates) {
            // Each candidate gets storage and is then tested as an attachment, since a format can
            // be allocated and still leave the framebuffer incomplete. The first complete one
            // wins.
            glRenderbufferStorage(GL_RENDERBUFFER, format, outputWidth, outputHeight);
            // A refused format is expected here, not an error to report.
            if (glGetError() != GL_NO_ERROR)
                continue;
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depthStencilBuffer);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
                complete = true;
                break;
            }
            // The rejected attachment is removed so that it cannot affect the completeness test of
            // the next candidate, which may use another attachment point.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
        }
        if (!complete) {
            error = "the depth buffer format cannot be rendered to";
            return false;
        }
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the frame buffer is incomplete";
        return false;
    }

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &uniformBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(PipelineUniforms), nullptr, GL_DYNAMIC_DRAW);
    // Binding point 0 is the one ProgramFor assigns to the block in each program, so this single
    // buffer serves them all.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniformBuffer);
    glGenSamplers(D3DMAXTEXTURESTAGES, samplers);
    for (auto* ring : {&vertexRing, &indexRing}) {
        glGenBuffers(1, &ring->name);
        ring->capacity = kInitialRing;
    }
    indexRing.target = GL_ELEMENT_ARRAY_BUFFER;
    glBindBuffer(GL_ARRAY_BUFFER, vertexRing.name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexRing.capacity), nullptr, GL_STREAM_DRAW);
    // The element array binding belongs to the vertex array object; allocating through
    // GL_COPY_WRITE_BUFFER leaves it untouched.
    glBindBuffer(GL_COPY_WRITE_BUFFER, indexRing.name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(indexRing.capacity), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);

    // Lets the vertex shader set the size of points through gl_PointSize; otherwise GL would use
    // one fixed size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // The framebuffer holds rows top first, so sprite coordinates start at
    // GL's lower edge to run top to bottom on screen.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glFrontFace(GL_CCW);
    return CheckGLErrors("device creation");
}

GLDevice::~GLDevice()
{
    // A background creation still under way is finished first: its thread
    // works on this device.
    if (pending) {
        std::string ignored;
        pending = false;
        creation = context->Finish(ignored) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // A device that never came up has no GL objects left.
    if (FAILED(creation))
        return;
    // GL deletes objects in whichever context is current, so this one is selected first. The
    // context itself outlives the body, because the device's reference is a member. Names that are
    // still 0, such as the depth buffer of a device without one, are ignored by GL.
    context->MakeCurrent();
    UnbindAll();
    for (auto& [key, program] : programs)
        glDeleteProgram(program);
    glDeleteSamplers(D3DMAXTEXTURESTAGES, samplers);
    glDeleteBuffers(1, &vertexRing.name);
    glDeleteBuffers(1, &indexRing.name);
    glDeleteBuffers(1, &uniformBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteRenderbuffers(1, &depthStencilBuffer);
    glDeleteRenderbuffers(1, &colourBuffer);
    glDeleteFramebuffers(1, &framebuffer);
}

// ---------------------------------------------------------------- resources

HRESULT GLDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture8** texture)
{
    // Refused parameters and a null out pointer both give D3DERR_INVALIDCALL; in the first case
    // the caller's pointer is set to null.
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = GLTexture::Create(context, width, height, levels, usage, format, pool);
    return *texture ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GLDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = GLVertexBuffer::Create(context, length, usage, fvf, pool);
    return *buffer ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GLDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = GLIndexBuffer::Create(context, length, usage, format, pool);
    return *buffer ? D3D_OK : D3DERR_INVALIDCALL;
}

// ---------------------------------------------------------------- frame

HRESULT GLDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if (!depthBuffer && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if (!Ready())
        return D3DERR_INVALIDCALL;
    context->MakeCurrent();
    // glClear obeys the colour, depth and stencil write masks, so masks left by the last draw
    // would otherwise hold back part of the clear.
    gl.EnableAllWrites();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColourToFloats(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear covers the viewport, or the given rectangles inside it; both
    // in logical pixels.
    const float sx = outputWidth / 640.0f, sy = outputHeight / 480.0f;
    const D3DVIEWPORT8& vp = state.viewport;
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        // Clipping happens in logical pixels before scaling. A rectangle outside the viewport ends
        // up empty and is skipped, which also keeps negative sizes away from glScissor.
        x1 = std::max<LONG>(x1, vp.X);
        y1 = std::max<LONG>(y1, vp.Y);
        x2 = std::min<LONG>(x2, vp.X + vp.Width);
        y2 = std::min<LONG>(y2, vp.Y + vp.Height);
        if (x1 >= x2 || y1 >= y2)
            return;
        // The edges are rounded, not the size, so neighbouring rectangles meet without a gap. At
        // 1024 pixels wide sx is 1.6: an edge at 101 scales to 161.6 and becomes 162 for the
        // rectangle on either side of it. Rows are stored top first, so y needs no flip.
        const GLint left = static_cast<GLint>(std::lround(x1 * sx)), top = static_cast<GLint>(std::lround(y1 * sy));
        glScissor(left, top, static_cast<GLsizei>(std::lround(x2 * sx)) - left,
                  static_cast<GLsizei>(std::lround(y2 * sy)) - top);
        glClear(mask);
    };
    // glClear ignores the GL viewport, so the scissor limits it. The test is switched off again at
    // the end, because it would also cut later draws and the clear and blit in Present.
    glEnable(GL_SCISSOR_TEST);
    if (count == 0)
        clearRect(vp.X, vp.Y, vp.X + vp.Width, vp.Y + vp.Height);
    for (DWORD i = 0; i < count; ++i)
        clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

HRESULT GLDevice::Present(const RECT*, const RECT*, os::HWND, const void*)
{
    if (!Ready())
        return D3DERR_INVALIDCALL;
    context->MakeCurrent();
    if (context->Windowed()) {
        int width = 0, height = 0;
        context->DrawableSize(width, height);
        // Largest 4:3 rectangle centred in the window, black bars around it.
        int w = width, h = width * 3 / 4;
        // In a 1920 x 1080 window the full width would need 1440 rows, so the height limits the
        // picture: h = 1080, w = 1440, and x = 240 leaves equal bars at the sides.
        if (h > height) {
            h = height;
            w = height * 4 / 3;
        }
        const int x = (width - w) / 2, y = (height - h) / 2;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // The bars are cleared on the window's own framebuffer, and that clear is subject to the
        // colour mask as well.
        gl.EnableAllWrites();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Rows are stored top first; the window's origin is its bottom.
        glBlitFramebuffer(0, 0, outputWidth, outputHeight, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        context->Swap();
        // Puts the device's framebuffer back for drawing and reading; Draw and Clear do not bind
        // it themselves.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    } else {
        glFlush();
    }
    return CheckGLErrors("frame") ? D3D_OK : D3DERR_DEVICELOST;
}

HRESULT GLDevice::ReadBackBuffer(void* bgra, UINT pitch)
{
    // A row needs four bytes per pixel, so an output 640 wide takes a pitch of at least 2560. The
    // pitch must be a multiple of 4 because GL is given the row length in whole pixels.
    if (!bgra || pitch < outputWidth * 4 || pitch % 4 != 0)
        return D3DERR_INVALIDCALL;
    if (!Ready())
        return D3DERR_INVALIDCALL;
    context->MakeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
    // Row 0 of the framebuffer is the top of the picture, so the rows arrive in Direct3D's order
    // without a flip. GL_BGRA bytes match the layout of a little-endian 0xAARRGGBB pixel.
    glReadPixels(0, 0, outputWidth, outputHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    // GL keeps the pack row length, so it goes back to 0, its default, or later reads would use
    // this pitch.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return CheckGLErrors("reading the frame back") ? D3D_OK : D3DERR_INVALIDCALL;
}

// ---------------------------------------------------------------- drawing

GLTexture* GLDevice::StageTexture(DWORD stage) const { return dynamic_cast<GLTexture*>(textures[stage].Get()); }

// Returns the linked program for a key, building it on first use. A failure is stored as 0 under
// the same key, so a broken shader is reported once and not compiled again for each draw.
GLuint GLDevice::ProgramFor(const PipelineKey& key)
{
    const auto found = programs.find(key);
    if (found != programs.end())
        return found->second;
    GLuint program = 0;
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, VertexShaderSource(key));
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "fixed-function program does not link:\n%s\n", log);
            glDeleteProgram(program);
            program = 0;
        } else {
            glUniformBlockBinding(program, glGetUniformBlockIndex(program, "Pipeline"), 0);
            // glUniform1i writes to the program in use. The switch goes through the state cache so
            // that the cache knows which program is current.
            gl.UseProgram(program);
            for (int stage = 0; stage < static_cast<int>(D3DMAXTEXTURESTAGES); ++stage) {
                const std::string name = "uTexture" + std::to_string(stage);
                const GLint location = glGetUniformLocation(program, name.c_str());
                // A shader that does not read a stage has no active uniform for it and GL returns
                // -1. Otherwise the sampler of stage n reads texture unit n, the unit Draw binds
                // that stage's texture to.
                if (location >= 0)
                    glUniform1i(location, stage);
            }
        }
    }
    // A linked program keeps its attached shaders, so GL frees these only together with the
    // program. If just one of the two compiled, it is freed here.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    programs.emplace(key, program);
    return program;
}

RasterState GLDevice::RasterFromStates() const
{
    const DWORD* rs = state.renderStates;
    RasterState r;
    r.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    r.sourceFactor = BlendFactor(rs[D3DRS_SRCBLEND]);
    r.destFactor = BlendFactor(rs[D3DRS_DESTBLEND]);
    // These source values stand for a pair of factors and override whatever D3DRS_DESTBLEND holds.
    if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA) {
        r.sourceFactor = GL_SRC_ALPHA;
        r.destFactor = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA) {
        r.sourceFactor = GL_ONE_MINUS_SRC_ALPHA;
        r.destFactor = GL_SRC_ALPHA;
    }
    r.equation = BlendEquation(rs[D3DRS_BLENDOP]);
    // Without a depth buffer both the test and depth writes stay off, whatever the states say. Any
    // other value than D3DZB_FALSE, D3DZB_USEW included, gives the ordinary depth test.
    r.depthTest = depthBuffer && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    r.depthFunc = DepthFunction(rs[D3DRS_ZFUNC]);
    r.depthWrite = depthBuffer && rs[D3DRS_ZWRITEENABLE] != 0;
    // Direct3D's front faces are clockwise on screen; with rows stored top
    // first they are GL's counter-clockwise ones.
    r.cull = rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW;
    // D3DCULL_CW removes clockwise faces, which are GL's front faces here, so it maps to GL_FRONT;
    // D3DCULL_CCW maps to GL_BACK. With culling off the value has no effect.
    r.cullFace = rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
    r.colourMask = static_cast<uint8_t>(rs[D3DRS_COLORWRITEENABLE] & 0xF);
    return r;
}

// Compares each stage with the settings last sent to its sampler and calls GL only for those that
// differ. Sampler objects hold the filtering, so one texture can be filtered differently in two
// stages.
void GLDevice::UpdateSamplers()
{
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        const DWORD* ts = state.stageStates[stage];
        const SamplerSettings wanted{ts[D3DTSS_MAGFILTER], ts[D3DTSS_MINFILTER], ts[D3DTSS_MIPFILTER],
                                     ts[D3DTSS_ADDRESSU],  ts[D3DTSS_ADDRESSV],  ts[D3DTSS_BORDERCOLOR]};
        if (wanted == samplerSettings[stage])
            continue;
        samplerSettings[stage] = wanted;
        const GLuint sampler = samplers[stage];
        // Filters ranked above linear, such as D3DTEXF_ANISOTROPIC, are treated as linear.
        const bool magLinear = wanted.mag >= D3DTEXF_LINEAR;
        const bool minLinear = wanted.min >= D3DTEXF_LINEAR;
        GLint minFilter;
        // GL has one setting for what Direct3D splits in two, so the minification and mip filters
        // are combined. A linear minification filter with point mips gives
        // GL_LINEAR_MIPMAP_NEAREST; D3DTEXF_NONE stays on the base level.
        if (wanted.mip == D3DTEXF_NONE)
            minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        else if (wanted.mip == D3DTEXF_POINT)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(wanted.addressU));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(wanted.addressV));
        float border[4];
        ColourToFloats(wanted.border, border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    }
}

void GLDevice::UpdateViewport()
{
    const D3DVIEWPORT8& vp = state.viewport;
    const float sx = outputWidth / 640.0f, sy = outputHeight / 480.0f;
    // Both edges are rounded and the size is their difference, as in Clear, so a cleared area and
    // the viewport cover the same pixels.
    const GLint x = static_cast<GLint>(std::lround(vp.X * sx)), y = static_cast<GLint>(std::lround(vp.Y * sy));
    gl.Viewport(x, y, static_cast<GLsizei>(std::lround((vp.X + vp.Width) * sx)) - x,
                static_cast<GLsizei>(std::lround((vp.Y + vp.Height) * sy)) - y);
    gl.DepthRange(vp.MinZ, vp.MaxZ);
}

// Describes the vertices of one buffer to GL from their format code. glVertexAttribPointer records
// the buffer bound to GL_ARRAY_BUFFER at that moment, so the right one must be bound by then; for
// the ring, Append has done that.
void GLDevice::SetVertexLayout(GLuint buffer, DWORD fvf, UINT stride)
{
    if (gl.SameLayout(buffer, fvf, stride))
        return;
    unsigned wanted = 0;
    // The fields follow each other in the fixed order of the format, so the order of the tests
    // below matters. Position, normal, diffuse colour and one texture set lie at 0, 12, 24 and 28
    // and end at 36.
    size_t offset = 0;
    auto attribute = [&](GLuint location, GLint size, GLenum type, GLboolean normalised, size_t bytes) {
        glVertexAttribPointer(location, size, type, normalised, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
        wanted |= 1u << location;
        offset += bytes;
    };
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW)
        attribute(0, 4, GL_FLOAT, GL_FALSE, 16);
    else
        attribute(0, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & D3DFVF_NORMAL)
        attribute(1, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & D3DFVF_PSIZE)
        attribute(2, 1, GL_FLOAT, GL_FALSE, 4);
    // D3DCOLOR is the bytes B, G, R, A.
    if (fvf & D3DFVF_DIFFUSE)
        attribute(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if (fvf & D3DFVF_SPECULAR)
        attribute(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    // Texture sets take locations 5 to 12, two floats each. With 0 to 4 for the other fields that
    // makes the 13 locations looped over below.
    const DWORD sets = std::min<DWORD>(8, (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (DWORD i = 0; i < sets; ++i)
        attribute(5 + i, 2, GL_FLOAT, GL_FALSE, 8);
    // Only the arrays that differ from the last layout are switched. An array left enabled from an
    // earlier format would still point into that format's buffer.
    for (GLuint location = 0; location < 13; ++location) {
        const unsigned bit = 1u << location;
        if ((wanted & bit) && !(enabledAttributes & bit))
            glEnableVertexAttribArray(location);
        else if (!(wanted & bit) && (enabledAttributes & bit))
            glDisableVertexAttribArray(location);
    }
    enabledAttributes = wanted;
}

// Copies data into the ring and returns its byte offset; the ring is left bound to its target, as
// the draw that follows needs. align must not be zero and need not be a power of two.
size_t GLDevice::StreamRing::Append(const void* data, size_t size, size_t align)
{
    // Rounds up to a multiple of align. With used = 100 and align = 24 the offset is 120, so the
    // data starts exactly at vertex 5 of that stride.
    size_t offset = (used + align - 1) / align * align;
    glBindBuffer(target, name);
    if (offset + size > capacity) {
        // Start over in fresh storage; draws still reading the old keep it.
        capacity = std::max(capacity, size * 2);
        // glBufferData gives the name new storage, so data that queued draws still read is not
        // overwritten. An upload larger than the ring makes it twice the upload's size, leaving
        // room for a second one.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    used = offset + size;
    return offset;
}

// Brings the GL state up to date in dependent steps, key and program first, then uniforms and
// fixed state, then textures, and last the vertex source that fits the call. The call carries
// either buffer objects or plain memory, each with or without indices.
HRESULT GLDevice::Draw(const DrawCall& call)
{
    // The device's framebuffer and vertex array stay bound in its context.
    if (!Ready())
        return D3DERR_INVALIDCALL;
    context->MakeCurrent();

    const bool points = call.type == D3DPT_POINTLIST;
    // The key depends on the vertex format and on whether points are drawn as well as on the
    // flagged state, so those two are compared with the values of the last key.
    if (dirty & (kDirtyRenderStates | kDirtyStages | kDirtyTextures | kDirtyLights | kDirtyTransforms) ||
        !keyValid || state.fvf != keyFvf || points != keyPoints) {
        PipelineKey key;
        uint32_t texturedStages = 0;
        for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage)
            texturedStages |= StageTexture(stage) ? 1u << stage : 0u;
        BuildKey(state, points, texturedStages, key);
        // Many state changes only alter numbers and give the same key; the program lookup is then
        // skipped.
        if (!keyValid || !(key == currentKey)) {
            currentKey = key;
            currentProgram = ProgramFor(key);
        }
        keyValid = true;
        keyFvf = state.fvf;
        keyPoints = points;
    }
    // The dirty flags are still set on this return, so the changes they stand for reach GL with
    // the next draw that succeeds.
    if (currentProgram == 0)
        return D3DERR_INVALIDCALL;
    gl.UseProgram(currentProgram);
    // The uniform block is computed from state and the output size alone, so binding another
    // texture does not require an upload.
    if (dirty & ~kDirtyTextures) {
        UpdateUniforms(state, outputWidth, outputHeight, uniforms);
        glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof uniforms, &uniforms);
    }
    if (dirty & kDirtyRenderStates)
        gl.Apply(RasterFromStates());
    if (dirty & kDirtyStages)
        UpdateSamplers();
    if (dirty & kDirtyViewport)
        UpdateViewport();
    dirty = 0;

    // Runs on each draw, not only when textures change, because a texture's contents may have been
    // altered since the last one.
    for (DWORD stage = 0; stage < currentKey.stageCount; ++stage) {
        if (!currentKey.stages[stage].sampled)
            continue;
        // A stage is marked as sampled only when it has a texture, and kDirtyTextures rebuilds the
        // key above, so the pointer is used without a test.
        GLTexture* texture = StageTexture(stage);
        gl.BindTexture(stage, texture->Name());
        if (texture->NeedsUpload()) {
            // GL uploads into the texture bound to the active unit, so this stage's unit is
            // selected before Upload.
            gl.ActiveUnit(stage);
            texture->Upload();
        }
        gl.BindSampler(stage, samplers[stage]);
    }

    const GLenum mode = PrimitiveMode(call.type);
    const GLsizei count = static_cast<GLsizei>(call.vertexCount);
    if (call.buffer) {
        // The cast is unchecked: the buffer has to come from this device's CreateVertexBuffer, and
        // the index buffer below from CreateIndexBuffer.
        auto* buffer = static_cast<GLVertexBuffer*>(call.buffer);
        SetVertexLayout(buffer->Sync(), state.fvf, call.stride);
        if (!call.indexBuffer) {
            glDrawArrays(mode, static_cast<GLint>(call.first), count);
        } else {
            auto* indices = static_cast<GLIndexBuffer*>(call.indexBuffer);
            indices->Sync();
            // GL takes the start as a byte offset, so first is multiplied by the index size: index
            // 30 of 2-byte indices starts at byte 60. GL adds baseVertex to each index.
            glDrawElementsBaseVertex(mode, count, call.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<const void*>(static_cast<size_t>(call.first) * call.indexSize),
                                     call.baseVertex);
        }
    } else if (!call.indices) {
        const size_t bytes = static_cast<size_t>(call.vertexCount) * call.stride;
        // Aligning to the stride makes offset / call.stride a whole vertex number, so the
        // attribute pointers can stay at the start of the ring from one draw to the next.
        const size_t offset = vertexRing.Append(call.vertices, bytes, call.stride);
        SetVertexLayout(vertexRing.name, state.fvf, call.stride);
        glDrawArrays(mode, static_cast<GLint>(offset / call.stride), count);
    } else {
        // The indices count from the start of call.vertices, so the copy begins there and not at
        // minIndex. With minIndex 10 and numVertices 20 it covers 30 vertices.
        const size_t bytes = (static_cast<size_t>(call.minIndex) + call.numVertices) * call.stride;
        const size_t offset = vertexRing.Append(call.vertices, bytes, call.stride);
        SetVertexLayout(vertexRing.name, state.fvf, call.stride);
        // vertexCount is the number of indices here. Aligning to 4 suits both index sizes, and
        // Append leaves the index ring bound to the vertex array for the draw.
        const size_t indexOffset =
            indexRing.Append(call.indices, static_cast<size_t>(call.vertexCount) * call.indexSize, 4);
        glDrawElementsBaseVertex(mode, count, call.indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(indexOffset), static_cast<GLint>(offset / call.stride));
    }
    return D3D_OK;
}

} // namespace d3d::gl
