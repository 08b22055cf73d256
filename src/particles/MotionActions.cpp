// Actions that change each particle on its own: motion, random changes,
// damping and limits, targets, shading, vertex B and restoring.
#include "particles/ActionRecords.h"
#include "particles/ParticleActions.h"

#include <cmath>

namespace particles {

// The one action in this file that advances age. It moves by the velocity as it stands, so
// velocity changes made earlier in the step already count.
void MoveAction::Run(ParticleGroup& group, float dt) const
{
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        p[i].age += dt;
        p[i].position += dt * p[i].velocity;
    }
}

// The velocity change is the same for the whole group, so it is computed once.
void GravityAction::Run(ParticleGroup& group, float dt) const
{
    const Vec3 step = dt * acceleration;
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i)
        p[i].velocity += step;
}

// Draws a fresh acceleration for each particle, so the group spreads out instead of shifting
// together.
void RandomAccelAction::Run(ParticleGroup& group, float dt) const
{
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i)
        p[i].velocity += dt * domain.Generate();
}

// Shifts the position directly; the velocity does not record the move.
void RandomDisplaceAction::Run(ParticleGroup& group, float dt) const
{
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i)
        p[i].position += dt * domain.Generate();
}

// Replaces the old velocity outright, so the time step plays no part and earlier velocity changes
// are lost.
void RandomVelocityAction::Run(ParticleGroup& group, float) const
{
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i)
        p[i].velocity = domain.Generate();
}

// Stores the current state as vertex B. RestoreAction steers towards positionB, so copying the
// position here also sets the place it returns to.
void CopyVertexBAction::Run(ParticleGroup& group, float) const
{
    Particle* p = group.Particles();
    const int n = group.count;
    if (copyPosition)
        for (int i = 0; i < n; ++i)
            p[i].positionB = p[i].position;
    if (copyVelocity)
        for (int i = 0; i < n; ++i)
            p[i].velocityB = p[i].velocity;
}

void DampingAction::Run(ParticleGroup& group, float dt) const
{
    // damping is the share of velocity kept over one unit of time, applied linearly: 0.9 with a
    // time step of 0.5 gives 1 - 0.5 * 0.1 = 0.95. A damping of 1 leaves that axis unchanged.
    const Vec3 factor{1.0f - dt * (1.0f - damping.x), 1.0f - dt * (1.0f - damping.y),
                      1.0f - dt * (1.0f - damping.z)};
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        Vec3& v = p[i].velocity;
        const float speedSq = LengthSq(v);
        // Both bounds are inclusive and test the whole speed, not single components; outside the
        // band the velocity is untouched.
        if (vlowSq <= speedSq && speedSq <= vhighSq)
            v = {v.x * factor.x, v.y * factor.y, v.z * factor.z};
    }
}

// Rescales the velocity to the nearer limit and keeps its direction: with a maximum of 5, (6, 8,
// 0) has speed 10 and becomes (3, 4, 0). Comparing squares saves the square root for particles
// within the limits.
void SpeedLimitAction::Run(ParticleGroup& group, float) const
{
    const float minSq = minSpeed * minSpeed;
    const float maxSq = maxSpeed * maxSpeed;
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        Vec3& v = p[i].velocity;
        const float speedSq = LengthSq(v);
        // A particle at rest has no direction to speed up in and would divide by zero, so it stays
        // at rest.
        if (speedSq < minSq && speedSq != 0.0f)
            v *= minSpeed / std::sqrt(speedSq);
        else if (speedSq > maxSq)
            v *= maxSpeed / std::sqrt(speedSq);
    }
}

void TargetColorAction::Run(ParticleGroup& group, float dt) const
{
    // The share of the remaining gap closed by one call: with 0.25, a channel going from 0 to 1
    // reaches 0.25, then 0.4375. A share of 1 lands on the target and a larger one passes it.
    const float f = dt * scale;
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        p[i].color += (color - p[i].color) * f;
        p[i].alpha += (alpha - p[i].alpha) * f;
    }
}

void TargetSizeAction::Run(ParticleGroup& group, float dt) const
{
    // Each axis has its own rate; a scale of 0 leaves that axis as it is.
    const Vec3 f{dt * scale.x, dt * scale.y, dt * scale.z};
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        Vec3& s = p[i].size;
        s = {s.x + (size.x - s.x) * f.x, s.y + (size.y - s.y) * f.y, s.z + (size.z - s.z) * f.z};
    }
}

