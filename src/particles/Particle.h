// The particle record, the group that stores particles and the point-sprite
// vertex that groups are read out as.
#pragma once

#include "particles/Vec3.h"

#include <cstdint>

namespace particles {

// One particle: 20 floats.
struct Particle {
    Vec3 position;
    Vec3 positionB; // rest or target position: pRestore steers towards it
    Vec3 size;      // per axis; the renderer uses size.x as the point size
    Vec3 velocity;  // world units per time unit
    Vec3 velocityB; // the velocity at birth, or as last copied by pCopyVertexB
    Vec3 color;     // red, green, blue, nominally 0..1
    float alpha;    // opacity, nominally 0..1
    float age;      // time since birth; only pMove advances it
};

static_assert(sizeof(Particle) == 80, "a particle is 20 floats");

// A block of particles with a fixed capacity, allocated once by pNewGroups and
// never freed. Particles 0..count-1 are live, with no holes.
struct ParticleGroup {
    int32_t count;
    int32_t capacity;
    int32_t capacityCopy; // set at creation, read by nothing
    int32_t reserved;     // pads the header so the particles start 16-byte aligned

    Particle* Particles() { return reinterpret_cast<Particle*>(this + 1); }
    const Particle* Particles() const { return reinterpret_cast<const Particle*>(this + 1); }
};

static_assert(sizeof(ParticleGroup) == 16, "particles follow the header directly");

// The renderer's vertex: position, point size and a 0xAARRGGBB colour.
struct ParticleVertex {
    float x, y, z;
    float size;
    uint32_t color;
};

static_assert(sizeof(ParticleVertex) == 20, "a point-sprite vertex is 20 bytes");

} // namespace particles
