// Particle effects on the engine root: creation from a text with its placement, the render
// object of the emitter, fixed steps, drawing, and the map that keeps, drops and removes them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/vertex_array.h"
#include "engine/render/scene_renderer.h"
#include "hang_guard.h"
#include "platform/text/sjis.h"
#include "root_fixture.h"
#include "world/effects/particle_effect.h"
#include "world/map/landscape.h"

namespace {

using yf::math::Vector3;
using yf::platform::Sjis;

class ParticleEffectTest : public roottest::EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
    }
    YFRenderObjectReferenceManager& Refs() { return YFRenderObjectReferenceManager::Instance(); }
    YFLandscape& Map() { return *m_engine->m_pLandscape; }
    // Whether the engine's effect registry holds it.
    bool Registered(const YFEffectObject* effect) { return m_engine->m_effects.FindIdOf(effect) != 0; }
};

TEST_F(ParticleEffectTest, CreatedFromATextStartedAndPlaced) {
    auto effect = CreateParticleEffect(Sjis("総パーティクル数 5\nテクスチャパス deco\n演算タイプ mul"), 1.0f,
                                       2.0f, 3.0f, 0.0f);
    ASSERT_NE(effect, nullptr);
    YFLinearEmitter& emitter = effect->m_emitter;
    EXPECT_EQ(emitter.m_emit.m_nTotalParticles, 5);
    EXPECT_EQ(emitter.m_strTexturePath, "deco");
    EXPECT_EQ(emitter.m_strTextureFile, ""); // the text's defaults, not the emitter's
    EXPECT_EQ(emitter.m_nBlendType, 1);
    EXPECT_DOUBLE_EQ(emitter.GetTime(), m_engine->GetMotionTime());
    EXPECT_EQ(effect->GetNode()->m_strName, "particle_main");
    EXPECT_EQ(emitter.GetRenderObject()->GetParent(), effect->GetNode());

    // The emitter's render object: listed under its name with one reference in "effect".
    YFRenderObject* object = Refs().FindObject(emitter.m_strName);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(emitter.m_strName.rfind("linear-", 0), 0u);
    EXPECT_EQ(Refs().GetRefCount(Refs().GetEffectCategory(), emitter.m_strName, "base"), 1);
    EXPECT_EQ(object->m_models[0]->m_name, "ptcl_linear_yf_gb_pd_fy");
    const YFVertexArray* frame =
        object->m_models[0]->m_meshes[0]->m_vertexAnims.Find("base")->m_frames[0].get();
    EXPECT_EQ(frame->m_vertexData.size(), 700u * 144u);
    EXPECT_EQ(frame->m_indexData.size(), 700u * 12u);

    // A yaw of 0 degrees turns by a half turn; 180 leaves it unturned.
    const yf::math::Matrix& m = effect->GetNode()->m_matLocal;
    EXPECT_NEAR(m._11, -1.0f, 1e-5f);
    EXPECT_NEAR(m._33, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m._41, 1.0f);
    EXPECT_FLOAT_EQ(m._42, 2.0f);
    EXPECT_FLOAT_EQ(m._43, 3.0f);
    auto unturned = CreateParticleEffect("", 0.0f, 0.0f, 0.0f, 180.0f);
    EXPECT_NEAR(unturned->GetNode()->m_matLocal._11, 1.0f, 1e-5f);
    EXPECT_NE(unturned->m_emitter.m_strName, emitter.m_strName);

    // Deleting the effect unlists its object.
    const std::string name = emitter.m_strName;
    effect.reset();
    EXPECT_EQ(Refs().FindObject(name), nullptr);
}

// An effect started a second ago catches up in steps of 0.03 seconds at its first update and
// ends exactly at the motion time.
TEST_F(ParticleEffectTest, FixedStepsCatchUp) {
    Frame();
    const double now = m_engine->GetMotionTime();
    YFFixedStepParticleEffect effect;
    effect.m_emitter.m_emit.m_fEmitInterval = 0.1f;
    effect.m_emitter.m_emit.m_nPerInterval = 1;
    effect.m_emitter.m_emit.m_fVelocityRandom = 0.0f;
    const auto start = static_cast<float>(now - 1.0);
    effect.Start(start);
    EXPECT_EQ(effect.Update(), 1);
    EXPECT_DOUBLE_EQ(effect.m_emitter.GetTime(), now);
    EXPECT_EQ(effect.m_emitter.m_nEmitted,
              static_cast<int32_t>(std::trunc(static_cast<float>(now - start) / 0.1f)) + 1);
    // Each burst was born at a step of its own, not all at once.
    const auto& particles = effect.m_emitter.m_particles;
    ASSERT_GE(particles.size(), 3u);
    EXPECT_LT(particles[0]->m_fBirthTime, particles[1]->m_fBirthTime);
    EXPECT_NEAR(std::fmod(particles[1]->m_fBirthTime - start, 0.03f), 0.0f, 2e-3f);
}

// Far into a run a step of 0.03 s no longer moves the emitter's time: the steps end there and the
// update still reaches the motion time.
TEST_F(ParticleEffectTest, FarIntoARunTheStepsStillEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(30), "particle steps on a large clock");
    m_engine->m_motionClock.m_dElapsed = 1e15;
    YFFixedStepParticleEffect effect;
    effect.Start(static_cast<float>(m_engine->GetMotionTime())); // 13,008,896 s behind, as a float
    EXPECT_EQ(effect.Update(), 1);
    EXPECT_DOUBLE_EQ(effect.m_emitter.GetTime(), 1e15);
}

