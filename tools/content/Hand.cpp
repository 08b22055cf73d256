#include "Hand.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr float kDegree = 3.14159265f / 180;

struct Finger {
    float baseX, baseY;
    float angle;   // lean from upright, degrees (positive leans right)
    float length;  // base to tip
    float radius;
};

// Index to little finger, left to right as the viewer sees them; the thumb
// comes from the left of the palm.
constexpr Finger kFingers[] = {
    {-0.125f, 0.44f, -9, 0.36f, 0.046f},
    {-0.040f, 0.46f, -2, 0.40f, 0.048f},
    {0.048f, 0.45f, 6, 0.37f, 0.045f},
    {0.130f, 0.41f, 15, 0.28f, 0.038f},
};

constexpr float kCurl = 4;  // the upper joint bends this much further, degrees
constexpr float kThumb[3][2] = {{-0.15f, 0.20f}, {-0.26f, 0.32f}, {-0.32f, 0.45f}};

// A finger's knuckle and tip.
void FingerJoints(const Finger& f, float& kx, float& ky, float& tx, float& ty)
{
    const float a0 = f.angle * kDegree, a1 = (f.angle + kCurl) * kDegree;
    const float l0 = f.length * 0.55f, l1 = f.length * 0.45f;
    kx = f.baseX + std::sin(a0) * l0;
    ky = f.baseY + std::cos(a0) * l0;
    tx = kx + std::sin(a1) * l1;
    ty = ky + std::cos(a1) * l1;
}

float FingerDistance(float x, float y, const Finger& f)
{
    float kx, ky, tx, ty;
    FingerJoints(f, kx, ky, tx, ty);
    return std::min(CapsuleDistance(x, y, f.baseX, f.baseY, kx, ky, f.radius),
                    CapsuleDistance(x, y, kx, ky, tx, ty, f.radius * 0.9f));
}

} // namespace

float HandDistance(float x, float y)
{
    // Palm: a rounded box, wider at the knuckles; forearm below it.
    const float palmHalfW = 0.18f + 0.02f * std::clamp((y - 0.15f) / 0.3f, 0.0f, 1.0f);
    float d = BoxDistance(x, y, 0.0f, 0.30f, palmHalfW - 0.06f, 0.13f) - 0.06f;
    d = SmoothUnion(d, CapsuleDistance(x, y, 0.0f, -0.6f, 0.0f, 0.12f, 0.135f), 0.06f);
    for (const Finger& f : kFingers) d = SmoothUnion(d, FingerDistance(x, y, f), 0.025f);
    // Thumb: from the heel of the palm, out to the left and up.
    const float thumb = std::min(CapsuleDistance(x, y, kThumb[0][0], kThumb[0][1], kThumb[1][0], kThumb[1][1], 0.062f),
                                 CapsuleDistance(x, y, kThumb[1][0], kThumb[1][1], kThumb[2][0], kThumb[2][1], 0.050f));
    return SmoothUnion(d, thumb, 0.04f);
}

std::vector<HandPoint> HandFingertips()
{
    std::vector<HandPoint> tips{{kThumb[2][0], kThumb[2][1]}};
    for (const Finger& f : kFingers) {
        float kx, ky, tx, ty;
        FingerJoints(f, kx, ky, tx, ty);
        tips.push_back({tx, ty});
    }
    return tips;
}

} // namespace content
