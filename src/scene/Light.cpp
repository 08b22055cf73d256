/*
 * Feeds a light node's world position and direction to its device slot and moves its flare along,
 * doing nothing when the time is unchanged.
 */
#include "scene/Light.h"

namespace scene {

bool TLight::Update(float time)
{
    if (time == lastTime) return true;
    TObjectBase::Update(time);
    D3DXVECTOR3 position = WorldPosition();
    light.Position = position;
    if (target) {
        // The target must be at this time too before its position gives the direction.
        target->Update(time);
        light.Direction = target->WorldPosition() - position;
    } else {
        light.Direction = D3DXVECTOR3(-worldMatrix._12, -worldMatrix._22, -worldMatrix._32);
    }
    device->SetLight(lightIndex, &light);
    device->LightEnable(lightIndex, TRUE);
    if (hasFlare && flare) {
        flare->visible = true;
        flare->position = position;
    }
    return true;
}

// The flare stays hidden until the next Update that does work. A second call destroys the earlier
// flare, so pointers returned before become invalid.
TBillboardBase* TLight::MakeFlare()
{
    hasFlare = true;
    flare = std::make_unique<TBillboardBase>(device);
    flare->disableFog = true;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    flare->SetSizeAndColour(20.0f, 20.0f, white);
    return flare.get();
}

} // namespace scene
