#pragma once
#include <cstdint>
#include <cstring>

// Render states and texture-stage states of the fixed-function pipeline, with their values.
// Values of the state enums below are stored as uint32_t by the device (as the engine passes them);
// floating-point states (fog start, end and density) travel as the float's bits (FloatBits).
namespace yf::gfx {

enum class RenderState : uint32_t {
    ZEnable,                // ZBufferType
    FillMode,               // FillMode
    ShadeMode,              // ShadeMode
    ZWriteEnable,           // bool
    AlphaTestEnable,        // bool
    SrcBlend,               // Blend
    DestBlend,              // Blend
    CullMode,               // CullMode
    ZFunc,                  // CompareFunc
    AlphaRef,               // 0..255
    AlphaFunc,              // CompareFunc
    DitherEnable,           // bool
    AlphaBlendEnable,       // bool
    FogEnable,              // bool
    SpecularEnable,         // bool
    FogColor,               // Color
    FogTableMode,           // FogMode
    FogStart,               // float bits
    FogEnd,                 // float bits
    FogDensity,             // float bits
    ZBias,                  // 0..16
    RangeFogEnable,         // bool
    TextureFactor,          // Color
    Lighting,               // bool
    Ambient,                // Color
    FogVertexMode,          // FogMode
    ColorVertex,            // bool
    LocalViewer,            // bool
    NormalizeNormals,       // bool
    DiffuseMaterialSource,  // MaterialSource
    SpecularMaterialSource, // MaterialSource
    AmbientMaterialSource,  // MaterialSource
    EmissiveMaterialSource, // MaterialSource
    Clipping,               // bool
    BlendOp,                // BlendOp
    ColorWriteEnable,       // bits 0..3: red, green, blue, alpha
    Count
};
constexpr uint32_t kRenderStateCount = static_cast<uint32_t>(RenderState::Count);

enum class TextureStageState : uint32_t {
    ColorOp,               // TextureOp
    ColorArg1,             // TextureArg
    ColorArg2,             // TextureArg
    AlphaOp,               // TextureOp
    AlphaArg1,             // TextureArg
    AlphaArg2,             // TextureArg
    TexCoordIndex,         // texture-coordinate set
    AddressU,              // TextureAddress
    AddressV,              // TextureAddress
    BorderColor,           // Color
    MagFilter,             // TextureFilter
    MinFilter,             // TextureFilter
    MipFilter,             // TextureFilter
    MaxAnisotropy,         // 1..16
    TextureTransformFlags, // TextureTransformFlags
    Count
};
constexpr uint32_t kTextureStageStateCount = static_cast<uint32_t>(TextureStageState::Count);

// Values.
enum ZBufferType : uint32_t { kZFalse = 0, kZTrue = 1, kZUseW = 2 };
enum FillMode : uint32_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum ShadeMode : uint32_t { kShadeFlat = 1, kShadeGouraud = 2 };
// Which faces are removed: kCullCcw (the default) removes faces whose vertices run
// counter-clockwise on screen, so front faces run clockwise.
enum CullMode : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };
enum CompareFunc : uint32_t {
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8
};
enum Blend : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11
};
enum BlendOp : uint32_t {
    kBlendOpAdd = 1,
    kBlendOpSubtract = 2,
    kBlendOpRevSubtract = 3,
    kBlendOpMin = 4,
    kBlendOpMax = 5
};
enum FogMode : uint32_t { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };
enum MaterialSource : uint32_t {
    kMaterialSourceMaterial = 0,
    kMaterialSourceColor1 = 1,
    kMaterialSourceColor2 = 2
};

enum TextureOp : uint32_t {
    kTopDisable = 1,
    kTopSelectArg1 = 2,
    kTopSelectArg2 = 3,
    kTopModulate = 4,
    kTopModulate2x = 5,
    kTopModulate4x = 6,
    kTopAdd = 7,
    kTopAddSigned = 8,
    kTopAddSigned2x = 9,
    kTopSubtract = 10,
    kTopAddSmooth = 11,
    kTopBlendDiffuseAlpha = 12,
    kTopBlendTextureAlpha = 13,
    kTopBlendFactorAlpha = 14,
    kTopBlendCurrentAlpha = 16
};
enum TextureArg : uint32_t {
    kTaDiffuse = 0,
    kTaCurrent = 1,
    kTaTexture = 2,
    kTaTFactor = 3,
    kTaSpecular = 4,
    kTaSelectMask = 0x0F,
    kTaComplement = 0x10,
    kTaAlphaReplicate = 0x20
};
enum TextureAddress : uint32_t {
    kAddressWrap = 1,
    kAddressMirror = 2,
    kAddressClamp = 3,
    kAddressBorder = 4
};
enum TextureFilter : uint32_t {
    kFilterNone = 0,
    kFilterPoint = 1,
    kFilterLinear = 2,
    kFilterAnisotropic = 3
};
// Texture transform: kTtffCount2 takes (u, v) as (u, v, 1, 0) through the stage's texture matrix,
// so the third row (_31, _32) moves the coordinates.
enum TextureTransformFlags : uint32_t {
    kTtffDisable = 0,
    kTtffCount1 = 1,
    kTtffCount2 = 2,
    kTtffCount3 = 3,
    kTtffCount4 = 4,
    kTtffProjected = 256
};

inline uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
inline float BitsToFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Values of a freshly created or reset device.
uint32_t DefaultRenderState(RenderState state, bool autoDepthStencil);
uint32_t DefaultTextureStageState(uint32_t stage, TextureStageState state);

const char* RenderStateName(RenderState state);
const char* TextureStageStateName(TextureStageState state);
const char* TransformTypeName(uint32_t type);

} // namespace yf::gfx