// Closes the same share of the gap on all three axes, so the velocity moves along a straight line
// towards the target.
void TargetVelocityAction::Run(ParticleGroup& group, float dt) const
{
    const float f = dt * scale;
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i)
        p[i].velocity += (velocity - p[i].velocity) * f;
}

// Multiplies without regard to the time step, so the effect depends on the number of calls: two
// calls with alpha 0.5 leave a quarter.
void ShadeAction::Run(ParticleGroup& group, float) const
{
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        Vec3& c = p[i].color;
        c = {c.x * color.x, c.y * color.y, c.z * color.z};
        p[i].alpha *= alpha;
        p[i].size *= size;
    }
}

// Sets each velocity to follow a cubic path that reaches positionB at rest when timeLeft runs out.
// Only the velocity is steered, so pMove must still carry the particles along. Nothing counts down
// here: the caller passes the time remaining on each call.
void RestoreAction::Run(ParticleGroup& group, float dt) const
{
    Particle* p = group.Particles();
    const int n = group.count;
    const float T = timeLeft;
    // These divide by zero when T is 0; the test below returns before such values are used.
    const float A = 2.0f * dt / (T * T);
    const float B = 3.0f * dt * dt / (T * T * T);
    // With no time left, or so little that the gains are not representable,
    // every particle arrives now.
    if (T <= 0.0f || !std::isfinite(A) || !std::isfinite(B)) {
        // Positions are written directly, since no time remains for a velocity to act; clearing
        // the velocity stops a later pMove from carrying particles past the target.
        for (int i = 0; i < n; ++i) {
            p[i].position = p[i].positionB;
            p[i].velocity = {0.0f, 0.0f, 0.0f};
        }
        return;
    }
    // Replaces v with the slope of the cubic at dt. For T 2, dt 1, v 0, current 0 and target 4, A
    // is 0.5 and B is 0.375, so v becomes 0.5 * 12 - 0.375 * 8 = 3.
    auto steer = [&](float& v, float target, float current) {
        // Taken before v changes, because both terms need the old velocity, here as the distance
        // it would cover in the time left.
        const float tv = T * v;
        v += A * (3.0f * target - 2.0f * tv - 3.0f * current) + B * (tv - 2.0f * target + 2.0f * current);
    };
    for (int i = 0; i < n; ++i) {
        steer(p[i].velocity.x, p[i].positionB.x, p[i].position.x);
        steer(p[i].velocity.y, p[i].positionB.y, p[i].position.y);
        steer(p[i].velocity.z, p[i].positionB.z, p[i].position.z);
    }
}

void pMove()
{
    Execute(MoveAction{});
}

void pGravity(float x, float y, float z)
{
    Execute(GravityAction{{x, y, z}});
}

void pRandomAccel(int kind, float a0, float a1, float a2, float a3, float a4, float a5, float a6,
                  float a7, float a8)
{
    Execute(RandomAccelAction{ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8)});
}

void pRandomDisplace(int kind, float a0, float a1, float a2, float a3, float a4, float a5,
                     float a6, float a7, float a8)
{
    Execute(RandomDisplaceAction{ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8)});
}

void pRandomVelocity(int kind, float a0, float a1, float a2, float a3, float a4, float a5,
                     float a6, float a7, float a8)
{
    Execute(RandomVelocityAction{ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8)});
}

void pCopyVertexB(bool copyPosition, bool copyVelocity)
{
    Execute(CopyVertexBAction{copyPosition, copyVelocity});
}

void pDamping(float dx, float dy, float dz, float vlow, float vhigh)
{
    // Squared so that Run can compare them with LengthSq; the sign of a bound is lost by this.
    Execute(DampingAction{{dx, dy, dz}, vlow * vlow, vhigh * vhigh});
}

void pSpeedLimit(float min, float max)
{
    // Kept unsquared, unlike the bounds of pDamping, because Run also scales velocities by them.
    Execute(SpeedLimitAction{min, max});
}

void pTargetColor(float r, float g, float b, float alpha, float scale)
{
    Execute(TargetColorAction{{r, g, b}, alpha, scale});
}

void pTargetSize(float sx, float sy, float sz, float scaleX, float scaleY, float scaleZ)
{
    Execute(TargetSizeAction{{sx, sy, sz}, {scaleX, scaleY, scaleZ}});
}

void pTargetVelocity(float x, float y, float z, float scale)
{
    Execute(TargetVelocityAction{{x, y, z}, scale});
}

void pShade(float r, float g, float b, float alpha, float size)
{
    Execute(ShadeAction{{r, g, b}, alpha, size});
}

void pRestore(float time)
{
    Execute(RestoreAction{time});
}

} // namespace particles
