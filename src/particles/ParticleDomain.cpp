#include "particles/ParticleDomain.h"

#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>

namespace particles {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kInvSqrtTwoPi = 0.3989423f;
// Scales |y| of the rejection sampler below to a standard deviation of 1.
constexpr float kGaussianScale = 1.2539185f;

// An orthonormal pair perpendicular to the unit axis n. A zero axis gives
// basisU = (1, 0, 0) and basisV = (0, 0, 0).
void PerpendicularBasis(Vec3 n, Vec3& basisU, Vec3& basisV)
{
    Vec3 w = std::fabs(n.x) > 0.999f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    basisU = SafeNormalize(w - n * Dot(w, n));
    basisV = Cross(n, basisU);
}

// Shared by the triangle and the rectangle: the unit normal and plane constant
// of the plane spanned by basisU and basisV through point.
void PlanarFrame(ParticleDomain& d)
{
    d.scalarC = Length(d.basisU);
    d.scalarD = Length(d.basisV);
    d.vector = SafeNormalize(Cross(SafeNormalize(d.basisU), SafeNormalize(d.basisV)));
    d.scalarA = -Dot(d.vector, d.point);
}

} // namespace

float UnitRandom()
{
    return static_cast<float>(os::Random()) * 3.0518509e-05f;
}

float GaussianSample(float sigma)
{
    if (sigma == 0.0f)
        return 0.0f;
    // Rejection sampling of |N(0, 1)| from an exponential; r = 0 would give an
    // infinite y, so such a draw is replaced by the next one.
    float y;
    for (;;) {
        float r;
        do
            r = UnitRandom();
        while (r == 0.0f);
        y = -std::log(r);
        float g = std::exp(-0.5f * (y - 1.0f) * (y - 1.0f));
        float u = UnitRandom();
        if (g >= u)
            break;
    }
    // The sign comes from the low bit of one raw draw.
    return (os::Random() & 1) ? sigma * y * kGaussianScale : sigma * y * -kGaussianScale;
}

ParticleDomain::ParticleDomain(int kindNumber, float a0, float a1, float a2, float a3, float a4,
                               float a5, float a6, float a7, float a8)
    : kind(static_cast<uint32_t>(kindNumber))
{
    const Vec3 first{a0, a1, a2};
    const Vec3 second{a3, a4, a5};
    const Vec3 third{a6, a7, a8};

    switch (kind) {
    case PDPoint:
        point = first;
        break;
    case PDLine:
        point = first;
        vector = second - first;
        break;
    case PDTriangle:
        point = first;
        basisU = second - first;
        basisV = third - first;
        PlanarFrame(*this);
        break;
    case PDPlane:
        point = first;
        vector = SafeNormalize(second);
        scalarA = -Dot(vector, point);
        break;
    case PDBox:
        point = {std::min(a0, a3), std::min(a1, a4), std::min(a2, a5)};
        vector = {std::max(a0, a3), std::max(a1, a4), std::max(a2, a5)};
        break;
    case PDSphere:
        point = first;
        scalarA = std::max(a3, a4);
        scalarB = std::min(a3, a4);
        scalarC = scalarA * scalarA;
        scalarD = scalarB * scalarB;
        break;
    case PDCylinder:
    case PDCone: {
        point = first;
        vector = second - first;
        scalarA = std::max(a6, a7);
        scalarB = std::min(a6, a7);
        scalarC = scalarA * scalarA;
        // Coincident end points (or an axis too short to invert) leave 0 here,
        // which collapses every point onto t = 0 along the axis.
        float inverse = 1.0f / LengthSq(vector);
        scalarD = std::isfinite(inverse) ? inverse : 0.0f;
        PerpendicularBasis(SafeNormalize(vector), basisU, basisV);
        break;
    }
    case PDBlob: {
        point = first;
        scalarA = a3;
        float inverse = 1.0f / a3;
        scalarB = inverse * kInvSqrtTwoPi;
        scalarD = inverse * inverse * -0.5f;
        // A blob with no spread (or one too narrow to represent) has no density
        // anywhere: it contains nothing and generates its centre.
        if (!std::isfinite(scalarB) || !std::isfinite(scalarD)) {
            scalarB = 0.0f;
            scalarD = 0.0f;
        }
        break;
    }
    case PDDisc:
        point = first;
        vector = SafeNormalize(second);
        scalarA = std::max(a6, a7);
        scalarB = std::min(a6, a7);
        PerpendicularBasis(vector, basisU, basisV);
        scalarC = -Dot(vector, point);
        break;
    case PDRectangle:
        point = first;
        basisU = second;
        basisV = third;
        PlanarFrame(*this);
        break;
    default:
        break;
    }
}

