// One frame's calls on the recording device: the passes in their order with their states, the
// translucent queue far to near, the near-plane rule and the failures of the render pass.
#include <cmath>

#include "engine/render/scene_renderer.h"
#include "engine/scene/sky.h"
#include "platform/gfx/render_states.h"
#include "root_fixture.h"

namespace roottest {
namespace {

using gfx::Call;
using gfx::RenderState;
using gfx::TextureStageState;

// Render and stage-0 states replayed through the log, so each call is seen with the states it met.
class StateReplay {
public:
    // The log holds only changes, so the replay must start from the device state taken just before
    // the log was cleared. Without it, a state set in an earlier frame and not set again would
    // read as zero. Only texture stage 0 is copied.
    explicit StateReplay(const gfx::DeviceState& before) {
        for (uint32_t i = 0; i < gfx::kRenderStateCount; ++i)
            m_rs[i] = before.renderStates[i];
        for (uint32_t i = 0; i < gfx::kTextureStageStateCount; ++i)
            m_ts[i] = before.stageStates[0][i];
    }
    // A render state call carries the state in a and the value in b. A texture stage call carries
    // the stage in a, the state in b and the value in c, and changes to stages other than 0 are
    // dropped. Other kinds of call leave both tables alone, so the whole log can be fed through
    // here.
    void Apply(const gfx::RecordedCall& c) {
        if (c.call == Call::SetRenderState)
            m_rs[c.a] = c.b;
        else if (c.call == Call::SetTextureStageState && c.a == 0)
            m_ts[c.b] = c.c;
    }
    uint32_t Rs(RenderState s) const { return m_rs[static_cast<uint32_t>(s)]; }
    // Float states such as the fog distances sit in the table as the raw bits of the float. The
    // bits are copied over, since a numeric cast of the integer would give a different value.
    float RsFloat(RenderState s) const {
        float f;
        const uint32_t bits = Rs(s);
        std::memcpy(&f, &bits, 4);
        return f;
    }
    uint32_t Ts(TextureStageState s) const { return m_ts[static_cast<uint32_t>(s)]; }

private:
    uint32_t m_rs[gfx::kRenderStateCount] = {};
    uint32_t m_ts[gfx::kTextureStageStateCount] = {};
};

// One pass of the frame as the log shows it, with the states its first call met.
struct Pass {
    std::string name;
    // These are snapshots from the moment the pass opened. A state changed between two draws of
    // the same pass does not show up here.
    uint32_t fog = 0, zenable = 0, zwrite = 0, blend = 0, src = 0, dest = 0, addressU = 0, addressV = 0;
    float fogStart = 0.0f, fogEnd = 0.0f;
    std::vector<float> worldZ; // scene draws: the world matrix's z translation, in draw order
};

class RenderOrderTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        WritePicturePack({{"sky\\sky.pic", SolidPic(16, 8, 0x4080FF)},
                          {"sky\\flare.pic", SolidPic(16, 16, 0xFFFFFF)},
                          {"bg\\back.pic", SolidPic(8, 8, 0x102030)}});
        Start();
        YFCamera* camera = m_engine->GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        // The camera looks towards positive z, so an object with a larger z is farther away. The
        // queue test relies on this.
        camera->m_vPosition = math::Vector3(0, 10, -100);
        camera->m_vTarget = math::Vector3(0, 0, 0);
    }

