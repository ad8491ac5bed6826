// The service interfaces the render parts, the world and the windows reach the engine root
// through: they answer the current root's own state, follow it when it is replaced or deleted, and
// already answer the next root (or null) while the old one is being deleted, as Get3DEngine() does.
#include <gtest/gtest.h>

#include <memory>

#include "engine/root/engine.h"
#include "engine/scene_services.h"
#include "gui/window_services.h"
#include "world/world_services.h"

namespace engineservicestest {
namespace {

struct SeenServices {
    bool recorded = false;
    YF3DEngine* root = nullptr;
    YFSceneServices* scene = nullptr;
    YFWorldServices* world = nullptr;
    YFWindowServices* windows = nullptr;
};

// Notes what the accessors answer while it is being deleted.
class ObservedEngine : public YF3DEngine {
public:
    explicit ObservedEngine(SeenServices* seen) : m_pSeen(seen) {}
    ~ObservedEngine() override {
        *m_pSeen = {true, Get3DEngine(), GetSceneServices(), GetWorldServices(), GetWindowServices()};
    }

private:
    SeenServices* m_pSeen;
};

class EngineServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Delete3DEngine(); }
    void TearDown() override { Delete3DEngine(); }

    static void ExpectServicesOf(YF3DEngine* root) {
        EXPECT_EQ(GetSceneServices(), static_cast<YFSceneServices*>(root));
        EXPECT_EQ(GetWorldServices(), static_cast<YFWorldServices*>(root));
        EXPECT_EQ(GetWindowServices(), static_cast<YFWindowServices*>(root));
    }
};

TEST_F(EngineServicesTest, AccessorsAnswerTheCurrentRootAndNullWithoutOne) {
    ExpectServicesOf(nullptr);
    YF3DEngine* root = Create3DEngine();
    ASSERT_NE(root, nullptr);
    ExpectServicesOf(root);

    root->m_fShadowDirection = 0.25f;
    root->m_bDeviceObjectsReady = true;
    root->m_matView = yf::math::MatrixTranslation(1.0f, 2.0f, 3.0f);
    YFSceneServices* scene = GetSceneServices();
    EXPECT_EQ(scene->GetShadowDirection(), 0.25f);
    EXPECT_TRUE(scene->AreDeviceObjectsReady());
    EXPECT_EQ(&scene->GetViewMatrix(), &root->m_matView);
    EXPECT_EQ(&scene->GetTimeline(), &root->m_timeline);
    EXPECT_EQ(scene->GetHeightMap(), root->m_pHeightMap);
    EXPECT_EQ(scene->GetCurrentCamera(), root->GetCurrentCamera());
    EXPECT_EQ(&GetWorldServices()->GetEffects(), &root->m_effects);
    EXPECT_EQ(GetWorldServices()->GetLandscape(), root->m_pLandscape.get());
    EXPECT_EQ(&GetWindowServices()->GetSprites(), &root->m_sprites);
    GetWindowServices()->SetMesSkipEnabled(false);
    EXPECT_FALSE(root->m_bMesSkipEnabled);
    GetWindowServices()->SetMesSkipEnabled(true);
    EXPECT_TRUE(root->m_bMesSkipEnabled);

    Delete3DEngine();
    ExpectServicesOf(nullptr);
}

// The jump a skipped voice asks for only ever lengthens the one already due.
TEST_F(EngineServicesTest, TimeJumpKeepsTheLongestRequest) {
    YF3DEngine* root = Create3DEngine();
    root->m_fTimeJump = 0.5f;
    GetSceneServices()->ExtendTimeJump(0.2f);
    EXPECT_EQ(root->m_fTimeJump, 0.5f);
    GetSceneServices()->ExtendTimeJump(0.75f);
    EXPECT_EQ(root->m_fTimeJump, 0.75f);
}

// Objects the old root deletes in its destruction must not reach it through the accessors.
TEST_F(EngineServicesTest, OldRootIsDeletedAfterItsSuccessorIsCurrent) {
    struct Case {
        const char* name;
        bool replace; // else delete
    };
    for (const Case c : {Case{"replaced", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.name);
        SeenServices seen;
        Set3DEngine(std::make_unique<ObservedEngine>(&seen));
        std::unique_ptr<YF3DEngine> next = c.replace ? std::make_unique<YF3DEngine>() : nullptr;
        YF3DEngine* expected = next.get();
        if (c.replace)
            Set3DEngine(std::move(next));
        else
            Delete3DEngine();
        ASSERT_TRUE(seen.recorded);
        EXPECT_EQ(seen.root, expected);
        EXPECT_EQ(seen.scene, static_cast<YFSceneServices*>(expected));
        EXPECT_EQ(seen.world, static_cast<YFWorldServices*>(expected));
        EXPECT_EQ(seen.windows, static_cast<YFWindowServices*>(expected));
        ExpectServicesOf(expected);
        Delete3DEngine();
    }
}

} // namespace
} // namespace engineservicestest
