// Domains: regions of space that particles are born in, tested against and
// bounce off.
//
// A domain is built from a kind number and nine values a0..a8 (the meaning of
// each per kind is listed with the kinds below) and copied by value. It
// serves three purposes:
//   Generate()  a random vector inside the region (birth positions, sizes,
//               velocities, colours, random accelerations);
//   Within(x)   whether a point lies in the region (sinks);
//   the derived slots, which the collision actions read directly.
//
// All randomness comes from the process-wide generator of os::Random() through
// UnitRandom(); the number and order of draws per kind is fixed, so a run is
// reproducible from the generator's state.
#pragma once

#include "particles/Vec3.h"

#include <cstdint>

namespace particles {

// Domain kinds, as the scripts name them.
enum ParticleDomainKind : uint32_t {
    PDPoint = 0,      // point (a0..a2)
    PDLine = 1,       // segment from (a0..a2) to (a3..a5)
    PDTriangle = 2,   // corners (a0..a2), (a3..a5), (a6..a8)
    PDPlane = 3,      // a point (a0..a2) and a normal (a3..a5)
    PDBox = 4,        // axis-aligned box between corners (a0..a2) and (a3..a5)
    PDSphere = 5,     // centre (a0..a2), radii a3 and a4 (a shell between them)
    PDCylinder = 6,   // axis from (a0..a2) to (a3..a5), radii a6 and a7
    PDCone = 7,       // apex (a0..a2), base centre (a3..a5), radii a6 and a7
    PDBlob = 8,       // Gaussian around (a0..a2) with standard deviation a3
    PDDisc = 9,       // centre (a0..a2), normal (a3..a5), radii a6 and a7
    PDRectangle = 10, // corner (a0..a2), edge vectors U (a3..a5) and V (a6..a8)
};

// Any kind above PDRectangle (a negative number included) has no shape: it
// generates (0, 0, 0) and contains nothing.
constexpr uint32_t PDLastKind = PDRectangle;

// The 17-slot record. What each slot holds depends on the kind; slots a kind
// does not set are zero and never read for that kind.
//   plane constant D (vector . x + D = 0 on the surface): scalarA for the plane,
//   triangle and rectangle, scalarC for the disc.
struct ParticleDomain {
    uint32_t kind = PDPoint;
    Vec3 point{};
    Vec3 vector{};
    Vec3 basisU{};
    Vec3 basisV{};
    float scalarA = 0.0f;
    float scalarB = 0.0f;
    float scalarC = 0.0f;
    float scalarD = 0.0f;

    ParticleDomain() = default;
    // `kind` is taken as unsigned; values above PDLastKind make a domain of no shape.
    ParticleDomain(int kind, float a0, float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0,
                   float a5 = 0, float a6 = 0, float a7 = 0, float a8 = 0);

    // A random vector in the region (draws per kind: see ParticleDomain.cpp).
    // Points, the most common emission defaults, take no call and no draw.
    Vec3 Generate() const { return kind == PDPoint ? point : GenerateInRegion(); }
    // Whether x lies in the region. A blob draws one random number per call.
    bool Within(Vec3 x) const;

private:
    Vec3 GenerateInRegion() const;
};

static_assert(sizeof(ParticleDomain) == 68, "a domain is 17 four-byte slots");

// A 15-bit generator value scaled to [0, 1]; both ends occur.
float UnitRandom();

// A sample of a normal distribution with standard deviation sigma (0 when
// sigma is 0, without drawing).
float GaussianSample(float sigma);

} // namespace particles