    // The frame as a list of passes; consecutive calls of one pass are merged.
    std::vector<Pass> Passes(const gfx::DeviceState& before) const {
        // Walks the log once, keeping the replayed states and the latest world matrix up to date,
        // and turns each call that clears, copies or draws into a pass name. State and transform
        // calls open no pass themselves.
        StateReplay states(before);
        std::vector<Pass> passes;
        math::Matrix world;
        auto open = [&](const std::string& name) {
            // Only the last pass is compared, so a pass that is interrupted and resumed appears
            // twice in the list, and a wrong order cannot hide behind merging.
            if (!passes.empty() && passes.back().name == name)
                return;
            Pass p;
            p.name = name;
            p.fog = states.Rs(RenderState::FogEnable);
            p.zenable = states.Rs(RenderState::ZEnable);
            p.zwrite = states.Rs(RenderState::ZWriteEnable);
            p.blend = states.Rs(RenderState::AlphaBlendEnable);
            p.src = states.Rs(RenderState::SrcBlend);
            p.dest = states.Rs(RenderState::DestBlend);
            p.addressU = states.Ts(TextureStageState::AddressU);
            p.addressV = states.Ts(TextureStageState::AddressV);
            p.fogStart = states.RsFloat(RenderState::FogStart);
            p.fogEnd = states.RsFloat(RenderState::FogEnd);
            passes.push_back(p);
        };
        for (const gfx::RecordedCall& c : m_device->Calls()) {
            // Applied before the call is classified, so a pass opened by this call sees every
            // state set ahead of it.
            states.Apply(c);
            // The world matrix stays in force until the next one is set, so several draws may
            // share it.
            if (c.call == Call::SetTransform && c.a == static_cast<uint32_t>(gfx::TransformType::World))
                world = *c.Matrix();
            if (c.call == Call::BeginScene) {
                open("begin");
            } else if (c.call == Call::EndScene) {
                open("end");
            } else if (c.call == Call::Clear) {
                // Clears are told apart by their flags alone: colour with depth is the frame's
                // first clear, depth alone is the later one, and any other combination counts as
                // the debug clear.
                open(c.b == (gfx::kClearTarget | gfx::kClearZBuffer) ? "clear"
                     : c.b == gfx::kClearZBuffer                     ? "depth clear"
                                                                     : "debug clear");
            } else if (c.call == Call::CopyRects) {
                open("background");
            } else if (const gfx::DrawInfo* draw = c.Draw()) {
                // The vertex format separates lit scene geometry from screen-space quads and
                // grids. One z is stored for each scene draw, even when the pass is already open.
                if (draw->fvf == gfx::kFvfLitVertex) {
                    open("scene");
                    passes.back().worldZ.push_back(world._43);
                } else if (draw->fvf == gfx::kFvfScreenVertex) {
                    // Sky and flare share the screen vertex format, so the sky is recognised by
                    // its mesh size of 28 vertices and 36 primitives. If that mesh changes, these
                    // numbers must change with it, or the sky is listed as a flare.
                    open(draw->vertexCount == 28 && draw->primitiveCount == 36 ? "sky" : "flare");
                } else {
                    // An unexpected draw gets its own name, so it breaks the comparison of pass
                    // lists and does not go unnoticed.
                    open("other draw");
                }
            }
        }
        return passes;
    }

    // Runs one frame of 20 ms by hand. The state snapshot and the clearing of the log stand
    // directly before Render, so that snapshot and log fit together and calls made by FrameMove
    // stay out of the pass list. The frame start is marked even when Render fails, and its result
    // is passed on.
    int32_t RenderOnce() {
        m_clock.Advance(20000);
        m_engine->UpdateClocks();
        m_engine->FrameMove();
        m_before = m_device->State();
        m_device->ClearLog();
        const int32_t hr = m_engine->Render();
        m_engine->MarkFrameStart();
        return hr;
    }

    static std::vector<std::string> Names(const std::vector<Pass>& passes) {
        std::vector<std::string> names;
        for (const Pass& p : passes)
            names.push_back(p.name);
        return names;
    }

    gfx::DeviceState m_before;
};

