/*
 * Sets up the particle group that a run works on and afterwards writes its particles as JSON
 * lines; the two steps share no handle, only the library's current group.
 */
#include "ParticleDump.h"

#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"

#include <cmath>

using namespace particles;

namespace {

void PrintNumber(std::FILE* out, float v)
{
    // JSON has no literal for NaN or infinity, so either would make the whole line unreadable.
    if (std::isfinite(v))
        std::fprintf(out, "%.9g", static_cast<double>(v));
    else
        std::fputs("null", out);
}

// Writes its own leading comma unless it is the first member of the object.
void PrintVector(std::FILE* out, const char* key, Vec3 v, bool first = false)
{
    std::fprintf(out, "%s\"%s\":[", first ? "" : ",", key);
    PrintNumber(out, v.x);
    std::fputc(',', out);
    PrintNumber(out, v.y);
    std::fputc(',', out);
    PrintNumber(out, v.z);
    std::fputc(']', out);
}

// Always starts with a comma, so a vector must come before it in the object.
void PrintScalar(std::FILE* out, const char* key, float v)
{
    std::fprintf(out, ",\"%s\":", key);
    PrintNumber(out, v);
}

} // namespace

bool CreateParticleGroup(int capacity)
{
    const int group = pNewGroups(1, capacity);
    if (group < 0)
        return false;
    // PrintParticles reads the current group, so the new one has to be selected here.
    pSelectGroup(group);
    return true;
}

void PrintParticles(std::FILE* out)
{
    // With no group selected nothing is printed, not even an empty line.
    const ParticleGroup* group = pState().currentGroup;
    if (!group)
        return;
    const Particle* p = group->Particles();
    for (int i = 0; i < group->count; ++i) {
        std::fputc('{', out);
        PrintVector(out, "position", p[i].position, true);
        PrintVector(out, "positionB", p[i].positionB);
        PrintVector(out, "size", p[i].size);
        PrintVector(out, "velocity", p[i].velocity);
        PrintVector(out, "velocityB", p[i].velocityB);
        PrintVector(out, "color", p[i].color);
        PrintScalar(out, "alpha", p[i].alpha);
        PrintScalar(out, "age", p[i].age);
        std::fputs("}\n", out);
    }
}
