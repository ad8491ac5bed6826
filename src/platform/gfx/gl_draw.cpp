#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/gl_device.h"

// Draws: vertex arrays straight from the engine's memory (client-side arrays), pipeline state
// applied just before.
namespace yf::gfx {

using yf::math::Vector3;

namespace {

// The range of vertices a draw reads: [first, end).
void VertexRange(const DrawRequest& d, uint32_t& first, uint32_t& end) {
    if (d.indices) {
        first = 0;
        end = d.vertexLimit;
    } else {
        first = d.firstVertex;
        end = d.firstVertex + PrimitiveVertexCount(d.type, d.primitiveCount);
    }
}

void BoundsOf(const uint8_t* vertices, uint32_t stride, uint32_t first, uint32_t end, Vector3& center,
              float& radius) {
    // Plain comparisons, not std::fmin / std::fmax: those are library calls for every
    // coordinate, and this runs over every vertex of a draw from memory each frame. A NaN
    // coordinate is skipped either way (a comparison with NaN is false).
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    uint32_t i = first;
#if defined(__SSE2__)
    // A vertex of 16 bytes or more holds its position and one more float: all four are read at
    // once and the fourth lane is dropped. min(p, lo) is p < lo ? p : lo, as below.
    if (stride >= 16 && i < end) {
        __m128 low = _mm_set1_ps(1e30f), high = _mm_set1_ps(-1e30f);
        for (; i < end; ++i) {
            const __m128 p =
                _mm_loadu_ps(reinterpret_cast<const float*>(vertices + static_cast<size_t>(i) * stride));
            low = _mm_min_ps(p, low);
            high = _mm_max_ps(p, high);
        }
        float l[4], h[4];
        _mm_storeu_ps(l, low);
        _mm_storeu_ps(h, high);
        std::copy(l, l + 3, lo);
        std::copy(h, h + 3, hi);
    }
#endif
    for (; i < end; ++i) {
        float p[3];
        std::memcpy(p, vertices + static_cast<size_t>(i) * stride, sizeof p);
        for (int k = 0; k < 3; ++k) {
            lo[k] = p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = p[k] > hi[k] ? p[k] : hi[k];
        }
    }
    const Vector3 low(lo[0], lo[1], lo[2]), high(hi[0], hi[1], hi[2]);
    center = (low + high) * 0.5f;
    radius = yf::math::Length(high - low) * 0.5f;
}

} // namespace

GLenum GlPrimitiveMode(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::PointList:
        return GL_POINTS;
    case PrimitiveType::LineList:
        return GL_LINES;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

bool GlDevice::DrawBounds(const DrawRequest& draw, const DeviceState&, Vector3& center, float& radius) {
    uint32_t first = 0, end = 0;
    VertexRange(draw, first, end);
    if (end <= first)
        return false;
    if (!draw.buffer) {
        BoundsOf(draw.vertices, draw.stride, first, end, center, radius);
        return true;
    }
    // A vertex buffer keeps the bounds of each range drawn from it until its contents change.
    auto* buffer = const_cast<VertexBuffer*>(draw.buffer);
    auto* bounds = dynamic_cast<GlBufferBounds*>(buffer->GetBackend());
    if (!bounds) {
        auto made = std::make_unique<GlBufferBounds>();
        bounds = made.get();
        buffer->SetBackend(std::move(made));
    }
    if (bounds->version != buffer->Version()) {
        bounds->ranges.clear();
        bounds->version = buffer->Version();
    }
    // An indexed draw is bounded by its whole buffer, a list or strip by the vertices it reads.
    const uint8_t* base = draw.vertices;
    if (draw.indices) {
        base = buffer->Data();
        first = 0;
        end = buffer->Length() / draw.stride;
    }
    for (const GlBufferBounds::Range& r : bounds->ranges)
        if (r.first == first && r.end == end && r.stride == draw.stride && r.base == base) {
            center = r.center;
            radius = r.radius;
            return true;
        }
    BoundsOf(base, draw.stride, first, end, center, radius);
    // A buffer drawn in more ranges than this is drawn piece by piece: the oldest range goes.
    constexpr size_t kRangesKept = 16;
    if (bounds->ranges.size() == kRangesKept)
        bounds->ranges.erase(bounds->ranges.begin());
    bounds->ranges.push_back({base, first, end, draw.stride, center, radius});
    return true;
}

Result GlDevice::BackendDraw(const DrawRequest& draw) {
    const DeviceState& s = State();
    const bool pretransformed = (s.fvf & kFvfPositionMask) == kFvfXyzRhw;
    ApplyRaster(s);
    ApplyTransforms(s, pretransformed);
    ApplyLighting(s, pretransformed, draw);
    ApplyFog(s, pretransformed);
    const uint32_t active = ActiveUnits(s);
    ApplyTextureStages(s, active);
    SetupArrays(draw, s, active);
    const GLenum mode = GlPrimitiveMode(draw.type);
    if (draw.indices)
        glDrawElements(mode, static_cast<GLsizei>(draw.indexCount),
                       draw.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, draw.indices);
    else
        glDrawArrays(mode, static_cast<GLint>(draw.firstVertex),
                     static_cast<GLsizei>(PrimitiveVertexCount(draw.type, draw.primitiveCount)));
    return kOk;
}

void GlDevice::SetupArrays(const DrawRequest& draw, const DeviceState& s, uint32_t activeUnits) {
    const uint32_t fvf = s.fvf;
    const uint8_t* v = draw.vertices;
    const auto stride = static_cast<GLsizei>(draw.stride);
    const bool pretransformed = (fvf & kFvfPositionMask) == kFvfXyzRhw;
    uint32_t first = 0, end = 0;
    VertexRange(draw, first, end);

    size_t offset = pretransformed ? 16 : 12;
    if (pretransformed) {
        // (x, y, z, 1/w) becomes the homogeneous (x w, y w, z w, w) with w = 1 / rhw, which keeps
        // texture interpolation perspective-correct.
        m_positions.resize(static_cast<size_t>(end) * 4);
        for (uint32_t i = first; i < end; ++i) {
            float p[4];
            std::memcpy(p, v + static_cast<size_t>(i) * draw.stride, sizeof p);
            const float w = p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
            float* out = &m_positions[static_cast<size_t>(i) * 4];
            out[0] = p[0] * w;
            out[1] = p[1] * w;
            out[2] = p[2] * w;
            out[3] = w;
        }
        glVertexPointer(4, GL_FLOAT, 0, m_positions.data());
    } else {
        glVertexPointer(3, GL_FLOAT, stride, v);
    }

    const bool hasNormal = (fvf & kFvfNormal) != 0;
    if (m_applied.normalArray != static_cast<int>(hasNormal)) {
        if (hasNormal)
            glEnableClientState(GL_NORMAL_ARRAY);
        else
            glDisableClientState(GL_NORMAL_ARRAY);
        m_applied.normalArray = hasNormal;
    }
    if (hasNormal) {
        glNormalPointer(GL_FLOAT, stride, v + offset);
        offset += 12;
    } else {
        glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (fvf & kFvfPointSize)
        offset += 4;

    const bool hasColor = (fvf & kFvfDiffuse) != 0;
    if (m_applied.colorArray != static_cast<int>(hasColor)) {
        if (hasColor)
            glEnableClientState(GL_COLOR_ARRAY);
        else
            glDisableClientState(GL_COLOR_ARRAY);
        m_applied.colorArray = hasColor;
    }
    if (hasColor) {
        if (m_bgraArrays) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + offset);
        } else {
            m_colors.resize(static_cast<size_t>(end) * 4);
            for (uint32_t i = first; i < end; ++i) {
                const uint8_t* c = v + static_cast<size_t>(i) * draw.stride + offset;
                uint8_t* out = &m_colors[static_cast<size_t>(i) * 4];
                out[0] = c[2];
                out[1] = c[1];
                out[2] = c[0];
                out[3] = c[3];
            }
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colors.data());
        }
        offset += 4;
    } else {
        // A vertex without colour is white.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (fvf & kFvfSpecular)
        offset += 4;

    const uint32_t sets = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    for (uint32_t unit = 0; unit < m_textureUnits; ++unit) {
        const uint32_t set =
            s.stageStates[unit][static_cast<uint32_t>(TextureStageState::TexCoordIndex)] & 0xFFFF;
        const bool use = unit < activeUnits && set < sets;
        if (!use && m_applied.texCoordArray[unit] == 0)
            continue;
        if (m_applied.clientUnit != static_cast<int>(unit)) {
            m_gl.ClientActiveTexture(GL_TEXTURE0 + unit);
            m_applied.clientUnit = static_cast<int>(unit);
        }
        if (m_applied.texCoordArray[unit] != static_cast<int>(use)) {
            if (use)
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            else
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            m_applied.texCoordArray[unit] = use;
        }
        if (use)
            glTexCoordPointer(2, GL_FLOAT, stride, v + offset + static_cast<size_t>(set) * 8);
    }
}

} // namespace yf::gfx
