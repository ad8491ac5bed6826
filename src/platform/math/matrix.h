/*
 * Builds, combines, inverts and applies 4 x 4 float matrices. The builder functions return
 * matrices by value, and a product chains them in the order in which they should act, for example
 * world * view * projection. The Transform family then carries points or directions through the
 * result, with or without the division by w. Nothing is shared between calls, so order matters
 * only inside a product. Angles are in radians, as std::sin and std::cos take them.
 */
#pragma once
#include <cmath>
#include <cstring>

#include "platform/math/vector.h"

// 4 x 4 matrices in the engine's conventions: row vectors (a point p is transformed as p * M, so
// the translation sits in the fourth row, _41 _42 _43), left-handed view space with +z into the
// screen, projections that map depth to 0..1. A * B applies A first.
namespace yf::math {

// Sixteen floats in row order, seen either as named fields or as m[row][col]. Field names count
// from 1 and the array from 0, so _23 is m[1][2]. Code here writes through one view and reads
// through the other, so both layouts must stay identical.
struct Matrix {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    // All zeros, not the identity. Start from MatrixIdentity when only some elements are to be
    // set.
    Matrix() : m{} {}
    Matrix(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24, float a31,
           float a32, float a33, float a34, float a41, float a42, float a43, float a44)
        : m{{a11, a12, a13, a14}, {a21, a22, a23, a24}, {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}

    // Zero-based and without a range check; both indices must be 0 to 3.
    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }
    // The elements row by row: element (row, col) is at row * 4 + col, so _41 is Data()[12].
    const float* Data() const { return &m[0][0]; }
    float* Data() { return &m[0][0]; }
};

// Byte-wise comparison, as the renderer uses to skip redundant transform changes.
inline bool operator==(const Matrix& a, const Matrix& b) {
    // Differs from float comparison: 0.0 and -0.0 count as different, and NaNs with the same bits
    // count as equal.
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}
inline bool operator!=(const Matrix& a, const Matrix& b) {
    return !(a == b);
}

// The tolerance is absolute and applies to each element separately. A difference of exactly eps
// still passes, and large translations may need a larger eps than rotation parts.
inline bool NearlyEqual(const Matrix& a, const Matrix& b, float eps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > eps)
                return false;
    return true;
}

inline Matrix MatrixIdentity() {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Exact to the bit. MatrixRotationX(0) fails the test because its -s element is -0.0; use
// NearlyEqual for computed matrices.
inline bool IsIdentity(const Matrix& a) {
    return a == MatrixIdentity();
}

// Element (i, j) is row i of a times column j of b. Order matters: scaling by 2 and then moving by
// 1 takes x = 3 to 7, while the reverse order gives 8.
inline Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    // Filled as a separate result, so `m = m * n` never reads elements it has already overwritten.
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}
inline Matrix operator*(const Matrix& a, const Matrix& b) {
    return MatrixMultiply(a, b);
}

// For a pure rotation this is also the inverse, at far less cost than MatrixInverse.
inline Matrix MatrixTranspose(const Matrix& a) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

// Inverse by cofactors. Returns false (and leaves `out` untouched) when the determinant is 0.
// `out` may be `a`.
inline bool MatrixInverse(const Matrix& a, Matrix& out, float* determinant = nullptr) {
    const float* s = a.Data();
    // Holds the cofactors already transposed: inv[4] belongs to s[1], inv[8] to s[2]. A separate
    // array is needed because each entry reads elements all over the source, which may be the same
    // matrix as `out`.
    float inv[16];
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] +
              s[8] * s[1] * s[6] - s[8] * s[2] * s[5];

    // Expansion along the first row, reusing cofactors from above. For a scaling by (2, 4, 5) the
    // determinant is 2 * 20 = 40, and the first element of the inverse becomes 20 / 40 = 0.5.
    const float det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
    // Stored before the zero test, so the caller receives the determinant on failure too.
    if (determinant)
        *determinant = det;
    // Only an exact zero is refused. A nearly singular matrix still passes and gives very large
    // elements; callers who care can check the determinant.
    if (det == 0.0f)
        return false;
    const float invDet = 1.0f / det;
    float* d = out.Data();
    for (int i = 0; i < 16; ++i)
        d[i] = inv[i] * invDet;
    return true;
}

inline Matrix MatrixTranslation(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    r._41 = x;
    r._42 = y;
    r._43 = z;
    return r;
}

inline Matrix MatrixScaling(float x, float y, float z) {
    Matrix r = MatrixIdentity();
    r._11 = x;
    r._22 = y;
    r._33 = z;
    return r;
}

// Rotations turn clockwise when looking along the axis towards the origin (left-handed).
inline Matrix MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // A quarter turn takes +y to +z, as the second row (0, c, s) shows.
    return Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

inline Matrix MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // A quarter turn takes +z to +x. The minus sign sits in the first row here, unlike in the X
    // and Z rotations.
    return Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

