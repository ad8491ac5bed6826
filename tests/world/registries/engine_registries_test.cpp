// The registries in the engine root: the characters on the timeline and in the frame move, the
// characters' pose and submission and the effect hooks in the render pass, the game data handed
// over by the scene set-up, and the clean-up.
#include <string>
#include <vector>

#include "root_fixture.h"
#include "world/characters/character_object.h"
#include "world/effects/effect_object.h"

namespace roottest {
namespace {

// Logs every hook as name + slot; Update and Apply also note where a watched character's main
// node stands at that moment.
class LoggingEffect : public YFEffectObject {
public:
    // The log must outlive every hook call and the counter must outlive the effect, because both
    // are kept as plain pointers. With a null counter the destructor touches nothing outside the
    // object, so such an effect may be deleted after the test's locals are gone.
    LoggingEffect(std::string name, std::vector<std::string>* log, int* deleted = nullptr,
                  const YFCharacterObject* watched = nullptr)
        : m_name(std::move(name)), m_log(log), m_deleted(deleted), m_watched(watched) {}
    ~LoggingEffect() override {
        if (m_deleted)
            ++*m_deleted;
    }
    int32_t Update() override { return Log(1); }
    int32_t Apply() override { return Log(2); }
    int32_t PreDraw1() override { return Log(3); }
    int32_t PreDraw2() override { return Log(4); }
    int32_t PostDraw1() override { return Log(5); }
    int32_t PostDraw2() override { return Log(6); }

