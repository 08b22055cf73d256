// TParticleShader: what decides, once per frame, what happens to the
// particles of a particle system (emit, move, kill). The data source selects
// its group, sets the frame's time step and then calls Execute, so the
// shader acts on that group.
#pragma once

#include "particles/Vec3.h"
#include "scene/WorldParticleSystem.h"

namespace particlesystems {

class TParticleShader {
public:
    virtual ~TParticleShader() = default;

    // Runs one frame with the emitter's world position and the frame time,
    // taking its work from frame.workLeft. False when the frame failed (the
    // shader stopped part way; frame.spent when for want of work); what it
    // had done by then stays done.
    virtual bool Execute(const particles::Vec3& emitter, float t, scene::ParticleFrame& frame) = 0;
};

} // namespace particlesystems
