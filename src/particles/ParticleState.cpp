/*
 * Keeps the one process-wide state object and gives it its setters, a work meter and
 * single-particle birth. Setters store values or build a domain at once, but random values are
 * drawn from those domains only when a particle is born. Births read whatever defaults are
 * current, so setters must run before pVertex to affect it.
 */
#include "particles/MutableState.h"
#include "particles/ParticleWork.h"

namespace particles {

// Built on first use, so that callers running during static initialisation
// find it ready.
ParticleState& MutableState()
{
    static ParticleState state;
    return state;
}

const ParticleState& pState()
{
    return MutableState();
}

bool ChargeWork(uint64_t units)
{
    ParticleState& state = MutableState();
    // Comparing before subtracting keeps the unsigned count from wrapping. With 5 units left, a
    // charge of 8 is refused and leaves 5, so a later charge of 5 still succeeds, yet workRefused
    // stays set until pWorkAllowance.
    if (units > state.workLeft) {
        state.workRefused = true;
        return false;
    }
    state.workLeft -= units;
    return true;
}

void pWorkAllowance(uint64_t units)
{
    ParticleState& state = MutableState();
    state.workLeft = units;
    state.workRefused = false;
}

void pTimeStep(float dt)
{
    MutableState().timeStep = dt;
}

void pColor(float r, float g, float b, float alpha)
{
    ParticleState& state = MutableState();
    state.colorDomain = ParticleDomain(PDPoint, r, g, b);
    state.alpha = alpha;
}

void pColorD(float alpha, int kind, float a0, float a1, float a2, float a3, float a4, float a5,
             float a6, float a7, float a8)
{
    ParticleState& state = MutableState();
    state.alpha = alpha;
    state.colorDomain = ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8);
}

void pSize(float x, float y, float z)
{
    MutableState().sizeDomain = ParticleDomain(PDPoint, x, y, z);
}

void pSizeD(int kind, float a0, float a1, float a2, float a3, float a4, float a5, float a6,
            float a7, float a8)
{
    MutableState().sizeDomain = ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8);
}

void pVelocity(float x, float y, float z)
{
    MutableState().velocityDomain = ParticleDomain(PDPoint, x, y, z);
}

void pVelocityD(int kind, float a0, float a1, float a2, float a3, float a4, float a5, float a6,
                float a7, float a8)
{
    MutableState().velocityDomain = ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8);
}

void pVertexB(float x, float y, float z)
{
    // Has no effect on births while vertexBTracks is true, which is the default;
    // pVertexBTracks(false) makes pVertex use this domain.
    MutableState().vertexBDomain = ParticleDomain(PDPoint, x, y, z);
}

void pVertexBD(int kind, float a0, float a1, float a2, float a3, float a4, float a5, float a6,
               float a7, float a8)
{
    MutableState().vertexBDomain = ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8);
}

void pVertexBTracks(bool track)
{
    MutableState().vertexBTracks = track;
}

void pStartingAge(float age, float sigma)
{
    ParticleState& state = MutableState();
    state.startAge = age;
    state.startAgeSigma = sigma;
}

void pVertex(float x, float y, float z)
{
    const ParticleState& state = MutableState();
    ParticleGroup* group = state.currentGroup;
    // The order matters: without a group nothing is charged, and a refused charge returns before
    // any random draw.
    if (!group || !ChargeWork(kWorkPerBirth))
        return;
    Particle p;
    p.position = {x, y, z};
    p.positionB = state.vertexBTracks ? p.position : state.vertexBDomain.Generate();
    p.size = state.sizeDomain.Generate();
    p.velocity = state.velocityDomain.Generate();
    // Copied, not generated again, so both velocities match and no extra draws occur.
    p.velocityB = p.velocity;
    p.color = state.colorDomain.Generate();
    p.alpha = state.alpha;
    p.age = state.startAge;
    // At count 3 this writes index 3 and makes count 4, keeping live particles contiguous.
    if (group->count < group->capacity)
        group->Particles()[group->count++] = p;
}

} // namespace particles
