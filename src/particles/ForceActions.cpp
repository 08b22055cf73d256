// Attraction and swirl: pExplosion, pFollow, pGravitate, pMatchVelocity, pJet,
// pOrbitPoint, pOrbitLine, pVortex.
//
// Each force has its own denominator; they differ on purpose. A force whose
// factor is not finite (a particle exactly at a centre, or coincident pair,
// with no epsilon to soften it) is not applied to that particle or pair.
#include "particles/ActionRecords.h"
#include "particles/ParticleActions.h"

#include <cmath>

namespace particles {

namespace {

// 1 / sqrt(2 * pi), the constant that normalises the Gaussian in ExplosionAction::Run; the
// division by stdev there completes it.
constexpr float kInvSqrtTwoPi = 0.3989422804014327f;

// Strictly inside the radius, or no limit at all.
struct RangeTest {
    // Must stay declared before unlimited: members are initialised in declaration order, and the
    // initialiser of unlimited reads this value.
    float maxRadiusSq;
    // A radius of 1e8 squares to 1e16 and so lifts the limit, as does one whose square overflows
    // to infinity.
    bool unlimited;
    explicit RangeTest(float maxRadius)
        : maxRadiusSq(maxRadius * maxRadius), unlimited(maxRadiusSq >= kUnlimitedRadiusSq) {}
    bool operator()(float distanceSq) const { return unlimited || distanceSq < maxRadiusSq; }
};

} // namespace

// Pushes particles away from the centre, hardest where they are closest to the blast front. The
// record does not advance age, so the front only moves outwards if the caller passes a larger age
// on later calls.
void ExplosionAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    // With velocity 2 and age 3 the front stands at radius 6.
    const float front = velocity * age; // radius of the blast front
    const float twoVariance = 2.0f * (stdev * stdev);
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        const Vec3 d = p[i].position - centre;
        const float rSq = LengthSq(d);
        const float r = std::sqrt(rSq);
        const float behind = front - r;
        // A Gaussian of the distance to the front. A stdev of zero makes this NaN, and the finite
        // test below then leaves the velocity alone.
        const float g = std::exp(-(behind * behind) / twoVariance) * kInvSqrtTwoPi / stdev;
        // The extra r cancels the length of d, so the speed added is g * magdt / (rSq + epsilon).
        const float f = g * magdt / ((rSq + epsilon) * r);
        if (std::isfinite(f))
            p[i].velocity += d * f;
    }
}

// Pulls each particle towards its successor in group order, so the order of the group matters. The
// last particle has no successor and keeps its velocity; an empty group gives last = -1 and the
// loop does not run.
void FollowAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const RangeTest inRange(maxRadius);
    Particle* p = group.Particles();
    for (int i = 0, last = group.count - 1; i < last; ++i) {
        const Vec3 d = p[i + 1].position - p[i].position;
        const float rSq = LengthSq(d);
        if (!inRange(rSq))
            continue;
        // The square root turns d into a direction: at distance 2 with magdt 1 and epsilon 0, f is
        // 1 / (4 * 2) = 0.125 and the speed added is 0.25. At distance zero the denominator is
        // zero whatever epsilon is, so coincident particles are skipped.
        const float f = magdt / ((rSq + epsilon) * std::sqrt(rSq));
        if (std::isfinite(f))
            p[i].velocity += d * f;
    }
}

// Visits each pair once, with j above i, and applies equal and opposite pulls, so the group's
// summed velocity is kept apart from rounding. Four particles make 6 pairs, the n * (n - 1) / 2
// that PairWork charges for.
void GravitateAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const RangeTest inRange(maxRadius);
    Particle* p = group.Particles();
    const int n = group.count;
    for (int i = 0; i < n; ++i) {
        const Vec3 position = p[i].position;
        // vel[i] collects its pulls in j order, exactly as if updated in place.
        Vec3 velocity = p[i].velocity;
        for (int j = i + 1; j < n; ++j) {
            const Vec3 d = p[j].position - position;
            const float rSq = LengthSq(d);
            if (!inRange(rSq))
                continue;
            const float f = magdt / ((rSq + epsilon) * std::sqrt(rSq));
            if (!std::isfinite(f))
                continue;
            const Vec3 pull = d * f;
            velocity += pull;
            // Written straight to the group, because particle j loads this velocity as its
            // starting value when the outer loop reaches it.
            p[j].velocity -= pull;
        }
        p[i].velocity = velocity;
    }
}

// Walks the pairs as GravitateAction does, but exchanges a share of velocity instead of a pull
// along the line between them.
void MatchVelocityAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const RangeTest inRange(maxRadius);
    Particle* p = group.Particles();
    const int n = group.count;
    for (int i = 0; i < n; ++i) {
        const Vec3 position = p[i].position;
        Vec3 velocity = p[i].velocity;
        for (int j = i + 1; j < n; ++j) {
            const float rSq = LengthSq(p[j].position - position);
            if (!inRange(rSq))
                continue;
            // No square root here, since the factor scales a velocity and not an offset that needs
            // normalising. A positive epsilon therefore lets coincident pairs interact.
            const float f = magdt / (rSq + epsilon);
            if (!std::isfinite(f))
                continue;
            // Reads the current velocity of j, which earlier passes of the outer loop may have
            // changed, so the result depends on particle order.
            const Vec3 w = p[j].velocity * f;
            velocity += w;
            p[j].velocity -= w;
        }
        p[i].velocity = velocity;
    }
}

