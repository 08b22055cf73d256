#include "particles/ParticleGroups.h"

#include "particles/MutableState.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace particles {

namespace {

// Slots are empty (null) or hold a group. Neither the table nor the groups
// are ever released: they stay valid until the process ends, static
// destruction included.
std::vector<ParticleGroup*>& GroupTable()
{
    static auto* table = new std::vector<ParticleGroup*>();
    return *table;
}

// First slot of the first run of `count` empty slots, or -1.
int FindEmptyRun(int count)
{
    const std::vector<ParticleGroup*>& table = GroupTable();
    int run = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        run = table[i] ? 0 : run + 1;
        if (run == count)
            return static_cast<int>(i) + 1 - count;
    }
    return -1;
}

// One block: the header, then room for the capacity plus two particles. The
// particle slots are left untouched, so a large capacity costs address space
// until particles are actually written.
ParticleGroup* AllocateGroup(int capacity)
{
    size_t slots = static_cast<size_t>(capacity) + 2;
    if (slots > (SIZE_MAX - sizeof(ParticleGroup)) / sizeof(Particle))
        return nullptr;
    // Header and particles are multiples of 16 bytes, as aligned_alloc asks.
    auto* group = static_cast<ParticleGroup*>(
        std::aligned_alloc(16, sizeof(ParticleGroup) + slots * sizeof(Particle)));
    if (!group)
        return nullptr;
    group->count = 0;
    group->capacity = capacity;
    group->capacityCopy = capacity;
    group->reserved = 0;
    return group;
}

} // namespace

int pNewGroups(int count, int capacity)
{
    if (count < 1 || capacity < 0)
        return -1;
    std::vector<ParticleGroup*>& table = GroupTable();
    int first = FindEmptyRun(count);
    if (first < 0) {
        const size_t length = table.size() + static_cast<size_t>(count) + 16;
        if (length > static_cast<size_t>(INT32_MAX))
            return -1;
        table.resize(length, nullptr);
        first = FindEmptyRun(count);
    }
    // Allocate the whole run before taking any slot, so that a failure leaves
    // the table as it was.
    std::vector<ParticleGroup*> blocks;
    for (int i = 0; i < count; ++i) {
        ParticleGroup* block = AllocateGroup(capacity);
        if (!block) {
            for (ParticleGroup* allocated : blocks)
                std::free(allocated);
            return -1;
        }
        blocks.push_back(block);
    }
    for (int i = 0; i < count; ++i)
        table[static_cast<size_t>(first + i)] = blocks[static_cast<size_t>(i)];
    return first;
}

void pSelectGroup(int index)
{
    const std::vector<ParticleGroup*>& table = GroupTable();
    ParticleState& state = MutableState();
    ParticleGroup* group =
        index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : nullptr;
    state.currentGroup = group;
    state.currentGroupIndex = group ? index : -1;
}

int pGroupCount()
{
    const ParticleGroup* group = pState().currentGroup;
    return group ? group->count : 0;
}

int pGroupTableLength()
{
    return static_cast<int>(GroupTable().size());
}

uint8_t FloatToByte(float v)
{
    if (v >= 1.0f)
        return 255;
    if (!(v > 0.0f))
        return 0;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

int pReadParticles(int first, int n, ParticleVertex* destination)
{
    if (!destination)
        return kReadNoDestination;
    const ParticleGroup* group = pState().currentGroup;
    if (!group)
        return kReadNoGroup;
    if (first < 0 || n < 0)
        return kReadBadRange;
    if (static_cast<int64_t>(first) + n > group->count) {
        n = group->count - first;
        if (n <= 0)
            return kReadNothingLeft;
    }
    const Particle* particles = group->Particles() + first;
    for (int i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        ParticleVertex& v = destination[i];
        v.x = p.position.x;
        v.y = p.position.y;
        v.z = p.position.z;
        v.size = p.size.x;
        v.color = static_cast<uint32_t>(FloatToByte(p.alpha)) << 24 |
                  static_cast<uint32_t>(FloatToByte(p.color.x)) << 16 |
                  static_cast<uint32_t>(FloatToByte(p.color.y)) << 8 |
                  static_cast<uint32_t>(FloatToByte(p.color.z));
    }
    return n;
}

} // namespace particles
