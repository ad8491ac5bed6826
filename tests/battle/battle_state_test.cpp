// The battle state: its creation at start-up, the stage start, the regrouping of the units and
// the unit info table, the group lists, and the stage codes reaching the battle field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_character_set.h"
#include "battle/battle_message_stock.h"
#include "battle/battle_state.h"
#include "battle_fixture.h"
#include "game/rules/battle_field.h"

namespace {

using battletest::Record;
using battletest::StateTest;

TEST(BattleStateCreationTest, CreatesEverythingOnce) {
    YFQmBattleState state;
    EXPECT_EQ(state.InitBattleStage(), -1); // nothing made yet
    ASSERT_EQ(state.CreateBattleObjects(), 1);
    ASSERT_NE(state.MessageStock(), nullptr);
    ASSERT_NE(state.Characters(), nullptr);
    ASSERT_NE(state.BattleField(), nullptr);
    EXPECT_EQ(state.UnitTypes().GetCount(), 17);
    EXPECT_EQ(state.WeaponInfos().GetCount(), 100);
    EXPECT_EQ(state.Characters()->GetCharacter(0), nullptr); // made when a battle begins
    const YFQmBattleField* field = state.BattleField();
    YFQmBattleMessageStock* messages = state.MessageStock();
    EXPECT_EQ(state.CreateBattleObjects(), -1);
    EXPECT_EQ(state.BattleField(), field);
    EXPECT_EQ(state.MessageStock(), messages);
}

TEST_F(StateTest, InitStageResetsTheStage) {
    Place(0, Record("a", true, 0));
    m_state.SetStageFlags(0);
    ASSERT_EQ(m_state.RebuildUnitGroups(), 1);
    ASSERT_EQ(m_state.GetAllyGroupCount(), 1);
    ASSERT_EQ(m_state.InitBattleStage(), 1);
    EXPECT_EQ(m_state.GetStageFlags(), 3u);
    EXPECT_EQ(m_state.GetAllyGroupCount(), 0);
    EXPECT_EQ(m_field->Unit(0)->m_onField, 0);
    EXPECT_EQ(m_state.GetUnitInfo(0)->m_sourceKind, YFQmBattleUnitInfo::kNone);
}

TEST_F(StateTest, StageCodesReachTheBattleFieldsSituation) {
    // Rain favours water, night favours dark (time word 2), plain terrain favours wind.
    m_state.SetStageCodes(kWeatherRain, kTimeNight, kTerrainPlain);
    EXPECT_EQ(m_state.GetWeather(), kWeatherRain);
    EXPECT_EQ(m_state.GetTimeOfDay(), kTimeNight);
    EXPECT_EQ(m_state.GetTerrain(), kTerrainPlain);
    EXPECT_EQ(m_field->GetWeatherWord(), 2);
    EXPECT_EQ(m_field->GetTimeWord(), 2);
    EXPECT_EQ(m_field->GetTerrainWord(), 1);
    // A player's water unit gains 2 on STR under rain, nothing when the weather is fine.
    YFQmUnitParam water = Record("w", true, 0);
    water.m_attribute = water.m_baseAttribute = kAttributeWater;
    Place(0, water);
    const int rainy = m_field->GetStrBonus(0);
    m_state.SetStageCodes(kWeatherFine, kTimeNight, kTerrainPlain);
    EXPECT_EQ(rainy - m_field->GetStrBonus(0), 2);
}

TEST_F(StateTest, RegroupingFollowsTheRecords) {
    // Ally leader 3 with three subordinates (one in another trio), enemy leader 18 with one, an
    // enemy whose commander is not a leader, and a large unit.
    Place(3, Record("lead", true, 3, "tam"));
    Place(4, Record("s1", true, 3, "sol1"));
    Place(5, Record("s2", true, 3, "nobody"));
    Place(7, Record("s3", true, 3, "sol1"));
    Place(18, Record("boss", false, 18, "dra1", true));
    Place(19, Record("minion", false, 18));
    Place(25, Record("stray", false, 22)); // 22 is off the field
    m_state.GetUnitInfo(3)->m_sourceKind = YFQmBattleUnitInfo::kFromParamsStock;
    m_state.GetUnitInfo(3)->m_sourceName = "tam";
    m_field->Unit(3)->m_x = 10;
    m_field->Unit(3)->m_y = 4;
    ASSERT_EQ(m_state.RebuildUnitGroups(), 1);

    ASSERT_EQ(m_state.GetAllyGroupCount(), 1);
    const YFQmUnitGroup* ally = m_state.GetAllyGroup(0);
    EXPECT_EQ(ally->m_leader, 3);
    EXPECT_EQ(ally->m_members[0], 4);
    EXPECT_EQ(ally->m_members[1], 5); // the fourth unit stays out of the group record
    EXPECT_EQ(ally->m_enemy, 0);
    ASSERT_EQ(m_state.GetEnemyGroupCount(), 1);
    const YFQmUnitGroup* enemy = m_state.GetEnemyGroup(0);
    EXPECT_EQ(enemy->m_leader, 18);
    EXPECT_EQ(enemy->m_members[0], 19);
    EXPECT_EQ(enemy->m_members[1], -1);
    EXPECT_EQ(enemy->m_groupNumber, 0);
    EXPECT_EQ(enemy->m_enemy, 1);
    EXPECT_EQ(m_state.FindUnitGroup(18), enemy);
    EXPECT_EQ(m_state.FindUnitGroup(4), nullptr);

    const YFQmBattleUnitInfo& lead = *m_state.GetUnitInfo(3);
    EXPECT_EQ(lead.m_name, "lead");
    EXPECT_EQ(lead.m_unitTypeId, 1); // "tam"
    EXPECT_EQ(lead.m_sourceKind, YFQmBattleUnitInfo::kFromParamsStock);
    EXPECT_EQ(lead.m_sourceName, "tam");
    EXPECT_EQ(lead.m_unitNumber, 3);
    EXPECT_EQ(lead.m_cellX, 10);
    EXPECT_EQ(lead.m_cellY, 4);
    EXPECT_EQ(lead.m_leader, 1);
    EXPECT_EQ(lead.m_ally, 1);
    EXPECT_EQ(m_state.GetUnitInfo(5)->m_unitTypeId, 0); // "nobody" is no unit type
    EXPECT_EQ(m_state.GetUnitInfo(7)->m_leader, 0);     // grouped beyond the record, still an entry
    EXPECT_EQ(m_state.GetUnitInfo(7)->m_groupNumber, 0);
    EXPECT_EQ(m_state.GetUnitInfo(7)->m_onField, 1);
    const YFQmBattleUnitInfo& boss = *m_state.GetUnitInfo(18);
    EXPECT_EQ(boss.m_footprint, 3);
    EXPECT_EQ(boss.m_ally, 0);
    EXPECT_EQ(boss.m_unitTypeId, 17);
    EXPECT_EQ(m_state.GetUnitInfo(19)->m_footprint, 1);
    // A unit of no group keeps its entry as it was.
    EXPECT_EQ(m_state.GetUnitInfo(25)->m_onField, 0);
    EXPECT_EQ(m_state.GetUnitInfo(25)->m_name, "");

    // A large unit's figure stands on the middle of its 3 x 3 cells.
    int32_t x = 0, y = 0;
    m_state.SetUnitCell(18, 10, 4);
    ASSERT_EQ(m_state.GetUnitCenterCell(18, &x, &y), 1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 5);
    ASSERT_EQ(m_state.GetUnitCenterCell(3, &x, &y), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);

    std::vector<int32_t> units;
    m_state.ListAllyGroupUnits(&units);
    EXPECT_EQ(units, (std::vector<int32_t>{3, 4, 5}));
    m_state.ListEnemyGroupUnits(&units);
    EXPECT_EQ(units, (std::vector<int32_t>{18, 19}));
    units = {4, 40};
    m_state.ListGroupedUnits(&units);
    EXPECT_EQ(units, (std::vector<int32_t>{3, 4, 5, 18, 19, 40}));
    m_state.GetUnitInfo(19)->m_alive = 0;
    units.clear();
    m_state.ListAliveGroupedUnits(&units);
    EXPECT_EQ(units, (std::vector<int32_t>{3, 4, 5, 18}));

    EXPECT_EQ(m_state.GetUnitLabel(3), "A1");
    EXPECT_EQ(m_state.GetUnitLabel(4), "A1-1");
    EXPECT_EQ(m_state.GetUnitLabel(19), "E1-1");
}

TEST_F(StateTest, LookupsOutsideTheirRangesChangeNothing) {
    int32_t x = 7, y = 8;
    for (int32_t entry : {-1, 40}) {
        EXPECT_EQ(m_state.GetUnitCell(entry, &x, &y), -1);
        EXPECT_EQ(m_state.GetUnitCenterCell(entry, &x, &y), -1);
        EXPECT_EQ(m_state.SetUnitCell(entry, 1, 1), -1);
        EXPECT_EQ(m_state.GetUnitInfo(entry), nullptr);
    }
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    YFQmUnitParam record;
    EXPECT_EQ(m_state.GetUnitParam(36, &record), -1);
    EXPECT_EQ(m_state.GetAllyGroup(0), nullptr);
    EXPECT_EQ(m_state.GetAllyGroup(-1), nullptr);
}

TEST_F(StateTest, DeployedSoldierLandsInTheSlotAfterItsCommander) {
    DefineSoldier("sol1", "sol1.par", Record("soldier", true, 0, "sol1"));
    m_state.SoldierStock()->Add("sol1");
    m_state.SoldierStock()->Add("sol1");
    const YFQmUnitParam kor = Record("kor", true, 0, "kor");
    ASSERT_EQ(m_state.StoreParamsStockEntry("kor", &kor), 1);
    ASSERT_EQ(m_state.InitBattleStage(), 1);
    ASSERT_EQ(m_state.JoinAllyCommander("kor", 3, true, false, true), 1);
    ASSERT_EQ(m_state.RebuildUnitGroups(), 1);
    EXPECT_EQ(m_state.GetAllyGroup(0)->m_members[0], -1);

    ASSERT_EQ(m_state.DeploySoldier(3, "sol1"), 1);
    EXPECT_EQ(m_state.SoldierStock()->GetCount("sol1"), 1);
    ASSERT_EQ(m_state.GetAllyGroupCount(), 1);
    EXPECT_EQ(m_state.GetAllyGroup(0)->m_members[0], 4);
    const YFQmBattleUnitInfo& soldier = *m_state.GetUnitInfo(4);
    EXPECT_EQ(soldier.m_sourceKind, YFQmBattleUnitInfo::kFromSoldierStock);
    EXPECT_EQ(soldier.m_sourceName, "sol1");
    EXPECT_EQ(soldier.m_leader, 0);
    EXPECT_EQ(soldier.m_unitTypeId, 11);
    EXPECT_EQ(m_field->Unit(4)->m_commander, 3);
    EXPECT_EQ(m_state.DeploySoldier(3, "sol1"), -10);

    // Withdrawn, the soldier returns to the stock and leaves the group.
    ASSERT_EQ(m_state.WithdrawSoldier(4), 1);
    EXPECT_EQ(m_state.SoldierStock()->GetCount("sol1"), 2);
    EXPECT_EQ(m_state.GetAllyGroup(0)->m_members[0], -1);

    // A soldier that died in battle is not assigned any more after the write-back.
    ASSERT_EQ(m_state.DeploySoldier(3, "sol1"), 1);
    m_field->Unit(4)->m_alive = 0;
    ASSERT_EQ(m_state.RebuildUnitGroups(), 1);
    ASSERT_EQ(m_state.WriteBackParams(), 1);
    EXPECT_EQ(m_state.ParamsStock().Find("kor")->GetSoldier(0), "");
    EXPECT_EQ(m_state.SoldierStock()->GetCount("sol1"), 1);
}

TEST_F(StateTest, DeadUnitStaysStandingOnlyWhenItsTypeSaysSo) {
    auto* notDead = new YFQmUnitTypeActions;
    SetUnitTypeAction(notDead, "dead_type", "notdead");
    const int32_t id = m_state.UnitTypes().Register(notDead, "statue");
    m_state.GetUnitInfo(6)->m_unitTypeId = id;
    m_state.OnUnitDied(6);
    EXPECT_EQ(m_state.GetUnitInfo(6)->m_alive, 0);
    m_state.OnUnitDied(7); // no action map at all
    EXPECT_EQ(m_state.GetUnitInfo(7)->m_alive, 0);
}

} // namespace
