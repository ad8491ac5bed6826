#pragma once
#include <cstdint>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"

// Between world space and screen pixels. Screen y grows downwards from the viewport's top edge;
// screen z is the depth in minZ..maxZ.
namespace yf::math {

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

inline Vector3 Project(const Vector3& v, const Viewport& vp, const Matrix& projection, const Matrix& view,
                       const Matrix& world) {
    const Vector3 p = TransformCoord(v, world * view * projection);
    return {static_cast<float>(vp.x) + (1.0f + p.x) * static_cast<float>(vp.width) * 0.5f,
            static_cast<float>(vp.y) + (1.0f - p.y) * static_cast<float>(vp.height) * 0.5f,
            vp.minZ + p.z * (vp.maxZ - vp.minZ)};
}

// The world point behind a screen point at depth v.z. A singular transform returns (0, 0, 0).
inline Vector3 Unproject(const Vector3& v, const Viewport& vp, const Matrix& projection, const Matrix& view,
                         const Matrix& world) {
    Matrix inverse;
    if (!MatrixInverse(world * view * projection, inverse))
        return {};
    const float depthRange = vp.maxZ - vp.minZ;
    const Vector3 ndc(2.0f * (v.x - static_cast<float>(vp.x)) / static_cast<float>(vp.width) - 1.0f,
                      1.0f - 2.0f * (v.y - static_cast<float>(vp.y)) / static_cast<float>(vp.height),
                      depthRange != 0.0f ? (v.z - vp.minZ) / depthRange : 0.0f);
    return TransformCoord(ndc, inverse);
}

} // namespace yf::math
