#include <algorithm>
#include <cstring>

#include "platform/gfx/gl_device.h"

// Lights and materials to OpenGL's fixed-function lighting. Lights are in world space, as the
// engine gives them; a point or spot light is switched off for a draw that lies wholly beyond its
// range, which OpenGL lights do not have.
namespace yf::gfx {

using yf::math::Matrix;
using yf::math::Vector3;

namespace {

bool SameLight(const Light& a, const Light& b) {
    return std::memcmp(&a, &b, sizeof(Light)) == 0;
}

bool SameMaterial(const Material& a, const Material& b) {
    return std::memcmp(&a, &b, sizeof(Material)) == 0;
}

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
        GlEnable(GL_LIGHTING, lit);
        m_applied.lighting = lit;
    }
    if (!lit)
        return;

    // Global model: ambient, local viewer, specular added after texturing.
    const uint32_t ambient = value(RenderState::Ambient);
    if (m_applied.rs[static_cast<uint32_t>(RenderState::Ambient)] != ambient) {
        GLfloat c[4];
        GlColor(c, ToColorValue(ambient));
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
        GlColor(c, s.material.diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
        GlColor(c, s.material.ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
        GlColor(c, specular ? s.material.specular : ColorValue{});
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
        GlColor(c, s.material.emissive);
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
    // A light does not reach a draw that lies wholly beyond its range.
    bool needBounds = false;
    for (uint32_t i = 0; i < kMaxLights; ++i)
        needBounds |= s.lightEnabled[i] && Ranged(s.lights[i]);
    Vector3 center;
    float radius = 0.0f;
    const bool bounded = needBounds && WorldBounds(draw, s, center, radius);
    // The view is compared once a draw, not once a light.
    if (!m_applied.viewKnown || m_applied.checkedView != view) {
        m_applied.checkedView = view;
        m_applied.viewKnown = true;
        ++m_applied.viewNumber;
    }
    const uint64_t lightsVersion = LightsVersion();
    bool on[kMaxLights];
    bool send[kMaxLights];
    bool any = false;
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        const Light& l = s.lights[i];
        on[i] = s.lightEnabled[i] && i < GetDeviceCaps().maxActiveLights &&
                (!bounded || !Ranged(l) || yf::math::Length(center - l.position) - radius <= l.range);
        send[i] = false;
        if (!on[i])
            continue;
        if (m_applied.lightSent[i] && m_applied.lightCheckedVersion[i] == lightsVersion &&
            m_applied.lightCheckedView[i] == m_applied.viewNumber)
            continue; // found current before, and neither the lights nor the view changed since
        // A light is sent again when it changed or when the view differs from the one it was
        // last sent under (OpenGL keeps a light's values while it is off).
        send[i] = !m_applied.lightSent[i] || m_applied.lightView[i] != view ||
                  !SameLight(m_applied.lights[i], s.lights[i]);
        m_applied.lightCheckedVersion[i] = lightsVersion;
        m_applied.lightCheckedView[i] = m_applied.viewNumber;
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
            GlColor(c, l.diffuse);
            glLightfv(id, GL_DIFFUSE, c);
            GlColor(c, l.specular);
            glLightfv(id, GL_SPECULAR, c);
            GlColor(c, l.ambient);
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
            m_applied.lightView[i] = view;
            m_applied.lightSent[i] = true;
        }
        glLoadMatrixf(m_applied.modelView.Data());
    }
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (!m_applied.lightsValid || m_applied.lightOn[i] != on[i]) {
            GlEnable(GL_LIGHT0 + i, on[i]);
            m_applied.lightOn[i] = on[i];
        }
    }
    m_applied.lightsValid = true;
}

} // namespace yf::gfx
