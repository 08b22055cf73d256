/*
 * Turns a source's particles into one point-sprite draw call per frame. Animate places the
 * emitter, advances the source and records whether that failed; Draw relies on that record and on
 * the count the source reports afterwards. The vertices pass through an array kept between frames,
 * and the device states that other drawing depends on are put back at the end.
 */
#include "particlesystems/ParticleSystem.h"

#include "particlesystems/ParticleSystemText.h"
#include "platform/d3dx/D3DX8Math.h"
#include "scene/Material.h"
#include "scene/ObjectBase.h"

#include <cstring>

namespace particlesystems {

static_assert(kMaxParticleCapacity <= scene::kMaxWorldParticles, "a world holds one system of the largest capacity");

namespace {

// A float render state's bits (memcpy: the web build's C++ library has no
// std::bit_cast).
DWORD FloatState(float v)
{
    static_assert(sizeof(DWORD) == sizeof(float));
    DWORD bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

} // namespace

TParticleSystem::TParticleSystem(IDirect3DDevice8* device) : device(device) {}

TParticleSystem::~TParticleSystem() = default;

void TParticleSystem::Animate(float t, scene::ParticleFrame& frame)
{
    particles::Vec3 emitter{0.0f, 0.0f, 0.0f};
    if (node) {
        // The node is brought to time t before its matrix is read, or the emitter would trail
        // behind it. The fourth row of the matrix holds the translation.
        node->Update(t);
        emitter = {node->worldMatrix._41, node->worldMatrix._42, node->worldMatrix._43};
    }
    // Set anew each frame, so a failure hides the particles until a later Animate succeeds. Having
    // no source is not a failure.
    frameFailed_ = source_ && !source_->Advance(emitter, t, frame);
}

void TParticleSystem::Draw()
{
    if (!source_ || frameFailed_)
        return;
    const int n = source_->ParticleCount();
    if (n <= 0)
        return;
    if (n > vertexCapacity_) {
        // The old array is released first, so the two never exist together; its contents are not
        // needed, since the source rewrites the vertices on each draw.
        vertices_.reset();
        vertices_.reset(new particles::ParticleVertex[n]);
        vertexCapacity_ = n;
    }

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    // Filled before the render states change, so a failure here leaves nothing to restore but the
    // world transform.
    if (!source_->FillVertices(vertices_.get()))
        return;

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatState(0.0f));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatState(64.0f));
    device->SetRenderState(D3DRS_POINTSCALE_A, FloatState(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, FloatState(0.0f));
    // With A and B zero and C one, the size on screen is viewport height x point size / distance:
    // a size of 0.1 at distance 10 in a 480-line viewport gives 4.8 pixels.
    device->SetRenderState(D3DRS_POINTSCALE_C, FloatState(1.0f));
    // Applied after the states above, so where both set the same state the material's value holds.
    if (material)
        material->Apply();
    // The format must describe the memory layout of ParticleVertex, because the draw call below
    // hands that array over as it is.
    device->SetVertexShader(kParticleFVF);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(n), vertices_.get(),
                            sizeof(particles::ParticleVertex));

    // Back to what the world's other drawing expects; the point size and
    // scale states stay as set.
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

} // namespace particlesystems
