/*
 * Supplies small value types with two, three and four float components and the arithmetic on them,
 * which the matrix, plane and projection code builds on. Functions are free and inline, and except
 * for the compound assignments they return new values and leave their arguments alone. Lengths are
 * derived from dot products, and normalising from lengths, so a change to Dot reaches them as
 * well.
 */
#pragma once
#include <cmath>

// Vectors of the 3D engine: plain floats, left-handed coordinates (x right, y up, z into the
// screen), used as row vectors with the matrices of matrix.h.
namespace yf::math {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}
};

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Extends a vector for Transform: w = 1 makes it a point that translation moves, w = 0 a
    // direction that it does not.
    Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
};

// --- Vector2 ---
inline Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator-(const Vector2& a) {
    return {-a.x, -a.y};
}
inline Vector2 operator*(const Vector2& a, float s) {
    return {a.x * s, a.y * s};
}
inline Vector2 operator*(float s, const Vector2& a) {
    return a * s;
}
// Exact comparison without tolerance. Unlike the matrix comparison, 0.0 equals -0.0 and a NaN
// equals nothing.
inline bool operator==(const Vector2& a, const Vector2& b) {
    return a.x == b.x && a.y == b.y;
}
inline float Dot(const Vector2& a, const Vector2& b) {
    return a.x * b.x + a.y * b.y;
}
// Avoids the square root, which is enough for comparing distances against a squared limit.
inline float LengthSq(const Vector2& a) {
    return Dot(a, a);
}
inline float Length(const Vector2& a) {
    return std::sqrt(LengthSq(a));
}
// The z of the 3D cross product of (a, 0) and (b, 0).
inline float Ccw(const Vector2& a, const Vector2& b) {
    // Positive when b is counter-clockwise from a with y up: (1, 0) and (0, 1) give 1. It is 0 for
    // parallel vectors, and swapping the arguments flips the sign.
    return a.x * b.y - a.y * b.x;
}
// s is not clamped, so values outside 0..1 extrapolate beyond a or b.
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float s) {
    return a + (b - a) * s;
}
inline Vector2 Normalize(const Vector2& a) {
    const float len = Length(a);
    // The test prevents a division by zero; a zero vector comes back as zero, not as NaN.
    return len > 0.0f ? a * (1.0f / len) : Vector2();
}

// --- Vector3 ---
inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}
inline Vector3 operator*(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vector3 operator*(float s, const Vector3& a) {
    return a * s;
}
inline Vector3& operator+=(Vector3& a, const Vector3& b) {
    // The sum is complete before it is assigned, so `a += a` works.
    return a = a + b;
}
inline Vector3& operator-=(Vector3& a, const Vector3& b) {
    return a = a - b;
}
inline Vector3& operator*=(Vector3& a, float s) {
    return a = a * s;
}
inline bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    // The x axis crossed with the y axis gives (0, 0, 1), the z axis. Swapping the arguments
    // reverses the result, and parallel inputs give zero, which Normalize then keeps at zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSq(const Vector3& a) {
    return Dot(a, a);
}
inline float Length(const Vector3& a) {
    return std::sqrt(LengthSq(a));
}
// A zero vector stays zero (callers rely on it, e.g. a light placed at the origin).
inline Vector3 Normalize(const Vector3& a) {
    const float len = Length(a);
    return len > 0.0f ? a * (1.0f / len) : Vector3();
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float s) {
    return a + (b - a) * s;
}
// Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
// 0). Folding points through this and Maximize yields their bounding box. fmin and fmax prefer the
// number when one side is NaN.
inline Vector3 Minimize(const Vector3& a, const Vector3& b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vector3 Maximize(const Vector3& a, const Vector3& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}
// Catmull-Rom spline through v1 (s = 0) and v2 (s = 1), with v0 and v3 as the outer neighbours.
inline Vector3 CatmullRom(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3,
                          float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 only 2 * v1 remains, and halving gives v1; at s = 1 the terms sum to 2 * v2. The
    // slope at v1 is (v2 - v0) / 2, so neighbouring segments join smoothly. For evenly spaced
    // values 0, 1, 2, 3, s = 0.5 gives 1.5.
    return 0.5f * (2.0f * v1 + (v2 - v0) * s + (2.0f * v0 - 5.0f * v1 + 4.0f * v2 - v3) * s2 +
                   (3.0f * v1 - v0 - 3.0f * v2 + v3) * s3);
}

// --- Vector4 ---
inline Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 operator*(const Vector4& a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Includes w, so LengthSq, Length and Normalize for Vector4 count it too.
inline float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float LengthSq(const Vector4& a) {
    return Dot(a, a);
}
inline float Length(const Vector4& a) {
    return std::sqrt(LengthSq(a));
}
// Scales to unit length over four components and is not the division by w: (0, 0, 3, 4) becomes
// (0, 0, 0.6, 0.8).
inline Vector4 Normalize(const Vector4& a) {
    const float len = Length(a);
    return len > 0.0f ? a * (1.0f / len) : Vector4();
}
// Interpolates w like the other components, again without clamping s.
inline Vector4 Lerp(const Vector4& a, const Vector4& b, float s) {
    return a + (b - a) * s;
}

} // namespace yf::math
