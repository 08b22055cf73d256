// The particle library's one process-wide state: the time step, the selected
// group and the emission defaults that pSource and pVertex give new particles.
//
// The defaults persist between calls and between particle systems; nothing
// resets them. Setters take library units (floats); domain setters take a
// kind and a0..a8 as ParticleDomain does.
#pragma once

#include "particles/Particle.h"
#include "particles/ParticleDomain.h"

#include <cstdint>

namespace particles {

struct ParticleState {
    float timeStep = 1.0f;
    int32_t currentGroupIndex = -1;
    ParticleGroup* currentGroup = nullptr;
    ParticleDomain sizeDomain{PDPoint, 1.0f, 1.0f, 1.0f};
    ParticleDomain velocityDomain{PDPoint, 0.0f, 0.0f, 0.0f};
    ParticleDomain vertexBDomain{PDPoint, 0.0f, 0.0f, 0.0f};
    ParticleDomain colorDomain{PDPoint, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    float startAge = 0.0f;
    float startAgeSigma = 0.0f;
    bool vertexBTracks = true; // positionB starts at the birth position
    uint64_t workLeft = UINT64_MAX; // units the operations may still do (ParticleWork.h)
    bool workRefused = false;       // an operation was refused for want of them
};

// Read access to the state (the selected group included) for the actions,
// the renderer's data source and tests.
const ParticleState& pState();

// Actions issued after this call see dt as their time step.
void pTimeStep(float dt);

void pColor(float r, float g, float b, float alpha = 1.0f);
void pColorD(float alpha, int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0,
             float a4 = 0, float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pSize(float x, float y = 1.0f, float z = 1.0f);
void pSizeD(int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0,
            float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pVelocity(float x, float y, float z);
void pVelocityD(int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0,
                float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pVertexB(float x, float y, float z);
void pVertexBD(int kind, float a0 = 0, float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0,
               float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);
void pVertexBTracks(bool track);
void pStartingAge(float age, float sigma);

// Adds one particle at (x, y, z) to the selected group with the emission
// defaults. The random draws (vertex B when it does not track, then size,
// velocity, colour) happen even when the group is full; with no group
// selected nothing is drawn.
void pVertex(float x, float y, float z);

} // namespace particles