    std::vector<float> m_watchedX;

private:
    // Slots 1 and 2 are Update and Apply, so a watched character adds two positions per frame: the
    // x translation of its local matrix before and after posing. The return value 1 is the same as
    // that of the base hooks.
    int32_t Log(int slot) {
        m_log->push_back(m_name + std::to_string(slot));
        if (m_watched && slot <= 2)
            m_watchedX.push_back(m_watched->GetMainNode()->m_matLocal._41);
        return 1;
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    int* m_deleted;
    const YFCharacterObject* m_watched;
};

// A character that counts its deletions.
class CountedCharacter : public YFCharacterObject {
public:
    explicit CountedCharacter(int* deleted) : m_deleted(deleted) {}
    // Counts instead of setting a flag, so that a second deletion would show as 2.
    ~CountedCharacter() override { ++*m_deleted; }
    int* m_deleted;
};

// Notes, when it runs, the times the camera and a character have reached.
class ProbeItem : public YFTimelineItem {
public:
    // The item is due at the given time. The two float targets belong to the test and must still
    // exist when the timeline runs the item.
    ProbeItem(double time, const YFCamera* camera, const YFCharacterObject* character, float* cameraAt,
              float* characterAt)
        : m_camera(camera), m_character(character), m_cameraAt(cameraAt), m_characterAt(characterAt) {
        m_dTime = time;
    }
    // Both times are copied at the moment the item runs, because the character's clock moves
    // further within the same frame and would hide the intermediate step.
    void Run() override {
        *m_cameraAt = m_camera->m_fLastStepTime;
        *m_characterAt = m_character->m_fClock;
    }
    const YFCamera* m_camera;
    const YFCharacterObject* m_character;
    float* m_cameraAt;
    float* m_characterAt;
};

class RegistriesEngineTest : public EngineRootTest {
protected:
    // Registers a heap-allocated character whose deletion is then up to the registry, so tests
    // must not delete the returned pointer. It stays usable until the registry drops the
    // character. A result of 0 from Register means failure.
    YFCharacterObject* AddCharacter(const std::string& name, const math::Vector3& at) {
        auto* character = new YFCharacterObject();
        character->SetName(name);
        character->m_vPosition = at;
        EXPECT_NE(m_engine->m_characters.Register(character, name), 0);
        return character;
    }
};

TEST_F(RegistriesEngineTest, SceneSetUpHandsTheGameDataToEveryCharacter) {
    // The character is registered before Start, so the pointer checked below has to come from the
    // scene set-up going through characters that already exist.
    YFCharacterObject* early = AddCharacter("early", math::Vector3());
    Start();
    EXPECT_EQ(early->m_pAnimData, &m_engine->m_gameData);
}

TEST_F(RegistriesEngineTest, TimelineTellsCamerasAndCharactersBeforeAnItemRuns) {
    Start();
    YFCharacterObject* hero = AddCharacter("hero", math::Vector3());
    hero->m_vVelocity = {10.0f, 0.0f, 0.0f};
    YFCamera* camera = m_engine->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    // One frame is run first so that the motion time is above zero and the item's due time lies
    // ahead of a running clock.
    ASSERT_EQ(Frame(), 0);
    const double now = m_engine->GetMotionTime();
    ASSERT_GT(now, 0.0);

    float cameraAt = -1.0f;
    float characterAt = -1.0f;
    // The item is due 0.01 after the present motion time. The next frame has to pass that point,
    // which is asserted below; otherwise the item would not run and both probes would keep their
    // -1.
    const double due = now + 0.01;
    m_engine->m_timeline.Push(new ProbeItem(due, camera, hero, &cameraAt, &characterAt));
    ASSERT_EQ(Frame(), 0);
    ASSERT_GT(m_engine->GetMotionTime(), due);
    // Both probes hold the item's own due time and not the time at the end of the frame. The
    // timeline therefore steps cameras and characters up to an item before running it.
    EXPECT_EQ(cameraAt, static_cast<float>(due));
    EXPECT_EQ(characterAt, static_cast<float>(due));
    // The frame move then brings every character to the motion time.
    EXPECT_EQ(hero->m_fClock, static_cast<float>(m_engine->GetMotionTime()));
    // The hero starts at the origin with its clock at 0, so the whole motion time counts: at a
    // time of 0.05 and a speed of 10 it would stand at x = 0.5. Stopping on the way for the item
    // must not lose or repeat any of that distance.
    EXPECT_NEAR(hero->m_vPosition.x, 10.0f * static_cast<float>(m_engine->GetMotionTime()), 1e-3f);
}

TEST_F(RegistriesEngineTest, FrameMoveAdvancesActiveCharactersOnly) {
    Start();
    YFCharacterObject* walking = AddCharacter("walking", math::Vector3());
    // A null entry lies between the two characters, so code that walks the registry has to cope
    // with an empty slot.
    ASSERT_NE(m_engine->m_characters.Register(nullptr, ""), 0);
    YFCharacterObject* resting = AddCharacter("resting", math::Vector3());
    walking->m_vVelocity = resting->m_vVelocity = {0.0f, 0.0f, 4.0f};
    resting->m_bActive = false;
    ASSERT_EQ(Frame(), 0);
    const auto t = static_cast<float>(m_engine->GetMotionTime());
    EXPECT_EQ(walking->m_fClock, t);
    EXPECT_NEAR(walking->m_vPosition.z, 4.0f * t, 1e-3f);
    // The inactive character was given the same velocity, so its zero clock and position come from
    // the flag and not from a lack of movement.
    EXPECT_EQ(resting->m_fClock, 0.0f);
    EXPECT_EQ(resting->m_vPosition.z, 0.0f);
}

TEST_F(RegistriesEngineTest, OnlyCharactersHangingUnderNothingAreSubmitted) {
    Start();
    YFCharacterObject* free = AddCharacter("free", math::Vector3(5, 0, 7));
    YFCharacterObject* riding = AddCharacter("riding", math::Vector3(-3, 0, 2));
    YFCharacterObject* broken = AddCharacter("broken", math::Vector3());
    broken->m_pMainNode.reset(); // its Update fails: nothing to draw
    YFSceneNode holder;
    // Giving the node a parent is what makes this character a rider. The holder itself is not
    // registered or submitted anywhere.
    holder.AddChild(riding->GetMainNode());

    ASSERT_EQ(Frame(), 0);
    YFSceneNode* freeNode = free->GetMainNode();
    // A valid world matrix serves as the sign that a node was traversed for drawing. Posing alone
    // fills the local matrix, which is why the two are checked separately for the rider.
    EXPECT_TRUE(freeNode->m_bWorldValid);
    EXPECT_FLOAT_EQ(freeNode->m_matWorld._41, 5.0f);
    EXPECT_FLOAT_EQ(freeNode->m_matWorld._43, 7.0f);
    EXPECT_TRUE(free->m_pChildNode->m_bWorldValid);
    // The rider was posed but is drawn only through its holder, which nobody submitted.
    EXPECT_FLOAT_EQ(riding->GetMainNode()->m_matLocal._41, -3.0f);
    EXPECT_FALSE(riding->GetMainNode()->m_bWorldValid);

    // A hidden character's node is not traversed.
    free->m_bVisible = false;
    // The first frame left the node's world matrix valid, so this second frame must also clear
    // that state and not merely skip the node.
    ASSERT_EQ(Frame(), 0);
    EXPECT_FALSE(freeNode->m_bWorldValid);
}

TEST_F(RegistriesEngineTest, EffectHooksRunAtTheirPointsOfTheRenderPass) {
    Start();
    YFCharacterObject* hero = AddCharacter("hero", math::Vector3(6, 0, 0));
    std::vector<std::string> log;
    // The raw pointer is kept to read the noted positions after the frame; the registry holds the
    // effect.
    auto* first = new LoggingEffect("a", &log, nullptr, hero);
    ASSERT_NE(m_engine->m_effects.Register(first, ""), 0);
    ASSERT_NE(m_engine->m_effects.Register(new LoggingEffect("b", &log), "b"), 0);
    ASSERT_NE(m_engine->m_effects.Register(nullptr, ""), 0);

    ASSERT_EQ(Frame(), 0);
    // The order is grouped by hook and not by effect: a hook runs for both effects, in order of
    // registration, before the next hook starts. The null entry registered last adds nothing and
    // stops nothing.
    const std::vector<std::string> expected = {"a1", "b1", "a2", "b2", "a3", "b3",
                                               "a4", "b4", "a5", "b5", "a6", "b6"};
    EXPECT_EQ(log, expected);
    // Update comes before the characters are posed, Apply after.
    ASSERT_EQ(first->m_watchedX.size(), 2u);
    // The hero was placed at x = 6 but its node had not been posed when Update ran, so the node
    // still stood at 0. By the time of Apply the pose had carried the position into the matrix.
    EXPECT_EQ(first->m_watchedX[0], 0.0f);
    EXPECT_FLOAT_EQ(first->m_watchedX[1], 6.0f);
}

TEST_F(RegistriesEngineTest, EffectHooksSurroundTheSceneDraw) {
    Start();
    // The box gives the scene something to draw, so that the count can rise between PreDraw2 and
    // PostDraw1.
    Place(BoxObject("box", "box", 0xFF808080u, math::Vector3(0, 0, 0)));
    // Each hook notes how many draw calls the device has seen by then.
    std::vector<uint64_t> draws;
    // Four hooks note a count, so the entries after one frame are Update, Apply, PreDraw2 and
    // PostDraw1 at indexes 0 to 3. PreDraw1 and PostDraw2 keep the base versions and add no entry.
    class DrawCounter : public YFEffectObject {
    public:
        DrawCounter(gfx::RecordingDevice* d, std::vector<uint64_t>* out) : m_d(d), m_out(out) {}
        int32_t Update() override { return Note(); }
        int32_t Apply() override { return Note(); }
        int32_t PreDraw2() override { return Note(); }
        int32_t PostDraw1() override { return Note(); }
        int32_t Note() {
            uint64_t n = 0;
            // The four kinds of draw call are added together, so the result does not depend on
            // which one the renderer uses. The sums are compared only with each other, which makes
            // draw calls from before this frame harmless.
            for (const gfx::Call c : {gfx::Call::DrawPrimitive, gfx::Call::DrawIndexedPrimitive,
                                      gfx::Call::DrawPrimitiveUP, gfx::Call::DrawIndexedPrimitiveUP})
                n += m_d->TotalCount(c);
            m_out->push_back(n);
            return 1;
        }
        gfx::RecordingDevice* m_d;
        std::vector<uint64_t>* m_out;
    };
    ASSERT_NE(m_engine->m_effects.Register(new DrawCounter(m_device.get(), &draws), ""), 0);
    ASSERT_EQ(Frame(), 0);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[1], draws[2]); // nothing of the scene is drawn between Apply and PreDraw
    EXPECT_GT(draws[3], draws[2]); // the queues are drawn between PreDraw and PostDraw
}

TEST_F(RegistriesEngineTest, FinalCleanupDeletesCharactersAndEffectsOnce) {
    Start();
    int charactersDeleted = 0;
    int effectsDeleted = 0;
    std::vector<std::string> log;
    auto* hero = new CountedCharacter(&charactersDeleted);
    ASSERT_NE(m_engine->m_characters.Register(hero, "hero"), 0);
    // The carried effect is known to both the hero and the engine's effect registry, so this is
    // the case where a careless clean-up would delete it twice.
    ASSERT_EQ(hero->AddEffect(new LoggingEffect("carried", &log, &effectsDeleted), ""), 1);
    ASSERT_NE(m_engine->m_effects.Register(new LoggingEffect("loose", &log, &effectsDeleted), "loose"), 0);
    // The hero's blob shadow is the third.
    EXPECT_EQ(m_engine->m_effects.GetCount(), 3);
    ASSERT_EQ(Frame(), 0);

    // Device resources are released and the device pointer is cleared before the final clean-up,
    // so characters and effects are deleted here without a device.
    m_engine->InvalidateDeviceObjects();
    m_engine->DeleteDeviceObjects();
    m_engine->m_pDevice = nullptr;
    m_engine->FinalCleanup();
    m_started = false;
    EXPECT_EQ(charactersDeleted, 1);
    // Two are counted although three effects were registered, because the blob shadow is not a
    // LoggingEffect and does not touch the counter.
    EXPECT_EQ(effectsDeleted, 2);
    EXPECT_EQ(m_engine->m_characters.GetCount(), 0);
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
}

TEST_F(RegistriesEngineTest, DeletingACharacterDropsItsEffectsAndTimedItems) {
    Start();
    int effectsDeleted = 0;
    std::vector<std::string> log;
    YFCharacterObject* hero = AddCharacter("hero", math::Vector3());
    ASSERT_EQ(hero->AddEffect(new LoggingEffect("carried", &log, &effectsDeleted), "spark"), 1);
    float a = 0.0f, b = 0.0f;
    // The due time of 100 lies far ahead, so the item is still waiting when the character is
    // deleted.
    auto* item = new ProbeItem(100.0, m_engine->GetCurrentCamera(), hero, &a, &b);
    // The owner is what ties the item to the hero; deleting a character removes the timed items
    // that name it as owner.
    item->m_pOwner = hero;
    m_engine->m_timeline.Push(item);
    const size_t queued = m_engine->m_timeline.Size();

    ASSERT_TRUE(m_engine->m_characters.Delete(hero));
    EXPECT_EQ(effectsDeleted, 1);
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
    // The size is compared with the earlier one instead of with zero, so other queued items may
    // exist and must stay.
    EXPECT_EQ(m_engine->m_timeline.Size(), queued - 1);
}

TEST_F(RegistriesEngineTest, EngineDestructionDeletesCharactersWithTheirEffects) {
    int effectsDeleted = 0;
    int charactersDeleted = 0;
    std::vector<std::string> log;
    // The character is registered without a call to Start, so deletion has to work on an engine
    // whose scene was not set up.
    auto* hero = new CountedCharacter(&charactersDeleted);
    ASSERT_NE(m_engine->m_characters.Register(hero, "hero"), 0);
    ASSERT_EQ(hero->AddEffect(new LoggingEffect("carried", &log, &effectsDeleted), ""), 1);
    Delete3DEngine();
    // The engine is gone after Delete3DEngine, so the pointer is cleared to keep later code from
    // using it.
    m_engine = nullptr;
    EXPECT_EQ(charactersDeleted, 1);
    EXPECT_EQ(effectsDeleted, 1);
}

} // namespace
} // namespace roottest