TEST_F(RenderOrderTest, OneFrameDrawsItsPassesInOrderWithTheirStates) {
    ASSERT_EQ(m_engine->SetBGSky("sky", "sky.pic", -22.5f, 45.0f, 8.0f), 1);
    ASSERT_EQ(m_engine->SetBGLenzFlare("sky", "flare.pic"), 1);
    m_engine->SetBGFixedPicture("back.pic", "bg");
    m_engine->m_fog.m_dwColor = 0x00336699;
    // The scene pass is only visible in the log through a lit draw, so at least one object has to
    // be placed.
    Place(BoxObject("opaque", "box", 0xFFFF0000, {0, 0, 0}));

    ASSERT_EQ(RenderOnce(), 0);
    const std::vector<Pass> passes = Passes(m_before);
    EXPECT_EQ(Names(passes), (std::vector<std::string>{"begin", "clear", "background", "sky", "scene",
                                                       "flare", "depth clear", "end"}));
    // The first clear takes the fog colour.
    const std::vector<const gfx::RecordedCall*> clears = m_device->Find(Call::Clear);
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0]->c, 0x00336699u);
    EXPECT_EQ(clears[1]->b, gfx::kClearZBuffer);

    // The indices used from here on follow the list of names above: 3 is the sky, 4 the scene and
    // 5 the flare.
    const Pass& sky = passes[3];
    EXPECT_EQ(sky.fog, 0u); // the sky takes no fog
    EXPECT_EQ(sky.zwrite, 0u);
    EXPECT_EQ(sky.blend, 0u);
    EXPECT_EQ(sky.addressU, gfx::kAddressWrap);
    EXPECT_EQ(sky.addressV, gfx::kAddressClamp);

    // Fog is back for the scene, moved out by the camera's equal-scale distance.
    const Pass& scene = passes[4];
    // With height 50, offset 50 and a 30 degree view the distance is 25 / tan(15) - 50, about
    // 43.3. Fog therefore runs from about 53.3 to 343.3.
    const float distance = m_engine->GetCurrentCamera()->m_fEqualScaleDistance;
    EXPECT_NEAR(distance, 25.0f / std::tan(15.0f * 0.01745328f) - 50.0f, 1e-3f);
    EXPECT_EQ(scene.fog, 1u);
    EXPECT_EQ(scene.zenable, gfx::kZTrue);
    EXPECT_FLOAT_EQ(scene.fogStart, distance + 10.0f);
    EXPECT_FLOAT_EQ(scene.fogEnd, distance + 300.0f);

    // With depth testing off, the scene cannot hide the flare. Source alpha with a destination
    // factor of one adds its light to the picture already there.
    const Pass& flare = passes[5];
    EXPECT_EQ(flare.zenable, 0u);
    EXPECT_EQ(flare.fog, 0u);
    EXPECT_EQ(flare.blend, 1u);
    EXPECT_EQ(flare.src, gfx::kBlendSrcAlpha);
    EXPECT_EQ(flare.dest, gfx::kBlendOne);
    EXPECT_EQ(flare.addressU, gfx::kAddressClamp);
}

TEST_F(RenderOrderTest, DebugClearAndMissingPiecesChangeOnlyTheirPasses) {
    m_engine->m_bDebugClear = true;
    ASSERT_EQ(RenderOnce(), 0);
    // No sky, no flare, no background picture, nothing placed.
    EXPECT_EQ(Names(Passes(m_before)),
              (std::vector<std::string>{"begin", "clear", "debug clear", "depth clear", "end"}));
    const std::vector<const gfx::RecordedCall*> clears = m_device->Find(Call::Clear);
    ASSERT_EQ(clears.size(), 3u);
    EXPECT_EQ(clears[1]->c, 0x0000FFFFu);
}

