/*
 * Checks, runs and logs the device's vertex state changes, draws, resource creations and surface
 * copies. Setters write the stream, stride, indices and vertex format into m_state, and the buffer
 * draws read them back later, so the state must be set before the draw. Each of the four draw
 * methods builds a DrawRequest for the backend and a DrawInfo for the log, then hands both to
 * SubmitDraw, which alone decides whether BackendDraw runs. Refused calls are logged with their
 * result as well, so a recorded trace also shows what failed.
 */
#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"

// Vertex formats, stream sources, draws and resource creation of the device.
namespace yf::gfx {

namespace {

// Every index of the draw must name a vertex the draw may read.
bool IndicesWithin(const void* indices, uint32_t count, uint32_t indexSize, uint32_t limit) {
    // An index size other than 2 is read as 32-bit, so callers must pass 2 or 4. A count of 0
    // passes, since there is nothing to check.
    if (indexSize == 2) {
        const auto* p = static_cast<const uint16_t*>(indices);
        for (uint32_t i = 0; i < count; ++i)
            if (p[i] >= limit)
                return false;
    } else {
        const auto* p = static_cast<const uint32_t*>(indices);
        for (uint32_t i = 0; i < count; ++i)
            if (p[i] >= limit)
                return false;
    }
    return true;
}

} // namespace

uint32_t Device::LiveResourceCount() const {
    // The device's own back buffer may be registered among the resources. It is left out here, so
    // that the count covers only the others; with 5 entries including the back buffer the result
    // is 4.
    const bool backBufferCounted = m_backBuffer && m_resources.count(m_backBuffer.get()) != 0;
    return static_cast<uint32_t>(m_resources.size()) - (backBufferCounted ? 1u : 0u);
}

Result Device::SetVertexFormat(uint32_t fvf) {
    // A format whose size comes out as 0 has no usable position type. It is refused and the
    // previous format stays in force.
    const Result r = FvfVertexSize(fvf) != 0 ? kOk : kInvalidCall;
    if (r == kOk)
        m_state.fvf = fvf;
    Trace(Call::SetVertexFormat, r, fvf);
    return r;
}

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
    // Only stream 0 exists here. A null buffer is accepted and unbinds the stream, while a buffer
    // of another device is refused. The stride is stored unchecked, because the draw compares it
    // with the vertex format in force at that time.
    Result r = stream == 0 ? kOk : kInvalidCall;
    if (buffer && buffer->GetDevice() != this)
        r = kInvalidCall;
    if (r == kOk) {
        m_state.streamSource = buffer;
        m_state.streamStride = stride;
    }
    Trace(Call::SetStreamSource, r, stream, stride, 0, 0, 0, buffer);
    return r;
}

Result Device::SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) {
    Result r = kOk;
    // Null unbinds the indices. A refused call leaves both the old buffer and the old base index
    // in place, as the two are only changed together.
    if (buffer && buffer->GetDevice() != this)
        r = kInvalidCall;
    if (r == kOk) {
        m_state.indices = buffer;
        m_state.baseVertexIndex = baseVertexIndex;
    }
    Trace(Call::SetIndices, r, baseVertexIndex, 0, 0, 0, 0, buffer);
    return r;
}

