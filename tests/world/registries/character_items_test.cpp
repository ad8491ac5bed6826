// A character's timed items: their due times and stored values, and what each kind does when
// the engine timeline runs it.
#include "character_fixture.h"
#include "world/characters/char_shadow_effect.h"
#include "world/characters/character_timeline_item.h"

namespace roottest {
namespace {

using Item = YFCharacterTimelineItem;
// This is 3.14159 / 180, slightly less than the exact factor. At 90 degrees the difference already
// exceeds what EXPECT_FLOAT_EQ tolerates, so a more precise pi would fail the checks below.
constexpr double kDegree = 0.01745327777777778;

// Adds a view of one character's queued items to the character fixture. The timeline holds items
// of many owners as base pointers, so the owner is compared before the cast; the returned pointers
// are not owned.
class CharacterItemsTest : public CharacterTest {
protected:
    // The queued items of the character, in timeline order.
    std::vector<const Item*> Items(const YFCharacterObject* c) const {
        std::vector<const Item*> items;
        const YFTimeline& timeline = m_engine->m_timeline;
        for (size_t i = 0; i < timeline.Size(); ++i)
            if (const YFTimelineItem* item = timeline.ItemAt(i); item->m_pOwner == c)
                items.push_back(static_cast<const Item*>(item));
        return items;
    }
};

// Due time is the character's clock plus the offset, so 12.5 + 2 = 14.5 puts the position item
// last although it was added first. Items of equal time keep the order in which they were added.
// Nine calls leave seven items, since two emotion kinds are refused.
TEST_F(CharacterItemsTest, CreatorsQueueAtTheClockPlusTheOffset) {
    YFCharacterObject* c = AddCharacter("hero");
    c->m_fClock = 12.5f;
    c->AddPositionItem(2.0f, math::Vector3(1, 2, 3));
    c->AddDirectionItem(0.0f, 90.0f);
    c->AddTurnSpeedItem(0.0f, 90.0f);
    c->AddTurnToItem(0.0f, 45.0f, 2.0f);
    c->AddPlayAnimItem(1.0f, "swing", 0.5f, 3.0f);
    c->AddShadowVisibleItem(1.0f, false);
    c->AddEmotionItem(1.0f, 9); // no item for a kind outside 0 to 8
    c->AddEmotionItem(1.0f, -1);
    c->AddEmotionItem(1.0f, 0);
    const std::vector<const Item*> items = Items(c);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0]->m_nKind, Item::kDirection);
    EXPECT_DOUBLE_EQ(items[0]->m_dTime, 12.5);
    // The direction is turned into radians on creation, unlike the turn-to angle, which is still
    // in degrees here.
    EXPECT_FLOAT_EQ(items[0]->m_fValue, static_cast<float>(90.0 * kDegree));
    EXPECT_EQ(items[1]->m_nKind, Item::kTurnSpeed);
    EXPECT_EQ(items[2]->m_nKind, Item::kTurnTo);
    EXPECT_EQ(items[2]->m_fValue, 45.0f); // converted when it runs
    EXPECT_EQ(items[2]->m_fValue2, 2.0f);
    EXPECT_EQ(items[3]->m_nKind, Item::kPlayAnim);
    EXPECT_DOUBLE_EQ(items[3]->m_dTime, 13.5);
    EXPECT_EQ(items[3]->m_strText, "swing");
    // The visibility flag travels as text in the item.
    EXPECT_EQ(items[4]->m_strText, "hide");
    EXPECT_EQ(items[5]->m_nKind, Item::kEmotion);
    EXPECT_EQ(items[5]->m_fValue, 0.0f);
    EXPECT_EQ(items[6]->m_nKind, Item::kPosition);
    EXPECT_DOUBLE_EQ(items[6]->m_dTime, 14.5);
    EXPECT_EQ(items[6]->m_vVector, math::Vector3(1, 2, 3));
    EXPECT_EQ(items[6]->m_pCharacter, c);
}

