// A character on its own and in a registry: its nodes, its motion, its pose from the game data,
// its carried effects, and the registry's update and animation data.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/anim_sequence.h"
#include "engine/anim/game_data.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/scene/scene_node.h"
#include "world/characters/character_object.h"
#include "world/characters/character_registry.h"
#include "world/effects/effect_object.h"

namespace {

// A sequence of steps, each (object, animation, start frame, length, first, last, looping).
struct StepSpec {
    const char* object;
    const char* anim;
    // Both are counted in frames, not seconds: at the 30 frames a second that AddSequence gives
    // each step, a length of 60 lasts two seconds.
    float start, length;
    int32_t first, last;
    bool loop;
};

// Builds a sequence from the step list and adds it to the game data under its own name, the name
// that SetBaseAnimation is later given.
YFAnimSequence* AddSequence(YFGameData& data, const std::string& name, float length, bool loop,
                            std::initializer_list<StepSpec> steps) {
    auto* sequence = new YFAnimSequence();
    sequence->m_name = name;
    sequence->m_length = length;
    sequence->m_loop = loop;
    for (const StepSpec& s : steps) {
        auto step = std::make_unique<YFAnimSeqStep>();
        step->m_objectName = s.object;
        step->m_animName = s.anim;
        step->m_startFrame = s.start;
        step->m_length = s.length;
        step->m_firstFrame = s.first;
        step->m_lastFrame = s.last;
        step->m_fps = 30.0f;
        step->m_loop = s.loop;
        // The step's ownership moves into the sequence here, so its fields have to be filled in
        // before this line.
        sequence->m_steps.push_back(std::move(step));
    }
    data.m_sequences.Add(sequence, name);
    return sequence;
}

TEST(CharacterObjectTest, ConstructionHangsTheChildAndWeaponNodes) {
    YFCharacterObject c;
    YFSceneNode* main = c.GetMainNode();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(c.m_pChildNode, nullptr);
    ASSERT_NE(c.m_pWeaponNode, nullptr);
    EXPECT_EQ(c.m_pChildNode->m_strName, "_child");
    EXPECT_EQ(c.m_pChildNode->GetParent(), main);
    EXPECT_EQ(c.m_pWeaponNode->m_strName, "weapon");
    EXPECT_EQ(c.m_pWeaponNode->GetParent(), c.m_pChildNode.get());
    // The weapon node hangs at a named attach point of the child node, which is why it is looked
    // up by point name below.
    EXPECT_TRUE(c.m_pWeaponNode->IsAttachedAtPoint());
    EXPECT_EQ(c.m_pChildNode->CollectChildrenAt("weapon"), 1);
    EXPECT_EQ(main->GetParent(), nullptr);
    EXPECT_EQ(c.m_pAnimData, nullptr);
    EXPECT_TRUE(c.m_bActive && c.m_bVisible && c.m_bFollowMapHeight);

    // A name given to the character also goes to its main node, while the child node keeps its
    // fixed name.
    c.SetName("hero");
    EXPECT_EQ(c.m_strName, "hero");
    EXPECT_EQ(main->m_strName, "hero");
    EXPECT_EQ(c.m_pChildNode->m_strName, "_child");
}

TEST(CharacterObjectTest, AdvanceIntegratesInStepsAndDropsLongGaps) {
    YFCharacterObject c;
    // Sets the start of the gap to integrate. From the initial 0, the call below would span 1.12
    // s, more than the one second beyond which motion is dropped.
    c.m_fIntegratedTo = 1.0f;
    c.m_vVelocity = {10.0f, 0.0f, -5.0f};
    c.m_fTurnSpeed = 1.0f;
    c.m_vScaleVelocity = {1.0f, 0.0f, 0.0f};
    // The gap is 0.12 s, so x moves by 10 x 0.12 = 1.2, z by -5 x 0.12 = -0.6, and the x scale
    // grows from 1 to 1.12.
    c.Advance(1.12);
    EXPECT_NEAR(c.m_vPosition.x, 1.2f, 1e-4f);
    EXPECT_NEAR(c.m_vPosition.z, -0.6f, 1e-4f);
    EXPECT_NEAR(c.m_fDirection, 0.12f, 1e-5f);
    EXPECT_NEAR(c.m_vScale.x, 1.12f, 1e-5f);
    EXPECT_FLOAT_EQ(c.m_fIntegratedTo, 1.12f);
    EXPECT_FLOAT_EQ(c.m_fClock, 1.12f);

    // A gap above a second moves nothing; integration resumes from the new time.
    c.Advance(2.62);
    EXPECT_NEAR(c.m_vPosition.x, 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(c.m_fClock, 2.62f);
    // Only 0.1 s counts here, adding 10 x 0.1 = 1 to x. Had the dropped gap left the integrated
    // time at 1.12, this call would see 1.6 s and drop the motion again.
    c.Advance(2.72);
    EXPECT_NEAR(c.m_vPosition.x, 2.2f, 1e-3f);

    // Less than 0.0001 s changes nothing but still moves the clock.
    const float x = c.m_vPosition.x;
    // The gap is about 0.00005 s, below the threshold, so the position is compared for exact
    // equality and not within a tolerance.
    c.Advance(2.72005);
    EXPECT_EQ(c.m_vPosition.x, x);
    EXPECT_FLOAT_EQ(c.m_fClock, 2.72005f);
}

// Past 2^20 s a 0.05 s float step no longer moves the time: the steps end and the motion still
// reaches the new time in one piece.
TEST(CharacterObjectTest, FarIntoARunTheStepsStillEnd) {
    YFCharacterObject c;
    // Adding 0.05 here rounds back to the same float, so a loop that waits for the time to reach
    // its goal by such steps would never end.
    c.m_fIntegratedTo = 2097152.0f; // 2^21 s: one float step here is 0.25 s
    c.m_vVelocity = {2.0f, 0.0f, 0.0f};
    // The half second is two float steps and so exactly representable; at speed 2 it has to move x
    // by 1.
    c.Advance(2097152.5);
    EXPECT_FLOAT_EQ(c.m_fIntegratedTo, 2097152.5f);
    EXPECT_NEAR(c.m_vPosition.x, 1.0f, 1e-4f);
}

TEST(CharacterObjectTest, UpdatePlacesTheMainNodeTurnedHalfAround) {
    YFCharacterObject c;
    c.m_vPosition = {4.0f, 2.0f, -6.0f};
    EXPECT_TRUE(c.HasUnitScale());
    ASSERT_EQ(c.Update(0.0, true), 1);
    // The translation is in the fourth row, _41 to _43, and the turn and scale are in the upper
    // three rows.
    const yf::math::Matrix& w = c.GetMainNode()->m_matLocal;
    EXPECT_FLOAT_EQ(w._41, 4.0f);
    EXPECT_FLOAT_EQ(w._42, 2.0f);
    EXPECT_FLOAT_EQ(w._43, -6.0f);
    EXPECT_NEAR(w._11, -1.0f, 1e-5f); // facing 0 turns the model by 3.14159
    EXPECT_NEAR(w._33, -1.0f, 1e-5f);

    c.m_vScale = {1.0f, 1.0f, 2.0f};
    EXPECT_FALSE(c.HasUnitScale());
    c.Update(0.0, true);
    // The half turn gives -1 and the z scale of 2 makes it -2. The translation below stays at -6,
    // so the scale must not reach the position.
    EXPECT_NEAR(c.GetMainNode()->m_matLocal._33, -2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c.GetMainNode()->m_matLocal._43, -6.0f);
}

TEST(CharacterObjectTest, UpdateWithoutMainNodeFails) {
    YFCharacterObject c;
    // The character owns its main node through a smart pointer, so this destroys the node. Update
    // reports the lack of it as -1.
    c.m_pMainNode.reset();
    EXPECT_EQ(c.Update(1.0, true), -1);
}

// Gives a character its game data directly, without a registry, and loads the render objects its
// pose looks up by name.
class CharacterPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_refs.Get().GetObjects().Add(new YFRenderObject(), "body");
        m_refs.Get().GetObjects().Add(new YFRenderObject(), "sword");
        // "body" for two seconds, "cape" (not loaded) for the first second only.
        AddSequence(
            m_data, "stand", 60.0f, true,
            {{"body", "idle", 0.0f, 60.0f, 10, 69, true}, {"cape", "wave", 0.0f, 30.0f, 0, 29, false}});
        m_character.m_pAnimData = &m_data;
        m_character.SetName("hero");
    }