TEST_F(RenderOrderTest, TranslucentObjectsAreDrawnFarToNearAfterTheOpaqueOnes) {
    auto near = BoxObject("near", "near", 0x80FFFFFF, {0, 0, 0});
    auto far = BoxObject("far", "far", 0x80FFFFFF, {0, 0, 60});
    auto middle = BoxObject("opaque", "opaque", 0xFF00FF00, {0, 0, 30});
    // The mesh flag is set by hand here, in addition to the half-transparent colour of the box.
    near->m_models[0]->m_meshes[0]->m_translucent = true;
    far->m_models[0]->m_meshes[0]->m_translucent = true;
    // Placed as z 0, 30, 60, so drawing in placing order would give a different list from the
    // expected one.
    Place(std::move(near));
    Place(std::move(middle));
    Place(std::move(far));
    ASSERT_EQ(RenderOnce(), 0);
    const std::vector<Pass> passes = Passes(m_before);
    ASSERT_EQ(Names(passes), (std::vector<std::string>{"begin", "clear", "scene", "depth clear", "end"}));
    std::vector<float> zs;
    // An object may take more than one draw, so neighbouring equal values are folded into one. An
    // object drawn again later would still show up.
    for (float z : passes[2].worldZ)
        if (zs.empty() || zs.back() != z)
            zs.push_back(z);
    // The opaque box at 30 comes first although it stands between the others, then the translucent
    // ones at 60 and 0.
    EXPECT_EQ(zs, (std::vector<float>{30.0f, 60.0f, 0.0f}));
}

// The near plane lies 10 units in front of the equal-scale distance, never nearer than 15.
TEST_F(RenderOrderTest, NearPlaneFollowsTheEqualScaleDistance) {
    struct Case {
        float distance, zn;
    };
    // Distance 40 gives 40 - 10 = 30. Distance 20 would give 10 and is raised to 15, 25 lands
    // exactly on the limit, and 100 gives 90.
    for (const Case& c : {Case{40.0f, 30.0f}, Case{20.0f, 15.0f}, Case{25.0f, 15.0f}, Case{100.0f, 90.0f}}) {
        YFCamera* camera = m_engine->GetCurrentCamera();
        // Height and offset that give the distance at the camera's field of view.
        camera->m_fEqualScaleOffset = 0.0f;
        // Solves distance = (height / 2) / tan(fov / 2) - offset for the height, with the offset
        // at 0.
        camera->m_fEqualScaleHeight = c.distance * 2.0f * std::tan(camera->m_fFieldOfView * 0.5f);
        ASSERT_EQ(RenderOnce(), 0);
        ASSERT_NEAR(camera->m_fEqualScaleDistance, c.distance, 1e-3f);
        const std::vector<const gfx::RecordedCall*> sets = m_device->Find(Call::SetTransform);
        const gfx::RecordedCall* projection = nullptr;
        // The scene's: the 2D layer sets its own projection last.
        for (const gfx::RecordedCall* s : sets)
            if (s->a == static_cast<uint32_t>(gfx::TransformType::Projection)) {
                projection = s;
                break;
            }
        ASSERT_NE(projection, nullptr);
        const math::Matrix expected =
            math::MatrixPerspectiveFovLH(camera->m_fFieldOfView, 800.0f / 600.0f, c.zn, 2000.0f);
        EXPECT_TRUE(math::NearlyEqual(*projection->Matrix(), expected, 1e-3f)) << "distance " << c.distance;
        EXPECT_EQ(m_engine->m_matProjection, *projection->Matrix());
    }
}

TEST_F(RenderOrderTest, RenderFailsWithoutSizesOrSceneRendererAndDrawsNothing) {
    m_framework.hasSizes = false;
    EXPECT_EQ(RenderOnce(), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(m_device->CountInLog(Call::BeginScene), 0u);
    // Restored before the renderer is removed, so each failure has a single cause.
    m_framework.hasSizes = true;
    m_engine->m_pSceneRenderer.reset();
    EXPECT_EQ(RenderOnce(), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(m_device->CountInLog(Call::BeginScene), 0u);
    // A scene already begun makes BeginScene fail: nothing is drawn either.
    m_engine->m_pSceneRenderer = std::make_unique<YFSceneRenderer>();
    // RenderOnce clears the log afterwards, so this call is not counted. The check below looks for
    // Clear, the first pass after the scene has begun.
    m_device->BeginScene();
    EXPECT_EQ(RenderOnce(), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(m_device->CountInLog(Call::Clear), 0u);
    m_device->EndScene();
    // Once the outer scene is ended the same engine renders again, so the failures leave nothing
    // behind that blocks later frames.
    EXPECT_EQ(RenderOnce(), 0);
}

} // namespace
} // namespace roottest
