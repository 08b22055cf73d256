// Action records: what each action operation builds from its arguments and
// the state, then executes once on the selected group and discards.
//
// Each record carries its kind number and its parameter block; values noted
// "stored as" are computed when the record is built. Execute() reads the time
// step at the moment of the call, so a later pTimeStep never changes an
// action already running.
#pragma once

#include "particles/Particle.h"
#include "particles/ParticleDomain.h"
#include "particles/MutableState.h"
#include "particles/ParticleState.h"
#include "particles/ParticleWork.h"

#include <cstdint>

namespace particles {

enum ParticleActionKind : int32_t {
    PAAvoid = 1,
    PABounce = 2,
    PACallList = 3, // runs a stored action list; lists are not kept by this library
    PACopyVertexB = 4,
    PADamping = 5,
    PAExplosion = 6,
    PAFollow = 7,
    PAGravitate = 8,
    PAGravity = 9,
    PAJet = 10,
    PAKillOld = 11,
    PAMatchVelocity = 12,
    PAMove = 13,
    PAOrbitLine = 14,
    PAOrbitPoint = 15,
    PARandomAccel = 16,
    PARandomDisplace = 17,
    PARandomVelocity = 18,
    PARestore = 19,
    PASink = 20,
    PASinkVelocity = 21,
    PASource = 22,
    PASpeedLimit = 23,
    PATargetColor = 24,
    PATargetSize = 25,
    PATargetVelocity = 26,
    PAVortex = 27,
    PAShade = 28,
};

// Squared radii at or above this mean "no range limit".
constexpr float kUnlimitedRadiusSq = 1.0e16f;

// The work of an action that compares every pair of the group (ParticleWork.h).
inline uint64_t PairWork(const ParticleGroup& group)
{
    const uint64_t n = group.count > 0 ? static_cast<uint64_t>(group.count) : 0;
    return n * (n - (n > 0)) / 2 * kWorkPerPair;
}

struct AvoidAction {
    static constexpr ParticleActionKind kind = PAAvoid;
    ParticleDomain domain;
    float lookAhead;
    float magnitude;
    float epsilon;
    void Run(ParticleGroup& group, float dt) const;
};

struct BounceAction {
    static constexpr ParticleActionKind kind = PABounce;
    ParticleDomain domain;
    float oneMinusFriction; // stored as 1 - friction
    float resilience;
    float cutoffSq;         // stored as cutoff²
    void Run(ParticleGroup& group, float dt) const;
};

struct CopyVertexBAction {
    static constexpr ParticleActionKind kind = PACopyVertexB;
    bool copyPosition;
    bool copyVelocity;
    void Run(ParticleGroup& group, float dt) const;
};

struct DampingAction {
    static constexpr ParticleActionKind kind = PADamping;
    Vec3 damping;
    float vlowSq;  // stored as vlow²
    float vhighSq; // stored as vhigh²
    void Run(ParticleGroup& group, float dt) const;
};

struct ExplosionAction {
    static constexpr ParticleActionKind kind = PAExplosion;
    Vec3 centre;
    float velocity;
    float magnitude;
    float stdev;
    float age;
    float epsilon; // stored as 0.001 when negative
    void Run(ParticleGroup& group, float dt) const;
};

struct FollowAction {
    static constexpr ParticleActionKind kind = PAFollow;
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
};

struct GravitateAction {
    static constexpr ParticleActionKind kind = PAGravitate;
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
    uint64_t Work(const ParticleGroup& group, float) const { return PairWork(group); }
};

struct GravityAction {
    static constexpr ParticleActionKind kind = PAGravity;
    Vec3 acceleration;
    void Run(ParticleGroup& group, float dt) const;
};

struct JetAction {
    static constexpr ParticleActionKind kind = PAJet;
    Vec3 centre;
    ParticleDomain accelerationDomain; // the state's velocity domain at call time
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
};

struct KillOldAction {
    static constexpr ParticleActionKind kind = PAKillOld;
    float ageLimit;
    int32_t killYounger; // 0 or 1
    void Run(ParticleGroup& group, float dt) const;
};

struct MatchVelocityAction {
    static constexpr ParticleActionKind kind = PAMatchVelocity;
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
    uint64_t Work(const ParticleGroup& group, float) const { return PairWork(group); }
};

struct MoveAction {
    static constexpr ParticleActionKind kind = PAMove;
    void Run(ParticleGroup& group, float dt) const;
};

struct OrbitLineAction {
    static constexpr ParticleActionKind kind = PAOrbitLine;
    Vec3 point;
    Vec3 axis; // stored normalised
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
};

struct OrbitPointAction {
    static constexpr ParticleActionKind kind = PAOrbitPoint;
    Vec3 centre;
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
};

struct RandomAccelAction {
    static constexpr ParticleActionKind kind = PARandomAccel;
    ParticleDomain domain;
    void Run(ParticleGroup& group, float dt) const;
};

struct RandomDisplaceAction {
    static constexpr ParticleActionKind kind = PARandomDisplace;
    ParticleDomain domain;
    void Run(ParticleGroup& group, float dt) const;
};

struct RandomVelocityAction {
    static constexpr ParticleActionKind kind = PARandomVelocity;
    ParticleDomain domain;
    void Run(ParticleGroup& group, float dt) const;
};

struct RestoreAction {
    static constexpr ParticleActionKind kind = PARestore;
    float timeLeft;
    void Run(ParticleGroup& group, float dt) const;
};

struct SinkAction {
    static constexpr ParticleActionKind kind = PASink;
    int32_t killInside; // 0 or 1
    ParticleDomain domain;
    void Run(ParticleGroup& group, float dt) const;
};

struct SinkVelocityAction {
    static constexpr ParticleActionKind kind = PASinkVelocity;
    int32_t killInside; // 0 or 1
    ParticleDomain domain;
    void Run(ParticleGroup& group, float dt) const;
};

struct SourceAction {
    static constexpr ParticleActionKind kind = PASource;
    ParticleDomain positionDomain;
    // Copies of the emission defaults at call time.
    ParticleDomain vertexBDomain;
    ParticleDomain sizeDomain;
    ParticleDomain velocityDomain;
    ParticleDomain colorDomain;
    float alpha;
    float rate;
    float startAge;
    float startAgeSigma;
    bool vertexBTracks;
    void Run(ParticleGroup& group, float dt) const;
    uint64_t Work(const ParticleGroup& group, float dt) const; // the most it may add
};

struct SpeedLimitAction {
    static constexpr ParticleActionKind kind = PASpeedLimit;
    float minSpeed;
    float maxSpeed;
    void Run(ParticleGroup& group, float dt) const;
};

struct TargetColorAction {
    static constexpr ParticleActionKind kind = PATargetColor;
    Vec3 color;
    float alpha;
    float scale;
    void Run(ParticleGroup& group, float dt) const;
};

struct TargetSizeAction {
    static constexpr ParticleActionKind kind = PATargetSize;
    Vec3 size;
    Vec3 scale;
    void Run(ParticleGroup& group, float dt) const;
};

struct TargetVelocityAction {
    static constexpr ParticleActionKind kind = PATargetVelocity;
    Vec3 velocity;
    float scale;
    void Run(ParticleGroup& group, float dt) const;
};

struct VortexAction {
    static constexpr ParticleActionKind kind = PAVortex;
    Vec3 centre;
    Vec3 axis; // stored normalised
    float magnitude;
    float epsilon;
    float maxRadius;
    void Run(ParticleGroup& group, float dt) const;
};

struct ShadeAction {
    static constexpr ParticleActionKind kind = PAShade;
    Vec3 color;
    float alpha;
    float size;
    void Run(ParticleGroup& group, float dt) const;
};

// Runs a record once on the selected group with the current time step, when
// the work allowance covers it: a record's Work, or one unit per particle.
template <class Action>
void Execute(const Action& action)
{
    const ParticleState& state = pState();
    ParticleGroup* group = state.currentGroup;
    if (!group)
        return;
    uint64_t work = static_cast<uint64_t>(group->count) * kWorkPerParticle;
    if constexpr (requires { action.Work(*group, state.timeStep); })
        work = action.Work(*group, state.timeStep);
    if (ChargeWork(work))
        action.Run(*group, state.timeStep);
}

} // namespace particles
