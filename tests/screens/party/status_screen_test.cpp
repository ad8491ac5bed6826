// The status screen on the whole shell with played clicks: from the finished world map the
// hero's weapon window equips an axe (the page names it, the counters move by one each), the
// magic window teaches a spell from a scroll, and the return ends the screen with "".
#include <cstring>

#include "battle/battle_state.h"
#include "engine/root/engine.h"
#include "game/data/params_stock.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "platform/text/sjis.h"
#include "screen_fixture.h"
#include "screens/party/learned_lists.h"
#include "screens/party/status_window.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"
#include "world_map_reset.h"

namespace {

using yf::platform::Sjis;
using yf::test::ScreenFixture;

// Screen points of the buttons (the status window lies at (0, 0), unscaled, at 800 x 600).
constexpr float kWeaponChangeX = 592.0f, kWeaponChangeY = 412.0f; // "変更" of the weapon
constexpr float kLearnMagicX = 749.0f, kLearnMagicY = 196.0f;     // "習得" of the magic
constexpr float kFirstRowButtonX = 360.0f;                        // "装備" / "習得" of row 0
constexpr float kCloseX = 754.0f, kCloseY = 20.0f;                // "閉じる" of the sub-windows
constexpr float kReturnX = 744.0f, kReturnY = 568.0f;

class StatusScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        yf::test::EmptyWorldMapData();
        YFQmBattleState& state = YFQmBattleState::Instance();
        state.EndBattle();
        state.ParamsStock().Clear();
        for (int32_t unit = 0; unit < 36; ++unit)
            state.ClearUnit(unit);
        Field().ClearInventory();
        YFQmUnitParam hero;
        std::memset(&hero, 0, sizeof(hero));
        std::strncpy(hero.m_name, "hero", sizeof(hero.m_name) - 1);
        std::strncpy(hero.m_unitType, "tam", sizeof(hero.m_unitType) - 1);
        hero.m_maxHp = hero.m_hp = 40;
        hero.m_side = 1;
        hero.m_alive = 1;
        hero.m_onField = 1;
        hero.m_magicCapable = 1;
        hero.m_weapon = 1;
        ASSERT_EQ(state.StoreParamsStockEntry("hero", &hero), 1);
        state.ParamsStock().Find("hero")->m_weaponKinds.emplace_back(3); // axes
        ASSERT_GT(state.JoinAllyCommander("hero", 0, false, false, true), 0);
        ASSERT_EQ(SetInventoryCount(state, kInventoryWeapons, 3, 1), 1);
        ASSERT_EQ(SetInventoryCount(state, kInventoryScrolls, 4, 1), 1); // ウインド
        Exec("yfQmWorldMapAddPoint('port', 'port', 0, 0) yfQmWorldMapStart('port', '', 'camera_battle')");
        ASSERT_NE(dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow), nullptr);
    }
    void TearDown() override {
        YFWindowManager::Instance().SetStateWindow(nullptr);
        Frames(1);
        yf::test::EmptyWorldMapData();
        YFQmBattleState& state = YFQmBattleState::Instance();
        for (int32_t unit = 0; unit < 36; ++unit)
            state.ClearUnit(unit);
        state.ParamsStock().Clear();
        state.RebuildUnitGroups();
        Field().ClearInventory();
        ScreenFixture::TearDown();
    }
    static YFQmBattleField& Field() { return *YFQmBattleState::Instance().BattleField(); }
    static int32_t Count(int32_t category, int32_t item) {
        int32_t count = -1;
        GetInventoryCount(YFQmBattleState::Instance(), category, item, &count);
        return count;
    }
    // Whether the status page shows the text (Shift-JIS).
    static bool PageShows(const std::string& text) {
        auto* window = dynamic_cast<YFQmStatusWindow*>(FindNamed("commander_status_win"));
        if (!window)
            return false;
        for (const int32_t id : window->m_pageParts) {
            const YFPicturePart* part = window->FindPart(id);
            if (part && part->m_nKind == YFPicturePart::kText && SpriteText(id) == text)
                return true;
        }
        return false;
    }
};

