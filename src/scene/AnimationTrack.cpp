/*
 * Stores sampled transforms and vertex sets in evenly spaced slots and blends neighbouring slots
 * on playback. The constructors fix framesPerSample and size the storage; writes truncate the time
 * to one slot, while Evaluate blends the slots below and above it. Both sides divide by the same
 * framesPerSample, which is why a value written at a slot's own time is read back there.
 */
#include "scene/AnimationTrack.h"

#include <algorithm>
#include <cmath>

namespace scene {

// Rounds up, so 100 frames over 30 samples give 4, not 3.33. The negated test also sends NaN to 1,
// and the upper bound is the largest float below 2^31, beyond which the cast would be undefined.
int32_t FramesPerSample(float start, float end, int32_t count)
{
    if (count <= 0) return 1;
    float f = std::ceil((end - start) / static_cast<float>(count));
    if (!(f >= 1.0f)) return 1;
    if (f > 2147483520.0f) return 2147483520;
    return static_cast<int32_t>(f);
}

namespace {

// The slot a write at `time` lands in: trunc of x clamped to [0, count - 1].
int32_t WriteSlot(float time, int32_t framesPerSample, int32_t count)
{
    // With 4 frames per sample, time 10 gives 2.5 and lands in slot 2. NaN and negative times go
    // to slot 0. The count must be at least 1, which both callers check first.
    float x = time / static_cast<float>(framesPerSample);
    float last = static_cast<float>(count - 1);
    if (!(x >= 0.0f)) x = 0.0f;
    if (x > last) x = last;
    return static_cast<int32_t>(x);
}

} // namespace

// At least one key is allocated even for an empty track, so Evaluate can read samples[0] without a
// check.
TSampleAnimation::TSampleAnimation(float start, float end, int32_t count)
    : startFrame(start), endFrame(end), sampleCount(count < 0 ? 0 : count),
      framesPerSample(FramesPerSample(start, end, count)),
      samples(static_cast<size_t>(sampleCount > 0 ? sampleCount : 1), TransformKey{})
{
}

void TSampleAnimation::SetSample(float time, const TransformKey& key)
{
    if (sampleCount <= 0) return;
    samples[WriteSlot(time, framesPerSample, sampleCount)] = key;
}

void TSampleAnimation::Evaluate(float time, TransformKey& key)
{
    // Tracks of fewer than two samples would hold at a slot before the first;
    // they show their first sample.
    float x = time / static_cast<float>(framesPerSample);
    if (!(x > 0.0f) || sampleCount < 2) {
        key = samples[0];
        return;
    }
    // Past this test x is below count - 2, so the ceil below stays within the samples.
    if (x >= static_cast<float>(sampleCount - 2)) {
        key = samples[sampleCount - 2];
        return;
    }
    float lower = std::floor(x);
    const TransformKey& a = samples[static_cast<size_t>(lower)];
    const TransformKey& b = samples[static_cast<size_t>(std::ceil(x))];
    // On a whole x both slots are the same and f is 0, which yields that sample unchanged.
    float f = x - lower;
    key.position = a.position + (b.position - a.position) * f;
    key.scale = a.scale + (b.scale - a.scale) * f;
    D3DXQuaternionSlerp(&key.rotation, &a.rotation, &b.rotation, f);
}

TVertexAnimation::TVertexAnimation(float start, float end, int32_t frames, int32_t vertices)
    : startFrame(start), endFrame(end), frameCount(frames < 0 ? 0 : frames),
      framesPerSample(FramesPerSample(start, end, frames)), vertexCount(vertices < 0 ? 0 : vertices),
      positions(size_t(frameCount > 0 ? frameCount : 1) * size_t(vertexCount), D3DXVECTOR3(0, 0, 0)),
      scratch(size_t(vertexCount), D3DXVECTOR3(0, 0, 0))
{
}

// Two times that fall in the same slot overwrite each other; the later call wins.
void TVertexAnimation::SetFrame(float time, const D3DXVECTOR3* set)
{
    if (frameCount <= 0) return;
    int32_t slot = WriteSlot(time, framesPerSample, frameCount);
    std::copy(set, set + vertexCount, positions.begin() + size_t(slot) * size_t(vertexCount));
}

// Returns a pointer into the stored sets when no blend is needed, otherwise into scratch, which
// the next blend overwrites.
const D3DXVECTOR3* TVertexAnimation::Evaluate(float time)
{
    float x = time / static_cast<float>(framesPerSample);
    if (!(x > 0.0f) || frameCount < 2) return Set(0);
    if (x >= static_cast<float>(frameCount - 1)) return Set(frameCount - 1);
    float lower = std::floor(x);
    const D3DXVECTOR3* p0 = Set(static_cast<int32_t>(lower));
    const D3DXVECTOR3* p1 = Set(static_cast<int32_t>(std::ceil(x)));
    float f = x - lower;
    D3DXVECTOR3* out = scratch.data();
    for (int32_t v = 0; v < vertexCount; ++v) {
        out[v] = p0[v] + (p1[v] - p0[v]) * f;
    }
    return out;
}

} // namespace scene
