#include "particlesystems/ParticleNatives.h"

#include "particles/ParticleActions.h"
#include "particles/ParticleState.h"
#include "particles/ParticleWork.h"

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace particlesystems {

namespace {

using script::cell;

enum class Arg { R, I, B };

// The library type and the conversion of each argument kind.
template <Arg K>
struct Convert;
template <>
struct Convert<Arg::R> {
    using type = float;
    static float From(cell c) { return static_cast<float>(c) * 0.001f; }
};
template <>
struct Convert<Arg::I> {
    using type = int;
    static int From(cell c) { return c; }
};
template <>
struct Convert<Arg::B> {
    using type = bool;
    static bool From(cell c) { return c != 0; }
};

// The native of one row: checks the byte count in params[0], converts the
// argument cells and calls Op. The row's kinds must be the operation's
// parameter types, so a row cannot drift from the library.
template <auto Op, Arg... Kinds>
cell Native(script::ScriptMachine* machine, const cell* params)
{
    static_assert(std::is_same_v<decltype(Op), void (*)(typename Convert<Kinds>::type...)>,
                  "the row's argument kinds differ from the library operation's parameters");
    constexpr cell bytes = static_cast<cell>(sizeof...(Kinds) * sizeof(cell));
    if (params[0] < bytes) {
        machine->nativeError = script::ERR_MEMACCESS;
        return 0;
    }
    const auto call = [params]<std::size_t... N>(std::index_sequence<N...>) {
        Op(Convert<Kinds>::From(params[1 + N])...);
    };
    if (machine->stepLimit == 0) {
        call(std::make_index_sequence<sizeof...(Kinds)>{});
        return 0;
    }
    // Under a step limit the operation's work is taken from the steps left;
    // one they cannot cover is refused and stops the machine. The library is
    // left unlimited again for callers outside scripts.
    particles::pWorkAllowance(machine->stepsLeft);
    call(std::make_index_sequence<sizeof...(Kinds)>{});
    machine->stepsLeft = particles::pState().workLeft;
    if (particles::pState().workRefused)
        machine->nativeError = script::ERR_STEPLIMIT;
    particles::pWorkAllowance(particles::kUnlimitedWork);
    return 0;
}

constexpr Arg R = Arg::R; // real: cell x 0.001
constexpr Arg I = Arg::I; // integer: a domain kind
constexpr Arg B = Arg::B; // flag: cell != 0

#define DOMAIN_VALUES R, R, R, R, R, R, R, R, R // a0..a8
#define ROW(name, ...) {#name, &Native<&particles::name __VA_OPT__(, ) __VA_ARGS__>},

const script::NativeEntry kNatives[] = {
    //  native           arguments in order
    ROW(pColor,          R, R, R, R)                   // r, g, b, a
    ROW(pColorD,         R, I, DOMAIN_VALUES)          // alpha, type, a0..a8
    ROW(pSize,           R, R, R)                      // x, y, z
    ROW(pSizeD,          I, DOMAIN_VALUES)             // type, a0..a8
    ROW(pSource,         R, I, DOMAIN_VALUES)          // rate, type, a0..a8
    ROW(pVelocity,       R, R, R)                      // cx, cy, cz
    ROW(pVelocityD,      I, DOMAIN_VALUES)             // type, a0..a8
    ROW(pGravity,        R, R, R)                      // x, y, z
    ROW(pKillOld,        R, B)                         // age, lessthan
    ROW(pBounce,         R, R, R, I, DOMAIN_VALUES)    // fric, res, cutoff, type, a0..a8
    ROW(pMove)
    ROW(pStartingAge,    R, R)                         // age, sigma
    ROW(pTimeStep,       R)                            // dt
    ROW(pVertexB,        R, R, R)                      // x, y, z
    ROW(pVertexBD,       I, DOMAIN_VALUES)             // type, a0..a8
    ROW(pVertexBTracks,  B)                            // track
    ROW(pVortex,         R, R, R, R, R, R, R, R, R)    // cx, cy, cz, ax, ay, az, mag, ep, maxr
    ROW(pVertex,         R, R, R)                      // x, y, z
    ROW(pTargetVelocity, R, R, R, R)                   // x, y, z, scale
    ROW(pTargetSize,     R, R, R, R, R, R)             // sx, sy, sz, scx, scy, scz
    ROW(pTargetColor,    R, R, R, R, R)                // cx, cy, cz, alpha, scale
    ROW(pSpeedLimit,     R, R)                         // min, max
    ROW(pSinkVelocity,   B, I, DOMAIN_VALUES)          // killinside, type, a0..a8
    ROW(pSink,           B, I, DOMAIN_VALUES)          // killinside, type, a0..a8
    ROW(pShade,          R, R, R, R, R)                // cx, cy, cz, ca, scale
    ROW(pRestore,        R)                            // time
    ROW(pRandomAccel,    I, DOMAIN_VALUES)             // type, a0..a8
    ROW(pRandomDisplace, I, DOMAIN_VALUES)             // type, a0..a8
    ROW(pRandomVelocity, I, DOMAIN_VALUES)             // type, a0..a8
    ROW(pOrbitPoint,     R, R, R, R, R, R)             // px, py, pz, mag, ep, maxr
    ROW(pOrbitLine,      R, R, R, R, R, R, R, R, R)    // px, py, pz, ax, ay, az, mag, ep, maxr
    ROW(pMatchVelocity,  R, R, R)                      // mag, ep, maxr
    ROW(pJet,            R, R, R, R, R, R)             // cx, cy, cz, mag, ep, maxr
    ROW(pGravitate,      R, R, R)                      // mag, ep, maxr
    ROW(pFollow,         R, R, R)                      // mag, ep, maxr
    ROW(pExplosion,      R, R, R, R, R, R, R, R)       // cx, cy, cz, vel, mag, stdev, ep, age
    ROW(pDamping,        R, R, R, R, R)                // dx, dy, dz, vlow, vhi
    ROW(pCopyVertexB,    B, B)                         // cp, cv
    ROW(pAvoid,          R, R, R, I, DOMAIN_VALUES)    // mag, ep, la, type, a0..a8
    {nullptr, nullptr},
};

#undef ROW
#undef DOMAIN_VALUES

static_assert(std::size(kNatives) == kParticleNativeCount + 1, "39 natives and the end row");

} // namespace

const script::NativeEntry* ParticleNatives()
{
    return kNatives;
}

} // namespace particlesystems
