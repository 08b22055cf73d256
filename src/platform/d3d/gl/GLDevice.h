// The device that draws with OpenGL: Direct3D 8's fixed-function pipeline in
// generated shaders (FixedFunction.h), rendering into a framebuffer of the
// output size that Present shows letterboxed at 4:3 on the window, or that
// ReadBackBuffer reads when there is no window. Made by the Direct3D object
// of Direct3DCreate8.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/d3d/DeviceBase.h"
#include "platform/d3d/gl/FixedFunction.h"
#include "platform/d3d/gl/GLContext.h"
#include "platform/d3d/gl/GLResources.h"
#include "platform/d3d/gl/GLState.h"

namespace d3d::gl {

class GLDevice : public DeviceBase {
public:
    // The window may be null (windowless). On failure returns null and sets
    // `result` (D3DERR_NOTAVAILABLE) and `error`. A windowless device made
    // in the `background` is returned at once; WaitUntilReady reports then.
    static GLDevice* Create(SDL_Window* window, const D3DPRESENT_PARAMETERS& params, bool background,
                            HRESULT& result, std::string& error);
    ~GLDevice() override;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT Present(const RECT*, const RECT*, os::HWND, const void*) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT ReadBackBuffer(void* bgra, UINT pitch) override;
    HRESULT WaitUntilReady() override;

protected:
    HRESULT Draw(const DrawCall& call) override;

private:
    struct KeyHash {
        size_t operator()(const PipelineKey& key) const { return key.Hash(); }
    };
    struct StreamRing {
        GLuint name = 0;
        GLenum target = GL_ARRAY_BUFFER;
        size_t capacity = 0, used = 0;
        // Copies `size` bytes at an offset that is a multiple of `align`.
        size_t Append(const void* data, size_t size, size_t align);
    };
    struct SamplerSettings {
        DWORD mag = ~0u, min = ~0u, mip = ~0u, addressU = ~0u, addressV = ~0u, border = ~0u;
        bool operator==(const SamplerSettings&) const = default;
    };

    GLDevice(std::shared_ptr<GLContext> context, bool depthBuffer, UINT width, UINT height);
    // Made with the context current on the calling thread.
    bool CreateTargets(D3DFORMAT depthFormat, std::string& error);
    // The context current here, the targets made; false with the reason.
    bool FinishCreation(std::string& error);
    // Whether the device can draw, once its background creation is over.
    bool Ready() { return !pending ? SUCCEEDED(creation) : SUCCEEDED(WaitUntilReady()); }

    GLuint ProgramFor(const PipelineKey& key);
    RasterState RasterFromStates() const;
    void UpdateSamplers();
    void UpdateViewport();
    void SetVertexLayout(GLuint buffer, DWORD fvf, UINT stride);
    GLTexture* StageTexture(DWORD stage) const;

    std::shared_ptr<GLContext> context;
    bool pending = false;       // made in the background, not yet finished
    HRESULT creation = D3D_OK;  // how the creation ended
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    bool depthBuffer;
    GLuint framebuffer = 0, colourBuffer = 0, depthStencilBuffer = 0;
    GLuint vertexArray = 0, uniformBuffer = 0;
    GLuint samplers[D3DMAXTEXTURESTAGES] = {};
    SamplerSettings samplerSettings[D3DMAXTEXTURESTAGES];
    StreamRing vertexRing, indexRing;
    GLStateCache& gl;  // the context's

    std::unordered_map<PipelineKey, GLuint, KeyHash> programs;
    PipelineKey currentKey;
    GLuint currentProgram = 0;
    bool keyValid = false;
    bool keyPoints = false;
    DWORD keyFvf = 0;

    PipelineUniforms uniforms;

    unsigned enabledAttributes = 0;  // vertex attribute arrays on
};

} // namespace d3d::gl
