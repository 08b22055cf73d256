// One frame of a scripted particle system of 10,000 particles beside the
// same frame done by calling the library directly from C++, both in this run.
//
// A frame is what the world pays per system before drawing: the script's
// "shader" call (through the data source, which selects its group), the
// actions it issues, and FillVertices into the vertex array. The script is
// fountain.psc, compiled as the world loader compiles one; the direct frame makes the same calls with the same values
// on a second group in the same state. Frames alternate between the two so
// both meet the same machine load. Figures are thread CPU time per frame:
// "script_ms" beside "direct_ms", and their ratio "x_direct". Targets: under
// 1 ms, within 1.2 x the direct calls. "allocs_per_frame" counts the heap
// allocations made inside the frames (target 0).
#include "particles/ParticleActions.h"
#include "particles/ParticleGroups.h"
#include "particles/ParticleState.h"
#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystem.h"
#include "particlesystems/ScriptedParticleShader.h"
#include "script/compiler/ScriptCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>
#include <sstream>
#include <vector>

using namespace particles;
using namespace particlesystems;

namespace {

// Heap allocations while `counting` is set.
bool counting = false;
long allocations = 0;

} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kCapacity = 10000;

double CpuNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The library value of a script's thousandths.
float R(int thousandths)
{
    return static_cast<float>(thousandths) * 0.001f;
}

// fountain.psc's frame, called directly.
void DirectFrame(int group, Vec3 emitter, ParticleVertex* vertices)
{
    pSelectGroup(group);
    pKillOld(R(190), false);
    pVelocityD(PDSphere, 0, 0, 0, R(1000), R(500));
    pSource(R(50000000), PDPoint, emitter.x, emitter.y, emitter.z);
    pGravity(0, R(-9810), 0);
    pMove();
    pReadParticles(0, pGroupCount(), vertices);
}

std::unique_ptr<TScriptedParticleShader> FountainShader()
{
    std::ifstream in(std::string(BENCH_DIR) + "/fountain.psc");
    std::stringstream text;
    text << in.rdbuf();
    auto shader = std::make_unique<TScriptedParticleShader>();
    if (!in || !shader->Compile(text.str().c_str(), script::compiler::MakeCompileFunction({})))
        return nullptr;
    return shader;
}

void BM_ScriptedFrame10000(benchmark::State& state)
{
    auto shader = FountainShader();
    if (!shader) {
        state.SkipWithError("fountain.psc does not compile");
        return;
    }
    auto source = std::make_unique<TGroupDataSource>(kCapacity);
    source->SetShader(std::move(shader));
    TGroupDataSource& scripted = *source;
    TParticleSystem system(nullptr); // Animate only: no device is touched
    system.SetSource(std::move(source));
    const int direct = pNewGroups(1, kCapacity);
    std::vector<ParticleVertex> vertices(kCapacity);
    pTimeStep(0.02f);

    // Both groups reach the steady state: 1,000 dying and 1,000 born a frame.
    float t = 0;
    for (int i = 0; i < 30; ++i, t += 1) {
        scene::ParticleFrame frame;
        system.Animate(t, frame);
        scripted.FillVertices(vertices.data());
        DirectFrame(direct, {0, 0, 0}, vertices.data());
    }

    double scriptNs = 0, directNs = 0;
    long frames = 0;
    allocations = 0;
    for (auto _ : state) {
        scene::ParticleFrame frame;
        counting = true;
        const double start = CpuNanoseconds();
        system.Animate(t, frame);
        scripted.FillVertices(vertices.data());
        const double middle = CpuNanoseconds();
        DirectFrame(direct, {0, 0, 0}, vertices.data());
        const double end = CpuNanoseconds();
        counting = false;
        benchmark::ClobberMemory();
        scriptNs += middle - start;
        directNs += end - middle;
        ++frames;
        t += 1;
    }
    pSelectGroup(direct);
    const int directCount = pGroupCount();
    state.counters["particles"] = scripted.ParticleCount();
    state.counters["direct_particles"] = directCount;
    state.counters["script_ms"] = scriptNs / frames * 1e-6;
    state.counters["direct_ms"] = directNs / frames * 1e-6;
    state.counters["x_direct"] = scriptNs / directNs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

} // namespace

BENCHMARK(BM_ScriptedFrame10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