// Adds a generated acceleration to particles near the centre, weaker with squared distance. The
// centre sets only the strength; the direction comes from the domain.
void JetAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const RangeTest inRange(maxRadius);
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        const float rSq = LengthSq(p[i].position - centre);
        if (!inRange(rSq))
            continue;
        // Drawn for every particle in range, whether or not the force applies.
        const Vec3 a = accelerationDomain.Generate();
        const float f = magdt / (rSq + epsilon);
        if (std::isfinite(f))
            p[i].velocity += a * f;
    }
}

// Pulls particles towards the centre, changing velocity only.
void OrbitPointAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const RangeTest inRange(maxRadius);
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        const Vec3 d = centre - p[i].position;
        const float rSq = LengthSq(d);
        if (!inRange(rSq))
            continue;
        // d keeps its length, so with epsilon 0 the speed added is magdt / (r + 1): at distance 3
        // and magdt 1, 3 / (9 + 3) = 0.25.
        const float f = magdt / (rSq + epsilon + std::sqrt(rSq));
        if (std::isfinite(f))
            p[i].velocity += d * f;
    }
}

// The same falloff as OrbitPointAction, but measured from the nearest point of the line. The
// projection onto the axis is right only for a unit axis.
void OrbitLineAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const RangeTest inRange(maxRadius);
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        const Vec3 d = p[i].position - point;
        const Vec3 w = axis * Dot(d, axis) - d; // towards the line, at right angles to it
        const float rSq = LengthSq(w);
        if (!inRange(rSq))
            continue;
        const float f = magdt / (rSq + epsilon + std::sqrt(rSq));
        if (std::isfinite(f))
            p[i].velocity += w * f;
    }
}

// Turns positions about the axis through the centre and leaves velocities alone. RangeTest is not
// used because its bound is exclusive.
void VortexAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const float maxRadiusSq = maxRadius * maxRadius;
    const bool unlimited = maxRadiusSq >= kUnlimitedRadiusSq;
    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        const Vec3 r = p[i].position - centre;
        const float rSq = LengthSq(r);
        if (!unlimited && !(rSq <= maxRadiusSq)) // the bound itself is in range here
            continue;
        const float rho = std::sqrt(rSq);
        // At the centre this is 0 / 0, so the final position is not finite and the particle stays
        // put, even with a positive epsilon.
        const Vec3 unit = r / rho;
        const Vec3 along = axis * Dot(unit, axis);
        const Vec3 across = unit - along;
        // An angle in radians: magdt 1 at distance 2 with epsilon 0 turns the particle by 0.25.
        const float theta = magdt / (rSq + epsilon);
        // Rodrigues' rotation: only the part across the axis turns, the part along it is kept.
        // With a unit axis the length stays 1, so scaling by rho restores the distance from the
        // centre.
        const Vec3 turned = across * std::cos(theta) + Cross(axis, across) * std::sin(theta) + along;
        const Vec3 position = centre + rho * turned;
        if (IsFinite(position))
            p[i].position = position;
    }
}

void pExplosion(float cx, float cy, float cz, float velocity, float magnitude, float stdev,
                float epsilon, float age)
{
    // The record holds age before epsilon, the reverse of the parameter order. Both are floats, so
    // the compiler would not notice a swap.
    Execute(ExplosionAction{{cx, cy, cz}, velocity, magnitude, stdev, age,
                            epsilon < 0.0f ? 0.001f : epsilon});
}

void pFollow(float magnitude, float epsilon, float maxRadius)
{
    Execute(FollowAction{magnitude, epsilon, maxRadius});
}

void pGravitate(float magnitude, float epsilon, float maxRadius)
{
    Execute(GravitateAction{magnitude, epsilon, maxRadius});
}

void pMatchVelocity(float magnitude, float epsilon, float maxRadius)
{
    Execute(MatchVelocityAction{magnitude, epsilon, maxRadius});
}

void pJet(float cx, float cy, float cz, float magnitude, float epsilon, float maxRadius)
{
    // The accelerations come from the state's velocity domain, not from an argument, so it must be
    // set before this call.
    Execute(JetAction{{cx, cy, cz}, pState().velocityDomain, magnitude, epsilon, maxRadius});
}

void pOrbitPoint(float px, float py, float pz, float magnitude, float epsilon, float maxRadius)
{
    Execute(OrbitPointAction{{px, py, pz}, magnitude, epsilon, maxRadius});
}

void pOrbitLine(float px, float py, float pz, float ax, float ay, float az, float magnitude,
                float epsilon, float maxRadius)
{
    // Run projects with Dot(d, axis) * axis, which an axis of length 2 would make four times too
    // long; hence the normalising here.
    Execute(OrbitLineAction{{px, py, pz}, SafeNormalize({ax, ay, az}), magnitude, epsilon, maxRadius});
}

void pVortex(float cx, float cy, float cz, float ax, float ay, float az, float magnitude,
             float epsilon, float maxRadius)
{
    // The rotation in Run needs a unit axis for the same reason as in pOrbitLine.
    Execute(VortexAction{{cx, cy, cz}, SafeNormalize({ax, ay, az}), magnitude, epsilon, maxRadius});
}

} // namespace particles
