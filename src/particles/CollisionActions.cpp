// Surfaces: pBounce reflects velocities off a surface that a particle is about
// to cross; pAvoid steers velocities around a surface ahead, keeping speed.
#include "particles/ActionRecords.h"
#include "particles/ParticleActions.h"

#include <cmath>

namespace particles {

namespace {

// A plane look-ahead at or above this means every particle is steered.
constexpr float kUnlimitedLookAhead = 1.0e16f;

// The plane constant D (vector . x + D = 0 on the surface) by kind.
float PlaneConstant(const ParticleDomain& domain)
{
    return domain.kind == PDDisc ? domain.scalarC : domain.scalarA;
}

// The weights (s, q) of basisU and basisV that make up a point h of the plane
// of a triangle or rectangle. The cross products are taken once per action.
struct PlanarCoordinates {
    Vec3 sAxis, qAxis;
    float wSq;
    explicit PlanarCoordinates(const ParticleDomain& domain)
    {
        const Vec3 w = Cross(domain.basisU, domain.basisV);
        wSq = LengthSq(w);
        sAxis = Cross(domain.basisV, w);
        qAxis = Cross(w, domain.basisU);
    }
    float S(Vec3 h) const { return Dot(h, sAxis) / wSq; }
    float Q(Vec3 h) const { return Dot(h, qAxis) / wSq; }
};

// Whether the segment from `position` to `ahead` crosses the plane strictly,
// and if so where the velocity line meets it. False too when the hit time is
// not finite (a velocity in the plane).
bool CrossesPlane(const ParticleDomain& domain, float D, Vec3 position, Vec3 velocity, Vec3 ahead,
                  float& t, Vec3& h)
{
    const Vec3 n = domain.vector;
    const float here = Dot(n, position) + D;
    if (!(here * (Dot(n, ahead) + D) < 0.0f))
        return false;
    t = -here / Dot(n, velocity);
    if (!std::isfinite(t))
        return false;
    h = position + velocity * t - domain.point;
    return true;
}

bool InsideTriangle(float s, float q) { return s >= 0.0f && q >= 0.0f && s + q <= 1.0f; }
bool InsideRectangle(float s, float q) { return s >= 0.0f && s <= 1.0f && q >= 0.0f && q <= 1.0f; }

bool InsideAnnulus(const ParticleDomain& domain, Vec3 h)
{
    const float hSq = LengthSq(h);
    return domain.scalarB * domain.scalarB <= hSq && hSq <= domain.scalarA * domain.scalarA;
}

// The response to a unit normal n: the tangential part loses the friction
// share when it is faster than the cutoff; the normal part is reversed and
// scaled by the resilience.
void Respond(Vec3& velocity, Vec3 n, float oneMinusFriction, float resilience, float cutoffSq)
{
    const Vec3 vn = n * Dot(velocity, n);
    const Vec3 vt = velocity - vn;
    if (LengthSq(vt) > cutoffSq)
        velocity = vt * oneMinusFriction - vn * resilience;
    else
        velocity = vt - vn * resilience;
}

} // namespace

void BounceAction::Run(ParticleGroup& group, float dt) const
{
    Particle* p = group.Particles();
    const int n = group.count;
    switch (domain.kind) {
    case PDPlane: {
        const Vec3 normal = domain.vector;
        const float D = domain.scalarA;
        for (int i = 0; i < n; ++i) {
            const Vec3 next = p[i].position + p[i].velocity * dt;
            if ((Dot(normal, p[i].position) + D) * (Dot(normal, next) + D) < 0.0f)
                Respond(p[i].velocity, normal, oneMinusFriction, resilience, cutoffSq);
        }
        break;
    }
    case PDTriangle:
    case PDRectangle:
    case PDDisc: {
        const float D = PlaneConstant(domain);
        const PlanarCoordinates frame(domain);
        for (int i = 0; i < n; ++i) {
            const Vec3 next = p[i].position + p[i].velocity * dt;
            float t;
            Vec3 h;
            if (!CrossesPlane(domain, D, p[i].position, p[i].velocity, next, t, h))
                continue;
            bool hit;
            if (domain.kind == PDDisc) {
                hit = InsideAnnulus(domain, h);
            } else {
                const float s = frame.S(h);
                const float q = frame.Q(h);
                hit = domain.kind == PDTriangle ? InsideTriangle(s, q) : InsideRectangle(s, q);
            }
            if (hit)
                Respond(p[i].velocity, domain.vector, oneMinusFriction, resilience, cutoffSq);
        }
        break;
    }
    case PDSphere:
        for (int i = 0; i < n; ++i) {
            const Vec3 next = p[i].position + p[i].velocity * dt;
            if (!domain.Within(next))
                continue;
            const Vec3 normal = SafeNormalize(p[i].position - domain.point);
            if (!domain.Within(p[i].position)) {
                Respond(p[i].velocity, normal, oneMinusFriction, resilience, cutoffSq);
            } else {
                // Already inside and heading in: mirror the normal part.
                Vec3& v = p[i].velocity;
                const float vDotN = Dot(v, normal);
                if (vDotN < 0.0f) {
                    const Vec3 vn = normal * vDotN;
                    v = (v - vn) - vn;
                }
            }
        }
        break;
    default:
        break;
    }
}

void AvoidAction::Run(ParticleGroup& group, float dt) const
{
    const float magdt = dt * magnitude;
    const uint32_t kind = domain.kind;
    if (kind != PDPlane && kind != PDSphere && kind != PDTriangle && kind != PDRectangle &&
        kind != PDDisc)
        return;

    // Per-action constants of the planar kinds: edge directions and the
    // look-ahead span of the crossing test.
    const float D = PlaneConstant(domain);
    const PlanarCoordinates frame(domain);
    const Vec3 uHat = domain.basisU / domain.scalarC;
    const Vec3 vHat = domain.basisV / domain.scalarD;
    const Vec3 eHat = Normalize(domain.basisV - domain.basisU);
    const float span = dt * lookAhead;
    const bool planeLimited = lookAhead < kUnlimitedLookAhead;

    Particle* p = group.Particles();
    for (int i = 0, n = group.count; i < n; ++i) {
        const Vec3 position = p[i].position;
        const Vec3 velocity = p[i].velocity;
        const float speed = Length(velocity);
        const Vec3 dir = velocity / speed;
        Vec3 steer;
        float k;

        if (kind == PDPlane) {
            const float distance = Dot(domain.vector, position) + domain.scalarA;
            if (planeLimited && !(distance < lookAhead))
                continue;
            steer = domain.vector;
            k = magdt / (distance * distance + epsilon);
        } else if (kind == PDSphere) {
            const float radius = domain.scalarA;
            const Vec3 L = domain.point - position;
            const float b = Dot(L, dir);
            const float disc = b * b + radius * radius - LengthSq(L);
            if (disc < 0.0f)
                continue;
            const float t = b - std::sqrt(disc);
            if (t < 0.0f || t > speed * lookAhead)
                continue;
            const Vec3 c = Normalize(Cross(dir, L));
            steer = Cross(dir, c);
            k = magdt / (t * t + epsilon);
        } else {
            float t;
            Vec3 h;
            if (!CrossesPlane(domain, D, position, velocity, position + velocity * span, t, h))
                continue;
            if (kind == PDDisc) {
                if (!InsideAnnulus(domain, h))
                    continue;
                steer = h / Length(h); // outwards from the centre
            } else {
                const float s = frame.S(h);
                const float q = frame.Q(h);
                if (kind == PDTriangle ? !InsideTriangle(s, q) : !InsideRectangle(s, q))
                    continue;
                // Steer towards the nearest edge: the shortest of the
                // perpendiculars from the hit point to the edge lines, ties
                // to the earlier. Each candidate points from the hit point to
                // its edge, so the particle leaves over the nearest edge.
                Vec3 best = uHat * Dot(h, uHat) - h;
                auto consider = [&best](Vec3 candidate) {
                    if (LengthSq(candidate) < LengthSq(best))
                        best = candidate;
                };
                consider(vHat * Dot(h, vHat) - h);
                if (kind == PDTriangle) {
                    const Vec3 fromU = h - domain.basisU;
                    consider(eHat * Dot(fromU, eHat) - fromU);
                } else {
                    // The far edges, through the corner opposite the origin:
                    // g runs from the hit point to that corner.
                    const Vec3 g = domain.basisU + domain.basisV - h;
                    consider(g - uHat * Dot(g, uHat));
                    consider(g - vHat * Dot(g, vHat));
                }
                steer = Normalize(best);
            }
            k = magdt / (t * t + epsilon);
        }

        // A zero speed, a head-on approach or an edge hit exactly leave no
        // direction to steer by: such a particle keeps its velocity.
        const Vec3 steered = Normalize(dir + steer * k) * speed;
        if (IsFinite(steered))
            p[i].velocity = steered;
    }
}

void pBounce(float friction, float resilience, float cutoff, int kind, float a0, float a1, float a2,
             float a3, float a4, float a5, float a6, float a7, float a8)
{
    Execute(BounceAction{ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8),
                         1.0f - friction, resilience, cutoff * cutoff});
}

void pAvoid(float magnitude, float epsilon, float lookAhead, int kind, float a0, float a1,
            float a2, float a3, float a4, float a5, float a6, float a7, float a8)
{
    Execute(AvoidAction{ParticleDomain(kind, a0, a1, a2, a3, a4, a5, a6, a7, a8), lookAhead,
                        magnitude, epsilon});
}

} // namespace particles
