// The battle characters in the engine's character registry: made once per battle, set up on
// their cells with their type's fight motion, weapon, shadow and condition icons, taken down,
// picked by the pointer, removed, and never touched once their engine is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_character_set.h"
#include "battle/battle_picking.h"
#include "battle_fixture.h"
#include "engine/anim/anim_sequence.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

using battletest::Record;
using battletest::StateTest;

// A sequence with one step of a render object's animation.
void AddSequence(YFGameData& data, const std::string& name, const std::string& object,
                 const std::string& anim) {
    auto* sequence = new YFAnimSequence();
    sequence->m_name = name;
    sequence->m_length = 30.0f;
    auto step = std::make_unique<YFAnimSeqStep>();
    step->m_objectName = object;
    step->m_animName = anim;
    step->m_length = 30.0f;
    sequence->m_steps.push_back(std::move(step));
    data.m_sequences.Add(sequence, name);
}

class CharacterSetTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        Set3DEngine(std::make_unique<YF3DEngine>());
        m_engine = Get3DEngine();
        AddSequence(m_engine->m_gameData, "tam:fight", "tam", "fight");
        AddSequence(m_engine->m_gameData, "dra1:fight", "dra1", "fight");
        m_set = m_state.Characters();
        // Unit 0 a "tam" with a sleeping spell on it, unit 18 a large "dra1".
        Place(0, Record("hero", true, 0, "tam"));
        Place(18, Record("dragon", false, 18, "dra1", true));
        m_field->Unit(0)->m_states[YFQmUnitParam::kSleep].m_flag = 1;
        m_field->Unit(0)->m_poisoned = 1;
        ASSERT_EQ(m_state.RebuildUnitGroups(), 1);
    }
    void TearDown() override {
        if (Get3DEngine())
            Delete3DEngine();
        StateTest::TearDown();
    }
    int32_t FightRefs(const char* object) const {
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        return refs.GetRefCount(refs.GetBattleCharCategory(), object, "fight");
    }

    yf::ScopedReferenceManager m_refs;
    YF3DEngine* m_engine = nullptr;
    YFQmBattleCharacterSet* m_set = nullptr;
};

TEST_F(CharacterSetTest, FortyHiddenCharactersMadeOnce) {
    EXPECT_EQ(m_set->GetCharacter(0), nullptr);
    m_set->CreateCharacters();
    ASSERT_EQ(m_engine->m_characters.GetCount(), 40);
    for (int32_t n : {0, 39}) {
        YFCharacterObject* character = m_set->GetCharacter(n);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(m_engine->m_characters.FindByName("battle_char:" + std::to_string(n)), character);
        EXPECT_FALSE(character->m_bVisible);
        EXPECT_EQ(character->m_pAnimData, &m_engine->m_gameData);
    }
    EXPECT_EQ(m_set->GetCharacter(40), nullptr);
    EXPECT_EQ(m_set->GetCharacter(-1), nullptr);
    ASSERT_EQ(m_set->SetUpCharacter(0, 6, 25, false), 1);
    YFCharacterObject* first = m_set->GetCharacter(0);
    m_set->CreateCharacters(); // the same objects, no member any more
    EXPECT_EQ(m_engine->m_characters.GetCount(), 40);
    EXPECT_EQ(m_set->GetCharacter(0), first);
    EXPECT_FALSE(m_set->IsMember(0));
}