// Draws happen in statement order; never two UnitRandom() calls in one
// expression, whose evaluation order C++ leaves open.
Vec3 ParticleDomain::GenerateInRegion() const
{
    switch (kind) {
    case PDPoint:
    case PDPlane:
        return point;
    case PDLine: {
        float r1 = UnitRandom();
        return point + vector * r1;
    }
    case PDTriangle: {
        float r1 = UnitRandom();
        float r2 = UnitRandom();
        if (r1 + r2 >= 1.0f)
            return point + basisU * (1.0f - r1) + basisV * (1.0f - r2);
        return point + basisU * r1 + basisV * r2;
    }
    case PDBox: {
        float r1 = UnitRandom();
        float r2 = UnitRandom();
        float r3 = UnitRandom();
        return {point.x + r1 * (vector.x - point.x), point.y + r2 * (vector.y - point.y),
                point.z + r3 * (vector.z - point.z)};
    }
    case PDSphere: {
        // A direction from a point of the unit cube; the first draw goes to z.
        float r1 = UnitRandom();
        float r2 = UnitRandom();
        float r3 = UnitRandom();
        Vec3 direction = SafeNormalize({r3 - 0.5f, r2 - 0.5f, r1 - 0.5f});
        float radius = scalarA;
        if (scalarA != scalarB) {
            float r4 = UnitRandom();
            radius = scalarB + (scalarA - scalarB) * r4;
        }
        return point + direction * radius;
    }
    case PDCylinder:
    case PDCone: {
        float t = UnitRandom();
        float r2 = UnitRandom();
        float r3 = UnitRandom();
        float theta = kTwoPi * r2;
        float rho = scalarB + (scalarA - scalarB) * r3;
        float x = rho * std::cos(theta);
        float y = rho * std::sin(theta);
        if (kind == PDCone) {
            x *= t;
            y *= t;
        }
        return point + vector * t + basisU * x + basisV * y;
    }
    case PDBlob: {
        float x = point.x + GaussianSample(scalarA);
        float y = point.y + GaussianSample(scalarA);
        float z = point.z + GaussianSample(scalarA);
        return {x, y, z};
    }
    case PDDisc: {
        float r1 = UnitRandom();
        float r2 = UnitRandom();
        float theta = kTwoPi * r1;
        float rho = scalarB + (scalarA - scalarB) * r2;
        return point + basisU * (rho * std::cos(theta)) + basisV * (rho * std::sin(theta));
    }
    case PDRectangle: {
        float r1 = UnitRandom();
        float r2 = UnitRandom();
        return point + basisU * r2 + basisV * r1;
    }
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

bool ParticleDomain::Within(Vec3 x) const
{
    switch (kind) {
    case PDPlane:
        return Dot(vector, x) >= -scalarA;
    case PDBox:
        return point.x <= x.x && x.x <= vector.x && point.y <= x.y && x.y <= vector.y &&
               point.z <= x.z && x.z <= vector.z;
    case PDSphere: {
        float distanceSq = LengthSq(x - point);
        return scalarD <= distanceSq && distanceSq <= scalarC;
    }
    case PDCylinder:
    case PDCone: {
        Vec3 offset = x - point;
        float t = Dot(offset, vector) * scalarD;
        if (!(t >= 0.0f && t <= 1.0f))
            return false;
        float distanceSq = LengthSq(offset - vector * t);
        if (kind == PDCylinder)
            return scalarB * scalarB <= distanceSq && distanceSq <= scalarC;
        float inner = t * scalarB;
        float outer = t * scalarA;
        return inner * inner <= distanceSq && distanceSq <= outer * outer;
    }
    case PDBlob: {
        float u = UnitRandom();
        return u < std::exp(LengthSq(x - point) * scalarD) * scalarB;
    }
    default:
        return false;
    }
}

} // namespace particles
