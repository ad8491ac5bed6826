// The linear emitter without an engine: when particles are emitted by each timing type, where
// they start, how they move, age and die, and the squares they are drawn as.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/random.h"
#include "world/effects/particle_emitter.h"

namespace {

using yf::math::Vector3;

// The shared generator's next value, computed apart from it.
struct ReferenceRandom {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        const uint32_t bits = 0x3F800000u | (state & 0x7FFFFFu);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f - 1.0f;
    }
};

// An emitter with a start time and the given emission; no render object.
struct Emitter : YFLinearEmitter {
    explicit Emitter(int32_t timing, int32_t total) {
        m_emit.m_nTimingType = timing;
        m_emit.m_nTotalParticles = total;
        m_emit.m_fPosRandom = 0.0f;
        m_emit.m_fVelocityRandom = 0.0f;
        m_fStartTime = 10.0f;
        m_dLastTime = 10.0;
    }
    // Updates in steps of 0.03 s up to `elapsed` seconds after the start.
    void StepTo(double elapsed) {
        double step = m_dLastTime + 0.03;
        while (step < 10.0 + elapsed) {
            Update(step);
            step += 0.03;
        }
        Update(10.0 + elapsed);
    }
};

TEST(ParticleEmitterTest, OneShotEmitsEverythingAtOnce) {
    Emitter e(YFParticleEmitParams::kOneShot, 20);
    e.Update(10.0);
    EXPECT_EQ(e.CountLiveParticles(), 20);
    e.StepTo(1.0);
    EXPECT_EQ(e.m_nEmitted, 20);
    EXPECT_EQ(e.CountLiveParticles(), 20);
    // Each particle lives its lifetime (5 s) and then goes.
    e.StepTo(5.1);
    EXPECT_EQ(e.CountLiveParticles(), 0);
}

TEST(ParticleEmitterTest, IntervalBurstsCountFromTheStart) {
    Emitter e(YFParticleEmitParams::kInterval, 20);
    e.m_emit.m_fEmitInterval = 0.1f;
    e.m_emit.m_nPerInterval = 1;
    e.Update(10.0);
    EXPECT_EQ(e.m_nEmitted, 1);
    e.Update(10.09);
    EXPECT_EQ(e.m_nEmitted, 1);
    e.Update(10.1);
    EXPECT_EQ(e.m_nEmitted, 2);
    e.Update(11.85);
    EXPECT_EQ(e.m_nEmitted, 19);
    e.Update(11.9);
    EXPECT_EQ(e.m_nEmitted, 20);
    e.Update(13.0);
    EXPECT_EQ(e.m_nEmitted, 20);
}

TEST(ParticleEmitterTest, TimeRatioFollowsTheElapsedTime) {
    Emitter e(YFParticleEmitParams::kTimeRatio, 40);
    e.m_emit.m_nPerSecond = 30;
    for (const double elapsed : {0.0, 0.03, 0.5, 1.0, 1.2, 2.0}) {
        e.Update(10.0 + elapsed);
        EXPECT_EQ(e.m_nEmitted, std::min(40, static_cast<int32_t>(static_cast<float>(elapsed) * 30.0f)))
            << elapsed;
    }
}

// Faults a text can bring: no interval, no lifetime, a total no scene can hold.
TEST(ParticleEmitterTest, IntervalZeroLifetimeZeroAndHugeTotals) {
    // An interval of 0 has no time between bursts: everything comes at once, nothing divides by 0.
    Emitter e(YFParticleEmitParams::kInterval, 50);
    e.m_emit.m_fEmitInterval = 0.0f;
    e.m_emit.m_nPerInterval = 3;
    e.Update(10.0);
    EXPECT_EQ(e.m_nEmitted, 50);

    // A lifetime of 0: the particle shows as born in the step of its birth and dies at the next.
    Emitter z(YFParticleEmitParams::kOneShot, 3);
    z.m_params[0].m_fLifetime = 0.0f;
    z.m_params[0].m_fStartSize = 2.0f;
    z.m_params[0].m_fStartBrightness = 0.5f;
    z.Update(10.0);
    ASSERT_EQ(z.CountLiveParticles(), 3);
    EXPECT_EQ(z.m_particles[0]->m_fSize, 2.0f);
    EXPECT_EQ(z.m_particles[0]->m_fBrightness, 0.5f);
    z.Update(10.03);
    EXPECT_EQ(z.CountLiveParticles(), 0);

    // Two billion at once: the live ones stop at the cap, the rest count as emitted.
    Emitter h(YFParticleEmitParams::kOneShot, 2000000000);
    h.m_params[0].m_fLifetime = 0.05f;
    h.Update(10.0);
    EXPECT_EQ(h.CountLiveParticles(), YFLinearEmitter::kMaxLiveParticles);
    EXPECT_EQ(h.m_nEmitted, 2000000000);
    h.StepTo(0.1);
    EXPECT_EQ(h.CountLiveParticles(), 0);
}