Result Device::SubmitDraw(Call call, const DrawRequest& draw, const DrawInfo& info) {
    Result r = kOk;
    // The stride may be larger than the vertex but not smaller: with format 0x142 a vertex takes
    // 24 bytes, so strides of 24 and 32 pass and 20 does not. The size test against 0 is needed on
    // its own, because any stride would pass the comparison when no valid format is set. The
    // callers use null vertices to mark a request they could not build.
    if (!m_inScene || draw.primitiveCount == 0 || !draw.vertices ||
        draw.stride < FvfVertexSize(m_state.fvf) || FvfVertexSize(m_state.fvf) == 0)
        r = kInvalidCall;
    else if (draw.indices && !IndicesWithin(draw.indices, draw.indexCount, draw.indexSize, draw.vertexLimit))
        r = kInvalidCall;
    else if (!draw.indices &&
             draw.firstVertex + PrimitiveVertexCount(draw.type, draw.primitiveCount) > draw.vertexLimit)
        r = kInvalidCall;
    if (r == kOk)
        r = BackendDraw(draw);
    // Logged after the backend has run, so the record carries the final result, be it a refusal or
    // the backend's own failure.
    if (m_tracing) {
        RecordedCall rc;
        rc.call = call;
        rc.result = r;
        rc.payload = info;
        // Only the two draws from caller memory have their geometry copied. That memory belongs to
        // the caller and may change once the call returns, so the record needs its own copy.
        if (CaptureGeometry() && (call == Call::DrawPrimitiveUP || call == Call::DrawIndexedPrimitiveUP) &&
            draw.vertices) {
            // For an indexed draw the copy starts at minIndex, while the indices are stored
            // unchanged. With minIndex 10 and 20 vertices, vertices 10 to 29 are copied, and index
            // 12 refers to entry 2 of the copy.
            const size_t first = draw.indices ? info.minIndex : 0;
            const size_t count =
                draw.indices ? info.vertexCount : PrimitiveVertexCount(draw.type, draw.primitiveCount);
            rc.vertices.assign(draw.vertices + first * draw.stride,
                               draw.vertices + (first + count) * draw.stride);
            if (draw.indices) {
                const auto* bytes = static_cast<const uint8_t*>(draw.indices);
                rc.indices.assign(bytes, bytes + static_cast<size_t>(draw.indexCount) * draw.indexSize);
            }
        }
        OnCall(std::move(rc));
    }
    return r;
}

Result Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    const VertexBuffer* vb = m_state.streamSource;
    DrawRequest d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.stride = m_state.streamStride;
    d.buffer = vb;
    // If any of these conditions fails, d.vertices stays null and SubmitDraw refuses the draw. The
    // stride test also protects the division below.
    if (vb && d.stride > 0 && !vb->IsLocked()) {
        d.vertices = vb->Data();
        // Whole vertices only: 2400 bytes at stride 24 give a limit of 100. One listed triangle
        // from vertex 97 then ends exactly at 100 and passes, and from 98 it is refused.
        d.vertexLimit = vb->Length() / d.stride;
        d.firstVertex = startVertex;
    }
    DrawInfo info{type,
                  primitiveCount,
                  PrimitiveVertexCount(type, primitiveCount),
                  startVertex,
                  0,
                  0,
                  0,
                  d.stride,
                  m_state.fvf,
                  m_state.textures[0]};
    return SubmitDraw(Call::DrawPrimitive, d, info);
}

Result Device::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                    uint32_t startIndex, uint32_t primitiveCount) {
    const VertexBuffer* vb = m_state.streamSource;
    const IndexBuffer* ib = m_state.indices;
    DrawRequest d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.stride = m_state.streamStride;
    d.buffer = vb;
    d.indexCount = PrimitiveVertexCount(type, primitiveCount);
    const uint32_t base = m_state.baseVertexIndex;
    if (vb && ib && d.stride > 0 && !vb->IsLocked() && !ib->IsLocked()) {
        const uint32_t available = vb->Length() / d.stride;
        d.indexSize = ib->IndexSize();
        // The sum is formed in 64 bits so that a large startIndex cannot wrap round and pass. Six
        // 16-bit indices from startIndex 6 need (6 + 6) * 2 = 24 bytes in the buffer.
        if (base < available &&
            (static_cast<uint64_t>(startIndex) + d.indexCount) * d.indexSize <= ib->Length()) {
            // The base index is applied by moving the vertex pointer, not by changing the indices.
            // The limit shrinks to match: with 100 vertices and base 40, indices 0 to 59 are
            // allowed.
            d.vertices = vb->Data() + static_cast<size_t>(base) * d.stride;
            d.vertexLimit = available - base;
            d.indices = ib->Data() + static_cast<size_t>(startIndex) * d.indexSize;
        }
    }
    DrawInfo info{type,       primitiveCount, numVertices, 0,           minIndex,
                  startIndex, base,           d.stride,    m_state.fvf, m_state.textures[0]};
    if (!d.indices)
        d.vertices = nullptr; // refused by SubmitDraw, still logged
    return SubmitDraw(Call::DrawIndexedPrimitive, d, info);
}

