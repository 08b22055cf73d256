// Particle actions on groups of 1,000 to 1,000,000 particles.
//
// Each benchmark reports the action's time per particle beside a memcpy of
// the group's bytes (80 per particle) measured in the same run: the memory
// bandwidth limit that a one-pass action cannot beat. "x_memcpy" is the
// ratio; simple per-particle actions aim at 2 or less on large groups.
// pGravitate visits every pair, so it is also given per pair.
#include "particles/ParticleActions.h"
#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"
#include "platform/os/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <map>
#include <memory>

using namespace particles;

namespace {

// One group per size, shared by all benchmarks (groups are never freed).
ParticleGroup& GroupOf(int n)
{
    static std::map<int, int> groups;
    auto it = groups.find(n);
    if (it == groups.end())
        it = groups.emplace(n, pNewGroups(1, n)).first;
    pSelectGroup(it->second);
    return *pState().currentGroup;
}

// Fills the group with n particles spread over a 20-unit cube, half of them
// above the plane z = 0 and moving down.
ParticleGroup& FilledGroup(int n)
{
    ParticleGroup& group = GroupOf(n);
    os::SeedRandom(12345);
    Particle* p = group.Particles();
    auto unit = [] { return static_cast<float>(os::Random()) / 32767.0f; };
    for (int i = 0; i < n; ++i) {
        Vec3 position{20 * unit() - 10, 20 * unit() - 10, 20 * unit() - 10};
        Vec3 velocity{unit() - 0.5f, unit() - 0.5f, -unit()};
        p[i] = Particle{position, position, {1, 1, 1}, velocity, velocity, {1, 1, 1}, 1.0f,
                        unit() * 10};
    }
    group.count = n;
    pTimeStep(0.02f);
    return group;
}

// Thread CPU time: the machine is shared, and wall time would count the
// time other processes hold the cores.
double CpuNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Source and destination of the reference copy, as large as n particles,
// touched once so that no page faults land in the timing.
struct CopyBuffers {
    std::unique_ptr<char[]> from, to;
    size_t bytes;
};

CopyBuffers& BuffersFor(int n)
{
    static std::map<int, CopyBuffers> buffers;
    auto it = buffers.find(n);
    if (it == buffers.end()) {
        const size_t bytes = static_cast<size_t>(n) * sizeof(Particle);
        CopyBuffers b{std::unique_ptr<char[]>(new char[bytes]), std::unique_ptr<char[]>(new char[bytes]), bytes};
        std::memset(b.from.get(), 1, bytes);
        std::memset(b.to.get(), 2, bytes);
        it = buffers.emplace(n, std::move(b)).first;
    }
    return it->second;
}

void CopyOnce(CopyBuffers& b)
{
    std::memcpy(b.to.get(), b.from.get(), b.bytes);
    benchmark::DoNotOptimize(b.to.get());
    benchmark::ClobberMemory();
}

// Runs `action` once per iteration, then the reference copy as many times,
// and reports both per particle.
template <class Action>
void Measure(benchmark::State& state, int n, Action action)
{
    CopyBuffers& buffers = BuffersFor(n);
    const double start = CpuNanoseconds();
    for (auto _ : state) {
        action();
        benchmark::ClobberMemory();
    }
    const double actionDone = CpuNanoseconds();
    const auto iterations = state.iterations();
    for (benchmark::IterationCount i = 0; i < iterations; ++i)
        CopyOnce(buffers);
    const double copyDone = CpuNanoseconds();

    const double perParticle = (actionDone - start) / static_cast<double>(iterations) / n;
    const double reference = (copyDone - actionDone) / static_cast<double>(iterations) / n;
    state.counters["ns_per_particle"] = perParticle;
    state.counters["memcpy_ns"] = reference;
    state.counters["x_memcpy"] = perParticle / reference;
}

// The reference on its own.
void BM_Memcpy(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CopyBuffers& buffers = BuffersFor(n);
    Measure(state, n, [&] { CopyOnce(buffers); });
}

void BM_pMove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FilledGroup(n);
    Measure(state, n, [] { pMove(); });
}

// Emits n particles into the emptied group: a box of positions (three draws
// each) and the point defaults.
void BM_pSource(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ParticleGroup& group = FilledGroup(n);
    pTimeStep(1.0f);
    Measure(state, n, [&] {
        group.count = 0;
        pSource(static_cast<float>(n), PDBox, -1, -1, -1, 1, 1, 1);
    });
    if (group.count != n)
        state.SkipWithError("pSource emitted the wrong number of particles");
}

// The same from a single point: no draws but the one per call, so this is
// the cost of emission itself; the box adds three serial generator steps
// per particle.
void BM_pSourcePoint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ParticleGroup& group = FilledGroup(n);
    pTimeStep(1.0f);
    Measure(state, n, [&] {
        group.count = 0;
        pSource(static_cast<float>(n), PDPoint, 1, 2, 3);
    });
    if (group.count != n)
        state.SkipWithError("pSource emitted the wrong number of particles");
}

// Fully elastic, so velocities stay bounded while the particles hover.
void BM_pBouncePlane(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FilledGroup(n);
    pTimeStep(20.0f); // long enough that many particles cross the plane
    Measure(state, n, [] { pBounce(0.0f, 1.0f, 0.0f, PDPlane, 0, 0, 0, 0, 0, 1); });
}

// Ages lie below 10: the whole group is tested and nothing is removed, so
// every iteration sees the same group.
void BM_pKillOld(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ParticleGroup& group = FilledGroup(n);
    Measure(state, n, [] { pKillOld(100.0f, false); });
    if (group.count != n)
        state.SkipWithError("pKillOld removed particles");
}

void BM_pGravitate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FilledGroup(n);
    Measure(state, n, [] { pGravitate(0.001f, 0.01f, 1.0e9f); });
    state.counters["ns_per_pair"] =
        state.counters["ns_per_particle"] * n / (static_cast<double>(n) * (n - 1) / 2);
}

} // namespace

BENCHMARK(BM_Memcpy)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_pMove)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_pSource)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_pSourcePoint)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_pBouncePlane)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_pKillOld)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_pGravitate)->Arg(1000)->Arg(3000)->Arg(10000);

BENCHMARK_MAIN();