TEST(ParticleEmitterTest, AlignedParticlesTravelAroundTheCircle) {
    Emitter e(YFParticleEmitParams::kOneShot, 17);
    e.m_emit.m_vBasePos = Vector3();
    e.m_emit.m_fCircleRadius = 10.0f;
    e.m_emit.m_nCircleDivisions = 16;
    e.m_emit.m_fRadialSpeed = 0.0f;
    e.m_emit.m_vBaseVelocity = Vector3();
    for (int k = 0; k < 17; ++k) {
        YFParticle p;
        e.m_emit.InitParticle(p, k);
        const float a = 6.283184f / 16.0f * static_cast<float>(k);
        // Upright (direction z): the circle lies in the x-y plane.
        EXPECT_NEAR(p.m_vPosition.x, 10.0f * std::sin(a), 1e-4f) << k;
        EXPECT_NEAR(p.m_vPosition.y, 10.0f * std::cos(a), 1e-4f) << k;
        EXPECT_NEAR(p.m_vPosition.z, 0.0f, 1e-4f) << k;
    }
    // Direction y lays the circle flat.
    e.m_emit.m_vCircleDir = Vector3(0.0f, 1.0f, 0.0f);
    for (int k = 0; k < 16; ++k) {
        YFParticle p;
        e.m_emit.InitParticle(p, k);
        EXPECT_NEAR(p.m_vPosition.y, 0.0f, 1e-4f) << k;
        EXPECT_NEAR(Length(p.m_vPosition), 10.0f, 1e-3f) << k;
    }
}

// The draws of one particle: radius, angle, three position offsets, three velocity offsets.
TEST(ParticleEmitterTest, RandomDrawsComeInTheirOrder) {
    YFParticleEmitParams emit;
    emit.m_vBasePos = Vector3(1.0f, 2.0f, 3.0f);
    emit.m_bAlignOnCircle = false;
    emit.m_fRadiusRandomRatio = 0.5f;
    emit.m_fPosRandom = 4.0f;
    emit.m_fVelocityRandom = 8.0f;
    emit.m_fRadialSpeed = 0.0f;
    yf::SeedRandomUnitFloat(0x2468ACE0u);
    ReferenceRandom ref{0x2468ACE0u};
    YFParticle p;
    emit.InitParticle(p, 0);

    const float r = ((ref.Next() - 0.5f) * 2.0f * 0.5f + 1.0f) * 10.0f;
    const float a = ref.Next() * 6.283184f;
    const Vector3 onCircle = Vector3(std::sin(a), std::cos(a), 0.0f) * r;
    const float px = (2.0f * ref.Next() - 1.0f) * 4.0f;
    const float py = (2.0f * ref.Next() - 1.0f) * 4.0f;
    const float pz = (2.0f * ref.Next() - 1.0f) * 4.0f;
    const float vx = (2.0f * ref.Next() - 1.0f) * 8.0f;
    const float vy = (2.0f * ref.Next() - 1.0f) * 8.0f;
    const float vz = (2.0f * ref.Next() - 1.0f) * 8.0f;
    EXPECT_NEAR(p.m_vPosition.x, 1.0f + onCircle.x + px, 1e-4f);
    EXPECT_NEAR(p.m_vPosition.y, 2.0f + onCircle.y + py, 1e-4f);
    EXPECT_NEAR(p.m_vPosition.z, 3.0f + pz, 1e-4f);
    EXPECT_NEAR(p.m_vVelocity.x, vx, 1e-4f);
    EXPECT_NEAR(p.m_vVelocity.y, vy, 1e-4f);
    EXPECT_NEAR(p.m_vVelocity.z, 150.0f + vz, 1e-4f);
    // Nothing else was drawn.
    EXPECT_EQ(yf::RandomUnitFloat(), ref.Next());
}

TEST(ParticleEmitterTest, GrowsFadesAndDiesAfterItsLifetime) {
    Emitter e(YFParticleEmitParams::kOneShot, 1);
    YFParticleParams& p = e.m_params[0];
    p.m_fLifetime = 2.0f;
    p.m_fStartSize = 0.0f;
    p.m_fEndSize = 14.0f;
    p.m_fStartBrightness = 1.0f;
    p.m_fEndBrightness = 0.0f;
    p.m_fAttraction = 0.0f;
    p.m_bKeepSpeed = false;
    e.Update(10.0);
    e.Update(11.0);
    ASSERT_EQ(e.CountLiveParticles(), 1);
    EXPECT_FLOAT_EQ(e.m_particles[0]->m_fSize, 7.0f);
    EXPECT_FLOAT_EQ(e.m_particles[0]->m_fBrightness, 0.5f);
    e.Update(12.0); // age exactly the lifetime: still alive
    EXPECT_EQ(e.CountLiveParticles(), 1);
    e.Update(12.03);
    EXPECT_EQ(e.CountLiveParticles(), 0);
    e.Update(12.06); // the dead entry is removed
    EXPECT_TRUE(e.m_particles.empty());
}

