// The process-wide table of particle groups.
//
// A group is identified by its index in the table. Groups are created with a
// fixed capacity and live until the process ends. Callers select a group, then
// every action and query works on it:
//
//   int group = pNewGroups(1, 500);
//   pSelectGroup(group);
//   pSource(...); pMove();
//   int n = pGroupCount();
//   pReadParticles(0, n, vertices);
#pragma once

#include "particles/Particle.h"

#include <cstdint>

namespace particles {

// Creates `count` empty groups of `capacity` particles each in consecutive
// empty slots of the table (the first such run; the table grows by
// count + 16 slots when there is none). Returns the first slot's index, or -1
// when count < 1, capacity < 0 or the memory cannot be had.
int pNewGroups(int count, int capacity);

// Selects the group at `index`; an index without a group selects none (-1),
// and every action then does nothing.
void pSelectGroup(int index);

// Particles in the selected group; 0 when none is selected.
int pGroupCount();

// Codes of pReadParticles.
constexpr int kReadNoDestination = -1;
constexpr int kReadNoGroup = -2;
constexpr int kReadBadRange = -3;  // first or n negative
constexpr int kReadNothingLeft = -4; // first is at or past the last particle

// Writes particles first..first+n-1 of the selected group (n clipped to the
// group's count) to `destination` as vertices. Returns the number written or
// one of the codes above, checked in that order.
int pReadParticles(int first, int n, ParticleVertex* destination);

// Number of slots in the group table, empty ones included.
int pGroupTableLength();

// A colour channel as a byte: 255 at or above 1, 0 at or below 0 (NaN too),
// otherwise v * 255 + 0.5 truncated.
uint8_t FloatToByte(float v);

// The removal rule shared by the killing actions: walk from the last particle
// to the first; one that goes is overwritten by the current last one. Every
// particle is tested exactly once; survivors do not keep their order.
template <class ShouldRemove>
void RemoveParticles(ParticleGroup& group, ShouldRemove shouldRemove)
{
    Particle* particles = group.Particles();
    int count = group.count;
    for (int i = count - 1; i >= 0; --i) {
        if (shouldRemove(particles[i])) {
            --count;
            particles[i] = particles[count];
        }
    }
    group.count = count;
}

} // namespace particles