    // Members are destroyed in reverse order: the character goes first, while the game data it
    // points to and the reference manager still exist.
    yf::ScopedReferenceManager m_refs;
    YFGameData m_data;
    YFCharacterObject m_character;
};

TEST_F(CharacterPoseTest, PoseRecordsGoToTheChildAndPartNodes) {
    YFCharacterObject& c = m_character;
    // Writing the field directly only names the weapon; the pose then finds the render object of
    // that name for the weapon node.
    c.m_strWeaponName = "sword";
    c.SetBaseAnimation("stand", 10.0);
    // Half a second after the start at 10.0 is frame 15 of the sequence, inside both steps, so
    // body and cape are both posed.
    ASSERT_EQ(c.Update(10.5, true), 1);
    EXPECT_TRUE(c.GetMainNode()->m_bVisible);
    EXPECT_EQ(c.m_pChildNode->m_pRenderObject, m_refs.Get().FindObject("body"));
    EXPECT_EQ(c.m_pChildNode->m_strAnimName, "idle");
    EXPECT_EQ(c.m_pChildNode->m_nFrame, 25); // 10 + trunc(30 x 0.5 + 0.5)
    EXPECT_EQ(c.m_pWeaponNode->m_pRenderObject, m_refs.Get().FindObject("sword"));
    EXPECT_EQ(c.m_pWeaponNode->m_nAttachMode, YFSceneNode::kAttachHideHostSubtree);
    // The first step's record goes to the child node; the second one gets a part node of its own
    // under the main node.
    ASSERT_EQ(c.m_partNodes.size(), 1u);
    YFSceneNode* part = c.m_partNodes[0].get();
    EXPECT_EQ(part->GetParent(), c.GetMainNode());
    EXPECT_EQ(part->m_strName, "hero_child");
    // A part whose object cannot be found still gets its node, but the node is left without object
    // and animation.
    EXPECT_EQ(part->m_pRenderObject, nullptr); // "cape" is not loaded
    EXPECT_TRUE(part->m_strAnimName.empty());

    // Past the cape's second the part node is gone.
    c.Update(11.5, true);
    EXPECT_TRUE(c.m_partNodes.empty());
    // 1.5 s into the sequence the frame is 10 + trunc(30 x 1.5 + 0.5) = 55, while the cape's 30
    // frames are over.
    EXPECT_EQ(c.m_pChildNode->m_nFrame, 55);

    // Hidden: the main node is invisible and the parts are gone.
    c.Update(10.5, true);
    ASSERT_EQ(c.m_partNodes.size(), 1u);
    c.m_bVisible = false;
    EXPECT_EQ(c.Update(10.5, true), 1);
    EXPECT_FALSE(c.GetMainNode()->m_bVisible);
    EXPECT_TRUE(c.m_partNodes.empty());
}