TEST_F(CharacterItemsTest, EachKindActsOnItsCharacterWhenDue) {
    YFCharacterObject* c = AddCharacter("hero");
    AddSequence(m_engine->m_gameData, "swing", 30.0f, false, {{"body", "attack", 0, 30, 0, 29, false}});
    c->AddPlayAnimItem(1.0f, "swing", 0.5f, 9.0f);
    c->AddBaseAnimItem(1.0f, "stand", 0.25f);
    c->AddMovementItem(1.0f, math::Vector3(2, 0, 0));
    c->AddTurnSpeedItem(1.0f, 90.0f);
    c->AddWeaponItem(1.0f, "sword");
    c->AddEmotionItem(1.0f, 6);
    c->AddShowHideItem(1.0f, false);
    c->AddScaleVelocityItem(1.0f, math::Vector3(0, 1, 0));
    // Items due exactly at the given time run too.
    RunTimelineTo(1.0);
    EXPECT_EQ(c->m_strPlayAnim, "swing");
    // The animation starts at the item's due time plus its own delay: 1 + 0.5 = 1.5, and 1 + 0.25
    // = 1.25 for the base animation.
    EXPECT_DOUBLE_EQ(c->m_dPlayAnimStart, 1.5);
    EXPECT_EQ(c->m_strBaseAnim, "stand");
    EXPECT_DOUBLE_EQ(c->m_dBaseAnimStart, 1.25);
    EXPECT_EQ(c->m_vVelocity, math::Vector3(2, 0, 0));
    // A positive speed given to the creator turns toward smaller angles.
    EXPECT_FLOAT_EQ(c->m_fTurnSpeed, -static_cast<float>(90.0 * kDegree));
    EXPECT_EQ(c->m_strWeaponName, "sword");
    ASSERT_NE(c->m_pEmotion, nullptr);
    EXPECT_FALSE(c->m_bVisible);
    EXPECT_EQ(c->m_vScaleVelocity, math::Vector3(0, 1, 0));

    // The clock now stands at 1, so offset 0 is due at once. The order matters: the look-at item
    // runs after the position and direction items, so it measures from (4, 5, 6) and replaces the
    // 30 degrees. Its target has the same x and a larger z, which gives angle 0.
    c->AddPositionItem(0.0f, math::Vector3(4, 5, 6));
    c->AddDirectionItem(0.0f, 30.0f);
    c->AddScaleItem(0.0f, math::Vector3(2, 2, 2));
    c->AddShowHideItem(0.0f, true);
    c->AddEmotionItem(0.0f, 0);
    c->AddLookAtItem(0.0f, math::Vector3(4, 0, 16), 0.0f);
    RunTimelineTo(1.0);
    EXPECT_EQ(c->m_vPosition, math::Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(c->m_fDirection, 0.0f); // turned at once toward +z
    EXPECT_EQ(c->m_vScale, math::Vector3(2, 2, 2));
    EXPECT_TRUE(c->m_bVisible);
    // Kind 0 takes away the emotion that kind 6 created.
    EXPECT_EQ(c->m_pEmotion, nullptr);
}

// A walk is three items: the goto sets direction and velocity, the position item at the end time
// replaces the summed steps with the exact target, and the movement item clears the velocity.
TEST_F(CharacterItemsTest, AWalkLandsExactlyOnItsTargetAndStops) {
    YFCharacterObject* c = AddCharacter("hero", math::Vector3(0, 0, 0));
    const math::Vector3 target(10.0f, 0.0f, 5.0f);
    c->AddGotoItem(0.0f, target, 1.0f);
    c->AddPositionItem(1.0f, target);
    c->AddMovementItem(1.0f, math::Vector3());
    RunTimelineTo(0.5);
    // Half of the one-second walk covers half of x = 10. The tolerance allows for rounding in the
    // steps.
    EXPECT_NEAR(c->m_vPosition.x, 5.0f, 1e-3f);
    // Angles are measured from +z toward +x, hence atan2(x, z).
    EXPECT_FLOAT_EQ(c->m_fDirection, std::atan2(10.0f, 5.0f));
    RunTimelineTo(2.0);
    EXPECT_EQ(c->m_vPosition, target);
    EXPECT_EQ(c->m_vVelocity, math::Vector3());

    // Duration 0: at the target at once; the two items of the same time keep it there.
    c->AddGotoItem(0.0f, math::Vector3(1, 1, 1), 0.0f);
    c->AddPositionItem(0.0f, math::Vector3(1, 1, 1));
    c->AddMovementItem(0.0f, math::Vector3());
    RunTimelineTo(2.0);
    EXPECT_EQ(c->m_vPosition, math::Vector3(1, 1, 1));
    EXPECT_EQ(c->m_vVelocity, math::Vector3());
}

// Hiding sets m_pShadow to null and showing fills it again, so the pointer must be read anew after
// each run of the timeline.
TEST_F(CharacterItemsTest, ShadowItemsHideShowAndResize) {
    YFCharacterObject* c = AddCharacter("hero");
    ASSERT_NE(c->m_pShadow, nullptr);
    c->AddShadowVisibleItem(0.0f, false);
    RunTimelineTo(0.0);
    EXPECT_EQ(c->m_pShadow, nullptr);
    // A size item also shows a hidden shadow.
    c->AddShadowSizeItem(0.0f, 20.0f);
    RunTimelineTo(0.0);
    ASSERT_NE(c->m_pShadow, nullptr);
    EXPECT_EQ(c->m_pShadow->m_fSize, 20.0f);
    EXPECT_TRUE(Registered(c->m_pShadow));
}

TEST_F(CharacterItemsTest, ItemsWithoutCharacterOrKindDoNothingAndGoWithTheCharacter) {
    YFCharacterObject* c = AddCharacter("hero");
    Item orphan;
    orphan.m_nKind = Item::kPosition;
    orphan.Run();
    Item unknown;
    unknown.m_pCharacter = c;
    unknown.m_nKind = 19;
    // A vector other than zero would show up in the position if an unknown kind were treated as a
    // move.
    unknown.m_vVector = math::Vector3(9, 9, 9);
    unknown.Run();
    unknown.m_nKind = Item::kNothing;
    unknown.Run();
    EXPECT_EQ(c->m_vPosition, math::Vector3());

    c->AddPositionItem(5.0f, math::Vector3(1, 1, 1));
    c->AddPositionItem(6.0f, math::Vector3(1, 1, 1));
    // The size is taken before the deletion, which must remove exactly this character's two
    // pending items; left in the queue, they would later run on a character that is gone.
    const size_t queued = m_engine->m_timeline.Size();
    ASSERT_TRUE(m_engine->m_characters.Delete(c));
    EXPECT_EQ(m_engine->m_timeline.Size(), queued - 2);
}

} // namespace
} // namespace roottest