TEST_F(CharacterSetTest, SetUpPlacesArmsAndMarksTheFigure) {
    m_set->CreateCharacters();
    ASSERT_EQ(m_set->SetUpCharacter(0, 6, 25, false), 1);
    YFCharacterObject& hero = *m_set->GetCharacter(0);
    EXPECT_TRUE(hero.m_bVisible);
    EXPECT_TRUE(m_set->IsMember(0));
    EXPECT_TRUE(hero.m_bFollowMapHeight);
    const yf::math::Vector3 cell = m_engine->m_pLandscape->GetCellPosition(6, 25, false);
    EXPECT_EQ(hero.m_vPosition.x, cell.x);
    EXPECT_EQ(hero.m_vPosition.z, cell.z);
    EXPECT_EQ(hero.m_strBaseAnim, "tam:fight");
    EXPECT_GE(hero.m_dBaseAnimStart, 0.0);
    EXPECT_LE(hero.m_dBaseAnimStart, 2.0);
    EXPECT_EQ(hero.m_strWeaponName, "");        // weapon 0 has a weapon info without a model
    EXPECT_EQ(hero.m_fShadowSize, 12.0f);       // ordinary units keep the character's own shadow
    EXPECT_NE(hero.m_pConditionIcons, nullptr); // poisoned and asleep
    EXPECT_EQ(FightRefs("tam"), 1);
    EXPECT_EQ(m_set->GetLoadedAnimations(), std::vector<std::string>{"tam:fight"});

    // Set up again: its earlier references go first, so the counts do not grow.
    ASSERT_EQ(m_set->SetUpCharacter(0, 7, 25, false), 1);
    EXPECT_EQ(FightRefs("tam"), 1);

    // A large unit: a bigger shadow and a wider, higher circle of icons.
    ASSERT_EQ(m_set->SetUpCharacter(18, 11, 5, false), 1);
    YFCharacterObject& dragon = *m_set->GetCharacter(18);
    EXPECT_EQ(dragon.m_fShadowSize, 24.0f);
    EXPECT_NE(dragon.m_pShadow, nullptr);
    EXPECT_EQ(dragon.m_fIconHeight, 28.0f);
    EXPECT_EQ(dragon.m_fIconRadius, 10.5f);

    // A unit whose weapon info names a model carries it.
    m_field->Unit(0)->m_weapon = 6;
    m_state.SetWeaponInfo(6, "sword2", "");
    ASSERT_EQ(m_set->RefreshWeapon(0), 1);
    EXPECT_EQ(hero.m_strWeaponName, "sword2");
}

TEST_F(CharacterSetTest, UnitWithoutActionsIsOnlyShown) {
    m_set->CreateCharacters();
    YFCharacterObject& figure = *m_set->GetCharacter(5);
    figure.m_vPosition = yf::math::Vector3(1.0f, 2.0f, 3.0f);
    ASSERT_EQ(m_set->SetUpCharacter(5, 6, 25, false), 1);
    EXPECT_TRUE(figure.m_bVisible);
    EXPECT_FALSE(m_set->IsMember(5));
    EXPECT_EQ(figure.m_vPosition.x, 1.0f);
    EXPECT_TRUE(figure.m_strBaseAnim.empty());
    // Taking down a non-member only hides it.
    m_set->TakeDownCharacter(5, false);
    EXPECT_FALSE(figure.m_bVisible);
    EXPECT_TRUE(m_set->GetLoadedAnimations().empty());
}

TEST_F(CharacterSetTest, TakeDownAndAnimationReferences) {
    m_set->CreateCharacters();
    m_set->SetUpCharacter(0, 6, 25, false);
    m_set->TakeDownCharacter(0, false);
    EXPECT_FALSE(m_set->GetCharacter(0)->m_bVisible);
    EXPECT_FALSE(m_set->IsMember(0));
    EXPECT_EQ(FightRefs("tam"), 0);

    EXPECT_EQ(m_set->ReleaseAnimation("tam:fight", false), -1); // never loaded (any more)
    EXPECT_EQ(m_set->LoadAnimations({"tam:fight", "tam:fight", "dra1:fight"}, false), 1);
    EXPECT_EQ(FightRefs("tam"), 2);
    EXPECT_EQ(m_set->ReleaseAnimation("tam:fight", false), 1);
    EXPECT_EQ(FightRefs("tam"), 1);
    EXPECT_EQ(m_set->GetLoadedAnimations(), (std::vector<std::string>{"tam:fight", "dra1:fight"}));
    EXPECT_EQ(m_set->ReleaseAllAnimations(false), 1);
    EXPECT_TRUE(m_set->GetLoadedAnimations().empty());
    EXPECT_EQ(FightRefs("dra1"), 0);
}

TEST_F(CharacterSetTest, ConditionIconsFollowTheRecord) {
    EXPECT_EQ(m_set->RefreshConditionIcons(0), -1); // no figures before a battle
    m_set->CreateCharacters();
    ASSERT_EQ(m_set->RefreshConditionIcons(3), 1);
    EXPECT_EQ(m_set->GetCharacter(3)->m_pConditionIcons, nullptr);
    ASSERT_EQ(m_set->RefreshConditionIcons(0), 1);
    EXPECT_NE(m_set->GetCharacter(0)->m_pConditionIcons, nullptr);
    m_field->Unit(0)->m_states[YFQmUnitParam::kSleep].m_flag = 0;
    m_field->Unit(0)->m_poisoned = 0;
    EXPECT_EQ(m_state.RefreshAllConditionIcons(), 1);
    EXPECT_EQ(m_set->GetCharacter(0)->m_pConditionIcons, nullptr);
}

