#pragma once
#include <cstdint>

// The vertex of every mesh: position, normal, ARGB diffuse colour and one pair of texture
// coordinates, 36 bytes in vertex format 0x152 (position | normal | diffuse | one texture set).
namespace yf {

struct LitVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    uint32_t diffuse = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(LitVertex) == 36, "the lit vertex is 36 bytes");

constexpr int32_t kLitVertexSize = 36;
constexpr uint32_t kLitVertexFormat = 0x152;

} // namespace yf