TEST_F(StatusScreenTest, EquipAnAxeLearnASpellAndReturn) {
    char axe[64] = {};
    Field().Items()->GetWeaponName(3, axe);
    bool namedBefore = true, namedAfter = false;
    int32_t weapon = -1, axes = -1, swords = -1;
    std::vector<int32_t> spells;
    int32_t scrolls = -1;
    At(3, [&] { namedBefore = PageShows(axe); });
    ClickAt(4, kWeaponChangeX, kWeaponChangeY);
    ClickAt(8, kFirstRowButtonX, 116.0f + 36.0f); // the axe's "装備"
    At(12, [&] {
        weapon = Field().GetParam(0, 60);
        axes = Count(kInventoryWeapons, 3);
        swords = Count(kInventoryWeapons, 1);
        namedAfter = PageShows(axe);
    });
    ClickAt(14, kCloseX, kCloseY);
    ClickAt(18, kLearnMagicX, kLearnMagicY);
    ClickAt(22, kFirstRowButtonX, 64.0f + 36.0f); // the scroll's "習得"
    At(26, [&] {
        GetLearnedMagic(&Field(), 0, &spells);
        scrolls = Count(kInventoryScrolls, 4);
        ClickWindow(FindNamed("mbox_button")); // the notice's ＯＫ
    });
    ClickAt(30, kCloseX, kCloseY);
    ClickAt(34, kReturnX, kReturnY);
    Exec("yfQmWorldMapEnd() r = yfQmDoStatusScreen(0)");
    EXPECT_EQ(Global("r"), "");
    EXPECT_FALSE(namedBefore);
    EXPECT_EQ(weapon, 3);
    EXPECT_EQ(axes, 0);
    EXPECT_EQ(swords, 1);
    EXPECT_TRUE(namedAfter);
    EXPECT_EQ(spells, std::vector<int32_t>{4});
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(Boxes().empty());
    // The screen hands the scene back: the default camera, and the world map starts again.
    EXPECT_EQ(Engine()->GetCurrentCamera(), Engine()->GetCamera("default"));
    Exec("yfQmWorldMapStart('port', '', 'camera_battle')");
    EXPECT_NE(dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow), nullptr);
    EXPECT_EQ(Engine()->GetCurrentCamera(), Engine()->GetCamera("camera_battle"));
}

// The screen resets the units as for a battle: full HP, MP 0 and no ailments. The page then shows
// the commander without orbs.
TEST_F(StatusScreenTest, TheResetGivesFullHpNoMpAndNoAilments) {
    YFQmUnitParam& commander = *Field().Unit(0);
    commander.m_maxHp = 90;
    commander.m_hp = 12;
    commander.m_maxMp = 3;
    commander.m_mp = 2;
    commander.m_poisoned = 1;
    commander.m_poisonTurns = 4;
    commander.m_states[YFQmUnitParam::kSleep] = {1, 0, 2};
    int32_t hp = -1, mp = -1, sleep = -1;
    bool poisoned = true;
    std::vector<float> orbs;
    At(3, [&] {
        hp = Field().GetParam(0, 1);
        mp = Field().GetParam(0, 3);
        poisoned = Field().GetParamFlag(0, 42);
        sleep = Field().Unit(0)->m_states[YFQmUnitParam::kSleep].m_turns;
        auto* window = dynamic_cast<YFQmStatusWindow*>(FindNamed("commander_status_win"));
        ASSERT_NE(window, nullptr);
        for (const int32_t id : window->m_pageParts) {
            const YFPicturePart* part = window->FindPart(id);
            if (part && part->m_nKind == YFPicturePart::kImage && part->m_fY == 108.0f)
                orbs.push_back(part->m_fX);
        }
    });
    ClickAt(4, kReturnX, kReturnY);
    Exec("yfQmWorldMapEnd() r = yfQmDoStatusScreen(0)");
    EXPECT_EQ(Global("r"), "");
    EXPECT_EQ(hp, 90);
    EXPECT_EQ(mp, 0);
    EXPECT_FALSE(poisoned);
    EXPECT_EQ(sleep, 0);
    EXPECT_TRUE(orbs.empty());
}

} // namespace
