#include "scene/World.h"

#include <cmath>
#include <cstdio>

#include "scene/Colour.h"

namespace scene {

TWorld::TWorld(IDirect3DDevice8* device_) : device(device_)
{
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00050505);
}

TWorld::~TWorld() = default;

float TWorld::WrapTime(float t) const
{
    float e = static_cast<float>(endFrame);
    if (!(e > 0.0f)) return t;  // a zero range would never leave the loop
    // Subtracting stops making progress once e is below t's precision; far
    // out the remainder is taken directly (it ends at e, not 0, like the loop).
    if (t > e * 65536.0f) {
        t = std::fmod(t, e);
        if (t == 0.0f) t = e;
        return t;
    }
    while (t > e) t -= e;
    return t;
}

namespace {

// Insertion sort: the lists stay sorted between frames, so each frame's sort
// meets almost sorted input, and nothing is allocated.
template <class T, class Less>
void SortInPlace(std::vector<T>& items, Less less)
{
    for (size_t i = 1; i < items.size(); ++i) {
        for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}

// Whether any group of the mesh blends with what lies behind it.
bool AnyTranslucent(const TObject& mesh)
{
    for (const MeshGroup& group : mesh.groups)
        if (group.material && group.material->IsTranslucent()) return true;
    return false;
}

} // namespace

void TWorld::DrawSkyBox(const TCamera* camera, bool behind)
{
    // Drawn first it covers the frame and what follows is drawn where it is
    // as near as the box or nearer (LESSEQUAL); drawn after the opaque
    // meshes, it fills exactly the other pixels: where the box is nearer
    // than what they left (LESS), or where they left the cleared depth.
    device->SetRenderState(D3DRS_ZFUNC, behind ? D3DCMP_LESS : D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    if (camera) device->SetTransform(D3DTS_VIEW, &camera->skyViewMatrix);
    skyBox->Draw();
    if (camera) {
        device->SetTransform(D3DTS_VIEW, &camera->viewMatrix);
        device->SetRenderState(D3DRS_FOGENABLE, camera->fogEnabled ? TRUE : FALSE);
    }
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void TWorld::AnimateParticleSystems(float t, float timeStep)
{
    ParticleFrame frame;
    frame.timeStep = timeStep;
    frame.workLeft = particleWorkPerFrame;
    particleWorkOfLastFrame_ = 0;
    for (size_t i = 0; i < particleSystems.size(); ++i) {
        particleSystems[i]->Animate(t, frame);
        particleWorkOfLastFrame_ = particleWorkPerFrame - frame.workLeft;
        if (!frame.spent) continue;
        if (!particleBudgetReported_) {
            particleBudgetReported_ = true;
            std::fprintf(stderr,
                         "%s: particle system %zu of %zu ran out of the frame's work budget (%llu units); "
                         "in such frames it and the systems after it stop\n",
                         sceneName.empty() ? "world" : sceneName.c_str(), i + 1, particleSystems.size(),
                         static_cast<unsigned long long>(particleWorkPerFrame));
        }
        return;
    }
}

bool TWorld::Render(float time, float particleTimeStep)
{
    float t = WrapTime(time);
    TCamera* camera = cameras.empty() ? nullptr : cameras.front().get();
    if (camera) camera->Update(t);
    for (auto& light : lights) light->Update(t);
    for (auto& node : objects) node->Update(t);
    AnimateParticleSystems(t, particleTimeStep);

    device->SetRenderState(D3DRS_AMBIENT,
                           PackColour(ambientColour[3], ambientColour[0], ambientColour[1], ambientColour[2]));

    // An opaque sky box is drawn after the opaque meshes, so only the pixels
    // it shows in are shaded; the picture is the one of drawing it first.
    // A translucent one blends with what lies behind it and goes first.
    const bool skyFirst = skyBox && (!camera || AnyTranslucent(*skyBox));
    if (skyBox) {
        skyBox->Update(t);
        if (skyFirst) DrawSkyBox(camera, false);
    }

    SortInPlace(objects, [](const std::unique_ptr<TDrawableObject>& a, const std::unique_ptr<TDrawableObject>& b) {
        return a->worldMatrix._43 < b->worldMatrix._43;
    });
    for (auto& node : objects) {
        if (!node->hasTransparency) node->Draw();
    }
    if (skyBox && !skyFirst) DrawSkyBox(camera, true);
    for (size_t i = objects.size(); i-- > 0;) {
        if (objects[i]->hasTransparency) objects[i]->Draw();
    }

    SortInPlace(flares, [](const TBillboardBase* a, const TBillboardBase* b) { return a->position.z > b->position.z; });
    for (TBillboardBase* flare : flares) flare->Draw();
    for (auto& system : particleSystems) system->Draw();
    return true;
}

} // namespace scene
