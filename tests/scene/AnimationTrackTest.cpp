// Sampled and vertex tracks: slot arithmetic, interpolation and holds.
#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/AnimationTrack.h"

using namespace scene;
using scenetest::KeyAt;

namespace {

// A track whose sample k sits at x = k.
TSampleAnimation Numbered(float start, float end, int count)
{
    TSampleAnimation track(start, end, count);
    for (int k = 0; k < count; ++k) track.samples[k] = KeyAt(float(k), 0, 0);
    return track;
}

float At(TSampleAnimation& track, float time)
{
    TransformKey key;
    track.Evaluate(time, key);
    return key.position.x;
}

} // namespace

// The range is divided by the sample count, not by the gaps between samples: 150 / 51 = 2.94 gives
// 3, and 700 / 71 = 9.86 gives 10.
TEST(SampleTrack, FramesPerSampleIsTheCeiling)
{
    EXPECT_EQ(TSampleAnimation(0, 150, 51).framesPerSample, 3);
    EXPECT_EQ(TSampleAnimation(0, 275, 92).framesPerSample, 3);
    EXPECT_EQ(TVertexAnimation(0, 700, 71, 1).framesPerSample, 10);
}

// With 3 frames per sample, time 7.5 is slot 2.5. Time 146 still blends slots 48 and 49, but from
// 147 on the track holds slot 49, which is count - 2.
TEST(SampleTrack, InterpolatesAndHoldsAtCountMinusTwo)
{
    TSampleAnimation track = Numbered(0, 150, 51);
    struct Case {
        float time, x;
    } cases[] = {
        {0.0f, 0.0f}, {-4.0f, 0.0f}, {6.0f, 2.0f}, {7.5f, 2.5f}, {146.0f, 146.0f / 3.0f},
        {147.0f, 49.0f}, {150.0f, 49.0f}, {400.0f, 49.0f},  // sample 50 is never shown
    };
    for (const Case& c : cases) EXPECT_NEAR(At(track, c.time), c.x, 1e-4f) << "time " << c.time;
}

TEST(SampleTrack, RotationIsSlerpedScaleLerped)
{
    TSampleAnimation track(0, 30, 4);  // 8 frames per sample
    track.samples[0] = TransformKey{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    track.samples[1] = TransformKey{{0, 0, 0}, {0, 0, 1, 0}, {3, 3, 3}};  // 180 degrees about z
    TransformKey key;
    // Frame 4 of 8 is halfway, so the turn is 90 degrees and z and w are both sin 45°. Blending
    // the quaternions without normalising would give 0.5 instead.
    track.Evaluate(4.0f, key);
    EXPECT_NEAR(key.rotation.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(key.rotation.w, 0.70710678f, 1e-5f);
    EXPECT_FLOAT_EQ(key.scale.y, 2.0f);
}

TEST(SampleTrack, BoneWriteStepLeavesTheLastSlotUnwritten)
{
    // 92 samples written at k * 275/92: sample 0 in slot 0, sample k in slot k - 1.
    TSampleAnimation track(0, 275, 92);
    // The step is about 2.989 while a slot spans 3 frames, so each write after the first falls
    // just short of its own slot: k = 1 gives 0.996, slot 0, and k = 91 gives 90.67, slot 90. The
    // key's x is k + 1, which tells a written slot from an untouched one.
    const float step = 275.0f / 92.0f;
    for (int k = 0; k < 92; ++k) track.SetSample(k * step, KeyAt(float(k + 1), 0, 0));
    EXPECT_EQ(track.samples[0].position.x, 2.0f);   // sample 1 replaced sample 0
    EXPECT_EQ(track.samples[90].position.x, 92.0f);
    EXPECT_EQ(track.samples[91].position.x, 0.0f);  // never written
    EXPECT_EQ(At(track, 1e6f), 92.0f);              // the hold reads slot 90
}

TEST(SampleTrack, WritesClampToTheEnds)
{
    TSampleAnimation track(0, 30, 4);
    track.SetSample(-100.0f, KeyAt(5, 0, 0));
    // Writes reach the last slot, 3, although evaluation holds at count - 2.
    track.SetSample(1000.0f, KeyAt(6, 0, 0));
    EXPECT_EQ(track.samples[0].position.x, 5.0f);
    EXPECT_EQ(track.samples[3].position.x, 6.0f);
}

TEST(SampleTrack, DegenerateTracksStayInBounds)
{
    // With one sample, count - 2 is -1, so the hold has to be kept from going below slot 0.
    TSampleAnimation one = Numbered(0, 100, 1);
    EXPECT_EQ(At(one, 50.0f), 0.0f);
    TSampleAnimation empty(0, 100, 0);
    empty.SetSample(10.0f, KeyAt(1, 0, 0));
    EXPECT_EQ(At(empty, 10.0f), 0.0f);
    TSampleAnimation flat = Numbered(5, 5, 3);  // zero-length range
    EXPECT_EQ(flat.framesPerSample, 1);
    // Time is not measured from the track's start: 0.5 lies between samples 0 and 1 even though
    // the range begins at 5.
    EXPECT_EQ(At(flat, 0.5f), 0.5f);
}

// Unlike the sample track, this one holds its very last set. Comparing pointers shows that times
// before the start and at the end return the stored set itself, while a time between slots returns
// a blend in scratch.
TEST(VertexTrack, HoldsTheLastSetAndHandsOutStoredSets)
{
    TVertexAnimation track(0, 700, 71, 2);
    for (int k = 0; k < 71; ++k) {
        D3DXVECTOR3 set[2] = {{float(k), 0, 0}, {0, float(-k), 0}};
        track.SetFrame(k * 10.0f, set);
    }
    EXPECT_EQ(track.Evaluate(-1.0f), track.positions.data());
    // Sets lie one after another with 2 vertices each, so set 70 starts at element 140.
    EXPECT_EQ(track.Evaluate(700.0f), track.positions.data() + 70 * 2);
    EXPECT_EQ(track.Evaluate(5000.0f)[0].x, 70.0f);
    const D3DXVECTOR3* mid = track.Evaluate(695.0f);
    EXPECT_EQ(mid, track.scratch.data());
    EXPECT_FLOAT_EQ(mid[0].x, 69.5f);
    EXPECT_FLOAT_EQ(mid[1].y, -69.5f);
    EXPECT_FLOAT_EQ(track.Evaluate(300.0f)[0].x, 30.0f);  // whole slot: exact
}

// Even without any set the result must be readable for each of the 3 vertices, so the last one is
// checked.
TEST(VertexTrack, EmptyTrackGivesZeros)
{
    TVertexAnimation track(0, 100, 0, 3);
    EXPECT_EQ(track.Evaluate(50.0f)[2].x, 0.0f);
}
