// Birth and death: pSource, pKillOld, pSink, pSinkVelocity.
#include "particles/ActionRecords.h"
#include "particles/ParticleActions.h"
#include "particles/ParticleGroups.h"

#include <cmath>

namespace particles {

// The count is settled before the first particle is generated, so the loop can never write past
// the group's capacity. A zero, negative or NaN amount adds nothing.
void SourceAction::Run(ParticleGroup& group, float dt) const
{
    // floor(dt * rate) particles, plus one when the fraction beats a drawn u.
    // u is drawn whatever the rate and whatever room the group has left.
    const float amount = dt * rate;
    const float u = UnitRandom();
    const int room = group.capacity - group.count;
    int n = 0;
    if (amount > 0.0f) {
        const float whole = std::floor(amount);
        // The comparison is made in double and before the cast: a huge or infinite amount ends
        // here as "fill the room", because converting a float outside the int range is undefined.
        if (static_cast<double>(whole) >= room) {
            n = room;
        } else {
            n = static_cast<int>(whole);
            // With dt 0.02 and rate 130 the amount is about 2.6: two particles are certain, and a
            // third comes when u is below about 0.6. The fraction is not carried over to the next
            // call.
            if (amount - whole > u)
                ++n;
            if (n > room)
                n = room;
        }
    }

    // Each particle is assembled in registers and stored whole. The statement
    // order is the draw order.
    Particle* particle = group.Particles() + group.count;
    // Two draws are conditional: vertexBTracks copies the position instead of calling
    // vertexBDomain.Generate(), and a zero startAgeSigma skips GaussianSample. Changing either
    // setting can therefore shift the random numbers that later fields and particles receive.
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.position = positionDomain.Generate();
        p.positionB = vertexBTracks ? p.position : vertexBDomain.Generate();
        p.size = sizeDomain.Generate();
        p.velocity = velocityDomain.Generate();
        p.velocityB = p.velocity;
        p.color = colorDomain.Generate();
        p.alpha = alpha;
        p.age = startAge + (startAgeSigma == 0.0f ? 0.0f : GaussianSample(startAgeSigma));
        particle[i] = p;
    }
    // The new particles lie beyond the live range until this line takes them into the group.
    group.count += n;
}

// An upper bound on what Run can add, found without drawing a random number, so that a refused
// action leaves the random sequence alone. It must stay at or above Run's own count.
uint64_t SourceAction::Work(const ParticleGroup& group, float dt) const
{
    const float amount = dt * rate;
    const int room = group.capacity - group.count;
    if (!(amount > 0.0f) || room <= 0)
        return 0;
    // The extra one stands for the particle that Run may add for the fraction. An amount of 2.6
    // with room for 10 is charged 3 x 4 = 12 units; with room for 2 it is charged 8.
    const double most = static_cast<double>(std::floor(amount)) + 1.0;
    return static_cast<uint64_t>(most >= room ? room : static_cast<int>(most)) * kWorkPerBirth;
}

// A particle whose age equals the limit counts as not younger: it goes when the flag is clear and
// stays when it is set.
void KillOldAction::Run(ParticleGroup& group, float) const
{
    // The flag is judged by its low byte alone, so a value of 256 reads as false.
    const bool younger = (killYounger & 0xFF) != 0;
    RemoveParticles(group, [&](const Particle& p) { return (p.age < ageLimit) == younger; });
}

void SinkAction::Run(ParticleGroup& group, float) const
{
    const bool inside = (killInside & 0xFF) != 0;
    RemoveParticles(group, [&](const Particle& p) { return domain.Within(p.position) == inside; });
}

// Here the domain is a region of velocity space: the velocity is tested as if it were a point.
void SinkVelocityAction::Run(ParticleGroup& group, float) const
{
    const bool inside = (killInside & 0xFF) != 0;
    RemoveParticles(group, [&](const Particle& p) { return domain.Within(p.velocity) == inside; });
}

void pSource(float rate, int kind, float a0, float a1, float a2, float a3, float a4, float a5,
             float a6, float a7, float a8)
{
    const ParticleState& state = pState();
    // The record is filled by position, so this order must follow its fields. Everything but the
    // position domain and the rate comes from the current state, which must therefore be set up
    // before the call.
    SourceAction action{ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8),
                        state.vertexBDomain,
                        state.sizeDomain,
                        state.velocityDomain,
                        state.colorDomain,
                        state.alpha,
                        rate,
                        state.startAge,
                        state.startAgeSigma,
                        state.vertexBTracks};
    Execute(action);
}

void pKillOld(float age, bool lessThan)
{
    Execute(KillOldAction{age, lessThan ? 1 : 0});
}

void pSink(bool killInside, int kind, float a0, float a1, float a2, float a3, float a4, float a5,
           float a6, float a7, float a8)
{
    Execute(SinkAction{killInside ? 1 : 0, ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8)});
}

void pSinkVelocity(bool killInside, int kind, float a0, float a1, float a2, float a3, float a4,
                   float a5, float a6, float a7, float a8)
{
    Execute(SinkVelocityAction{killInside ? 1 : 0,
                               ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8)});
}

} // namespace particles
