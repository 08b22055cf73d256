// Sampled animation over a scene's frame range.
//
// TSampleAnimation holds one TransformKey per sample; TVertexAnimation one
// full set of vertex positions per sample. Both find their slot from the
// frame time alone: x = time / framesPerSample (startFrame is not
// subtracted), where framesPerSample = ceil((end - start) / count).
// A sample track holds from slot count - 2 on; a vertex track from its last
// set on. Tracks are filled once by the loader; Evaluate allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/TransformKey.h"

namespace scene {

class TAnimationSource {
public:
    virtual ~TAnimationSource() = default;
    virtual void Evaluate(float time, TransformKey& key) = 0;
};

class TSampleAnimation : public TAnimationSource {
public:
    TSampleAnimation(float start, float end, int32_t count);

    void SetSample(float time, const TransformKey& key);
    void Evaluate(float time, TransformKey& key) override;

    float startFrame;
    float endFrame;
    int32_t sampleCount;
    int32_t framesPerSample;
    std::vector<TransformKey> samples;  // zero-filled until written
};

class TVertexAnimation {
public:
    TVertexAnimation(float start, float end, int32_t frames, int32_t vertexCount);

    // positions: vertexCount entries.
    void SetFrame(float time, const D3DXVECTOR3* positions);
    // vertexCount positions, valid until the next Evaluate of this track.
    const D3DXVECTOR3* Evaluate(float time);

    float startFrame;
    float endFrame;
    int32_t frameCount;
    int32_t framesPerSample;
    int32_t vertexCount;
    std::vector<D3DXVECTOR3> positions;  // frame after frame; zero-filled until written
    std::vector<D3DXVECTOR3> scratch;

private:
    const D3DXVECTOR3* Set(int32_t frame) const { return positions.data() + size_t(frame) * size_t(vertexCount); }
};

// ceil((end - start) / count) in floating point, at least 1 so that the slot
// division stays finite for empty or zero-length ranges.
int32_t FramesPerSample(float start, float end, int32_t count);

} // namespace scene
