// The maths routines against values worked out by hand: row vectors, a
// left-handed space, and results that may overwrite their inputs.
#include "platform/d3dx/D3DX8Math.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the D3DX maths routines against results small enough to work out by hand. The helpers
// wrap routines that write through an output pointer, so that matrices can be built and multiplied
// inside one expression. Later tests lean on them: a fault in scaling, translation or quaternion
// conversion also shows in the transform, product and inverse tests. Some whole-number results are
// compared exactly, rotations within kEps.
constexpr float kEps = 1e-5f;
// Sine and cosine of 45 degrees. A quaternion holds half its turn, so this value in one axis and
// in w makes a 90 degree rotation.
const float kHalfRoot2 = std::sqrt(0.5f);

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kEps);
    EXPECT_NEAR(v.y, y, kEps);
    EXPECT_NEAR(v.z, z, kEps);
}

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Counted from 1 to match the member names: a mismatch at m[1][2] is reported as
            // element 23, that is _23.
            EXPECT_NEAR(a.m[i][j], b.m[i][j], kEps) << "element " << i + 1 << j + 1;
        }
    }
}

D3DXMATRIX Scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    // The routine returns its output pointer; dereferencing it here copies the matrix out before
    // the local m goes away.
    return *D3DXMatrixScaling(&m, x, y, z);
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    return *D3DXMatrixTranslation(&m, x, y, z);
}

D3DXMATRIX FromQuaternion(D3DXQUATERNION q)
{
    D3DXMATRIX m;
    return *D3DXMatrixRotationQuaternion(&m, &q);
}

// Each case builds a matrix and sends one point through it with
// D3DXVec3TransformCoord.
struct PointCase {
    const char* name;
    std::function<D3DXMATRIX()> build;
    D3DXVECTOR3 point;
    D3DXVECTOR3 expected;
};

