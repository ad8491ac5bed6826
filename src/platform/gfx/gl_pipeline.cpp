/*
 * Turns a DeviceState into fixed-function OpenGL calls for a draw. The Apply methods compare the
 * wanted state with m_applied, the shadow of what the context last received, then send and record
 * the differences; an OpenGL call that changes the same state without updating the shadow leaves
 * later draws with stale settings. Small switch functions map engine constants to OpenGL enums.
 * Pre-transformed vertices take their own path: identity modelview, a screen-to-clip projection
 * and no fog. ActiveUnits counts the texture stages in use, and ApplyTextureStages takes such a
 * count, switches units on or off, and passes the live ones to BindTexture and ApplyCombine.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/gl_device.h"

// Device state to OpenGL fixed-function state, sent only when it changed since the last draw.
namespace yf::gfx {

using yf::math::Matrix;
using yf::math::Vector3;

namespace {

// A value outside the listed constants falls to GL_ALWAYS, so an unknown comparison lets fragments
// through instead of hiding them.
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

// The engine's texture matrix works on (u, v, 1, 0), so its third row moves the coordinates;
// OpenGL feeds (s, t, 0, 1). Same result: rows one and two kept, row three moved to row four.
Matrix TextureMatrix(const Matrix& t) {
    // With row vectors, s' = s * _11 + t * _21 + _31, because the incoming fourth coordinate is 1.
    // A scroll of 0.25 stored in t._31 therefore lands in _41 and gives s' = s + 0.25. The last
    // column keeps q at 1, so no perspective divide disturbs the result.
    return Matrix(t._11, t._12, 0, 0, t._21, t._22, 0, 0, 0, 0, 1, 0, t._31, t._32, 0, 1);
}

} // namespace

// Clip-space adjustment after the engine's projection: depth 0..1 to OpenGL's -1..1, and half a
// pixel to the right and down, because the engine's pixel centres lie on integer coordinates
// while OpenGL's lie halfway between them.
Matrix ClipAdjust(const Viewport& vp) {
    // The offsets sit in row four, so they are multiplied by w and survive the perspective divide
    // as constants. Depth becomes 2z - w: z = 0 ends at -1 and z = w at 1. Clip space spans 2
    // units over the width, so at 640 pixels 1/640 is half a pixel; y is negative because OpenGL's
    // y points up. Width and height must not be zero.
    Matrix m = yf::math::MatrixIdentity();
    m._33 = 2.0f;
    m._41 = 1.0f / static_cast<float>(vp.width);
    m._42 = -1.0f / static_cast<float>(vp.height);
    m._43 = -1.0f;
    return m;
}

// Screen pixels of pre-transformed vertices (y down, z 0..1) to clip space within the viewport.
Matrix ScreenToClip(const Viewport& vp) {
    // This matrix already contains the half-pixel shift and the depth change of ClipAdjust, so the
    // two must not be combined. For a viewport at x = 0, 640 wide, and a vertex with w = 1, pixel
    // 0 maps to -1 + 1/640 and pixel 639 to 639/640, the centres of the first and last columns.
    // Width and height are divisors and must not be zero.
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

GLenum GlBlendFactor(uint32_t v) {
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
    // Unlisted factors act as one, so the term they scale is kept unchanged.
    default:
        return GL_ONE;
    }
}

void GlDevice::ApplyRaster(const DeviceState& s) {
    uint64_t* applied = m_applied.rs;
    // Compares and records in one step, so a state may be asked about once per pass: a second call
    // for the same state returns false. Whoever gets true has to send the value, as the shadow
    // already claims it was sent.
    auto changed = [&](RenderState r) {
        const auto i = static_cast<uint32_t>(r);
        if (applied[i] == s.renderStates[i])
            return false;
        applied[i] = s.renderStates[i];
        return true;
    };
    auto value = [&](RenderState r) { return s.renderStates[static_cast<uint32_t>(r)]; };

    // Depth testing needs a depth buffer too: without enableAutoDepthStencil the test goes off
    // whatever ZEnable holds. Values other than kZFalse all count as on.
    if (changed(RenderState::ZEnable))
        GlEnable(GL_DEPTH_TEST,
                 value(RenderState::ZEnable) != kZFalse && GetPresentParameters().enableAutoDepthStencil);
    if (changed(RenderState::ZFunc))
        glDepthFunc(GlCompare(value(RenderState::ZFunc)));
    if (changed(RenderState::ZWriteEnable))
        glDepthMask(value(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (changed(RenderState::CullMode)) {
        // The constant names the winding to remove. Since clockwise triangles are the front faces,
        // kCullCw removes GL_FRONT and kCullCcw removes GL_BACK. Other values switch culling off,
        // and the face chosen then has no effect.
        const uint32_t cull = value(RenderState::CullMode);
        GlEnable(GL_CULL_FACE, cull == kCullCw || cull == kCullCcw);
        // Front faces run clockwise (glFrontFace(GL_CW)).
        glCullFace(cull == kCullCw ? GL_FRONT : GL_BACK);
    }
    if (changed(RenderState::AlphaBlendEnable))
        GlEnable(GL_BLEND, value(RenderState::AlphaBlendEnable) != 0);
    // Evaluated on its own line so that both factors are recorded. Written as the right-hand side
    // of the || below, it would be skipped whenever DestBlend changed, leaving an outdated
    // SrcBlend in the shadow.
    const bool srcChanged = changed(RenderState::SrcBlend);
    if (changed(RenderState::DestBlend) || srcChanged)
        glBlendFunc(GlBlendFactor(value(RenderState::SrcBlend)),
                    GlBlendFactor(value(RenderState::DestBlend)));
    if (changed(RenderState::BlendOp))
        m_gl.BlendEquation(GlBlendEquation(value(RenderState::BlendOp)));
    if (changed(RenderState::AlphaTestEnable))
        GlEnable(GL_ALPHA_TEST, value(RenderState::AlphaTestEnable) != 0);
    // Kept apart from the || below for the same reason as srcChanged: glAlphaFunc takes function
    // and reference together, and both shadows must be updated.
    const bool refChanged = changed(RenderState::AlphaRef);
    if (changed(RenderState::AlphaFunc) || refChanged) {
        // The reference compares with the fragment's alpha rounded to 8 bits; thresholds halfway
        // between two steps make the float test agree with that.
        const float ref = static_cast<float>(value(RenderState::AlphaRef) & 0xFF);
        const uint32_t func = value(RenderState::AlphaFunc);
        switch (func) {
        // Reference 128 gives 127.5 / 255 = 0.5, so an alpha of 127.6 / 255, which rounds to 128,
        // passes. Reference 0 gives a slightly negative threshold that OpenGL clamps to 0, so
        // every fragment passes.
        case kCmpGreaterEqual:
            glAlphaFunc(GL_GEQUAL, (ref - 0.5f) / 255.0f);
            break;
        case kCmpGreater:
            glAlphaFunc(GL_GEQUAL, (ref + 0.5f) / 255.0f);
            break;
        // Reference 128 again gives 0.5, here as the upper limit: 127.4 / 255 rounds to 127 and
        // passes, 127.6 / 255 rounds to 128 and fails.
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
        GlEnable(GL_DITHER, value(RenderState::DitherEnable) != 0);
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
        // Bits 0 to 3 stand for red, green, blue and alpha, in glColorMask's argument order. A
        // mask of 7 writes the colour and leaves the destination alpha alone.
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (changed(RenderState::ZBias)) {
        // A larger bias draws nearer to the viewer, hence the minus sign: a bias of 3 becomes an
        // offset of -3 depth units, and values above 16 count as 16. The first argument is 0, so
        // the polygon's slope plays no part. The offset is enabled for filled polygons only, not
        // for the line or point fill modes.
        const auto bias = static_cast<float>(std::min<uint32_t>(value(RenderState::ZBias), 16));
        GlEnable(GL_POLYGON_OFFSET_FILL, bias > 0.0f);
        glPolygonOffset(0.0f, -bias);
    }
    if (changed(RenderState::NormalizeNormals))
        GlEnable(GL_NORMALIZE, value(RenderState::NormalizeNormals) != 0);
}

// Both matrices are rebuilt on each call and compared with the shadow, so only the loading is
// saved. Clearing matricesValid forces the viewport and both matrices to be sent again, which is
// needed once something else has loaded matrices into the context.
void GlDevice::ApplyTransforms(const DeviceState& s, bool pretransformed) {
    const Viewport& vp = s.viewport;
    const bool viewportChanged =
        !m_applied.matricesValid || std::memcmp(&vp, &m_applied.viewport, sizeof vp) != 0;
    if (viewportChanged) {
        // The engine measures y from the top, OpenGL from the bottom. With a back buffer 480 high,
        // a viewport at y = 0 and 100 high starts at 480 - (0 + 100) = 380.
        glViewport(static_cast<GLint>(vp.x),
                   static_cast<GLint>(GetBackBuffer()->Height() - (vp.y + vp.height)),
                   static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
        glDepthRange(vp.minZ, vp.maxZ);
        m_applied.viewport = vp;
    }
    // Row vectors apply the left factor first: world, then view. The projection stays out of this
    // matrix because OpenGL computes fog and lighting in the eye space that the modelview
    // produces.
    const Matrix modelView = pretransformed ? yf::math::MatrixIdentity()
                                            : s.transforms[static_cast<uint32_t>(TransformType::World)] *
                                                  s.transforms[static_cast<uint32_t>(TransformType::View)];
    // ClipAdjust stands on the right so that it acts after the projection. Both branches depend on
    // the viewport's size, so a resized viewport shows up as a changed projection in the
    // comparison below.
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

void GlDevice::ApplyFog(const DeviceState& s, bool pretransformed) {
    auto value = [&](RenderState r) { return s.renderStates[static_cast<uint32_t>(r)]; };
    const uint32_t table = value(RenderState::FogTableMode), vertex = value(RenderState::FogVertexMode);
    // Pre-transformed vertices carry no eye distance: they are never fogged.
    const bool fog =
        value(RenderState::FogEnable) != 0 && !pretransformed && (table != kFogNone || vertex != kFogNone);
    if (m_applied.fog != static_cast<int>(fog)) {
        GlEnable(GL_FOG, fog);
        m_applied.fog = fog;
    }
    // With fog off its parameters are neither sent nor recorded. Changes made meanwhile are found
    // by the comparisons below when fog comes on again.
    if (!fog)
        return;
    // If both modes are set, the table mode wins and the vertex mode is ignored.
    const uint32_t mode = table != kFogNone ? table : vertex;
    if (m_applied.fogMode != mode) {
        glFogi(GL_FOG_MODE, mode == kFogExp ? GL_EXP : mode == kFogExp2 ? GL_EXP2 : GL_LINEAR);
        glHint(GL_FOG_HINT, table != kFogNone ? GL_NICEST : GL_FASTEST);
        m_applied.fogMode = mode;
    }
    if (m_applied.fogColor != value(RenderState::FogColor)) {
        GLfloat c[4];
        GlColor(c, ToColorValue(value(RenderState::FogColor)));
        glFogfv(GL_FOG_COLOR, c);
        m_applied.fogColor = value(RenderState::FogColor);
    }
    // Start, end and density are floats kept as raw bits in integer states: 0x3F800000 means 1.0.
    // The comparison is on the bits, the conversion happens only when sending.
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
    // The distance mode belongs to the NV_fog_distance extension, so it is sent only if
    // m_fogDistance is set. Otherwise RangeFogEnable has no effect here.
    if (m_fogDistance && m_applied.fogDistance != radial) {
        glFogi(GL_FOG_DISTANCE_MODE_NV, radial ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV);
        m_applied.fogDistance = radial;
    }
}

// Visits every unit, not just the first `active` ones, because units left on by an earlier draw
// have to be switched off.
void GlDevice::ApplyTextureStages(const DeviceState& s, uint32_t active) {
    const uint32_t factor = s.renderStates[static_cast<uint32_t>(RenderState::TextureFactor)];
    for (uint32_t unit = 0; unit < m_textureUnits; ++unit) {
        const bool enabled = unit < active;
        if (!enabled && m_applied.unitEnabled[unit] == 0)
            continue; // off already: nothing to send
        // Enabling, binding, the texture environment and the texture matrix all act on the active
        // unit, so it has to be selected before anything below.
        if (m_applied.activeUnit != static_cast<int>(unit)) {
            m_gl.ActiveTexture(GL_TEXTURE0 + unit);
            m_applied.activeUnit = static_cast<int>(unit);
        }
        if (m_applied.unitEnabled[unit] != static_cast<int>(enabled)) {
            GlEnable(GL_TEXTURE_2D, enabled);
            m_applied.unitEnabled[unit] = enabled;
        }
        if (!enabled)
            continue;
        const uint32_t* ss = s.stageStates[unit];
        BindTexture(unit, s.textures[unit], ss);
        ApplyCombine(unit, ss, factor);
        // Only the low byte decides whether the stage's matrix is used; flags above it are
        // ignored.
        const uint32_t flags = ss[static_cast<uint32_t>(TextureStageState::TextureTransformFlags)];
        const Matrix matrix =
            (flags & 0xFF) == kTtffDisable
                ? yf::math::MatrixIdentity()
                : TextureMatrix(s.transforms[static_cast<uint32_t>(TextureTransform(unit))]);
        if (!m_applied.textureMatrixValid[unit] || matrix != m_applied.textureMatrix[unit]) {
            glMatrixMode(GL_TEXTURE);
            glLoadMatrixf(matrix.Data());
            // Leaves the texture stack, so that a later matrix call without its own glMatrixMode
            // does not overwrite this unit's matrix.
            glMatrixMode(GL_MODELVIEW);
            m_applied.textureMatrix[unit] = matrix;
            m_applied.textureMatrixValid[unit] = true;
        }
    }
}

namespace {

// Whether an operation on stage 0 gives the diffuse colour (or alpha) itself when its texture is
// white: white times diffuse, or diffuse alone.
bool PassesDiffuseThroughWhite(uint32_t op, uint32_t arg1, uint32_t arg2) {
    // An exact match on purpose: an argument with a modifier such as complement is a different
    // value and is refused, since it would not give the plain diffuse colour.
    auto plain = [](uint32_t arg, uint32_t what) { return arg == what; };
    // On the first stage nothing comes before, so "current" is the diffuse colour as well.
    auto diffuse = [&](uint32_t arg) { return plain(arg, kTaDiffuse) || plain(arg, kTaCurrent); };
    switch (op) {
    case kTopModulate:
        return (plain(arg1, kTaTexture) && diffuse(arg2)) || (diffuse(arg1) && plain(arg2, kTaTexture));
    case kTopSelectArg1:
        return diffuse(arg1);
    case kTopSelectArg2:
        return diffuse(arg2);
    // Refusing is the harmless answer: the unit stays on and BindTexture supplies the white
    // texture.
    default:
        return false;
    }
}

} // namespace

// Counting stops at the first disabled stage, and stages behind it are ignored even if set. With
// stage 0 modulating, stage 1 disabled and stage 2 adding, the count is 1.
uint32_t GlDevice::ActiveUnits(const DeviceState& s) const {
    uint32_t active = 0;
    while (active < m_textureUnits &&
           s.stageStates[active][static_cast<uint32_t>(TextureStageState::ColorOp)] != kTopDisable)
        ++active;
    // A lone first stage without a texture that would only multiply the diffuse colour by white
    // is left off: OpenGL then draws the diffuse colour itself, without a texture to sample.
    if (active == 1 && !s.textures[0]) {
        const uint32_t* ss = s.stageStates[0];
        auto v = [ss](TextureStageState t) { return ss[static_cast<uint32_t>(t)]; };
        // Colour and alpha must both pass, because switching the unit off drops both halves of the
        // stage.
        if (PassesDiffuseThroughWhite(v(TextureStageState::ColorOp), v(TextureStageState::ColorArg1),
                                      v(TextureStageState::ColorArg2)) &&
            PassesDiffuseThroughWhite(v(TextureStageState::AlphaOp), v(TextureStageState::AlphaArg1),
                                      v(TextureStageState::AlphaArg2)))
            active = 0;
    }
    return active;
}

} // namespace yf::gfx
