/*
 * The library's selected group and time step are shared by all its users, so each operation here
 * selects its own group first.
 */
#include "particlesystems/GroupDataSource.h"

#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"

namespace particlesystems {

// capacity_ keeps the requested number whatever pNewGroups returns.
TGroupDataSource::TGroupDataSource(int capacity)
    : capacity_(capacity), groupIndex_(particles::pNewGroups(1, capacity))
{
}

TGroupDataSource::~TGroupDataSource() = default;

bool TGroupDataSource::Advance(const particles::Vec3& emitter, float t, scene::ParticleFrame& frame)
{
    particles::pSelectGroup(groupIndex_);
    particles::pTimeStep(frame.timeStep);
    // Without a shader the frame counts as a success.
    return shader_ ? shader_->Execute(emitter, t, frame) : true;
}

int TGroupDataSource::ParticleCount()
{
    particles::pSelectGroup(groupIndex_);
    return particles::pGroupCount();
}

bool TGroupDataSource::FillVertices(particles::ParticleVertex* destination)
{
    if (!destination)
        return false;
    particles::pSelectGroup(groupIndex_);
    const int n = particles::pGroupCount();
    // A read that delivers fewer particles than were counted is reported as failure.
    return particles::pReadParticles(0, n, destination) == n;
}

} // namespace particlesystems