// Drawn from the rewritten room: at most 700 squares, the farthest; none behind the camera.
TEST_F(ParticleEffectTest, FillsTheFarthestSquaresItHasRoomFor) {
    auto effect = CreateParticleEffect("", 0, 0, 0, 180.0f);
    YFLinearEmitter& e = effect->m_emitter;
    for (int i = 0; i < 900; ++i) {
        auto p = std::make_unique<YFParticle>();
        p->m_vPosition = Vector3(0.0f, 0.0f, static_cast<float>(i) - 100.0f);
        p->m_fSize = 1.0f;
        p->m_fBirthTime = static_cast<float>(m_engine->GetMotionTime());
        e.AddParticle(std::move(p));
    }
    e.SortByDepth(yf::math::MatrixIdentity(), yf::math::MatrixIdentity());
    e.FillVertices(yf::math::MatrixIdentity());
    YFRenderMesh& mesh = *Refs().FindObject(e.m_strName)->m_models[0]->m_meshes[0];
    const YFVertexArray& frame = *mesh.m_vertexAnims.Find("base")->m_frames[0];
    EXPECT_EQ(mesh.m_triangleCount, 1400);
    EXPECT_EQ(frame.m_vertexDataLength, 2800 * 36);
    EXPECT_EQ(frame.m_indexDataLength, 4200 * 2);
    const auto* v = reinterpret_cast<const yf::LitVertex*>(frame.m_vertexData.data());
    // Square centres: the farthest first, the 700th farthest last.
    EXPECT_FLOAT_EQ((v[0].z + v[3].z) * 0.5f, 799.0f);
    EXPECT_FLOAT_EQ((v[4 * 699].z + v[4 * 699 + 3].z) * 0.5f, 100.0f);
    EXPECT_TRUE(e.GetRenderObject()->m_bVisible);

    // All behind the camera: nothing, and the node hides.
    e.SortByDepth(yf::math::MatrixTranslation(0.0f, 0.0f, -1000.0f), yf::math::MatrixIdentity());
    e.FillVertices(yf::math::MatrixIdentity());
    EXPECT_EQ(mesh.m_triangleCount, 0);
    EXPECT_FALSE(e.GetRenderObject()->m_bVisible);
}

// An effect that no host carries queues itself; the map carries the ones it keeps.
TEST_F(ParticleEffectTest, FreeEffectsDrawThemselves) {
    YFCamera* camera = m_engine->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->m_vPosition = Vector3(0.0f, 60.0f, -300.0f);
    camera->m_vTarget = Vector3(0.0f, 60.0f, 0.0f);
    auto effect =
        CreateParticleEffect(Sjis("タイミングタイプ one-shot\n総パーティクル数 4"), 0, 0, 0, 180.0f);
    m_engine->m_effects.Register(effect.get(), "");
    Frame();
    Frame();
    bool queued = false;
    for (const YFRenderQueueItem& item : m_engine->m_pSceneRenderer->GetTranslucentQueue())
        queued = queued || item.m_pModel->m_name == "ptcl_linear_yf_gw_pd_fy";
    EXPECT_TRUE(queued);
    EXPECT_EQ(m_device->CountInLog(yf::gfx::Call::DrawIndexedPrimitiveUP), 1u);
    m_engine->m_effects.Remove(effect.get());
}

TEST_F(ParticleEffectTest, TheMapKeepsDropsAndRemovesItsEffects) {
    const std::string shortLived = Sjis("タイミングタイプ one-shot\n総パーティクル数 3\n寿命 0.1");
    auto first = CreateParticleEffect(shortLived, 0, 0, 0, 0);
    YFFixedStepParticleEffect* kept = first.get();
    EXPECT_EQ(Map().AddEffect(nullptr), -1);
    ASSERT_EQ(Map().AddEffect(kept), 1);
    first.release();
    EXPECT_EQ(Map().AddEffect(kept), -1); // once only
    EXPECT_TRUE(Registered(kept));
    EXPECT_EQ(kept->GetNode()->GetParent(), Map().GetMapNode());

    // The map's frame drops (and deletes) a finished effect.
    const std::string name = kept->m_emitter.m_strName;
    for (int i = 0; i < 10 && !Map().GetEffects().empty(); ++i)
        Frame(50);
    EXPECT_TRUE(Map().GetEffects().empty());
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
    EXPECT_EQ(Refs().FindObject(name), nullptr);

    // Attached at a point; cleared with the map; deleted with the engine.
    YFFixedStepParticleEffect* embedded = CreateMapParticleEffect(Vector3(1, 2, 3), 0.5f, "");
    ASSERT_NE(embedded, nullptr);
    EXPECT_NEAR(embedded->GetNode()->m_matLocal._11, std::cos(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(embedded->GetNode()->m_matLocal._42, 2.0f);
    auto second = CreateParticleEffect("", 0, 0, 0, 0);
    ASSERT_EQ(Map().EmbedEffect("top", second.get()), 1);
    second.release();
    EXPECT_EQ(Map().GetEffects().size(), 2u);
    Map().Clear();
    EXPECT_TRUE(Map().GetEffects().empty());
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);

    ASSERT_NE(CreateMapParticleEffect(Vector3(), 0.0f, ""), nullptr);
    DropEngine(); // the map's effect goes with it, once
}

} // namespace