Result Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride) {
    DrawRequest d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertices = static_cast<const uint8_t*>(vertices);
    d.stride = stride;
    // The caller gives no array length, so the limit is just the number of vertices the primitives
    // use. The caller must supply at least that many.
    d.vertexLimit = PrimitiveVertexCount(type, primitiveCount);
    DrawInfo info{type, primitiveCount, d.vertexLimit, 0, 0, 0, 0, stride, m_state.fvf, m_state.textures[0]};
    const Result r = SubmitDraw(Call::DrawPrimitiveUP, d, info);
    // A draw from caller memory unbinds the stream and the indices, even when it was refused. The
    // caller must set them again before the next DrawPrimitive or DrawIndexedPrimitive, which
    // would otherwise be refused.
    m_state.streamSource = nullptr;
    m_state.streamStride = 0;
    m_state.indices = nullptr;
    return r;
}

Result Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                      uint32_t primitiveCount, const void* indices, Format indexFormat,
                                      const void* vertices, uint32_t stride) {
    DrawRequest d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertices = static_cast<const uint8_t*>(vertices);
    d.stride = stride;
    // Indices count from the start of the caller's array, not from minVertexIndex, so the limit is
    // the sum: a minimum of 10 with 20 vertices allows indices up to 29.
    d.vertexLimit = minVertexIndex + numVertices;
    d.indices = indices;
    d.indexCount = PrimitiveVertexCount(type, primitiveCount);
    d.indexSize = indexFormat == Format::Index32 ? 4 : 2;
    DrawInfo info{type,   primitiveCount, numVertices,        0, minVertexIndex, 0, 0,
                  stride, m_state.fvf,    m_state.textures[0]};
    // Clearing the vertices is what forces the refusal. With null indices alone, SubmitDraw would
    // take the request for a plain, unindexed draw.
    if (!indices || (indexFormat != Format::Index16 && indexFormat != Format::Index32))
        d.vertices = nullptr; // refused by SubmitDraw, still logged
    const Result r = SubmitDraw(Call::DrawIndexedPrimitiveUP, d, info);
    m_state.streamSource = nullptr;
    m_state.streamStride = 0;
    m_state.indices = nullptr;
    return r;
}

// ---- Resources ----

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, std::unique_ptr<Texture>& out) {
    Result r = kOk;
    // Whatever the caller held is released first, so out is null after any failure.
    out.reset();
    // Size errors give kInvalidCall and are tested before the format, whose failure gives
    // kNotAvailable. A levels value of 0 or 1 is accepted, and the texture is created without it.
    if (width == 0 || height == 0 || levels > 1 || width > m_caps.maxTextureWidth ||
        height > m_caps.maxTextureHeight)
        r = kInvalidCall;
    else if (FormatBytes(format) == 0 || !SupportsTextureFormat(format))
        r = kNotAvailable;
    if (r == kOk)
        out = std::make_unique<Texture>(this, width, height, format, usage, pool);
    Trace(Call::CreateTexture, r, width, height, static_cast<uint32_t>(format), static_cast<uint32_t>(pool),
          usage, out.get());
    return r;
}

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  std::unique_ptr<VertexBuffer>& out) {
    out.reset();
    // Only the length is checked. The format is merely passed on, as draws use the one set through
    // SetVertexFormat.
    const Result r = length == 0 ? kInvalidCall : kOk;
    if (r == kOk)
        out = std::make_unique<VertexBuffer>(this, length, usage, fvf, pool);
    Trace(Call::CreateVertexBuffer, r, length, fvf, static_cast<uint32_t>(pool), usage, 0, out.get());
    return r;
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                 std::unique_ptr<IndexBuffer>& out) {
    out.reset();
    // Draws take the index size from the buffer, so a format that is not an index format must not
    // get in.
    const Result r =
        length == 0 || (format != Format::Index16 && format != Format::Index32) ? kInvalidCall : kOk;
    if (r == kOk)
        out = std::make_unique<IndexBuffer>(this, length, usage, format, pool);
    Trace(Call::CreateIndexBuffer, r, length, static_cast<uint32_t>(format), static_cast<uint32_t>(pool),
          usage, 0, out.get());
    return r;
}

