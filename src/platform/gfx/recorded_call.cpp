/*
 * Turns a logged device call into one readable line. ToString looks up the call's name, then picks
 * a layout by the kind of call, because the generic fields a to e, the object pointers and the
 * payload mean something different for each kind. Payloads are fetched through accessors that give
 * null when the variant holds another type, and the text falls back to zeros or "?" then. A result
 * other than kOk is appended at the end. The meaning of the fields is set by the table above
 * RecordedCall, and the cases here have to follow it.
 */
#include "platform/gfx/recorded_call.h"

#include <cstdio>

#include "platform/gfx/render_states.h"

namespace yf::gfx {

const char* CallName(Call call) {
    // Indexed by the enum's value, so the order must match Call exactly. A name too many does not
    // compile, but a missing one leaves a null pointer at the end of the table, so a new Call
    // needs its name at the same position.
    static const char* const kNames[kCallCount] = {"TestCooperativeLevel",
                                                   "Reset",
                                                   "Present",
                                                   "BeginScene",
                                                   "EndScene",
                                                   "Clear",
                                                   "SetTransform",
                                                   "SetViewport",
                                                   "SetMaterial",
                                                   "SetLight",
                                                   "LightEnable",
                                                   "SetRenderState",
                                                   "SetTextureStageState",
                                                   "SetTexture",
                                                   "SetVertexFormat",
                                                   "SetStreamSource",
                                                   "SetIndices",
                                                   "DrawPrimitive",
                                                   "DrawIndexedPrimitive",
                                                   "DrawPrimitiveUP",
                                                   "DrawIndexedPrimitiveUP",
                                                   "CreateTexture",
                                                   "CreateVertexBuffer",
                                                   "CreateIndexBuffer",
                                                   "CreateImageSurface",
                                                   "ReleaseResource",
                                                   "CopyRects",
                                                   "SetCursorProperties",
                                                   "ShowCursor"};
    const auto i = static_cast<uint32_t>(call);
    // Call::Count, the value of a default RecordedCall, is out of the table's range and gives "?".
    return i < kCallCount ? kNames[i] : "?";
}

namespace {

const char* PrimitiveName(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::PointList:
        return "PointList";
    case PrimitiveType::LineList:
        return "LineList";
    case PrimitiveType::LineStrip:
        return "LineStrip";
    case PrimitiveType::TriangleList:
        return "TriangleList";
    case PrimitiveType::TriangleStrip:
        return "TriangleStrip";
    case PrimitiveType::TriangleFan:
        return "TriangleFan";
    }
    // Reached only by a value cast from a number outside the enumerators.
    return "?";
}

// These states carry a float's bit pattern in their 32-bit value; printed as an integer it would
// be meaningless. Another float state has to be added here to print properly.
bool IsFloatState(uint32_t state) {
    const auto s = static_cast<RenderState>(state);
    return s == RenderState::FogStart || s == RenderState::FogEnd || s == RenderState::FogDensity;
}

} // namespace

