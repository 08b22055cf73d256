// TParticleDataSource: what a particle system draws from. It owns the
// particles, runs its shader once per frame and hands the particles out as
// point-sprite vertices.
#pragma once

#include "particles/Particle.h"
#include "particles/Vec3.h"
#include "scene/WorldParticleSystem.h"

namespace particlesystems {

class TParticleDataSource {
public:
    virtual ~TParticleDataSource() = default;

    // One frame: the shader (if any) acts on this source's particles with
    // the frame's time step and work budget. False when the shader's frame
    // failed.
    virtual bool Advance(const particles::Vec3& emitter, float t, scene::ParticleFrame& frame) = 0;
    // Particles in use.
    virtual int ParticleCount() = 0;
    // The most particles it can hold.
    virtual int Capacity() const = 0;
    // Writes ParticleCount() vertices to `destination`; false when it is null
    // or not every particle could be written.
    virtual bool FillVertices(particles::ParticleVertex* destination) = 0;
};

} // namespace particlesystems
