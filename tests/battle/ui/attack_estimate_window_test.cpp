// The attack estimate: the attacker's attribute, the pointed unit's defence attribute with the
// notes on same and opposed attributes and on guarding, the forecast, and no pointed unit.
#include "battle/ui/attack_estimate_window.h"
#include "battle_ui_fixture.h"
#include "game/data/item_database.h"

namespace {

using battleui::Unit;

// The weapon and armour records share the number 3 but sit in separate tables, so editing one
// leaves the other alone.
constexpr int kWeapon = 3;
constexpr int kArmour = 3;

// Sets up attacker 0 with a fire weapon (hit 17, critical 9) and target 18 in water armour, by
// editing item records that every unit carrying those items reads.
class EstimateTest : public battleui::BattleUiTest {
protected:
    void SetUp() override {
        BattleUiTest::SetUp();
        // The four fields must be saved before the Weapon and Armour calls below overwrite them,
        // or TearDown would put the test values back.
        YFQmItemDatabase& items = *Field().Items();
        m_saved[0] = items.GetWeaponField(kWeapon, 8);
        m_saved[1] = items.GetWeaponField(kWeapon, 14);
        m_saved[2] = items.GetWeaponField(kWeapon, 13);
        m_saved[3] = items.GetArmorField(kArmour, 8);
        Weapon(kAttributeFire, 17, 9);
        Armour(kAttributeWater);
        YFQmUnitParam tam = Unit("Tam", true, 0, "tam");
        tam.m_weapon = kWeapon;
        Place(0, tam, 0, "tam");
        YFQmUnitParam bandit = Unit("Bandit", false, 18, "hob");
        bandit.m_armor = kArmour;
        Place(18, bandit);
        // The gunner is placed without kArmour; a test that needs its defence attribute has to
        // equip it first.
        Place(21, Unit("Gunner", false, 21, "gun1"));
    }
    void TearDown() override {
        // The saved order matches Weapon's parameters: attribute, hit, critical. The records are
        // put back before the base class tears down, the reverse of SetUp.
        Weapon(m_saved[0], m_saved[1], m_saved[2]);
        Armour(m_saved[3]);
        BattleUiTest::TearDown();
    }
    void Weapon(int attribute, int hit, int critical) {
        YFQmItemDatabase& items = *Field().Items();
        // The qualified kWeapon picks the table and the plain kWeapon is the record number in it.
        items.SetField(YFQmItemDatabase::kWeapon, kWeapon, 8, attribute);
        items.SetField(YFQmItemDatabase::kWeapon, kWeapon, 14, hit);
        items.SetField(YFQmItemDatabase::kWeapon, kWeapon, 13, critical);
    }
    void Armour(int attribute) { Field().Items()->SetField(YFQmItemDatabase::kArmor, kArmour, 8, attribute); }
    YFQmAttackEstimateWindow* Estimate(int32_t attacker) {
        auto ownedWindow = std::make_unique<YFQmAttackEstimateWindow>();
        // The raw pointer is taken while the unique_ptr still holds the window; tests go on using
        // it after this function returns, when the window manager owns the window.
        YFQmAttackEstimateWindow* window = ownedWindow.get();
        const int32_t id = wm.RegisterWindow(ownedWindow, "attack_estimate_win");
        window->Build(attacker);
        root->AddChild(id, 300.0f, 64.0f);
        return window;
    }
    // A missing part and an invisible one both read "(hidden)". The text is converted from
    // Shift-JIS so that it compares with the UTF-8 literals in the tests.
    std::string Shown(YFQmAttackEstimateWindow* window, int32_t part) {
        const YFPicturePart* record = window->FindPart(part);
        return record && record->m_bVisible ? yf::platform::SjisToUtf8(PartText(part)) : "(hidden)";
    }
    int m_saved[4] = {};
};

TEST_F(EstimateTest, OpensWithTheAttackerAndBlankValues) {
    YFQmAttackEstimateWindow* window = Estimate(0);
    EXPECT_EQ(window->m_nDepthOffset, 5);
    EXPECT_NE(FindText(*window, "攻撃側属性：火"), nullptr);
    // A single space means the part is visible but blank, which differs from "(hidden)".
    EXPECT_EQ(Shown(window, window->m_nDamagePart), " ");
    EXPECT_EQ(Shown(window, window->m_nHitPart), " ");
    // The critical value shows the attacker's weapon rate until a unit is pointed at.
    EXPECT_EQ(Shown(window, window->m_nCriticalPart), "  9%");
    EXPECT_FALSE(window->FindPart(window->m_nTargetIconPart)->m_bVisible);
    EXPECT_TRUE(window->FindPart(window->m_nTargetSquarePart)->m_bVisible);
}

TEST_F(EstimateTest, NotesOnAttributesAndGuarding) {
    YFQmAttackEstimateWindow* window = Estimate(0);
    // Fire against water.
    window->SetTarget(18);
    EXPECT_EQ(Shown(window, window->m_nTargetAttributePart), "水");
    EXPECT_EQ(Shown(window, window->m_nAttributeNotePart), "※対抗属性");
    EXPECT_EQ(Shown(window, window->m_nGuardNotePart), "－");
    EXPECT_TRUE(window->FindPart(window->m_nTargetIconPart)->m_bVisible);
    EXPECT_FALSE(window->FindPart(window->m_nTargetSquarePart)->m_bVisible);
    // Hit 17 against AGL 10.
    EXPECT_EQ(Shown(window, window->m_nHitPart), "  7%");
    int damage = 0, hit = 0, critical = 0;
    // The expected damage comes from the field's own forecast, so this checks that the window
    // shows that number padded to four places, not the damage formula.
    Field().ForecastAttack(0, 18, &damage, &hit, &critical);
    char expected[16];
    std::snprintf(expected, sizeof(expected), "%4d", damage);
    EXPECT_EQ(Shown(window, window->m_nDamagePart), expected);

    // Fire against fire; a guarding target, with and without skill 13.
    Armour(kAttributeFire);
    // The gunner is changed before it is first pointed at, because pointing at the same unit again
    // refreshes nothing.
    Field().Unit(21)->m_guarding = 1;
    Field().Unit(21)->m_armor = kArmour;
    window->SetTarget(21);
    EXPECT_EQ(Shown(window, window->m_nAttributeNotePart), "※同属性");
    EXPECT_EQ(Shown(window, window->m_nGuardNotePart), "防御中");
    // Skill 13 belongs to ally commanders.
    YFQmUnitParam kor = Unit("Kor", true, 3, "kor");
    kor.m_guarding = 1;
    kor.m_skills[0] = 13;
    Place(3, kor, 0, "kor");
    window->SetTarget(3);
    EXPECT_EQ(Shown(window, window->m_nGuardNotePart), "防御中（鉄壁）");

    // An attacker without a weapon attribute gets no note.
    Weapon(kAttributeNone, 17, 9);
    // The target moves from 3 back to 21, so the window does refresh. The gunner still wears fire
    // armour, so the lost note shows that the weapon's attribute is read again here and not kept
    // from Build.
    window->SetTarget(21);
    EXPECT_EQ(Shown(window, window->m_nAttributeNotePart), "－");
}

// An attacker and a target whose codes lie outside their tables: the weapon's fields read 0 (no
// attribute, no rates, no damage from a weapon without range 1), the target's defence attribute
// is its own, which names no attribute: "？", the grey square, no note.
TEST_F(EstimateTest, CodesOutsideTheirTablesReadAsNothing) {
    YFQmUnitParam tam = Unit("Tam", true, 0, "tam");
    tam.m_weapon = 150;
    tam.m_weaponKind = 6;
    // This replaces the Tam from SetUp and has to come before Estimate(0), which already shows the
    // attacker's attribute and critical rate.
    Place(0, tam, 0, "tam");
    YFQmUnitParam kor = Unit("Kor", true, 3, "kor");
    kor.m_armor = -1;
    // With armour -1 no record supplies an attribute, so the unit's own value is the one looked
    // up.
    kor.m_attribute = 32767;
    Place(3, kor, 0, "kor");
    YFQmAttackEstimateWindow* window = Estimate(0);
    EXPECT_NE(FindText(*window, "攻撃側属性：無"), nullptr);
    EXPECT_EQ(Shown(window, window->m_nCriticalPart), "  0%");
    window->SetTarget(3);
    EXPECT_EQ(Shown(window, window->m_nTargetAttributePart), "？");
    EXPECT_FALSE(window->FindPart(window->m_nTargetIconPart)->m_bVisible);
    EXPECT_TRUE(window->FindPart(window->m_nTargetSquarePart)->m_bVisible);
    EXPECT_EQ(Shown(window, window->m_nAttributeNotePart), "－");
    EXPECT_EQ(Shown(window, window->m_nDamagePart), "   0");
    EXPECT_EQ(Shown(window, window->m_nHitPart), "  0%");
    EXPECT_EQ(Shown(window, window->m_nCriticalPart), "  0%");
}

TEST_F(EstimateTest, TheSameUnitTwiceChangesNothingAndNoUnitHidesTheValues) {
    YFQmAttackEstimateWindow* window = Estimate(0);
    window->SetTarget(18);
    // The "x" is a marker: a second SetTarget(18) that did its work again would overwrite it with
    // "  7%".
    window->SetPartText(window->m_nHitPart, "x", 0);
    window->SetTarget(18);
    EXPECT_EQ(Shown(window, window->m_nHitPart), "x");
    window->SetTarget(-1);
    for (const int32_t part :
         {window->m_nDamagePart, window->m_nHitPart, window->m_nCriticalPart, window->m_nTargetAttributePart,
          window->m_nAttributeNotePart, window->m_nGuardNotePart, window->m_nTargetIconPart})
        EXPECT_EQ(Shown(window, part), "(hidden)");
    EXPECT_TRUE(window->FindPart(window->m_nTargetSquarePart)->m_bVisible);
    EXPECT_FLOAT_EQ(window->FindPart(window->m_nTargetSquarePart)->m_fX, 240.0f);
    // Unit 18 was also the last real target, yet "x" gives way to "  7%": pointing at no unit must
    // make the window forget 18, or this call would be skipped as a repeat.
    window->SetTarget(18);
    EXPECT_EQ(Shown(window, window->m_nHitPart), "  7%");
}

} // namespace
