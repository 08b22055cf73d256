// A light node feeding one device light slot (lightIndex). Update writes the
// light's world position and direction (towards its target, or along
// -(_12, _22, _32) of its world matrix) and enables the slot; a light with a
// flare makes the flare visible at its position. The flare is owned.
#pragma once

#include <memory>

#include "scene/Billboard.h"
#include "scene/ObjectBase.h"

namespace scene {

class TLight : public TObjectBase {
public:
    using TObjectBase::TObjectBase;
    bool Update(float time) override;

    // The flare of a light whose properties are exactly "Flare": a 40 x 40
    // white quad drawn without fog.
    TBillboardBase* MakeFlare();

    TObjectBase* target = nullptr;
    uint32_t lightIndex = 0;
    D3DLIGHT8 light{};
    bool hasFlare = false;
    std::unique_ptr<TBillboardBase> flare;
};

// The range of a light without far attenuation: sqrt(3.3e38).
constexpr float kUnlimitedLightRange = 1.8165902e19f;

} // namespace scene
