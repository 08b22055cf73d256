// TParticleShader: what decides, once per frame, what happens to the
// particles of a particle system (emit, move, kill). The data source selects
// its group and then calls Execute, so the shader acts on that group.
#pragma once

#include "particles/Vec3.h"

namespace particlesystems {

class TParticleShader {
public:
    virtual ~TParticleShader() = default;

    // Runs one frame with the emitter's world position and the frame time.
    // False when the frame failed (the shader stopped part way); what it had
    // done by then stays done.
    virtual bool Execute(const particles::Vec3& emitter, float t) = 0;
};

} // namespace particlesystems