TEST(D3DX8Math, PointsThroughMatricesLandWhereWorkedOut)
{
    const PointCase cases[] = {
        {"scaling", [] { return Scaling(2, 3, 4); }, {1, 1, 1}, {2, 3, 4}},
        {"translation", [] { return Translation(10, 20, 30); }, {1, 2, 3}, {11, 22, 33}},
        // Left-handed: +90 degrees about y turns +x into -z, about z turns +x into +y.
        {"quaternion 90 about y", [] { return FromQuaternion({0, kHalfRoot2, 0, kHalfRoot2}); }, {1, 0, 0},
         {0, 0, -1}},
        {"quaternion 90 about z", [] { return FromQuaternion({0, 0, kHalfRoot2, kHalfRoot2}); }, {1, 0, 0},
         {0, 1, 0}},
        {"quaternion 90 about x", [] { return FromQuaternion({kHalfRoot2, 0, 0, kHalfRoot2}); }, {0, 1, 0},
         {0, 0, 1}},
        // Scale, then rotate, then translate: (1,0,0) -> (2,0,0) -> (0,2,0) -> (10,2,0).
        {"scale rotate translate",
         [] {
             return Scaling(2, 2, 2) * FromQuaternion({0, 0, kHalfRoot2, kHalfRoot2}) * Translation(10, 0, 0);
         },
         {1, 0, 0},
         {10, 2, 0}},
        // A camera at z = -10 looking at the origin sees it 10 units ahead.
        {"look at along z",
         [] {
             D3DXMATRIX m;
             D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
             return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
         },
         {0, 0, 0},
         {0, 0, 10}},
        // From +x looking at the origin: world +z is to the camera's right,
        // world +y stays up.
        {"look at from the side",
         [] {
             D3DXMATRIX m;
             // Forward is (-1, 0, 0) and right is up x forward = (0, 0, 1), so the point (0, 2, 1)
             // lies 1 right, 2 up and 10 ahead.
             D3DXVECTOR3 eye(10, 0, 0), at(0, 0, 0), up(0, 1, 0);
             return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
         },
         {0, 2, 1},
         {1, 2, 10}},
        // fov 90 degrees: y scale 1; aspect 2: x scale 0.5; depth 0 at the
        // near plane, 1 at the far plane.
        {"perspective near",
         [] {
             D3DXMATRIX m;
             // Depth is scaled by 101 / (101 - 1) = 1.01 and offset by -1.01, so z = 1 gives 0. At
             // z = 101 it gives 101, which w = 101 divides down to 1.
             return *D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
         },
         {1, 1, 1},
         {0.5f, 1, 0}},
        {"perspective far",
         [] {
             D3DXMATRIX m;
             return *D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
         },
         {101, -101, 101},
         {0.5f, -1, 1}},
        {"rotation y", [] { D3DXMATRIX m; return *D3DXMatrixRotationY(&m, D3DX_PI / 2); }, {1, 0, 0}, {0, 0, -1}},
        {"rotation z", [] { D3DXMATRIX m; return *D3DXMatrixRotationZ(&m, D3DX_PI / 2); }, {1, 0, 0}, {0, 1, 0}},
        {"rotation x", [] { D3DXMATRIX m; return *D3DXMatrixRotationX(&m, D3DX_PI / 2); }, {0, 1, 0}, {0, 0, 1}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m = c.build();
        D3DXVECTOR3 out;
        // The division by w inside this call matters for the two perspective cases; in the others
        // w is 1.
        D3DXVec3TransformCoord(&out, &c.point, &m);
        ExpectVec(out, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(D3DX8Math, MultiplyIsRowTimesColumnAndMayOverwriteItsInputs)
{
    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX b(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);  // swaps columns 1-2 and 3-4
    const D3DXMATRIX expected(2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15);

    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &a, &b);
    EXPECT_EQ(out, expected);

    D3DXMATRIX left = a;
    // Output and left input are one matrix. Written in place without a copy, _11 would become 2
    // first, and _12, which takes the old _11, would come out as 2 instead of 1.
    D3DXMatrixMultiply(&left, &left, &b);
    EXPECT_EQ(left, expected);

    D3DXMATRIX right = b;
    // Now the right input is overwritten: with its first row already replaced, _21 would be 5*2 +
    // 6*1 = 16 instead of 6.
    D3DXMatrixMultiply(&right, &a, &right);
    EXPECT_EQ(right, expected);

    D3DXMATRIX square = a;
    D3DXMatrixMultiply(&square, &square, &square);
    EXPECT_EQ(square, a * a);
    EXPECT_FLOAT_EQ(square._11, 90);  // 1*1 + 2*5 + 3*9 + 4*13
}

TEST(D3DX8Math, VectorTransformsTreatTheFourthComponentAsDocumented)
{
    D3DXMATRIX m = Scaling(2, 2, 2) * Translation(10, 20, 30);
    const D3DXVECTOR3 v(1, 2, 3);

    D3DXVECTOR4 full;
    D3DXVec3Transform(&full, &v, &m);
    EXPECT_EQ(full, D3DXVECTOR4(12, 24, 36, 1));

    D3DXVECTOR3 normal;
    D3DXVec3TransformNormal(&normal, &v, &m);
    ExpectVec(normal, 2, 4, 6);  // no translation

    // A matrix whose w column is not (0, 0, 0, 1): the coordinate is divided by w.
    D3DXMATRIX projective = m;
    projective._44 = 2;
    projective._14 = 1;  // w = x + 2 = 3
    D3DXVECTOR3 coord;
    D3DXVec3TransformCoord(&coord, &v, &projective);
    // The undivided result is (12, 24, 36); w = 3 brings it to (4, 8, 12).
    ExpectVec(coord, 4, 8, 12);

    // In place.
    D3DXVECTOR3 same = v;
    D3DXVec3TransformCoord(&same, &same, &m);
    ExpectVec(same, 12, 24, 36);
}

TEST(D3DX8Math, NormalizeGivesUnitLengthAndLeavesZeroAlone)
{
    D3DXVECTOR3 v(3, 0, -4);
    // Input and output are one vector, so the length, 5, must be taken before the first component
    // is overwritten.
    D3DXVec3Normalize(&v, &v);
    ExpectVec(v, 0.6f, 0, -0.8f);

    // out starts at nines so that a routine that skipped the write for a zero vector would fail.
    D3DXVECTOR3 zero(0, 0, 0), out(9, 9, 9);
    D3DXVec3Normalize(&out, &zero);
    ExpectVec(out, 0, 0, 0);

    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), cross;
    D3DXVec3Cross(&cross, &x, &y);
    ExpectVec(cross, 0, 0, 1);
}

TEST(D3DX8Math, SlerpTakesTheShorterArc)
{
    const D3DXQUATERNION identity(0, 0, 0, 1);
    const D3DXQUATERNION quarterZ(0, 0, kHalfRoot2, kHalfRoot2);  // 90 degrees about z
    const D3DXQUATERNION negated(0, 0, -kHalfRoot2, -kHalfRoot2);  // the same rotation
    // Halfway through 90 degrees is a 45 degree turn, and a quaternion stores half of that, hence
    // pi / 8.
    const float s = std::sin(D3DX_PI / 8), c = std::cos(D3DX_PI / 8);

    struct Case {
        const char* name;
        D3DXQUATERNION a, b;
        float t;
        D3DXQUATERNION expected;
    };
    // The negated end has a dot product of -0.707 with the identity; unless one sign is flipped,
    // the halfway point is a 135 degree turn. With equal inputs the angle between them is 0, where
    // the usual weights would divide by sin 0.
    const Case cases[] = {
        {"start", identity, quarterZ, 0.0f, identity},
        {"end", identity, quarterZ, 1.0f, quarterZ},
        {"halfway is 45 degrees", identity, quarterZ, 0.5f, {0, 0, s, c}},
        {"negated end: still 45 degrees, not 135", identity, negated, 0.5f, {0, 0, s, c}},
        {"quarter of the way", identity, quarterZ, 0.25f,
         {0, 0, std::sin(D3DX_PI / 16), std::cos(D3DX_PI / 16)}},
        {"nearly equal inputs", quarterZ, quarterZ, 0.3f, quarterZ},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        D3DXQUATERNION out;
        D3DXQuaternionSlerp(&out, &k.a, &k.b, k.t);
        EXPECT_NEAR(out.x, k.expected.x, kEps);
        EXPECT_NEAR(out.y, k.expected.y, kEps);
        EXPECT_NEAR(out.z, k.expected.z, kEps);
        EXPECT_NEAR(out.w, k.expected.w, kEps);
    }

    D3DXQUATERNION inPlace = identity;
    D3DXQuaternionSlerp(&inPlace, &inPlace, &quarterZ, 0.5f);
    EXPECT_NEAR(inPlace.z, s, kEps);
}

TEST(D3DX8Math, QuaternionProductMatchesMatrixProduct)
{
    D3DXQUATERNION a, b, ab;
    D3DXVECTOR3 axisA(1, 2, 3), axisB(-2, 0.5f, 1);
    // Neither axis has unit length, so the last comparison also needs both axis routines to treat
    // length alike.
    D3DXQuaternionRotationAxis(&a, &axisA, 0.7f);
    D3DXQuaternionRotationAxis(&b, &axisB, -1.3f);
    D3DXQuaternionMultiply(&ab, &a, &b);
    // Matrices are compared because a quaternion and its negative give the same rotation. With row
    // vectors the right-hand product applies a first, which fixes that order for
    // D3DXQuaternionMultiply too.
    ExpectMatrixNear(FromQuaternion(ab), FromQuaternion(a) * FromQuaternion(b));

    D3DXMATRIX axis, fromQuaternion = FromQuaternion(a);
    D3DXMatrixRotationAxis(&axis, &axisA, 0.7f);
    ExpectMatrixNear(axis, fromQuaternion);
}

TEST(D3DX8Math, InverseUndoesTheMatrixAndRefusesSingularOnes)
{
    // The quaternion's squares, 0.01 + 0.49 + 0.01 + 0.49, add up to 1, so it adds no scale of its
    // own.
    D3DXMATRIX m = Scaling(2, 3, 0.5f) * FromQuaternion({0.1f, 0.7f, 0.1f, 0.7f}) * Translation(4, -5, 6);
    m._14 = 0.25f;  // not affine either
    D3DXMATRIX inverse, product, identity;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    D3DXMatrixMultiply(&product, &m, &inverse);
    ExpectMatrixNear(product, *D3DXMatrixIdentity(&identity));

    D3DXMATRIX diagonal = Scaling(2, 4, 8), out;
    D3DXMatrixInverse(&out, &det, &diagonal);
    EXPECT_FLOAT_EQ(det, 64);
    ExpectMatrixNear(out, Scaling(0.5f, 0.25f, 0.125f));

    // The zero scale on y makes the determinant 0. The call must then return null and leave its
    // output as it was.
    D3DXMATRIX singular = Scaling(1, 0, 1), untouched = Translation(1, 2, 3);
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
    EXPECT_EQ(untouched, Translation(1, 2, 3));

    D3DXMATRIX self = m;
    // Checked against the inverse computed earlier into separate storage; the determinant pointer
    // may be null.
    D3DXMatrixInverse(&self, nullptr, &self);
    ExpectMatrixNear(self, inverse);
}

}  // namespace
