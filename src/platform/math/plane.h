#pragma once
#include <cmath>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"

// Planes a x + b y + c z + d = 0.
namespace yf::math {

struct Plane {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;

    Plane() = default;
    Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
    Vector3 Normal() const { return {a, b, c}; }
};

inline Plane PlaneFromPointNormal(const Vector3& point, const Vector3& normal) {
    return {normal.x, normal.y, normal.z, -Dot(point, normal)};
}

// The plane through three points; its normal is (p1 - p0) x (p2 - p0), normalised.
inline Plane PlaneFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    return PlaneFromPointNormal(p0, Normalize(Cross(p1 - p0, p2 - p0)));
}

// Signed distance (for a normalised plane) of a point.
inline float PlaneDotCoord(const Plane& p, const Vector3& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
inline float PlaneDotNormal(const Plane& p, const Vector3& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z;
}

inline Plane PlaneNormalize(const Plane& p) {
    const float len = Length(p.Normal());
    if (len == 0.0f)
        return Plane();
    const float inv = 1.0f / len;
    return {p.a * inv, p.b * inv, p.c * inv, p.d * inv};
}

// Where the line through v1 and v2 meets the plane; false when it is parallel to it.
inline bool PlaneIntersectLine(const Plane& p, const Vector3& v1, const Vector3& v2, Vector3& out) {
    const Vector3 dir = v2 - v1;
    const float denom = PlaneDotNormal(p, dir);
    if (denom == 0.0f)
        return false;
    const float t = -PlaneDotCoord(p, v1) / denom;
    out = v1 + dir * t;
    return true;
}

} // namespace yf::math
