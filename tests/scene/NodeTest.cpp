// Scene nodes: the once-per-time Update, parent chains and cycles.
#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/ObjectBase.h"

using namespace scenetest;

namespace {

// Checks how a node gets its world matrix from its local matrix and its parent's. Update does the
// work once per time value: it remembers the time, brings the parent to the same time and
// multiplies, while a repeated call with that time returns early. CountingNode counts the calls
// that were not repeats.
struct CountingNode : TNullObject {
    using TNullObject::TNullObject;
    int recomputed = 0;
    bool Update(float t) override
    {
        // Compared before the base call, since that call overwrites lastTime and would leave no
        // change to see.
        if (t != lastTime) ++recomputed;
        return TNullObject::Update(t);
    }
};

TransformKey Moved(float x) { return KeyAt(x, 0, 0); }

} // namespace

TEST(Node, ComposeScalesThenRotatesThenTranslates)
{
    // The order of the steps shows in the result: moved before turning, the point would end 12
    // along y and 0 along x.
    TransformKey key{{10, 0, 0}, {0, 0, 0.70710678f, 0.70710678f}, {2, 2, 2}};  // 90 degrees about z
    D3DXMATRIX m = ComposeMatrix(key);
    D3DXVECTOR3 p(1, 0, 0), out;
    D3DXVec3TransformCoord(&out, &p, &m);
    // (1,0,0) scaled to (2,0,0), turned a quarter about z, moved by 10 in x.
    EXPECT_NEAR(out.x, 10.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(out.y), 2.0f, 1e-5f);
    EXPECT_NEAR(out.z, 0.0f, 1e-5f);
}

TEST(Node, SameTimeRecomputesNothingEvenWhenTheParentMoved)
{
    auto device = MakeDevice();
    TNullObject parent(device.get()), child(device.get());
    child.parent = &parent;
    child.localMatrix = ComposeMatrix(Moved(1));
    parent.localMatrix = ComposeMatrix(Moved(10));
    child.Update(5.0f);
    EXPECT_FLOAT_EQ(child.worldMatrix._41, 11.0f);

    parent.localMatrix = ComposeMatrix(Moved(20));
    parent.Update(6.0f);  // the parent moves on
    child.Update(5.0f);   // same time: cached
    EXPECT_FLOAT_EQ(child.worldMatrix._41, 11.0f);
    child.Update(4.0f);   // earlier time: recomputed (time may run backwards)
    // The parent, last stamped 6, is brought to time 4 as well, so its new 20 is added to the
    // child's 1.
    EXPECT_FLOAT_EQ(child.worldMatrix._41, 21.0f);
}

TEST(Node, ChildUpdatedFirstBringsItsParentUpToDate)
{
    auto device = MakeDevice();
    CountingNode parent(device.get());
    TNullObject child(device.get());
    child.parent = &parent;
    auto track = std::make_unique<TSampleAnimation>(0.0f, 30.0f, 4);  // 8 frames per sample
    for (int k = 0; k < 4; ++k) track->SetSample(k * 8.0f, Moved(float(k * 100)));
    parent.animation = std::move(track);

    // Frame 8 is the start of sample 1, which holds x = 100.
    child.Update(8.0f);
    EXPECT_FLOAT_EQ(parent.worldMatrix._41, 100.0f);
    EXPECT_FLOAT_EQ(child.worldMatrix._41, 100.0f);
    parent.Update(8.0f);
    EXPECT_EQ(parent.recomputed, 1);
}

TEST(Node, ParentCycleTerminates)
{
    auto device = MakeDevice();
    CountingNode a(device.get()), b(device.get());
    a.parent = &b;
    b.parent = &a;
    a.localMatrix = ComposeMatrix(Moved(1));
    b.localMatrix = ComposeMatrix(Moved(2));
    // a stamps itself and asks b, b stamps itself and asks a, and a returns at once because its
    // stamp already reads 1. Stamping only after the parent's update would recurse without end.
    EXPECT_TRUE(a.Update(1.0f));
    EXPECT_EQ(a.recomputed, 1);
    EXPECT_EQ(b.recomputed, 1);
    // b met a's fresh stamp and used a's previous (identity) world matrix.
    EXPECT_FLOAT_EQ(b.worldMatrix._41, 2.0f);
    EXPECT_FLOAT_EQ(a.worldMatrix._41, 3.0f);
}

TEST(Node, FirstUpdateIsRealAndCopyNodeLeavesKeyAndTrack)
{
    auto device = MakeDevice();
    TNullObject source(device.get());
    // A start far from the times in use keeps the first Update(0) from being taken for a repeat.
    EXPECT_EQ(source.lastTime, -1e8f);
    source.localMatrix = ComposeMatrix(Moved(7));
    source.key = Moved(7);
    source.name = "n";
    source.id = 3;
    source.targetId = 9;
    source.boneIndex = 2;
    source.animation = std::make_unique<TSampleAnimation>(0.0f, 10.0f, 2);

    TNullObject copy(device.get());
    copy.CopyNode(source);
    EXPECT_EQ(copy.name, "n");
    EXPECT_EQ(copy.id, 3u);
    EXPECT_EQ(copy.targetId, 9u);
    EXPECT_EQ(copy.boneIndex, 2u);
    EXPECT_EQ(copy.animation, nullptr);
    EXPECT_EQ(copy.key.position.x, 0.0f);
    copy.Update(0.0f);
    // The 7 comes from the copied local matrix, as the copy has no track to compute one from.
    EXPECT_FLOAT_EQ(copy.worldMatrix._41, 7.0f);
}
