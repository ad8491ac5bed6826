#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/gl_device.h"

// Device state to OpenGL fixed-function state, sent only when it changed since the last draw.
namespace yf::gfx {

using yf::math::Matrix;
using yf::math::Vector3;

namespace {

GLenum GlCompare(uint32_t v) {
    switch (v) {
    case kCmpNever:
        return GL_NEVER;
    case kCmpLess:
        return GL_LESS;
    case kCmpEqual:
        return GL_EQUAL;
    case kCmpLessEqual:
        return GL_LEQUAL;
    case kCmpGreater:
        return GL_GREATER;
    case kCmpNotEqual:
        return GL_NOTEQUAL;
    case kCmpGreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum BlendFactor(uint32_t v) {
    switch (v) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
        return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
        return GL_DST_COLOR;
    case kBlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum GlBlendEquation(uint32_t v) {
    switch (v) {
    case kBlendOpSubtract:
        return GL_FUNC_SUBTRACT;
    case kBlendOpRevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case kBlendOpMin:
        return GL_MIN;
    case kBlendOpMax:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

void Enable(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void SetColor4(GLfloat* out, const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Clip-space adjustment after the engine's projection: depth 0..1 to OpenGL's -1..1, and half a
// pixel to the right and down, because the engine's pixel centres lie on integer coordinates
// while OpenGL's lie halfway between them.
Matrix ClipAdjust(const Viewport& vp) {
    Matrix m = yf::math::MatrixIdentity();
    m._33 = 2.0f;
    m._41 = 1.0f / static_cast<float>(vp.width);
    m._42 = -1.0f / static_cast<float>(vp.height);
    m._43 = -1.0f;
    return m;
}

// Screen pixels of pre-transformed vertices (y down, z 0..1) to clip space within the viewport.
Matrix ScreenToClip(const Viewport& vp) {
    const float w = static_cast<float>(vp.width), h = static_cast<float>(vp.height);
    Matrix m = yf::math::MatrixIdentity();
    m._11 = 2.0f / w;
    m._22 = -2.0f / h;
    m._33 = 2.0f;
    m._41 = -2.0f * static_cast<float>(vp.x) / w - 1.0f + 1.0f / w;
    m._42 = 1.0f + 2.0f * static_cast<float>(vp.y) / h - 1.0f / h;
    m._43 = -1.0f;
    return m;
}

// The engine's texture matrix works on (u, v, 1, 0), so its third row moves the coordinates;
// OpenGL feeds (s, t, 0, 1). Same result: rows one and two kept, row three moved to row four.
Matrix TextureMatrix(const Matrix& t) {
    return Matrix(t._11, t._12, 0, 0, t._21, t._22, 0, 0, 0, 0, 1, 0, t._31, t._32, 0, 1);
}

bool SameLight(const Light& a, const Light& b) {
    return std::memcmp(&a, &b, sizeof(Light)) == 0;
}

bool SameMaterial(const Material& a, const Material& b) {
    return std::memcmp(&a, &b, sizeof(Material)) == 0;
}

} // namespace

void GlDevice::ApplyRaster(const DeviceState& s) {
    uint32_t* applied = m_applied.rs;
    auto changed = [&](RenderState r) {
        const auto i = static_cast<uint32_t>(r);
        if (applied[i] == s.renderStates[i])
            return false;
        applied[i] = s.renderStates[i];
        return true;
    };
    auto value = [&](RenderState r) { return s.renderStates[static_cast<uint32_t>(r)]; };

    if (changed(RenderState::ZEnable))
        Enable(GL_DEPTH_TEST,
               value(RenderState::ZEnable) != kZFalse && GetPresentParameters().enableAutoDepthStencil);
    if (changed(RenderState::ZFunc))
        glDepthFunc(GlCompare(value(RenderState::ZFunc)));
    if (changed(RenderState::ZWriteEnable))
        glDepthMask(value(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (changed(RenderState::CullMode)) {
        const uint32_t cull = value(RenderState::CullMode);
        Enable(GL_CULL_FACE, cull == kCullCw || cull == kCullCcw);
        // Front faces run clockwise (glFrontFace(GL_CW)).
        glCullFace(cull == kCullCw ? GL_FRONT : GL_BACK);
    }
    if (changed(RenderState::AlphaBlendEnable))
        Enable(GL_BLEND, value(RenderState::AlphaBlendEnable) != 0);
    const bool srcChanged = changed(RenderState::SrcBlend);
    if (changed(RenderState::DestBlend) || srcChanged)
        glBlendFunc(BlendFactor(value(RenderState::SrcBlend)), BlendFactor(value(RenderState::DestBlend)));
    if (changed(RenderState::BlendOp))
        m_gl.BlendEquation(GlBlendEquation(value(RenderState::BlendOp)));
    if (changed(RenderState::AlphaTestEnable))
        Enable(GL_ALPHA_TEST, value(RenderState::AlphaTestEnable) != 0);
    const bool refChanged = changed(RenderState::AlphaRef);
    if (changed(RenderState::AlphaFunc) || refChanged) {
        // The reference compares with the fragment's alpha rounded to 8 bits; thresholds halfway
        // between two steps make the float test agree with that.
        const float ref = static_cast<float>(value(RenderState::AlphaRef) & 0xFF);
        const uint32_t func = value(RenderState::AlphaFunc);
        switch (func) {
        case kCmpGreaterEqual:
            glAlphaFunc(GL_GEQUAL, (ref - 0.5f) / 255.0f);
            break;
        case kCmpGreater:
            glAlphaFunc(GL_GEQUAL, (ref + 0.5f) / 255.0f);
            break;
        case kCmpLess:
            glAlphaFunc(GL_LESS, (ref - 0.5f) / 255.0f);
            break;
        case kCmpLessEqual:
            glAlphaFunc(GL_LESS, (ref + 0.5f) / 255.0f);
            break;
        default:
            glAlphaFunc(GlCompare(func), ref / 255.0f);
            break;
        }
    }
    if (changed(RenderState::DitherEnable))
        Enable(GL_DITHER, value(RenderState::DitherEnable) != 0);
    if (changed(RenderState::ShadeMode))
        glShadeModel(value(RenderState::ShadeMode) == kShadeFlat ? GL_FLAT : GL_SMOOTH);
    if (changed(RenderState::FillMode)) {
        const uint32_t fill = value(RenderState::FillMode);
        glPolygonMode(GL_FRONT_AND_BACK, fill == kFillPoint       ? GL_POINT
                                         : fill == kFillWireframe ? GL_LINE
                                                                  : GL_FILL);
    }
    if (changed(RenderState::ColorWriteEnable)) {
        const uint32_t mask = value(RenderState::ColorWriteEnable);
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (changed(RenderState::ZBias)) {
        const auto bias = static_cast<float>(std::min<uint32_t>(value(RenderState::ZBias), 16));
        Enable(GL_POLYGON_OFFSET_FILL, bias > 0.0f);
        glPolygonOffset(0.0f, -bias);
    }
    if (changed(RenderState::NormalizeNormals))
        Enable(GL_NORMALIZE, value(RenderState::NormalizeNormals) != 0);
}

void GlDevice::ApplyTransforms(const DeviceState& s, bool pretransformed) {
    const Viewport& vp = s.viewport;
    const bool viewportChanged =
        !m_applied.matricesValid || std::memcmp(&vp, &m_applied.viewport, sizeof vp) != 0;
    if (viewportChanged) {
        glViewport(static_cast<GLint>(vp.x),
                   static_cast<GLint>(GetBackBuffer()->Height() - (vp.y + vp.height)),
                   static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
        glDepthRange(vp.minZ, vp.maxZ);
        m_applied.viewport = vp;
    }
    const Matrix modelView = pretransformed ? yf::math::MatrixIdentity()
                                            : s.transforms[static_cast<uint32_t>(TransformType::World)] *
                                                  s.transforms[static_cast<uint32_t>(TransformType::View)];
    const Matrix projection =
        pretransformed ? ScreenToClip(vp)
                       : s.transforms[static_cast<uint32_t>(TransformType::Projection)] * ClipAdjust(vp);
    // Row-vector matrices stored row by row are OpenGL's column-vector matrices stored column by
    // column: they load as they are.
    if (!m_applied.matricesValid || projection != m_applied.projection) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.Data());
        m_applied.projection = projection;
    }
    if (!m_applied.matricesValid || modelView != m_applied.modelView) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView.Data());
        m_applied.modelView = modelView;
    }
    m_applied.matricesValid = true;
}

namespace {

bool Ranged(const Light& light) {
    // Directional lights, and lights without a usable range, reach everything.
    return light.type != LightType::Directional && light.range > 0.0f && light.range < 1e18f;
}

} // namespace

bool GlDevice::WorldBounds(const DrawRequest& draw, const DeviceState& s, Vector3& center, float& radius) {
    if (!DrawBounds(draw, s, center, radius))
        return false;
    const Matrix& world = s.transforms[static_cast<uint32_t>(TransformType::World)];
    center = yf::math::TransformCoord(center, world);
    radius *= std::max({yf::math::Length(Vector3(world._11, world._12, world._13)),
                        yf::math::Length(Vector3(world._21, world._22, world._23)),
                        yf::math::Length(Vector3(world._31, world._32, world._33))});
    return true;
}

void GlDevice::ApplyLighting(const DeviceState& s, bool pretransformed, const DrawRequest& draw) {
    auto value = [&](RenderState r) { return s.renderStates[static_cast<uint32_t>(r)]; };
    const bool lit = value(RenderState::Lighting) != 0 && !pretransformed;
    if (m_applied.lighting != static_cast<int>(lit)) {
        Enable(GL_LIGHTING, lit);
        m_applied.lighting = lit;
    }
    if (!lit)
        return;

    // Global model: ambient, local viewer, specular added after texturing.
    const uint32_t ambient = value(RenderState::Ambient);
    if (m_applied.rs[static_cast<uint32_t>(RenderState::Ambient)] != ambient) {
        GLfloat c[4];
        SetColor4(c, ToColorValue(ambient));
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        m_applied.rs[static_cast<uint32_t>(RenderState::Ambient)] = ambient;
    }
    const uint32_t localViewer = value(RenderState::LocalViewer);
    if (m_applied.rs[static_cast<uint32_t>(RenderState::LocalViewer)] != localViewer) {
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer ? GL_TRUE : GL_FALSE);
        m_applied.rs[static_cast<uint32_t>(RenderState::LocalViewer)] = localViewer;
    }
    const uint32_t specular = value(RenderState::SpecularEnable) ? 1u : 0u;
    if (m_applied.specularEnable != specular) {
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
        m_applied.materialValid = false;
    }

    // Material: the vertex colour stands in for the colours whose source is colour 1.
    const bool vertexColor = value(RenderState::ColorVertex) != 0 && (s.fvf & kFvfDiffuse) != 0;
    auto fromVertex = [&](RenderState r) { return vertexColor && value(r) == kMaterialSourceColor1; };
    uint32_t tracked = 0;
    if (fromVertex(RenderState::DiffuseMaterialSource) && fromVertex(RenderState::AmbientMaterialSource))
        tracked = GL_AMBIENT_AND_DIFFUSE;
    else if (fromVertex(RenderState::DiffuseMaterialSource))
        tracked = GL_DIFFUSE;
    else if (fromVertex(RenderState::AmbientMaterialSource))
        tracked = GL_AMBIENT;
    else if (fromVertex(RenderState::EmissiveMaterialSource))
        tracked = GL_EMISSION;
    else if (fromVertex(RenderState::SpecularMaterialSource))
        tracked = GL_SPECULAR;
    if (!m_applied.materialValid || m_applied.colorMaterial != tracked ||
        m_applied.specularEnable != specular || !SameMaterial(m_applied.material, s.material)) {
        glDisable(GL_COLOR_MATERIAL);
        GLfloat c[4];
        SetColor4(c, s.material.diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
        SetColor4(c, s.material.ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
        SetColor4(c, specular ? s.material.specular : ColorValue{});
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
        SetColor4(c, s.material.emissive);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(s.material.power, 0.0f, 128.0f));
        if (tracked) {
            glColorMaterial(GL_FRONT_AND_BACK, tracked);
            glEnable(GL_COLOR_MATERIAL);
        }
        m_applied.material = s.material;
        m_applied.colorMaterial = tracked;
        m_applied.specularEnable = specular;
        m_applied.materialValid = true;
    }

    // Lights are given in world space: their positions go through the view matrix alone.
    const Matrix& view = s.transforms[static_cast<uint32_t>(TransformType::View)];
    const bool viewChanged = !m_applied.lightsValid || view != m_applied.lightView;
    // A light does not reach a draw that lies wholly beyond its range.
    bool needBounds = false;
    for (uint32_t i = 0; i < kMaxLights; ++i)
        needBounds |= s.lightEnabled[i] && Ranged(s.lights[i]);
    Vector3 center;
    float radius = 0.0f;
    const bool bounded = needBounds && WorldBounds(draw, s, center, radius);
    bool on[kMaxLights];
    bool send[kMaxLights];
    bool any = false;
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        const Light& l = s.lights[i];
        on[i] = s.lightEnabled[i] && i < GetDeviceCaps().maxActiveLights &&
                (!bounded || !Ranged(l) || yf::math::Length(center - l.position) - radius <= l.range);
        // A light is sent again when it changed, when the view moved, or when it comes back on
        // (the view may have moved while it was off).
        send[i] =
            on[i] && (viewChanged || !m_applied.lightOn[i] || !SameLight(m_applied.lights[i], s.lights[i]));
        any |= send[i];
    }
    if (any) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.Data());
        for (uint32_t i = 0; i < kMaxLights; ++i) {
            if (!send[i])
                continue;
            const Light& l = s.lights[i];
            const GLenum id = GL_LIGHT0 + i;
            GLfloat c[4];
            SetColor4(c, l.diffuse);
            glLightfv(id, GL_DIFFUSE, c);
            SetColor4(c, l.specular);
            glLightfv(id, GL_SPECULAR, c);
            SetColor4(c, l.ambient);
            glLightfv(id, GL_AMBIENT, c);
            if (l.type == LightType::Directional) {
                const GLfloat p[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
                glLightfv(id, GL_POSITION, p);
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
                glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
                glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
            } else {
                const GLfloat p[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
                glLightfv(id, GL_POSITION, p);
                const bool noAttenuation =
                    l.attenuation0 == 0.0f && l.attenuation1 == 0.0f && l.attenuation2 == 0.0f;
                glLightf(id, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.attenuation0);
                glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
                glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
                if (l.type == LightType::Spot) {
                    const GLfloat d[3] = {l.direction.x, l.direction.y, l.direction.z};
                    glLightfv(id, GL_SPOT_DIRECTION, d);
                    // The outer cone bounds the light; the fall-off shapes it roughly.
                    glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                    glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
                } else {
                    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                }
            }
            m_applied.lights[i] = l;
        }
        glLoadMatrixf(m_applied.modelView.Data());
    }
    m_applied.lightView = view;
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (!m_applied.lightsValid || m_applied.lightOn[i] != on[i]) {
            Enable(GL_LIGHT0 + i, on[i]);
            m_applied.lightOn[i] = on[i];
        }
    }
    m_applied.lightsValid = true;
}

void GlDevice::ApplyFog(const DeviceState& s, bool pretransformed) {
    auto value = [&](RenderState r) { return s.renderStates[static_cast<uint32_t>(r)]; };
    const uint32_t table = value(RenderState::FogTableMode), vertex = value(RenderState::FogVertexMode);
    // Pre-transformed vertices carry no eye distance: they are never fogged.
    const bool fog =
        value(RenderState::FogEnable) != 0 && !pretransformed && (table != kFogNone || vertex != kFogNone);
    if (m_applied.fog != static_cast<int>(fog)) {
        Enable(GL_FOG, fog);
        m_applied.fog = fog;
    }
    if (!fog)
        return;
    const uint32_t mode = table != kFogNone ? table : vertex;
    if (m_applied.fogMode != mode) {
        glFogi(GL_FOG_MODE, mode == kFogExp ? GL_EXP : mode == kFogExp2 ? GL_EXP2 : GL_LINEAR);
        glHint(GL_FOG_HINT, table != kFogNone ? GL_NICEST : GL_FASTEST);
        m_applied.fogMode = mode;
    }
    if (m_applied.fogColor != value(RenderState::FogColor)) {
        GLfloat c[4];
        SetColor4(c, ToColorValue(value(RenderState::FogColor)));
        glFogfv(GL_FOG_COLOR, c);
        m_applied.fogColor = value(RenderState::FogColor);
    }
    if (m_applied.fogStart != value(RenderState::FogStart)) {
        glFogf(GL_FOG_START, BitsToFloat(value(RenderState::FogStart)));
        m_applied.fogStart = value(RenderState::FogStart);
    }
    if (m_applied.fogEnd != value(RenderState::FogEnd)) {
        glFogf(GL_FOG_END, BitsToFloat(value(RenderState::FogEnd)));
        m_applied.fogEnd = value(RenderState::FogEnd);
    }
    if (m_applied.fogDensity != value(RenderState::FogDensity)) {
        glFogf(GL_FOG_DENSITY, BitsToFloat(value(RenderState::FogDensity)));
        m_applied.fogDensity = value(RenderState::FogDensity);
    }
    // Fog distance: the view-space depth, or the true distance for range-based vertex fog.
    const uint32_t radial = table == kFogNone && value(RenderState::RangeFogEnable) ? 1u : 0u;
    if (m_fogDistance && m_applied.fogDistance != radial) {
        glFogi(GL_FOG_DISTANCE_MODE_NV, radial ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV);
        m_applied.fogDistance = radial;
    }
}

void GlDevice::ApplyTextureStages(const DeviceState& s) {
    const uint32_t active = ActiveUnits(s);
    const uint32_t factor = s.renderStates[static_cast<uint32_t>(RenderState::TextureFactor)];
    for (uint32_t unit = 0; unit < m_textureUnits; ++unit) {
        const bool enabled = unit < active;
        if (!enabled && m_applied.unitEnabled[unit] == 0)
            continue; // off already: nothing to send
        if (m_applied.activeUnit != static_cast<int>(unit)) {
            m_gl.ActiveTexture(GL_TEXTURE0 + unit);
            m_applied.activeUnit = static_cast<int>(unit);
        }
        if (m_applied.unitEnabled[unit] != static_cast<int>(enabled)) {
            Enable(GL_TEXTURE_2D, enabled);
            m_applied.unitEnabled[unit] = enabled;
        }
        if (!enabled)
            continue;
        const uint32_t* ss = s.stageStates[unit];
        BindTexture(unit, s.textures[unit], ss);
        ApplyCombine(unit, ss, factor);
        const uint32_t flags = ss[static_cast<uint32_t>(TextureStageState::TextureTransformFlags)];
        const Matrix matrix =
            (flags & 0xFF) == kTtffDisable
                ? yf::math::MatrixIdentity()
                : TextureMatrix(s.transforms[static_cast<uint32_t>(TextureTransform(unit))]);
        if (!m_applied.textureMatrixValid[unit] || matrix != m_applied.textureMatrix[unit]) {
            glMatrixMode(GL_TEXTURE);
            glLoadMatrixf(matrix.Data());
            glMatrixMode(GL_MODELVIEW);
            m_applied.textureMatrix[unit] = matrix;
            m_applied.textureMatrixValid[unit] = true;
        }
    }
}

uint32_t GlDevice::ActiveUnits(const DeviceState& s) const {
    uint32_t active = 0;
    while (active < m_textureUnits &&
           s.stageStates[active][static_cast<uint32_t>(TextureStageState::ColorOp)] != kTopDisable)
        ++active;
    return active;
}

} // namespace yf::gfx
