/*
 * Builds and combines 4 x 4 matrices and quaternions on the CPU. Vectors are rows multiplied from
 * the left, so translation sits in the fourth row and the left factor of a product applies first.
 * Each result is complete before it is stored through out, so an output matrix or quaternion may
 * also be an input. The functions return out so that calls can be nested; only the inverse can
 * return null instead. Axis rotations go through a half-angle quaternion, and the quaternion
 * functions follow the same direction and order as the matrices.
 */
#include "platform/d3dx/D3DX8Math.h"

#include <cstring>

// f must point to a full matrix of floats, stored row by row.
D3DXMATRIX::D3DXMATRIX(const float* f) { std::memcpy(m, f, sizeof m); }

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &b);
    return r;
}

// Exact comparison without a tolerance: 0 equals -0, and a matrix holding a NaN is not equal even
// to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& b) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (m[i][j] != b.m[i][j]) {
                return false;
            }
        }
    }
    return true;
}

// ---- Matrices --------------------------------------------------------------

static const D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = kIdentity;
    return out;
}

// A product that differs from the identity by rounding alone does not count.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m) { return *m == kIdentity; }

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Collected in a local because out may be a or b, whose elements are still needed for later
    // rows.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        const float a0 = a->m[i][0], a1 = a->m[i][1], a2 = a->m[i][2], a3 = a->m[i][3];
        for (int j = 0; j < 4; ++j) {
            // Order matters. Translation by 5 in x times scaling by 2 gives r[3][0] = 5 * 2 = 10,
            // while scaling times translation leaves it at 5.
            r.m[i][j] = a0 * b->m[0][j] + a1 * b->m[1][j] + a2 * b->m[2][j] + a3 * b->m[3][j];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // Without the local, transposing in place would overwrite elements before their mirror images
    // were read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m->m[j][i];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    // Cofactors from the 2 x 2 minors of the upper and lower row pairs.
    const float(*a)[4] = m->m;
    // s0 to s5 take rows 0 and 1 with the column pairs 01, 02, 03, 12, 13 and 23; c0 to c5 take
    // the same pairs from rows 2 and 3.
    float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    // Each s is paired with the c of the two remaining columns, hence indices that add up to 5.
    // For scaling by 2, 3, 4 only s0 = 6 and c5 = 4 count, giving 24.
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Written before the test below, so the caller gets the value even when no inverse is
    // produced.
    if (determinant) {
        *determinant = det;
    }
    // On failure out is left untouched and null comes back, so callers must check before using
    // either. Only an exact zero, an infinity or a NaN is refused; a nearly singular matrix still
    // yields an inverse, possibly with very large elements.
    if (det == 0.0f || !std::isfinite(det)) {
        return nullptr;
    }
    float inv = 1.0f / det;

    D3DXMATRIX r;
    // The transposed cofactors divided by the determinant. In the scaling example this element is
    // 3 * 4 / 24 = 0.5, the reciprocal of 2.
    r.m[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
    r.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
    r.m[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
    r.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
    r.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
    r.m[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
    r.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
    r.m[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
    r.m[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
    r.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
    r.m[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
    r.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
    r.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
    r.m[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
    r.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
    r.m[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

// Angles are in radians. A positive angle turns +y towards +z: at a quarter turn the second row
// becomes 0, 0, 1.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// The minus sign is in the first row here, so a positive angle turns +z towards +x.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The axis need not have unit length, as the quaternion step normalises it.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, axis, angle);
    return D3DXMatrixRotationQuaternion(out, &q);
}

// q must have unit length, because it is not normalised here. A quarter turn about z has z = w =
// 0.7071, so zz = zw = 0.5 and the first row becomes 0, 1, 0, the same as D3DXMatrixRotationZ
// gives.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    float x = q->x, y = q->y, z = q->z, w = q->w;
    float xx = x * x, yy = y * y, zz = z * z;
    float xy = x * y, xz = x * z, yz = y * z;
    float xw = x * w, yw = y * w, zw = z * w;
    *out = D3DXMATRIX(1 - 2 * (yy + zz), 2 * (xy + zw), 2 * (xz - yw), 0,
                      2 * (xy - zw), 1 - 2 * (xx + zz), 2 * (yz + xw), 0,
                      2 * (xz + yw), 2 * (yz - xw), 1 - 2 * (xx + yy), 0,
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // The view direction becomes +z, so eye and at must differ, and up must not be parallel to the
    // line between them or the cross product below has no direction.
    D3DXVECTOR3 zaxis = *at - *eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    D3DXVec3Cross(&xaxis, up, &zaxis);
    // The cross product shrinks with the sine of the angle between up and the view direction, so
    // it needs normalising. The y axis doesn't, being the product of two perpendicular unit
    // vectors.
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0,
                      xaxis.y, yaxis.y, zaxis.y, 0,
                      xaxis.z, yaxis.z, zaxis.z, 0,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    // fovY is the full vertical angle in radians: 90 degrees gives ys = 1, and an aspect of 2 then
    // gives xs = 0.5.
    float ys = 1.0f / std::tan(fovY * 0.5f);
    float xs = ys / aspect;
    // Maps depth zn to 0 and zf to 1 after the division by w, which is the view-space z. With zn =
    // 1 and zf = 101, q is 1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. The two planes
    // must differ.
    float q = zf / (zf - zn);
    *out = D3DXMATRIX(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Maps l to -1, r to 1, b to -1, t to 1, zn to 0 and zf to 1, so the two limits of each pair must
// differ. Passing b = 480 and t = 0 makes y run downwards: 0 lands on 1 and 480 on -1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf)
{
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0,
                      0, 2 / (t - b), 0, 0,
                      0, 0, 1 / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// ---- Quaternions -----------------------------------------------------------

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    float len = std::sqrt(D3DXQuaternionDot(q, q));
    // A zero quaternion stays zero instead of causing a division by zero; the result is then not a
    // rotation.
    if (len == 0.0f) {
        *out = D3DXQUATERNION(0, 0, 0, 0);
    } else {
        float r = 1.0f / len;
        *out = D3DXQUATERNION(q->x * r, q->y * r, q->z * r, q->w * r);
    }
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    // Half the angle, because the rotation matrix is built from products of two components, which
    // doubles it again.
    float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

// The order agrees with D3DXMatrixMultiply: for unit quaternions, the matrix of the result is the
// matrix of a times that of b.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    // Hamilton product b * a: apply a, then b.
    D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                     b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                     b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                     b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t)
{
    // q and -q are the same rotation: flip b when that makes the arc shorter.
    float cosom = D3DXQuaternionDot(a, b);
    float sign = 1.0f;
    if (cosom < 0.0f) {
        cosom = -cosom;
        sign = -1.0f;
    }
    float s0, s1;
    // Also keeps the argument of acos in range: rounding can push the dot product of equal unit
    // quaternions slightly above 1, and that case takes the other branch.
    if (cosom < 0.9999f) {
        float omega = std::acos(cosom);
        float inv = 1.0f / std::sin(omega);
        // The weights follow the arc: with omega at 60 degrees and t = 0.5, both are 0.5 / 0.866 =
        // 0.577. Both inputs must have unit length, as the result is not normalised afterwards.
        s0 = std::sin((1.0f - t) * omega) * inv;
        s1 = std::sin(t * omega) * inv;
    } else {
        // Nearly the same rotation: linear interpolation is exact enough and
        // avoids dividing by a vanishing sine.
        s0 = 1.0f - t;
        s1 = t;
    }
    // Negating the weight has the same effect as negating b, so with a flip t = 1 yields -b, which
    // is the same rotation.
    s1 *= sign;
    *out = D3DXQUATERNION(a->x * s0 + b->x * s1, a->y * s0 + b->y * s1, a->z * s0 + b->z * s1,
                          a->w * s0 + b->w * s1);
    return out;
}
