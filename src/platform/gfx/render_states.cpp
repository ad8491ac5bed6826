/*
 * Supplies the starting values of the fixed-function render and texture-stage states, and
 * printable names for states and transform types. Each function is a plain lookup that changes
 * nothing, so calls may come in any order. Defaults come from switches that fall back to 0. Names
 * come from tables indexed by the enum's number, so each table has to follow the order of its
 * enum, and a number past the end gives "?".
 */
#include "platform/gfx/render_states.h"

#include "platform/gfx/gfx_types.h"

namespace yf::gfx {

// Only ZEnable depends on autoDepthStencil: depth testing starts on just when the device has that
// depth buffer. The other states have fixed defaults.
uint32_t DefaultRenderState(RenderState state, bool autoDepthStencil) {
    switch (state) {
    case RenderState::ZEnable:
        return autoDepthStencil ? kZTrue : kZFalse;
    case RenderState::FillMode:
        return kFillSolid;
    case RenderState::ShadeMode:
        return kShadeGouraud;
    case RenderState::ZWriteEnable:
        return 1;
    case RenderState::SrcBlend:
        // One and Zero together with the Add operation give source * 1 + destination * 0, so
        // blending that is switched on without setting factors still replaces the destination.
        return kBlendOne;
    case RenderState::DestBlend:
        return kBlendZero;
    case RenderState::CullMode:
        return kCullCcw;
    case RenderState::ZFunc:
        // Less-or-equal lets a second pass over the same geometry draw at equal depth.
        return kCmpLessEqual;
    case RenderState::AlphaFunc:
        return kCmpAlways;
    case RenderState::FogStart:
        return FloatBits(0.0f);
    case RenderState::FogEnd:
    case RenderState::FogDensity:
        // Float states must be returned as bits: 1.0f becomes 0x3F800000, whereas a plain 1 would
        // be read back as a tiny fraction.
        return FloatBits(1.0f);
    case RenderState::TextureFactor:
        // All four channels at 255, so multiplying by the factor changes nothing until it is set.
        return 0xFFFFFFFFu;
    case RenderState::Lighting:
    case RenderState::ColorVertex:
    case RenderState::LocalViewer:
    case RenderState::Clipping:
        return 1;
    case RenderState::DiffuseMaterialSource:
        return kMaterialSourceColor1;
    case RenderState::SpecularMaterialSource:
        return kMaterialSourceColor2;
    case RenderState::AmbientMaterialSource:
    case RenderState::EmissiveMaterialSource:
        return kMaterialSourceMaterial;
    case RenderState::BlendOp:
        return kBlendOpAdd;
    case RenderState::ColorWriteEnable:
        // Bits 0 to 3 set: red, green, blue and alpha are all written.
        return 0xF;
    default:
        // Covers the switches that start off, the colours and fog modes that start at zero,
        // AlphaRef and ZBias, as well as values outside the enum. A new state needs its own case
        // if 0 is not a legal value for it, as with the enums that count from 1.
        return 0;
    }
}

// Only the two operations and TexCoordIndex vary with the stage; the stage number itself is not
// range-checked.
uint32_t DefaultTextureStageState(uint32_t stage, TextureStageState state) {
    switch (state) {
    case TextureStageState::ColorOp:
        // Stage 0 multiplies its two arguments, texture and current colour; later stages start
        // disabled.
        return stage == 0 ? kTopModulate : kTopDisable;
    case TextureStageState::AlphaOp:
        // Selecting argument 1 takes alpha from the texture alone, so AlphaArg2 has no effect
        // until the operation changes.
        return stage == 0 ? kTopSelectArg1 : kTopDisable;
    case TextureStageState::ColorArg1:
    case TextureStageState::AlphaArg1:
        return kTaTexture;
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg2:
        return kTaCurrent;
    case TextureStageState::TexCoordIndex:
        // Stage n reads coordinate set n, so stage 2 starts with set 2.
        return stage;
    case TextureStageState::AddressU:
    case TextureStageState::AddressV:
        return kAddressWrap;
    case TextureStageState::MagFilter:
    case TextureStageState::MinFilter:
        return kFilterPoint;
    case TextureStageState::MipFilter:
        return kFilterNone;
    case TextureStageState::MaxAnisotropy:
        return 1;
    default:
        // Reached by BorderColor and by TextureTransformFlags, where 0 is kTtffDisable.
        return 0;
    }
}

const char* RenderStateName(RenderState state) {
    // The fixed array size rejects surplus names at compile time, but a name left out would shift
    // the later ones and leave a null pointer in the last slot.
    static const char* const kNames[kRenderStateCount] = {"ZEnable",
                                                          "FillMode",
                                                          "ShadeMode",
                                                          "ZWriteEnable",
                                                          "AlphaTestEnable",
                                                          "SrcBlend",
                                                          "DestBlend",
                                                          "CullMode",
                                                          "ZFunc",
                                                          "AlphaRef",
                                                          "AlphaFunc",
                                                          "DitherEnable",
                                                          "AlphaBlendEnable",
                                                          "FogEnable",
                                                          "SpecularEnable",
                                                          "FogColor",
                                                          "FogTableMode",
                                                          "FogStart",
                                                          "FogEnd",
                                                          "FogDensity",
                                                          "ZBias",
                                                          "RangeFogEnable",
                                                          "TextureFactor",
                                                          "Lighting",
                                                          "Ambient",
                                                          "FogVertexMode",
                                                          "ColorVertex",
                                                          "LocalViewer",
                                                          "NormalizeNormals",
                                                          "DiffuseMaterialSource",
                                                          "SpecularMaterialSource",
                                                          "AmbientMaterialSource",
                                                          "EmissiveMaterialSource",
                                                          "Clipping",
                                                          "BlendOp",
                                                          "ColorWriteEnable"};
    const auto i = static_cast<uint32_t>(state);
    // The index is unsigned, so one comparison covers every bad value. Count itself is 36 and
    // gives "?".
    return i < kRenderStateCount ? kNames[i] : "?";
}

const char* TextureStageStateName(TextureStageState state) {
    static const char* const kNames[kTextureStageStateCount] = {
        "ColorOp",   "ColorArg1",     "ColorArg2", "AlphaOp",       "AlphaArg1",
        "AlphaArg2", "TexCoordIndex", "AddressU",  "AddressV",      "BorderColor",
        "MagFilter", "MinFilter",     "MipFilter", "MaxAnisotropy", "TextureTransformFlags"};
    const auto i = static_cast<uint32_t>(state);
    return i < kTextureStageStateCount ? kNames[i] : "?";
}

// Takes a raw number, not the enum. The bound is TransformType::Count while the table's length
// comes from its initialisers, so both must change together. Texture matrix n sits at index 3 + n:
// Texture2 is 5.
const char* TransformTypeName(uint32_t type) {
    static const char* const kNames[] = {"World",    "View",     "Projection", "Texture0",
                                         "Texture1", "Texture2", "Texture3",   "Texture4",
                                         "Texture5", "Texture6", "Texture7"};
    return type < static_cast<uint32_t>(TransformType::Count) ? kNames[type] : "?";
}

} // namespace yf::gfx