inline Matrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Rotation about an arbitrary axis (normalised here; a zero axis gives the identity rotation part).
inline Matrix MatrixRotationAxis(const Vector3& axis, float angle) {
    const Vector3 v = Normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Matrix r = MatrixIdentity();
    r._11 = t * v.x * v.x + c;
    r._12 = t * v.x * v.y + s * v.z;
    r._13 = t * v.x * v.z - s * v.y;
    r._21 = t * v.x * v.y - s * v.z;
    r._22 = t * v.y * v.y + c;
    r._23 = t * v.y * v.z + s * v.x;
    r._31 = t * v.x * v.z + s * v.y;
    r._32 = t * v.y * v.z - s * v.x;
    r._33 = t * v.z * v.z + c;
    // Normalize leaves a zero axis at zero, which would put cos(angle) on the diagonal and so
    // scale instead of rotate. This test replaces that with the identity.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        return MatrixIdentity();
    return r;
}

// Roll about z first, then pitch about x, then yaw about y.
inline Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

// View matrix of an eye looking at `at`, left-handed.
inline Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    // The axes are forward, then right, then up, each built from the earlier ones; y needs no
    // normalising because z and x are perpendicular unit vectors. `eye` and `at` must differ and
    // `up` must not be parallel to the view direction, or an axis collapses to zero.
    const Vector3 z = Normalize(at - eye);
    const Vector3 x = Normalize(Cross(up, z));
    const Vector3 y = Cross(z, x);
    // The axes stand in the columns, and the last row moves the eye to the origin. An eye at (0,
    // 0, -5) looking at the origin gives _43 = 5, so the origin lies at depth 5.
    return Matrix(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye),
                  -Dot(z, eye), 1);
}

// Perspective projection with a vertical field of view; depth zn..zf maps to 0..1, w = view z.
inline Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // With zn = 1 and zf = 11, q is 1.1. Depth 1 gives 1.1 - 1.1 = 0, and depth 11 gives (12.1 -
    // 1.1) / 11 = 1. zn and zf must differ.
    const float q = zf / (zf - zn);
    return Matrix(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
}

inline Matrix MatrixOrthoLH(float w, float h, float zn, float zf) {
    // Maps x from -w/2..w/2 and y from -h/2..h/2 to -1..1, and z linearly from zn..zf to 0..1. w
    // stays 1, so distance does not shrink anything.
    return Matrix(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
}

inline Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    // With l = 0 and r = 800, x = 0 goes to -1 and x = 800 to 1. Passing b = 600 and t = 0 makes y
    // grow downwards: 0 goes to 1 and 600 to -1. Opposite edges must differ.
    return Matrix(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0,
                  (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
}

// (v, 1) * M, without the division by w.
inline Vector4 Transform(const Vector3& v, const Matrix& a) {
    return {v.x * a._11 + v.y * a._21 + v.z * a._31 + a._41, v.x * a._12 + v.y * a._22 + v.z * a._32 + a._42,
            v.x * a._13 + v.y * a._23 + v.z * a._33 + a._43, v.x * a._14 + v.y * a._24 + v.z * a._34 + a._44};
}

// Here the caller's w scales the translation: 1 gives the same result as the Vector3 overload, 0
// drops the translation.
inline Vector4 Transform(const Vector4& v, const Matrix& a) {
    return {v.x * a._11 + v.y * a._21 + v.z * a._31 + v.w * a._41,
            v.x * a._12 + v.y * a._22 + v.z * a._32 + v.w * a._42,
            v.x * a._13 + v.y * a._23 + v.z * a._33 + v.w * a._43,
            v.x * a._14 + v.y * a._24 + v.z * a._34 + v.w * a._44};
}

// (v, 1) * M divided by the resulting w. A w of exactly 0 (a point on the eye plane of a
// projection) is not divided, so the result stays finite.
inline Vector3 TransformCoord(const Vector3& v, const Matrix& a) {
    const Vector4 r = Transform(v, a);
    if (r.w == 0.0f)
        return {r.x, r.y, r.z};
    // A negative w, as for a point behind the eye, is divided too and flips the signs. Callers
    // that must tell such points apart need the w from Transform.
    const float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// (v, 0) * M: directions and normals, translation ignored.
inline Vector3 TransformNormal(const Vector3& v, const Matrix& a) {
    // The result is not renormalised; a scaling by 2 doubles the length.
    return {v.x * a._11 + v.y * a._21 + v.z * a._31, v.x * a._12 + v.y * a._22 + v.z * a._32,
            v.x * a._13 + v.y * a._23 + v.z * a._33};
}

inline Vector2 TransformCoord(const Vector2& v, const Matrix& a) {
    // Places the point on the z = 0 plane and drops the resulting z; the division by w still
    // applies.
    const Vector3 r = TransformCoord(Vector3(v.x, v.y, 0.0f), a);
    return {r.x, r.y};
}

} // namespace yf::math
