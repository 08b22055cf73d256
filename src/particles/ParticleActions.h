// The 27 particle actions. Each one acts once, at the moment it is called, on
// the group selected with pSelectGroup, with dt = the time step set by
// pTimeStep at that moment; with no group selected it does nothing.
//
// Arguments are in library units. Domain arguments are a kind and a0..a8 as
// for ParticleDomain. "In range" for the pairwise and attracting actions
// means a squared distance strictly below maxr², or maxr² >= 1e16 (no limit).
// Particles are walked in index order; the removing actions (pKillOld, pSink,
// pSinkVelocity) follow RemoveParticles in ParticleGroups.h.
//
// Random draws come only from pSource, pJet, pRandomAccel/Displace/Velocity
// and sinks on a blob, in particle order, so runs repeat from the generator's
// state. A particle for which an action would compute a non-finite value (a
// particle at a force centre, a zero velocity in pAvoid, a degenerate
// surface) is left as it was by that action.
#pragma once

namespace particles {

// Birth and death.

// Emits floor(dt * rate) particles, one more when the fraction exceeds a
// drawn UnitRandom (always drawn, even when nothing fits), with the emission
// defaults of ParticleState and positions from the domain.
void pSource(float rate, int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0,
             float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
// Removes particles younger than age (lessThan) or of age and older (!lessThan).
void pKillOld(float age, bool lessThan);
// Removes particles whose position is inside (killInside) or outside the domain.
void pSink(bool killInside, int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0,
           float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
// As pSink, testing the velocity.
void pSinkVelocity(bool killInside, int kind, float a0 = 0, float a1 = 0, float a2 = 0,
                   float a3 = 0, float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0,
                   float a8 = 0);

// Per-particle changes.

void pMove();                         // age += dt; position += dt * velocity
void pGravity(float x, float y, float z); // velocity += dt * (x, y, z)
void pRandomAccel(int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0,
                  float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pRandomDisplace(int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0,
                     float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pRandomVelocity(int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0,
                     float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pCopyVertexB(bool copyPosition, bool copyVelocity);
// Scales velocity per axis by 1 - dt * (1 - d) when vlow <= speed <= vhigh.
void pDamping(float dx, float dy, float dz, float vlow, float vhigh);
// Clamps the speed to [min, max]; a particle at rest stays at rest.
void pSpeedLimit(float min, float max);
void pTargetColor(float r, float g, float b, float alpha, float scale);
void pTargetSize(float sx, float sy, float sz, float scaleX, float scaleY, float scaleZ);
void pTargetVelocity(float x, float y, float z, float scale);
// Multiplies colour, alpha and all three sizes by factors; dt is not used.
void pShade(float r, float g, float b, float alpha, float size);
// Steers every particle to reach positionB in `time`; at time <= 0 puts it
// there at rest.
void pRestore(float time);

// Attraction and swirl.

void pExplosion(float cx, float cy, float cz, float velocity, float magnitude, float stdev,
                float epsilon, float age);
void pFollow(float magnitude, float epsilon, float maxRadius);
void pGravitate(float magnitude, float epsilon, float maxRadius);
void pMatchVelocity(float magnitude, float epsilon, float maxRadius);
// Accelerates particles in range by a vector drawn from the velocity domain
// of ParticleState as it is at this call.
void pJet(float cx, float cy, float cz, float magnitude, float epsilon, float maxRadius);
void pOrbitPoint(float px, float py, float pz, float magnitude, float epsilon, float maxRadius);
void pOrbitLine(float px, float py, float pz, float ax, float ay, float az, float magnitude,
                float epsilon, float maxRadius);
// Rotates positions about the axis; here the bound maxRadius itself is in range.
void pVortex(float cx, float cy, float cz, float ax, float ay, float az, float magnitude,
             float epsilon, float maxRadius);

// Surfaces (planes, triangles, rectangles, discs, spheres).

void pBounce(float friction, float resilience, float cutoff, int kind, float a0 = 0, float a1 = 0,
             float a2 = 0, float a3 = 0, float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0,
             float a8 = 0);
void pAvoid(float magnitude, float epsilon, float lookAhead, int kind, float a0 = 0, float a1 = 0,
            float a2 = 0, float a3 = 0, float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0,
            float a8 = 0);

} // namespace particles
