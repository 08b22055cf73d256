// scrun --particles: the group a script runs on, and its particles as JSON
// lines.
#pragma once

#include <cstdio>

// Creates one group of `capacity` particles and selects it; false when the
// library refuses the capacity.
bool CreateParticleGroup(int capacity);

// One line per particle of the selected group, in slot order:
// {"position":[x,y,z],"positionB":[..],"size":[..],"velocity":[..],
//  "velocityB":[..],"color":[r,g,b],"alpha":a,"age":a}, numbers with nine
// significant digits (a float reads back exactly), null when not finite.
void PrintParticles(std::FILE* out);
