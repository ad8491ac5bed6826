// A character's targets (walk, turn, scale), its ground following and wave, its played sequence
// over the base one with the after-images of its markers, and its weapon.
#include <cmath>

#include "character_fixture.h"
#include "engine/anim/game_data.h"

namespace roottest {
namespace {

constexpr float kOneDegree = 0.01745327777777778f;

using CharacterMotionTest = CharacterTest;

TEST_F(CharacterMotionTest, GoToAndScaleToSetVelocitiesOrArriveAtOnce) {
    YFCharacterObject* c = AddCharacter("hero");
    c->m_fDirection = 1.0f;
    c->GoTo(math::Vector3(10.0f, 0.0f, 0.0f), 2.0f);
    EXPECT_EQ(c->m_vVelocity, math::Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(c->m_fDirection, std::atan2(5.0f, 0.0f));

    // Duration 0: on the target, stopped, still facing the same way.
    c->m_fDirection = 0.25f;
    c->GoTo(math::Vector3(3.0f, 1.0f, -4.0f), 0.0f);
    EXPECT_EQ(c->m_vPosition, math::Vector3(3.0f, 1.0f, -4.0f));
    EXPECT_EQ(c->m_vVelocity, math::Vector3());
    EXPECT_EQ(c->m_fDirection, 0.25f);

    c->ScaleTo(math::Vector3(2.0f, 1.0f, 0.0f), 4.0f);
    EXPECT_EQ(c->m_vScaleVelocity, math::Vector3(0.25f, 0.0f, -0.25f));
    c->ScaleTo(math::Vector3(2.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ(c->m_vScale, math::Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(c->m_vScaleVelocity, math::Vector3());
}

TEST_F(CharacterMotionTest, TurnsTakeTheShorterWay) {
    YFCharacterObject* c = AddCharacter("hero");
    c->m_fDirection = 170.0f * kOneDegree;
    c->TurnTo(-170.0f, 1.0f);
    EXPECT_NEAR(c->m_fTurnSpeed, 20.0f * kOneDegree, 1e-4f);
    EXPECT_EQ(c->m_fDirection, 170.0f * kOneDegree); // turning is left to the integration

    c->TurnTo(90.0f, 0.0f);
    EXPECT_FLOAT_EQ(c->m_fDirection, 90.0f * kOneDegree);
    EXPECT_EQ(c->m_fTurnSpeed, 0.0f);

    // Toward a point behind on the left: from facing +x (90 degrees) to facing -z (180), a
    // quarter turn the positive way within half a second.
    c->m_vPosition = math::Vector3(5.0f, 0.0f, 5.0f);
    c->TurnToward(math::Vector3(5.0f, 3.0f, -20.0f), 0.5f);
    EXPECT_NEAR(c->m_fTurnSpeed, 90.0f * kOneDegree / 0.5f, 1e-3f);
}

TEST_F(CharacterMotionTest, StandsOnTheHighestOfFourGroundSamples) {
    // Height 1 everywhere near the origin, rising to 5 at the corner (3, 3).
    UseGround(Square(-10.0f, -10.0f, 3.0f, 3.0f, 1.0f, 5.0f));
    YFCharacterObject* c = AddCharacter("hero", math::Vector3(0.0f, 2.0f, 0.0f));
    ASSERT_EQ(c->Update(0.0, true), 1);
    EXPECT_FLOAT_EQ(c->GetMainNode()->m_matLocal._42, 7.0f);
    // Without ground following, or off the map, the height above the terrain is the height.
    c->Update(0.0, false);
    EXPECT_FLOAT_EQ(c->GetMainNode()->m_matLocal._42, 2.0f);
    c->m_vPosition = math::Vector3(100.0f, 2.0f, 100.0f);
    c->Update(0.0, true);
    EXPECT_FLOAT_EQ(c->GetMainNode()->m_matLocal._42, 2.0f);
    c->m_vPosition = math::Vector3(0.0f, 2.0f, 0.0f);
    c->m_bFollowMapHeight = false;
    c->Update(0.0, true);
    EXPECT_FLOAT_EQ(c->GetMainNode()->m_matLocal._42, 2.0f);
}

TEST_F(CharacterMotionTest, WaveNeedsAPositiveAmplitudeAndAPeriod) {
    YFCharacterObject* c = AddCharacter("hero", math::Vector3(0.0f, 2.0f, 0.0f));
    c->m_fWavePeriod = 4.0f;
    c->m_fWaveAmplitude = 3.0f;
    c->m_fClock = 1.0f; // a quarter period: the top of the wave
    c->Update(1.0, false);
    EXPECT_NEAR(c->GetMainNode()->m_matLocal._42, 5.0f, 1e-3f);
    c->m_fWaveAmplitude = -1.0f;
    c->Update(1.0, false);
    EXPECT_FLOAT_EQ(c->GetMainNode()->m_matLocal._42, 2.0f);
    // A period of 0 has no phase: the character stays level instead of taking a position that
    // is not a number.
    c->m_fWaveAmplitude = 3.0f;
    c->m_fWavePeriod = 0.0f;
    EXPECT_EQ(c->GetWaveOffset(), 0.0f);
    c->Update(1.0, false);
    EXPECT_FLOAT_EQ(c->GetMainNode()->m_matLocal._42, 2.0f);
}

// An after-image stand-in that remembers what it was made for.
class MadeAfterImage : public YFEffectObject {
public:
    MadeAfterImage(double start, double duration) : m_start(start), m_duration(duration) {}
    double m_start, m_duration;
};

class PlayedSequenceTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        m_refs.Get().GetObjects().Add(new YFRenderObject(), "body");
        AddSequence(m_engine->m_gameData, "stand", 30.0f, true, {{"body", "idle", 0, 30, 0, 0, true}});
        YFAnimSequence* swing = AddSequence(m_engine->m_gameData, "swing", 30.0f, false,
                                            {{"body", "attack", 0, 30, 0, 29, false}});
        for (const auto& [start, length] : {std::pair{6.0f, 3.0f}, std::pair{15.0f, 9.0f}}) {
            auto marker = std::make_unique<YFAnimSeqMarker>();
            marker->m_name = "zanzou";
            marker->m_startFrame = start;
            marker->m_length = length;
            swing->m_markers.push_back(std::move(marker));
        }
        YFCharacterObject::SetAfterImageMaker(
            [](YFCharacterObject&, double start, double duration) -> YFEffectObject* {
                return new MadeAfterImage(start, duration);
            });
    }
    void TearDown() override {
        YFCharacterObject::SetAfterImageMaker(nullptr);
        CharacterTest::TearDown();
    }
};

TEST_F(PlayedSequenceTest, PlayedSequenceShowsOnceThenTheBaseAgain) {
    YFCharacterObject* c = AddCharacter("hero");
    c->SetBaseAnimation("stand", 2.0);
    c->PlayAnimation("swing", 10.0, 99.0);
    YFCharacterObject::PoseRecords records;
    ASSERT_EQ(c->ApplyAnimationPose(10.5, records), 1);
    EXPECT_EQ(records[0].m_strAnimName, "attack");
    EXPECT_EQ(records[0].m_nFrame, 15);
    EXPECT_EQ(c->ShownSequenceAt(11.00001), "swing");
    EXPECT_EQ(c->ShownSequenceAt(9.99), "stand");
    ASSERT_EQ(c->ApplyAnimationPose(11.1, records), 1);
    EXPECT_EQ(records[0].m_strAnimName, "idle");
    EXPECT_EQ(c->ShownSequenceAt(11.1), "stand");

    // The empty name shows the base animation again at once.
    c->PlayAnimation("", 12.0, 12.0);
    EXPECT_EQ(c->ShownSequenceAt(12.0), "stand");
}

TEST_F(PlayedSequenceTest, OnlyTheLastMarkersAfterImageRemains) {
    YFCharacterObject* c = AddCharacter("hero");
    c->PlayAnimation("swing", 10.0, 11.0);
    auto* afterImage = dynamic_cast<MadeAfterImage*>(c->m_pAfterImage);
    ASSERT_NE(afterImage, nullptr);
    EXPECT_DOUBLE_EQ(afterImage->m_start, 10.5);
    EXPECT_DOUBLE_EQ(afterImage->m_duration, 0.3);
    EXPECT_EQ(m_engine->m_effects.FindByName("zanzou_hero"), afterImage);
    EXPECT_EQ(afterImage->GetNode()->GetParent(), c->GetMainNode());
    // The first marker's one was made and dropped: one after-image in the registry.
    int count = 0;
    for (int32_t i = 0; i < m_engine->m_effects.GetCount(); ++i)
        count += dynamic_cast<MadeAfterImage*>(m_engine->m_effects.GetAt(i)) ? 1 : 0;
    EXPECT_EQ(count, 1);

    // Finished, it goes at the next update.
    afterImage->m_bFinished = true;
    c->Update(10.6, true);
    EXPECT_EQ(c->m_pAfterImage, nullptr);
    EXPECT_EQ(m_engine->m_effects.FindByName("zanzou_hero"), nullptr);

    // Without main node nothing is played.
    c->m_pMainNode.reset();
    c->PlayAnimation("stand", 20.0, 20.0);
    EXPECT_EQ(c->m_strPlayAnim, "swing");
    c->AddAfterImage(20.0, 1.0);
    EXPECT_EQ(c->m_pAfterImage, nullptr);
}

// Counts the deletions of the after-images a maker makes.
int g_afterImagesDeleted = 0;
class CountedAfterImage : public YFEffectObject {
public:
    ~CountedAfterImage() override { ++g_afterImagesDeleted; }
};

// The name "zanzou_" + the character's name may be taken: the after-image then stays out of the
// engine's registry, and the character still deletes it when it replaces or drops it.
TEST_F(CharacterMotionTest, AnUnregisteredAfterImageIsStillDeleted) {
    g_afterImagesDeleted = 0;
    YFCharacterObject::SetAfterImageMaker(
        [](YFCharacterObject&, double, double) -> YFEffectObject* { return new CountedAfterImage(); });
    auto* holder = new YFEffectObject();
    ASSERT_NE(m_engine->m_effects.Register(holder, "zanzou_hero"), 0);
    YFCharacterObject* c = AddCharacter("hero");
    c->AddAfterImage(1.0, 1.0);
    ASSERT_NE(c->m_pAfterImage, nullptr);
    EXPECT_FALSE(Registered(c->m_pAfterImage));
    c->AddAfterImage(2.0, 1.0);
    EXPECT_EQ(g_afterImagesDeleted, 1);
    ASSERT_TRUE(m_engine->m_characters.Delete(c));
    EXPECT_EQ(g_afterImagesDeleted, 2);
    YFCharacterObject::SetAfterImageMaker(nullptr);
}

TEST_F(CharacterMotionTest, WeaponIsHeldByAReferenceInItsCategory) {
    YFRenderObjectReferenceManager& refs = m_refs.Get();
    const int32_t weapon = refs.GetWeaponCategory();
    {
        YFCharacterObject* c = AddCharacter("hero");
        c->SetWeapon("sword");
        EXPECT_EQ(c->m_strWeaponName, "sword");
        EXPECT_EQ(refs.GetRefCount(weapon, "sword", "base"), 1);
        c->SetWeapon("sword"); // the same weapon changes nothing
        EXPECT_EQ(refs.GetRefCount(weapon, "sword", "base"), 1);
        c->SetWeapon("axe");
        EXPECT_EQ(refs.GetRefCount(weapon, "sword", "base"), 0);
        EXPECT_EQ(refs.GetRefCount(weapon, "axe", "base"), 1);
        c->SetWeapon("");
        EXPECT_EQ(refs.GetRefCount(weapon, "axe", "base"), 0);
        c->SetWeapon("axe");
        m_engine->m_characters.Delete(c);
    }
    EXPECT_EQ(refs.GetRefCount(weapon, "axe", "base"), 0);
}

} // namespace
} // namespace roottest