Result Device::CreateImageSurface(uint32_t width, uint32_t height, Format format,
                                  std::unique_ptr<Surface>& out) {
    out.reset();
    const Result r = width == 0 || height == 0 || FormatBytes(format) == 0 ? kInvalidCall : kOk;
    if (r == kOk)
        out = std::make_unique<Surface>(this, width, height, format, false);
    Trace(Call::CreateImageSurface, r, width, height, static_cast<uint32_t>(format), 0, 0, out.get());
    return r;
}

Result Device::CopyRects(Surface* source, const Rect* sourceRect, Surface* dest, const Point* destPoint) {
    Result r = kOk;
    Rect src{};
    Point at{};
    // The copy moves raw bytes without conversion, hence the equal formats. Copying within one
    // surface, from or to a locked one, or out of the back buffer is refused.
    if (!source || !dest || source == dest || source->GetFormat() != dest->GetFormat() ||
        source->IsLocked() || dest->IsLocked() || source->IsBackBuffer())
        r = kInvalidCall;
    if (r == kOk) {
        src = sourceRect
                  ? *sourceRect
                  : Rect{0, 0, static_cast<int32_t>(source->Width()), static_cast<int32_t>(source->Height())};
        at = destPoint ? *destPoint : Point{};
        // The source rectangle must lie inside the source and must not be empty. The target
        // position only has to be non-negative, because overhang on the far side is cut off below.
        if (src.left < 0 || src.top < 0 || src.right > static_cast<int32_t>(source->Width()) ||
            src.bottom > static_cast<int32_t>(source->Height()) || src.left >= src.right ||
            src.top >= src.bottom || at.x < 0 || at.y < 0)
            r = kInvalidCall;
    }
    if (r == kOk) {
        // Cut to the destination.
        const int32_t w = std::min(src.right - src.left, static_cast<int32_t>(dest->Width()) - at.x);
        // For a 32-row source placed at y 470 in a surface 480 high, 10 rows are left. A position
        // at or past the edge gives 0 or less; nothing is copied then, yet the call still
        // succeeds.
        const int32_t h = std::min(src.bottom - src.top, static_cast<int32_t>(dest->Height()) - at.y);
        if (w > 0 && h > 0) {
            // This has to come before the rows are written, since the copy changes only part of
            // the image.
            if (dest->IsBackBuffer())
                dest->MaterializeBackBuffer();
            const uint32_t bytes = FormatBytes(source->GetFormat());
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(dest->Image().Row(static_cast<uint32_t>(at.y + y)) +
                                static_cast<size_t>(at.x) * bytes,
                            source->Image().Row(static_cast<uint32_t>(src.top + y)) +
                                static_cast<size_t>(src.left) * bytes,
                            static_cast<size_t>(w) * bytes);
            // The pixels so far changed only in memory. For the back buffer the backend is handed
            // just the changed rectangle; other surfaces are marked dirty instead.
            if (dest->IsBackBuffer())
                BackendWriteBackBuffer(*dest, Rect{at.x, at.y, at.x + w, at.y + h});
            else
                dest->MarkAllDirty();
        }
    }
    if (m_tracing) {
        RecordedCall rc;
        rc.call = Call::CopyRects;
        rc.result = r;
        rc.object = source;
        rc.object2 = dest;
        OnCall(std::move(rc));
    }
    return r;
}

} // namespace yf::gfx
