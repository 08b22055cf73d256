// A camera node: its Update sets the device's view and projection (fixed
// 4:3 aspect) and switches linear fog on or off. It looks at its target's
// position, or along -(_13, _23, _33) of its world matrix without one.
#pragma once

#include "scene/ObjectBase.h"

namespace scene {

class TCamera : public TObjectBase {
public:
    using TObjectBase::TObjectBase;
    bool Update(float time) override;

    // Reads fog from a user-property text "Fog 0xAARRGGBB": the text must
    // start with "Fog"; the number is read from the fifth character on.
    void SetFogFromProperties();

    D3DXMATRIX viewMatrix{};
    D3DXMATRIX skyViewMatrix{};  // viewMatrix without its translation
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fieldOfView = 0.785398f;
    bool fogEnabled = false;
    float fogColour[4] = {0, 0, 0, 0};  // R, G, B, A
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    TObjectBase* target = nullptr;
};

constexpr float kCameraAspect = 4.0f / 3.0f;
constexpr float kDegreesToRadians = 0.017453292f;

} // namespace scene
