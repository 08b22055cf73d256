/*
 * Moves and resizes glyphs along a travelling wave. Update smooths the caller's clock into a
 * value, and Permute turns that value and the glyph's index into offsets, so Update has to run
 * first for the frame's motion to advance. Both permuters share the filter and the envelope and
 * differ in their sine rates and size depth.
 */
#include "overlay/TextPermuters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace overlay {

void Fontstorm_permuter::Filter(uint32_t now)
{
    // Zero marks a clock not yet started, so a first reading of 0 leaves the start to a later
    // call.
    if (startTick == 0) {
        startTick = now;
        value = 0;
    }
    // Each call moves an eighth of the way to the elapsed time: with start 1000, readings of 1080
    // and 1160 give 10 and then 28.
    value = (now + value * 7u - startTick) >> 3;
}

namespace {

// Integer arithmetic of the wave, wrapping at 32 bits like the counters it
// is made from.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

struct Wave {
    int32_t b, i, c1;
    double envelope;  // 0..200, peaking where the wave passes character i
};

Wave MakeWave(uint32_t value, int index)
{
    Wave w;
    w.b = static_cast<int32_t>(value);
    w.i = index;
    w.c1 = Wrap(int64_t(w.b) + 100 * int64_t(index));
    // The peak is at m = 300 and moves on one character per 25 of value. At value 0, character 0
    // has m = 400 and envelope 100, while character 20 has m = 300 and envelope 200. A negative m
    // gives envelope 0, so characters far along the text rest until the wave reaches them.
    const int32_t m = Wrap(int64_t(w.b / 5) + 400 - 5 * int64_t(index)) % 600;
    w.envelope = 200 - std::min(std::abs(300 - m), 200);
    return w;
}

void Apply(double dx, double dy, double dsize, float& x, float& y, float& size)
{
    // Quartering limits the shift to 50 units per axis, since the envelope peaks at 200.
    x = static_cast<float>(x + dx * 0.25);
    y = static_cast<float>(y + dy * 0.25);
    size = static_cast<float>(size + dsize * 0.25);
}

double D(int64_t v) { return static_cast<double>(Wrap(v)); }

} // namespace

void GreetPermuter::Update(uint32_t now) { Filter(now); }

void GreetPermuter::Permute(int index, int, float& x, float& y, float& size)
{
    const Wave w = MakeWave(value, index);
    const int64_t b = w.b, i = w.i;
    const double X = std::sin(D(b - 120 * i) * 0.000333) * std::sin(double(w.c1) * 0.00413) * w.envelope;
    const double Y = std::sin(D(b + 90 * i) * 0.000513) * std::cos(double(w.c1) * 0.00433) * w.envelope;
    const double Z = std::sin(D(b + 105 * i) * 0.00543) * std::sin(D(95 * i - b) * 0.000432) * w.envelope * 0.5;
    Apply(X, Y, Z, x, y, size);
}

void CreditsPermuter::Update(uint32_t now) { Filter(now); }

void CreditsPermuter::Permute(int index, int, float& x, float& y, float& size)
{
    const Wave w = MakeWave(value, index);
    const int64_t b = w.b, i = w.i;
    const double X = std::sin(D(b - 120 * i) * 0.000153) * std::sin(double(w.c1) * 0.00213) * w.envelope;
    const double Y = std::sin(D(b + 90 * i) * 0.000263) * std::cos(double(w.c1) * 0.00223) * w.envelope;
    const double Z = std::sin(D(95 * i - b) * 0.000212) * std::sin(D(b + 105 * i) * 0.00263) * w.envelope * 0.25;
    Apply(X, Y, Z, x, y, size);
}

} // namespace overlay
