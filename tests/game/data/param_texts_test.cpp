/*
 * Checks the texts and keys that YFQmParamTexts gives for stage codes, attributes, units and
 * items. The fixture hands an item database to a battle field and keeps a plain pointer to it, so
 * a test writes item fields, asks for a text through the field and compares the result. Lookups
 * that go through the field answer 1 on success and -1 on failure, and some tests also check that
 * a failed call leaves the output as it was. Expected display texts are Shift-JIS bytes written as
 * hex escapes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"

namespace {

using yf::item_field::kAttribute;

// A battle field with an empty item database; each test sets the fields it reads.
class ParamTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plain pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards. The fixture does not own the database and must not delete it.
        auto items = std::make_unique<YFQmItemDatabase>();
        m_items = items.get();
        m_field.AttachItemDatabase(std::move(items));
    }
    // Writes to weapon 7, the same number that WeaponText reads back.
    void Weapon(int field, int value) { m_items->SetField(YFQmItemDatabase::kWeapon, 7, field, value); }
    void Accessory(int field, int value) { m_items->SetField(YFQmItemDatabase::kAccessory, 4, field, value); }
    // The text starts out non-empty, so a builder that appended to it instead of replacing it
    // would fail the comparison in the calling test.
    std::string WeaponText() {
        std::string text = "unchanged";
        EXPECT_EQ(YFQmParamTexts::BuildWeaponStatText(&m_field, 7, &text), 1);
        return text;
    }

    YFQmBattleField m_field;
    YFQmItemDatabase* m_items = nullptr;
};

// A stage code without an enumerator still gets a text, so these lookups have no failure result
// for the caller to handle.
TEST(ParamTextsStageTest, StageCodesOutsideTheirEnumerationShowOther) {
    std::string text;
    // In Shift-JIS the second byte of a character can be plain ASCII, so the ~ and the J below are
    // halves of kanji. An escape stops at the first character that is not a hex digit, which
    // matters when one of these strings is edited.
    YFQmParamTexts::GetWeatherText(kWeatherRain, &text);
    EXPECT_EQ(text, "\x8D~\x89J"); // 降雨
    YFQmParamTexts::GetWeatherText(5, &text);
    EXPECT_EQ(text, "\x82\xBB\x82\xCC\x91\xBC"); // その他
    YFQmParamTexts::GetTimeOfDayText(kTimeNight, &text);
    EXPECT_EQ(text, "\x96\xE9"); // 夜
    YFQmParamTexts::GetTimeOfDayText(-1, &text);
    EXPECT_EQ(text, "\x82\xBB\x82\xCC\x91\xBC");
    YFQmParamTexts::GetTerrainText(kTerrainSteep, &text);
    EXPECT_EQ(text, "\x8Fs\x8C\xAF\x92n"); // 峻険地
    YFQmParamTexts::GetTerrainText(3, &text);
    EXPECT_EQ(text, "\x82\xBB\x82\xCC\x91\xBC");
}

// A word that matches nothing gives -1, as "Plain" with its capital letter does.
TEST(ParamTextsStageTest, StageWordsMapToCodes) {
    EXPECT_EQ(yf::WeatherFromWord("rain"), kWeatherRain);
    EXPECT_EQ(yf::TimeOfDayFromWord("evening"), kTimeEvening);
    EXPECT_EQ(yf::TerrainFromWord("indoor"), kTerrainIndoor);
    EXPECT_EQ(yf::TerrainFromWord("Plain"), -1);
}

// The opposed pairs 6 with 1 and 3 with 4 both add up to 7. So does 0 with 7, which is refused all
// the same because neither code is a real attribute. For the same reason 0 with 0 and 7 with 7 do
// not count as equal.
TEST(ParamTextsAttributeTest, AttributePairs) {
    EXPECT_FALSE(YFQmParamTexts::IsSameAttribute(0, 0));
    EXPECT_TRUE(YFQmParamTexts::IsSameAttribute(4, 4));
    EXPECT_FALSE(YFQmParamTexts::IsSameAttribute(7, 7));
    EXPECT_TRUE(YFQmParamTexts::IsOpposedAttribute(6, 1));
    EXPECT_TRUE(YFQmParamTexts::IsOpposedAttribute(3, 4));
    EXPECT_FALSE(YFQmParamTexts::IsOpposedAttribute(0, 7));
    EXPECT_FALSE(YFQmParamTexts::IsOpposedAttribute(2, 2));
}

// The three failing calls come first, so the "x" that is still there afterwards proves that none
// of them wrote to the output.
TEST(ParamTextsAttributeTest, AttributeTextsAndKeysOnlyForZeroToSix) {
    std::string text = "x";
    EXPECT_FALSE(YFQmParamTexts::GetAttributeDisplayText(7, &text));
    EXPECT_FALSE(YFQmParamTexts::GetAttributeName(7, &text));
    EXPECT_FALSE(YFQmParamTexts::GetAttributeName(-1, &text));
    EXPECT_EQ(text, "x");
    ASSERT_TRUE(YFQmParamTexts::GetAttributeName(0, &text));
    EXPECT_EQ(text, "noattr");
    ASSERT_TRUE(YFQmParamTexts::GetAttributeName(6, &text));
    EXPECT_EQ(text, "dark");
    ASSERT_TRUE(YFQmParamTexts::GetAttributeDisplayText(2, &text));
    EXPECT_EQ(text, "\x89\xCE"); // 火
}

TEST_F(ParamTextsTest, WeaponAttributeIsValidated) {
    int32_t attribute = -5;
    Weapon(kAttribute, 5);
    EXPECT_EQ(YFQmParamTexts::GetWeaponAttribute(&m_field, 7, &attribute), 1);
    EXPECT_EQ(attribute, 5);
    // 9 lies outside the attributes 0 to 6, so the call fails and the 5 from the previous call
    // stays in the output.
    Weapon(kAttribute, 9);
    EXPECT_EQ(YFQmParamTexts::GetWeaponAttribute(&m_field, 7, &attribute), -1);
    EXPECT_EQ(attribute, 5);
    // A missing weapon reads as field 0: no attribute.
    EXPECT_EQ(YFQmParamTexts::GetWeaponAttribute(&m_field, 100, &attribute), 1);
    EXPECT_EQ(attribute, 0);
    // A field without an item database fails just like a null field. That differs from a missing
    // weapon, which reads as attribute 0 and succeeds.
    YFQmBattleField bare;
    EXPECT_EQ(YFQmParamTexts::GetWeaponAttribute(&bare, 7, &attribute), -1);
    EXPECT_EQ(YFQmParamTexts::GetWeaponAttribute(nullptr, 7, &attribute), -1);
}

// The unit lookups go from the slot to its record, and for the attribute on to the item database
// through the weapon number stored there. Slots -1 and 36 lie outside the field and give -1.
TEST_F(ParamTextsTest, UnitKeysFollowTheRecord) {
    YFQmUnitParam& unit = *m_field.Unit(2);
    unit.m_weapon = 7;
    Weapon(kAttribute, 3);
    int32_t attribute = 0;
    EXPECT_EQ(YFQmParamTexts::GetUnitWeaponAttribute(&m_field, 2, &attribute), 1);
    EXPECT_EQ(attribute, 3);
    EXPECT_EQ(YFQmParamTexts::GetUnitWeaponAttribute(&m_field, 36, &attribute), -1);

    std::string key;
    unit.m_class = kClassKnight;
    EXPECT_EQ(YFQmParamTexts::GetUnitClassName(&m_field, 2, &key), 1);
    EXPECT_EQ(key, "knight");
    // The unnamed class is a valid one: the call succeeds with an empty key. Class 5 below is not
    // valid and fails, so a caller has to look at the result and not at the key to tell the two
    // apart.
    unit.m_class = kClassUnnamed;
    EXPECT_EQ(YFQmParamTexts::GetUnitClassName(&m_field, 2, &key), 1);
    EXPECT_EQ(key, "");
    unit.m_class = 5;
    EXPECT_EQ(YFQmParamTexts::GetUnitClassName(&m_field, 2, &key), -1);
    EXPECT_EQ(YFQmParamTexts::GetUnitClassName(&m_field, -1, &key), -1);

    unit.m_weaponKind = kWeaponKindKatana;
    EXPECT_EQ(YFQmParamTexts::GetUnitWeaponKindName(&m_field, 2, &key), 1);
    EXPECT_EQ(key, "katana");
}

TEST_F(ParamTextsTest, ItemKindKeys) {
    std::string key;
    m_items->SetField(YFQmItemDatabase::kWeapon, 7, yf::item_field::kWeaponKind, kWeaponKindGun);
    EXPECT_EQ(YFQmParamTexts::GetWeaponKindName(&m_field, 7, &key), 1);
    EXPECT_EQ(key, "gun");
    m_items->SetField(YFQmItemDatabase::kWeapon, 7, yf::item_field::kWeaponKind, 6);
    EXPECT_EQ(YFQmParamTexts::GetWeaponKindName(&m_field, 7, &key), -1);

    // Armour 3 has not been written yet, so its kind reads as 0, which is light armour. Kind 2 is
    // the first one without a key.
    EXPECT_EQ(YFQmParamTexts::GetArmorKindName(&m_field, 3, &key), 1);
    EXPECT_EQ(key, "light_armor");
    m_items->SetField(YFQmItemDatabase::kArmor, 3, yf::item_field::kArmorKind, 1);
    EXPECT_EQ(YFQmParamTexts::GetArmorKindName(&m_field, 3, &key), 1);
    EXPECT_EQ(key, "heavy_armor");
    m_items->SetField(YFQmItemDatabase::kArmor, 3, yf::item_field::kArmorKind, 2);
    EXPECT_EQ(YFQmParamTexts::GetArmorKindName(&m_field, 3, &key), -1);
}

// Range 1 writes STR and no range piece. Fields left at 0, such as MAG and COM-LV, leave no piece
// either.
TEST_F(ParamTextsTest, MeleeWeaponText) {
    Weapon(yf::item_field::kRange, 1);
    Weapon(yf::item_field::kStr, 12);
    Weapon(yf::item_field::kHitRate, 90);
    Weapon(yf::item_field::kCritical, 5);
    EXPECT_EQ(WeaponText(), "STR12/H90%/C5%");
}

// A range above 1 changes the label from STR to DMG and adds the R piece. The critical rate is
// written even when it is 0.
TEST_F(ParamTextsTest, RangedWeaponTextKeepsAZeroCritical) {
    Weapon(yf::item_field::kRange, 3);
    Weapon(yf::item_field::kStr, 8);
    Weapon(yf::item_field::kHitRate, 80);
    EXPECT_EQ(WeaponText(), "DMG8/R3/H80%/C0%");
}

TEST_F(ParamTextsTest, WeaponTextListsEveryPieceInOrder) {
    // Range 0 is not 1: the range piece is written, with STR since it is not above 1.
    Weapon(yf::item_field::kStr, 4);
    Weapon(yf::item_field::kMag, 2);
    Weapon(yf::item_field::kComLv, 1);
    Weapon(yf::item_field::kFear, 10);
    Weapon(yf::item_field::kSleep, 10);
    // Fear was set before sleep, yet sleep comes first in the text: the order belongs to the
    // builder and not to the order of writing. The chance of 10 is not shown for either ailment.
    EXPECT_EQ(WeaponText(),
              "STR4/R0/MAG2/H0%/C0%/COMLV1/\x90\x87 \x96\xB0 /\x8B\xB0 \x95| "); // /睡 眠 /恐 怖
}

// A negative value is written with its own sign, and fields left at 0 are skipped.
TEST_F(ParamTextsTest, ArmourText) {
    m_items->SetField(YFQmItemDatabase::kArmor, 3, yf::item_field::kDef, 6);
    m_items->SetField(YFQmItemDatabase::kArmor, 3, yf::item_field::kAgl, -1);
    m_items->SetField(YFQmItemDatabase::kArmor, 3, yf::item_field::kReflect, 1);
    m_items->SetField(YFQmItemDatabase::kArmor, 3, yf::item_field::kAilmentImmune, 1);
    std::string text;
    ASSERT_EQ(YFQmParamTexts::BuildArmorStatText(&m_field, 3, &text), 1);
    EXPECT_EQ(text,
              "DEF6/AGL-1/\x94\xBD \x8E\xCB /\x95\xCF \x89\xBB \x96\xB3 \x8C\xF8 "); // /反 射 /変 化 無 効
}

// The plus sign is part of the label, so -2 comes out as "+-2". The second build replaces the
// first text, and its poison piece comes before teleport although teleport was set first.
TEST_F(ParamTextsTest, AccessoryPiecesFollowEachOtherWithoutSeparator) {
    Accessory(yf::item_field::kStr, 3);
    Accessory(yf::item_field::kDef, -2);
    std::string text;
    ASSERT_EQ(YFQmParamTexts::BuildAccessoryStatText(&m_field, 4, &text), 1);
    EXPECT_EQ(text, "STR+3DEF+-2");
    Accessory(yf::item_field::kTeleport, 1);
    // A poison value of -1 on an accessory means resistance to poison.
    Accessory(yf::item_field::kPoison, -1);
    ASSERT_EQ(YFQmParamTexts::BuildAccessoryStatText(&m_field, 4, &text), 1);
    EXPECT_EQ(
        text,
        "STR+3DEF+-2\x93\xC5 \x91\xCF \x90\xAB \x8Fu \x8A\xD4 \x88\xDA \x93\xAE "); // 毒 耐 性 瞬 間 移 動
}

// A null field and a field without a database are both refused before anything is written to the
// text.
TEST_F(ParamTextsTest, StatTextsNeedTheItemDatabase) {
    YFQmBattleField bare;
    std::string text = "kept";
    EXPECT_EQ(YFQmParamTexts::BuildWeaponStatText(&bare, 1, &text), -1);
    EXPECT_EQ(YFQmParamTexts::BuildArmorStatText(nullptr, 1, &text), -1);
    EXPECT_EQ(YFQmParamTexts::BuildAccessoryStatText(&bare, 1, &text), -1);
    EXPECT_EQ(text, "kept");
}

// Unlike the stage lookups, a code outside the range is an error here and has no fallback text.
TEST(ParamTextsConsumableTest, EffectTextsForZeroToSeven) {
    std::string text;
    ASSERT_EQ(YFQmParamTexts::GetConsumableEffectText(6, &text), 1);
    EXPECT_EQ(text, "\x81u\x93\xC5\x81v\x82\xF0\x89\xF1\x95\x9C"); // 「毒」を回復
    EXPECT_EQ(YFQmParamTexts::GetConsumableEffectText(8, &text), -1);
    EXPECT_EQ(YFQmParamTexts::GetConsumableEffectText(-1, &text), -1);
}

} // namespace