std::string ToString(const RecordedCall& c) {
    // snprintf never writes past the buffer: a longer line is cut to 255 characters and still
    // terminated.
    char buf[256];
    const char* name = CallName(c.call);
    switch (c.call) {
    case Call::SetRenderState:
        // For FogStart with b = 0x41200000 this prints 10, where the integer branch would print
        // 1092616192.
        if (IsFloatState(c.a))
            std::snprintf(buf, sizeof buf, "%s(%s, %g)", name, RenderStateName(static_cast<RenderState>(c.a)),
                          static_cast<double>(BitsToFloat(c.b)));
        else
            std::snprintf(buf, sizeof buf, "%s(%s, %u)", name, RenderStateName(static_cast<RenderState>(c.a)),
                          c.b);
        break;
    case Call::SetTextureStageState:
        std::snprintf(buf, sizeof buf, "%s(%u, %s, %u)", name, c.a,
                      TextureStageStateName(static_cast<TextureStageState>(c.b)), c.c);
        break;
    case Call::SetTransform: {
        // Null when the payload is not a matrix; sixteen zeros are printed then. The elements go
        // row by row, with a bar between rows.
        const auto* m = c.Matrix();
        std::snprintf(buf, sizeof buf, "%s(%s, [%g %g %g %g | %g %g %g %g | %g %g %g %g | %g %g %g %g])",
                      name, TransformTypeName(c.a), m ? m->_11 : 0.0, m ? m->_12 : 0.0, m ? m->_13 : 0.0,
                      m ? m->_14 : 0.0, m ? m->_21 : 0.0, m ? m->_22 : 0.0, m ? m->_23 : 0.0,
                      m ? m->_24 : 0.0, m ? m->_31 : 0.0, m ? m->_32 : 0.0, m ? m->_33 : 0.0,
                      m ? m->_34 : 0.0, m ? m->_41 : 0.0, m ? m->_42 : 0.0, m ? m->_43 : 0.0,
                      m ? m->_44 : 0.0);
        break;
    }
    case Call::Clear:
        // The arguments are not in field order: z is unpacked from the bits in e and printed
        // before the stencil value in d.
        std::snprintf(buf, sizeof buf, "%s(rects %u, flags 0x%x, colour 0x%08X, z %g, stencil %u)", name, c.a,
                      c.b, c.c, static_cast<double>(BitsToFloat(c.e)), c.d);
        break;
    case Call::LightEnable:
        std::snprintf(buf, sizeof buf, "%s(%u, %u)", name, c.a, c.b);
        break;
    case Call::SetLight:
        // Only the index is shown; the light itself stays in the payload.
        std::snprintf(buf, sizeof buf, "%s(%u)", name, c.a);
        break;
    case Call::SetTexture:
        std::snprintf(buf, sizeof buf, "%s(%u, %p)", name, c.a, c.object);
        break;
    case Call::SetVertexFormat:
        std::snprintf(buf, sizeof buf, "%s(0x%X)", name, c.a);
        break;
    case Call::SetStreamSource:
        std::snprintf(buf, sizeof buf, "%s(%u, %p, %u)", name, c.a, c.object, c.b);
        break;
    case Call::SetIndices:
        // Buffer first, then the base vertex from a, although a is the stream number in
        // SetStreamSource above.
        std::snprintf(buf, sizeof buf, "%s(%p, %u)", name, c.object, c.a);
        break;
    case Call::DrawPrimitive:
    case Call::DrawIndexedPrimitive:
    case Call::DrawPrimitiveUP:
    case Call::DrawIndexedPrimitiveUP: {
        // All four draw calls share the DrawInfo payload and this layout. The start and base
        // offsets are left out of the text and have to be read from the payload. Without a
        // DrawInfo the type prints as "?" and the counts as 0.
        const DrawInfo* d = c.Draw();
        std::snprintf(buf, sizeof buf, "%s(%s, %u primitives, %u vertices, fvf 0x%X, stride %u, texture %p)",
                      name, d ? PrimitiveName(d->type) : "?", d ? d->primitiveCount : 0,
                      d ? d->vertexCount : 0, d ? d->fvf : 0, d ? d->stride : 0, d ? d->texture0 : nullptr);
        break;
    }
    case Call::CreateTexture:
        // The pool is printed as its number, and the usage in e is not printed.
        std::snprintf(buf, sizeof buf, "%s(%u x %u, %s, pool %u) -> %p", name, c.a, c.b,
                      FormatName(static_cast<Format>(c.c)), c.d, c.object);
        break;
    case Call::CreateImageSurface:
        std::snprintf(buf, sizeof buf, "%s(%u x %u, %s) -> %p", name, c.a, c.b,
                      FormatName(static_cast<Format>(c.c)), c.object);
        break;
    case Call::CreateVertexBuffer:
    case Call::CreateIndexBuffer:
        std::snprintf(buf, sizeof buf, "%s(%u bytes) -> %p", name, c.a, c.object);
        break;
    case Call::Reset:
        // Any nonzero d counts as windowed.
        std::snprintf(buf, sizeof buf, "%s(%u x %u, %s, %s)", name, c.a, c.b,
                      FormatName(static_cast<Format>(c.c)), c.d ? "windowed" : "full screen");
        break;
    case Call::ReleaseResource:
    case Call::SetCursorProperties:
        // Just the object: the resource type of a release and the x and y of a cursor are not
        // printed.
        std::snprintf(buf, sizeof buf, "%s(%p)", name, c.object);
        break;
    case Call::CopyRects:
        std::snprintf(buf, sizeof buf, "%s(%p -> %p)", name, c.object, c.object2);
        break;
    case Call::ShowCursor:
        std::snprintf(buf, sizeof buf, "%s(%u)", name, c.a);
        break;
    // Besides the calls without arguments this takes SetViewport and SetMaterial, whose payloads
    // are therefore not shown. A new Call without a case of its own ends here too.
    default:
        std::snprintf(buf, sizeof buf, "%s()", name);
        break;
    }
    // Copied out before buf is used again for the result. Since the result is appended to the
    // string, it survives even when the call's text was cut.
    std::string out = buf;
    if (c.result != kOk) {
        std::snprintf(buf, sizeof buf, " = 0x%08X", static_cast<uint32_t>(c.result));
        out += buf;
    }
    return out;
}

} // namespace yf::gfx
