#pragma once
#include <cstdint>

#include "platform/math/vector.h"

class YFParticle;

// Where, how many and how a linear emitter emits: a plain record the emitter keeps by value and
// copies whole. The defaults are those a particle parameter text starts from.
struct YFParticleEmitParams {
    static constexpr int32_t kOneShot = 0;
    static constexpr int32_t kInterval = 1;
    static constexpr int32_t kTimeRatio = 2;

    yf::math::Vector3 m_vBasePos{0.0f, 60.0f, -50.0f}; // centre of the emission circle
    float m_fPosRandom = 0.0f;                         // +- spread of each position coordinate
    yf::math::Vector3 m_vCircleDir{0.0f, 0.0f, 1.0f};  // normal of the circle
    bool m_bAlignOnCircle = true;                      // evenly spaced angles instead of random ones
    int32_t m_nCircleDivisions = 16;
    float m_fCircleRadius = 10.0f;
    float m_fRadiusRandomRatio = 0.0f; // radius scaled by a factor in [1 - r, 1 + r]
    yf::math::Vector3 m_vBaseVelocity{0.0f, 0.0f, 150.0f};
    float m_fVelocityRandom = 20.0f;   // +- spread of each velocity coordinate
    float m_fRadialSpeed = 40.0f;      // outward through the particle's point on the circle
    float m_fTangentialSpeed = 0.0f;   // along the circle
    int32_t m_nTimingType = kInterval; // kOneShot, kInterval or kTimeRatio
    int32_t m_nTotalParticles = 160;
    float m_fEmitInterval = 0.1f; // seconds between bursts
    int32_t m_nPerInterval = 16;
    int32_t m_nPerSecond = 30;

    // Position and velocity of the k-th particle of its emitter, drawing from the shared
    // generator in a fixed order: radius, angle (unless aligned), three position offsets (when
    // spread), three velocity offsets (when spread).
    void InitParticle(YFParticle& particle, int32_t k) const;
};

// How one particle moves and looks over its life. Only the virtual destructor makes it a class of
// its own; copies go field by field.
class YFParticleParams {
public:
    YFParticleParams() = default;
    YFParticleParams(const YFParticleParams&) = default;
    YFParticleParams& operator=(const YFParticleParams&) = default;
    virtual ~YFParticleParams() = default;

    uint32_t m_startColor = 0x00FF4040; // 0x00RRGGBB at birth
    uint32_t m_endColor = 0x000000FF;   // at the end of life, interpolated per channel
    float m_fLifetime = 5.0f;           // seconds
    float m_fStartSize = 4.0f;          // half the width of the square
    float m_fEndSize = 25.0f;
    float m_fStartBrightness = 1.0f; // becomes the alpha
    float m_fEndBrightness = 0.0f;
    float m_fAngularSpeed = 0.0f; // radians per second, of the texture
    float m_fStartAngle = 1.0472f;
    bool m_bKeepSpeed = true; // gravity and attraction turn the velocity without changing its length
    yf::math::Vector3 m_vGravity{0.0f, 0.0f, 0.0f};
    yf::math::Vector3 m_vAttractorPos{50.0f, 30.0f, 0.0f};
    yf::math::Vector3 m_vAttractorVelocity{0.0f, 0.0f, 0.0f};
    float m_fAttraction = 1000.0f; // 0: no attraction
};

// The blend types of a particle text: additive, multiplicative, alpha.
enum YFParticleBlend : int32_t { kParticleBlendAdd = 0, kParticleBlendMul = 1, kParticleBlendAlpha = 2 };