TEST_F(CharacterSetTest, PickingNeedsAPlacedFigure) {
    m_set->CreateCharacters();
    yf::math::Vector3 screen;
    const yf::math::Vector3 offset(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_set->GetScreenPos(0, offset, &screen), -1); // not drawn yet
    int32_t chosen = -1;
    float distance = 0.0f;
    EXPECT_EQ(m_set->PickNearest(400, 300, {}, offset, &chosen, &distance), -6);
    EXPECT_EQ(m_set->PickNearest(400, 300, {0, 1}, offset, &chosen, &distance), -6);
    // Placed by the scene with identity view and projection: model origin (x, y) lands at the
    // screen point (400 + 400x, 300 - 300y).
    for (int32_t n : {0, 1, 2}) {
        YFSceneNode* node = m_set->GetCharacter(n)->GetMainNode();
        node->m_matWorld = yf::math::MatrixTranslation(0.1f * static_cast<float>(n), 0.0f, 0.5f);
        node->m_bWorldValid = true;
    }
    ASSERT_EQ(m_set->GetScreenPos(1, offset, &screen), 1);
    EXPECT_FLOAT_EQ(screen.x, 440.0f);
    EXPECT_FLOAT_EQ(screen.y, 300.0f);
    ASSERT_EQ(m_set->PickNearest(445, 300, {0, 2, 1}, offset, &chosen, &distance), 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_FLOAT_EQ(distance, 5.0f);
    // Equally near: the first listed wins; nothing 10000 pixels away is taken.
    ASSERT_EQ(m_set->PickNearest(420, 300, {2, 0, 1}, offset, &chosen, &distance), 1);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(m_set->PickNearest(20000, 300, {0}, offset, &chosen, &distance), -6);
}

TEST_F(CharacterSetTest, RemoveAllAndAnEngineThatWentFirst) {
    m_set->CreateCharacters();
    m_set->SetUpCharacter(0, 6, 25, false);
    EXPECT_EQ(m_state.EndBattle(), 1);
    EXPECT_EQ(m_engine->m_characters.GetCount(), 0);
    EXPECT_EQ(m_set->GetCharacter(0), nullptr);
    EXPECT_TRUE(m_set->GetLoadedAnimations().empty());
    EXPECT_EQ(FightRefs("tam"), 0);

    // The engine deletes its characters itself; the set then leaves them alone, also when a new
    // engine holds a character of the same name.
    m_set->CreateCharacters();
    Delete3DEngine();
    EXPECT_EQ(m_set->GetCharacter(0), nullptr);
    Set3DEngine(std::make_unique<YF3DEngine>());
    auto* stranger = new YFCharacterObject();
    ASSERT_NE(Get3DEngine()->m_characters.Register(stranger, "battle_char:0"), 0);
    EXPECT_EQ(m_set->GetCharacter(0), nullptr);
    m_set->RemoveAll(false);
    EXPECT_EQ(Get3DEngine()->m_characters.FindByName("battle_char:0"), stranger);
    // The next battle makes its figures in the new engine.
    Get3DEngine()->m_characters.Delete(stranger);
    m_set->CreateCharacters();
    EXPECT_EQ(Get3DEngine()->m_characters.GetCount(), 40);
    EXPECT_NE(m_set->GetCharacter(0), nullptr);
}

TEST(BattlePickingTest, UnregisteringTakesOnlyRegisteredObjects) {
    YFObjectRegistry<YFCharacterObject> registry;
    auto* character = new YFCharacterObject();
    const int32_t id = registry.Register(character, "battle_char:0");
    EXPECT_FALSE(UnregisterRenderObject(registry, 0));
    EXPECT_FALSE(UnregisterRenderObject(registry, id + 1));
    EXPECT_TRUE(UnregisterRenderObject(registry, id));
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_EQ(registry.FindIdByName("battle_char:0"), 0);
    EXPECT_FALSE(UnregisterRenderObject(registry, id));
}

} // namespace