TEST(ParticleEmitterTest, KeepSpeedTurnsWithoutChangingTheSpeed) {
    Emitter e(YFParticleEmitParams::kOneShot, 1);
    YFParticleParams& p = e.m_params[0];
    p.m_vGravity = Vector3(0.0f, -100.0f, 0.0f);
    p.m_fAttraction = 0.0f;
    e.Update(10.0);
    const float speed = Length(e.m_particles[0]->m_vVelocity);
    e.StepTo(0.5);
    EXPECT_NEAR(Length(e.m_particles[0]->m_vVelocity), speed, speed * 1e-5f);
    EXPECT_LT(e.m_particles[0]->m_vVelocity.y, 0.0f);

    // The attractor pulls and moves by its own velocity once per attracted particle.
    Emitter a(YFParticleEmitParams::kOneShot, 2);
    a.m_params[0].m_bKeepSpeed = false;
    a.m_params[0].m_vAttractorVelocity = Vector3(1.0f, 0.0f, 0.0f);
    a.Update(10.0);
    a.Update(10.5);
    EXPECT_FLOAT_EQ(a.m_params[0].m_vAttractorPos.x, 50.0f + 2 * 0.5f);
}

// Squares: colour, alpha from the brightness, the picture upright at angle 0, six indices.
TEST(ParticleEmitterTest, SquareColoursAndCorners) {
    Emitter e(YFParticleEmitParams::kOneShot, 0);
    e.m_dLastTime = 11.0; // "now" without an engine
    YFParticle particle;
    particle.m_fBirthTime = 10.0f;
    particle.m_fSize = 2.0f;
    particle.m_vPosition = Vector3(5.0f, 0.0f, 0.0f);
    YFParticleParams& p = e.m_params[0];
    p.m_fStartAngle = 0.0f;
    p.m_fLifetime = 2.0f;

    yf::LitVertex v[4];
    uint16_t idx[6];
    int32_t nv = 0, ni = 0;
    auto write = [&](float brightness) {
        particle.m_fBrightness = brightness;
        EXPECT_EQ(
            e.WriteParticleQuad(particle, Vector3(1, 0, 0), Vector3(0, -1, 0), v, 8, 4, &nv, idx, 6, &ni), 1);
        return v[0].diffuse;
    };
    p.m_startColor = 0x12345678u;
    p.m_endColor = 0x12345678u;
    EXPECT_EQ(write(1.0f), 0xFF345678u); // equal colours: the whole value, the top byte ORed
    p.m_startColor = 0x00FF0000u;
    p.m_endColor = 0x000000FFu;
    EXPECT_EQ(write(0.5f), 0x7F80007Fu);      // half-way at age 1 of 2, the top byte dropped
    EXPECT_EQ(write(1.5f), 0x7E80007Fu);      // 382: only its low byte reaches the alpha
    p.m_fLifetime = 0.0005f;                  // under a millisecond: the end colour
    EXPECT_EQ(write(0.0f) & 0x00FFFFFFu, 0u); // age 1 > lifetime: 0
    e.m_dLastTime = 10.0;
    EXPECT_EQ(write(0.0f), 0x000000FFu);

    EXPECT_EQ(nv, 4);
    EXPECT_EQ(ni, 6);
    const uint16_t order[6] = {8, 10, 9, 10, 11, 9};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(idx[k], order[k]);
    // Top left, top right, bottom left, bottom right; v 1 at the top.
    const float corners[4][4] = {{3, 2, 0, 1}, {7, 2, 1, 1}, {3, -2, 0, 0}, {7, -2, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, corners[k][0]);
        EXPECT_FLOAT_EQ(v[k].y, corners[k][1]);
        EXPECT_NEAR(v[k].u, corners[k][2], 1e-3f);
        EXPECT_NEAR(v[k].v, corners[k][3], 1e-3f);
        EXPECT_EQ(v[k].nz, 1.0f);
    }
    EXPECT_EQ(e.WriteParticleQuad(particle, Vector3(1, 0, 0), Vector3(0, -1, 0), v, 0, 3, &nv, idx, 6, &ni),
              -1);
    EXPECT_EQ(e.WriteParticleQuad(particle, Vector3(1, 0, 0), Vector3(0, -1, 0), v, 0, 4, &nv, idx, 5, &ni),
              -1);
}

TEST(ParticleEmitterTest, DepthOrderIsFarthestFirst) {
    Emitter e(YFParticleEmitParams::kOneShot, 0);
    for (const float z : {5.0f, -3.0f, 40.0f}) {
        auto particle = std::make_unique<YFParticle>();
        particle->m_vPosition = Vector3(0.0f, 0.0f, z);
        e.AddParticle(std::move(particle));
    }
    e.m_particles.push_back(nullptr);
    e.SortByDepth(yf::math::MatrixIdentity(), yf::math::MatrixTranslation(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(e.m_depthOrder.size(), 3u);
    EXPECT_EQ(e.m_depthOrder[0].first, 2);
    EXPECT_FLOAT_EQ(e.m_depthOrder[0].second, 41.0f);
    EXPECT_EQ(e.m_depthOrder[1].first, 0);
    EXPECT_EQ(e.m_depthOrder[2].first, 1);
}

} // namespace
