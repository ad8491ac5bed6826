#pragma once
#include <cstdint>

// The vertex of the 2D layer's quads: camera-space position (z always 0; one unit is one screen
// pixel at z = 0, y upward), ARGB colour, one texture coordinate set. 24 bytes, format 0x142.
struct YFSpriteVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(YFSpriteVertex) == 24);

constexpr uint32_t kSpriteVertexFormat = 0x142;
// A batch is 65536 bytes: 455 quads of two triangles.
constexpr int32_t kSpriteBatchBytes = 65536;
constexpr int32_t kSpriteBatchQuads = kSpriteBatchBytes / (6 * static_cast<int32_t>(sizeof(YFSpriteVertex)));
static_assert(kSpriteBatchQuads == 455);
