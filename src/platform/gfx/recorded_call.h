#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "platform/math/matrix.h"

// One call made on a device, as the recording device logs it.
namespace yf::gfx {

enum class Call : uint16_t {
    TestCooperativeLevel,
    Reset,
    Present,
    BeginScene,
    EndScene,
    Clear,
    SetTransform,
    SetViewport,
    SetMaterial,
    SetLight,
    LightEnable,
    SetRenderState,
    SetTextureStageState,
    SetTexture,
    SetVertexFormat,
    SetStreamSource,
    SetIndices,
    DrawPrimitive,
    DrawIndexedPrimitive,
    DrawPrimitiveUP,
    DrawIndexedPrimitiveUP,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateImageSurface,
    ReleaseResource,
    CopyRects,
    SetCursorProperties,
    ShowCursor,
    Count
};
constexpr uint32_t kCallCount = static_cast<uint32_t>(Call::Count);
const char* CallName(Call call);

// What every draw call saw: its arguments and the vertex format, stride and stage-0 texture.
struct DrawInfo {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0; // vertices the draw reads (numVertices of indexed draws)
    uint32_t startVertex = 0; // DrawPrimitive
    uint32_t minIndex = 0;    // indexed draws
    uint32_t startIndex = 0;  // DrawIndexedPrimitive
    uint32_t baseVertex = 0;  // DrawIndexedPrimitive: from SetIndices
    uint32_t stride = 0;
    uint32_t fvf = 0;
    const void* texture0 = nullptr;
};

// Arguments by call:
//   Reset: a width, b height, c back-buffer format, d windowed.
//   Clear: a rectangle count, b flags, c colour, d stencil, e FloatBits(z).
//   SetTransform: a TransformType, payload the matrix.      SetViewport / SetMaterial: payload.
//   SetLight: a index, payload the light.                   LightEnable: a index, b enabled.
//   SetRenderState: a RenderState, b value.                 SetTextureStageState: a stage, b state, c value.
//   SetTexture: a stage, object the texture.                SetVertexFormat: a fvf.
//   SetStreamSource: a stream, b stride, object the buffer. SetIndices: a base vertex, object the buffer.
//   Draw*: payload DrawInfo; `vertices` holds the vertex bytes of *UP draws when capture is on.
//   CreateTexture: a width, b height, c format, d pool, e usage, object the texture.
//   CreateVertexBuffer: a length, b fvf, c pool, d usage.   CreateIndexBuffer: a length, b format, c pool.
//   CreateImageSurface: a width, b height, c format.        ReleaseResource: a ResourceType, object.
//   CopyRects: object source, object2 destination.          SetCursorProperties: a x, b y, object surface.
//   ShowCursor: a shown.
struct RecordedCall {
    Call call = Call::Count;
    Result result = kOk;
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    const void* object = nullptr;
    const void* object2 = nullptr;
    std::variant<std::monostate, yf::math::Matrix, Material, Light, Viewport, DrawInfo> payload;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;

    const DrawInfo* Draw() const { return std::get_if<DrawInfo>(&payload); }
    const yf::math::Matrix* Matrix() const { return std::get_if<yf::math::Matrix>(&payload); }
};

// One line such as "SetRenderState(Lighting, 1)" or "DrawPrimitiveUP(TriangleList, 2, fvf 0x144)".
std::string ToString(const RecordedCall& call);

} // namespace yf::gfx