TEST_F(CharacterPoseTest, WithoutAnimationTheChildNodeShowsNothing) {
    YFCharacterObject& c = m_character;
    c.m_strWeaponName = "sword";
    c.SetBaseAnimation("stand", 0.0);
    // Fills both nodes first, so that the checks below can tell a cleared node from one that was
    // never set.
    c.Update(0.5, true);
    ASSERT_NE(c.m_pChildNode->m_pRenderObject, nullptr);
    ASSERT_NE(c.m_pWeaponNode->m_pRenderObject, nullptr);
    c.m_strWeaponName.clear();
    c.SetBaseAnimation("missing", 0.0);
    YFCharacterObject::PoseRecords records;
    EXPECT_EQ(c.ApplyAnimationPose(0.5, records), -1);
    // A pose that fails with -1 does not fail the update: it still returns 1 and empties the child
    // node.
    EXPECT_EQ(c.Update(0.5, true), 1);
    EXPECT_EQ(c.m_pChildNode->m_pRenderObject, nullptr);
    EXPECT_TRUE(c.m_pChildNode->m_strAnimName.empty());
    // The weapon node keeps what it had.
    EXPECT_EQ(c.m_pWeaponNode->m_pRenderObject, m_refs.Get().FindObject("sword"));
}

TEST(CharacterRegistryTest, UpdateAdvancesActiveCharactersAndSkipsNullEntries) {
    YFCharacterRegistry registry;
    auto* walking = new YFCharacterObject();
    auto* resting = new YFCharacterObject();
    walking->m_vVelocity = {1.0f, 0.0f, 0.0f};
    resting->m_vVelocity = {1.0f, 0.0f, 0.0f};
    resting->m_bActive = false;
    ASSERT_NE(registry.Register(walking, "walking"), 0);
    // A null entry is accepted and gets an id. Placed between the two characters, it makes both
    // Update and SetAnimData pass over it to reach the second.
    ASSERT_NE(registry.Register(nullptr, ""), 0);
    ASSERT_NE(registry.Register(resting, "resting"), 0);
    registry.Update(0.5);
    EXPECT_NEAR(walking->m_vPosition.x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(walking->m_fClock, 0.5f);
    EXPECT_EQ(resting->m_vPosition.x, 0.0f);
    // An inactive character's clock stands still too, not just its position.
    EXPECT_EQ(resting->m_fClock, 0.0f);

    // The timeline's call does the same.
    static_cast<YFTimelineListener&>(registry).OnTime(0.75);
    EXPECT_NEAR(walking->m_vPosition.x, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(walking->m_fClock, 0.75f);

    YFGameData data;
    // The animation data goes to inactive characters as well, unlike the time.
    registry.SetAnimData(&data);
    EXPECT_EQ(walking->m_pAnimData, &data);
    EXPECT_EQ(resting->m_pAnimData, &data);
}

// An effect that counts its deletions.
class CountedEffect : public YFEffectObject {
public:
    explicit CountedEffect(int* deleted) : m_deleted(deleted) {}
    // The counter belongs to the test and has to outlive the effect, so the tests declare it
    // before the character that carries the effects.
    ~CountedEffect() override { ++*m_deleted; }
    int* m_deleted;
};

TEST(CharacterObjectTest, CarriedEffectsHangOnTheChildNodeAndFinishedOnesAreDropped) {
    int deleted = 0;
    auto c = std::make_unique<YFCharacterObject>();
    auto* first = new CountedEffect(&deleted);
    auto* second = new CountedEffect(&deleted);
    EXPECT_EQ(c->AddEffect(nullptr, ""), -1);
    EXPECT_EQ(c->AddEffect(first, ""), 1);
    // An effect already carried is refused with -8 even under a new name, so it cannot be listed,
    // and later deleted, twice.
    EXPECT_EQ(c->AddEffect(first, "again"), -8);
    EXPECT_EQ(c->AddEffect(second, "spark"), 1);
    EXPECT_EQ(first->GetNode()->GetParent(), c->m_pChildNode.get());
    EXPECT_EQ(c->m_effects.GetCount(), 2);

    first->m_bFinished = true;
    // Setting the flag alone deletes nothing; the next update drops the finished effect from the
    // list and deletes it.
    c->Update(0.0, true);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(c->m_effects.GetCount(), 1);
    EXPECT_EQ(c->m_effects.FindByName("spark"), second);
    ASSERT_EQ(c->m_pChildNode->GetChildren().size(), 1u);

    // The character owns the effects it carries, so its end deletes the remaining one and the
    // count goes from 1 to 2.
    c.reset();
    EXPECT_EQ(deleted, 2);
}

TEST(CharacterObjectTest, ANewEffectIsTakenOnlyWhenItIsCarried) {
    int deleted = 0;
    auto c = std::make_unique<YFCharacterObject>();
    auto spark = std::make_unique<CountedEffect>(&deleted);
    // The plain pointer is kept because a successful AddEffect empties the smart pointer it is
    // given.
    CountedEffect* carried = spark.get();
    EXPECT_EQ(c->AddEffect(spark, "spark"), 1);
    EXPECT_EQ(spark, nullptr);
    EXPECT_EQ(c->m_effects.FindByName("spark"), carried);
    // An effect without a node cannot hang on the weapon: refused, it stays with the caller.
    auto glow = std::make_unique<CountedEffect>(&deleted);
    glow->m_pNode.reset();
    EXPECT_EQ(c->EmbedEffectToWeapon("tip", glow, ""), -1);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(c->m_effects.GetCount(), 1);
    EXPECT_EQ(deleted, 0);
    // The refused effect still belongs to the test, so this is its one deletion; the carried spark
    // follows with the character.
    glow.reset();
    EXPECT_EQ(deleted, 1);
    c.reset();
    EXPECT_EQ(deleted, 2);
}

} // namespace
