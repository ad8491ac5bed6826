// A battle stage set up end to end: the demo's stage script, packed by the build, runs in the real
// program on the demo's battle files; its groups, unit info, stocks and read-backs are checked
// through the headless test functions, and bad set-up calls show their boxes. Also the switch
// that fixes the game's random seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_scenario_fixture.h"

namespace {

using battlescenario::BattleStageScenario;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// Lua helpers of the driver: one box per unit on the field and per group.
const char* const kReport = R"lua(
function report(s)
  for n = 0, 39 do
    local u = s.units[n]
    if u.onField == 1 then
      yfAlert(format("unit %d %s kind=%d source=%s group=%d ally=%d leader=%d footprint=%d type=%d cell=%d,%d",
        n, u.name, u.sourceKind, u.sourceName, u.group, u.ally, u.leader, u.footprint, u.typeId, u.x, u.y))
    end
  end
  report_groups("ally", s.allyGroups)
  report_groups("enemy", s.enemyGroups)
end
function report_commander(name, c)
  yfAlert(format("%s soldier=%s weapons=%s armors=%s class=%d bytes face=%s", name, c.soldier, c.weapons,
    c.armors, strlen(c.class), c.face))
end
function report_groups(side, groups)
  for i = 0, groups.size - 1 do
    local g = groups[i]
    yfAlert(format("%s group %d: %d %d %d", side, g.number, g.leader, g.member1, g.member2))
  end
end
)lua";

// The fort's potions and spare equipment come once a play-through: the stage set up a second
// time (the fort fought again) gives nothing more.
TEST_F(BattleStageScenario, TheFortsSuppliesAreGivenOnce) {
    // Both passes run in one program, so what the first set-up leaves behind, the fort_supplies
    // flag included, is still there for the second. The counts are read after each pass to compare
    // them.
    Script("init", R"lua(
  for i = 1, 2 do
    yfCallEvent("battle01_stage", "ev")
    local s = yfTestBattleState()
    yfAlert(format("items %d %d equipment %d %d flag %d", s.inventory[4][0], s.inventory[4][1],
      s.inventory[0][6], s.inventory[1][2], yfQmFlagGetInt("fort_supplies")))
  end
  yfAppQuit()
)lua");
    const RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Equal boxes are the point: the second pass must leave 3 and 2 items and one of each
    // equipment, as the first did. The whole list is compared, so an error box from either pass
    // fails the test too.
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: items 3 2 equipment 1 1 flag 1",
                                "LUA Alert: items 3 2 equipment 1 1 flag 1"}));
}

// Follows the stage from its script to the state the battle reads: set up, regroup, deploy
// soldiers from the stock, then report units, groups, stock, commanders and items. The boxes come
// in exactly that order, so a step moved in the script moves its line in the expected list.
TEST_F(BattleStageScenario, DemoStageSetsUpTheBattle) {
    // The order of the calls matters. Deploying comes before the report, because the dragon and
    // the foot soldier are on the field only after it. In the hp box the arguments run from left
    // to right: the first yfBattleGetHP(0) reads 120 before yfBattleSetHP writes 77, and the last
    // one reads the 77 back.
    Script("init", std::string(kReport) + R"lua(
  yfAlert("stage " .. yfCallEvent("battle01_stage", "ev"))
  -- The arrangement regroups the units; then tam takes the dragon, kor a foot soldier.
  yfAlert("regroup " .. yfTestBattleRebuildGroups())
  yfAlert("deploy " .. yfTestBattleDeploySoldier(0, "dra1") .. " " .. yfTestBattleDeploySoldier(3, "sol1")
    .. " " .. yfTestBattleDeploySoldier(3, "sol1"))
  local s = yfTestBattleState()
  yfAlert(format("stage flags=%d weather=%d time=%d terrain=%d field=%d,%d,%d", s.stageFlags, s.weather,
    s.time, s.terrain, s.fieldWeather, s.fieldTime, s.fieldTerrain))
  report(s)
  yfAlert(format("stock sol1=%s dra1=%s", tostring(s.soldiers.sol1), tostring(s.soldiers.dra1)))
  report_commander("tam", s.commanders.tam)
  report_commander("kor", s.commanders.kor)
  yfAlert(format("items %d %d equipment %d %d", s.inventory[4][0], s.inventory[4][1], s.inventory[0][6],
    s.inventory[1][2]))
  -- HP, MP and cells read back through the game's own functions.
  local x, y = yfBattleGetPosXY(3)
  local cx, cy = yfBattleGet3DPosXY(1)
  yfAlert(format("hp %d mp %d set %d now %d cell %d,%d centre %d,%d", yfBattleGetHP(0), yfBattleGetMP(3),
    yfBattleSetHP(0, 77), yfBattleGetHP(0), x, y, cx, cy))
  local f, e = yfBattleGetAliveFriendCharNos(), yfBattleGetAliveEnemyCharNos()
  yfAlert(format("alive friends %d enemies %d first %d", f.size, e.size, e[0]))
  yfAppQuit()
)lua");
    const RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Units off the field give no box, so the numbers jump from 1 to 3 and from 4 to 18, and -1
    // marks an empty place in a group. The third deploy answers -10 although one sol1 is still in
    // stock, so that refusal is not for want of soldiers; the single dra1 is used up and reads
    // nil. The dragon covers 3 by 3 cells from 7,25, which puts its centre at 8,26. The four
    // living friends are units 0, 1, 3 and 4, deployed soldiers included.
    const Texts expected = {
        "LUA Alert: stage 0",
        "LUA Alert: regroup 1",
        "LUA Alert: deploy 1 1 -10",
        "LUA Alert: stage flags=3 weather=1 time=1 terrain=1 field=1,0,1",
        "LUA Alert: unit 0 タム kind=0 source=tam group=0 ally=1 leader=1 footprint=1 type=1 cell=6,25",
        "LUA Alert: unit 1 飛竜 kind=1 source=dra1 group=0 ally=1 leader=0 footprint=3 type=17 cell=7,25",
        "LUA Alert: unit 3 コル kind=0 source=kor group=1 ally=1 leader=1 footprint=1 type=2 cell=9,26",
        "LUA Alert: unit 4 歩兵 kind=1 source=sol1 group=1 ally=1 leader=0 footprint=1 type=11 cell=10,26",
        "LUA Alert: unit 18 山賊頭 kind=3 source= group=0 ally=0 leader=1 footprint=1 type=4 cell=14,6",
        "LUA Alert: unit 19 山賊 kind=3 source= group=0 ally=0 leader=0 footprint=1 type=12 cell=13,6",
        "LUA Alert: unit 20 山賊 kind=3 source= group=0 ally=0 leader=0 footprint=1 type=12 cell=15,6",
        "LUA Alert: unit 21 銃兵 kind=2 source= group=1 ally=0 leader=1 footprint=1 type=13 cell=21,5",
        "LUA Alert: unit 22 銃兵 kind=2 source= group=1 ally=0 leader=0 footprint=1 type=13 cell=22,5",
        "LUA Alert: ally group 0: 0 1 -1",
        "LUA Alert: ally group 1: 3 4 -1",
        "LUA Alert: enemy group 0: 18 19 20",
        "LUA Alert: enemy group 1: 21 22 -1",
        "LUA Alert: stock sol1=1 dra1=nil",
        "LUA Alert: tam soldier=dra1 weapons=1,2 armors=1,0 class=4 bytes face=tam_face.pic",
        "LUA Alert: kor soldier=sol1 weapons=5 armors=0 class=6 bytes face=kor_face.pic",
        "LUA Alert: items 3 2 equipment 1 1",
        "LUA Alert: hp 120 mp 5 set 77 now 77 cell 9,26 centre 8,26",
        "LUA Alert: alive friends 4 enemies 5 first 18",
    };
    EXPECT_EQ(r.Boxes(), expected) << r.stderrText;
}

// The pass's battle, played by the demo's own scripts up to its first turn: the judgement panel
// reads the goal it is fought for, out through the escape cells, not the default 敵の全滅.
TEST_F(BattleStageScenario, ThePassBattleShowsItsGoal) {
    // The fixture leaves the event pack out of the game folder and writes only the first battle's
    // stage script, so the scripts this battle goes through are taken from the pack one by one and
    // stored as loose files.
    for (const char* name : {"story", "road", "battle02", "battle02_stage"}) {
        const std::string script =
            battlescenario::ReadDemoMember("data\\ev.pak", std::string("ev\\") + name + ".lua");
        // A member that can't be opened comes back as an empty string. Stopping here names the
        // script, where an empty file would only show up later as an odd failure inside the game.
        ASSERT_FALSE(script.empty()) << name;
        m_dir.Write(std::string("data/ev/") + name + ".lua", script);
    }
    Script("init", R"lua(
  yfCallEvent("story", "ev")
  yfCallEvent("road", "ev")
  yfBattleOneTurn = function()
    local s = yfTestBattleState()
    yfAlert(format("goal %d %s", s.victoryType, s.victoryText))
    yfAppQuit()
    return "quit"
  end
  yfCallEvent("battle02", "ev")
)lua");
    const RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // One box only: the goal's number and its text must both match, and a second turn would add
    // another box.
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: goal 2 東の出口へ抜ける"}) << r.stderrText;
}

// Checks that the map's cell kinds arrive both in the battle's terrain and in the landscape, with
// the same counts in each.
TEST_F(BattleStageScenario, BattleMapReachesTheLandscape) {
    // The missing map is asked for after the good one and before the counts are read, so the
    // counts also show that a failed load leaves the map in place. Unit 21 is read last to see
    // that showing a map does not move it from its set-up cell.
    Script("init", R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfMapLoad("btl01")
  yfAlert("show " .. yfTestBattleShowMap("btl01.qm") .. " " .. yfTestBattleShowMap("nothing.qm"))
  local s = yfTestBattleState()
  local t, l = s.terrainKinds, s.landscapeKinds
  yfAlert(format("terrain %d %d %d %d landscape %d %d %d %d", t[0], t[1], t[2], t[3], l[0], l[1], l[2], l[3]))
  local x, y = yfBattleGetPosXY(21)
  yfAlert(format("gunner %d,%d", x, y))
  yfAppQuit()
)lua");
    const RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // 30 hilltop cells (1), 9 pond cells (2) and 3 rocks (3); the map's start cells hold.
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: show 1 -1", "LUA Alert: terrain 982 30 9 3 landscape 982 30 9 3",
                                "LUA Alert: gunner 21,5"}));
}

// Each call after the stage's set-up has one bad argument and must show one box, and the script
// must carry on to the next call. If a bad call stopped the script, the boxes after it would be
// missing.
TEST_F(BattleStageScenario, BadSetUpCallsShowTheirBoxes) {
    // Some values sit right beside good ones: the stage puts commanders at 0 and 3, not 2, and its
    // first enemy at 18, not 17.
    Script("init", R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfBattleJoinAllyCommander("tam", 2)
  yfBattleJoinEnemy("gunner.par", 17)
  yfBattleJoinAllyUnit("nothing.par", 6)
  yfBattleAddSoldierToStock("knight1")
  yfBattleAddEquipment("shield", 1, 1)
  yfBattleSetAcceptableWeaponTypesToAllyCommander("tam", "bow")
  yfBattleSetClassNameToAllyCommander("nel", "x")
  yfBattleClearParam(40)
  yfBattleSetWeaponInfo(100, "sword9", "")
  yfBattleAddItem(30, 1)
  yfBattleGetHP(36)
  yfBattleSetCharCondition(0, "stone", 2)
  yfBattleInitStage("use_soldiers", "snow", "night", "plain")
  yfAppQuit()
)lua");
    const RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Thirteen calls, thirteen boxes, in call order. The boxes use btl_ names rather than the yf
    // names the script calls, and yfBattleAddEquipment reports its bad category under
    // btl_add_item.
    EXPECT_EQ(r.Boxes(), (Texts{
                             "Script Err at btl_join_ally_cmndr : status<tam> target charno<2> error",
                             "Script Err at btl_join_enemy : file<gunner.par> target charno<17> error",
                             "Script Err at btl_join_ally_unit : param<nothing.par> load error",
                             "Script Err at btl_add_soldier_to_stock : soldier id <knight1> is not defined.",
                             "Script Err at btl_add_item : bad category : shield",
                             "Script Err at btl_set_acceptable_weapon_types : bad weapon type <bow>",
                             "Script Err at btl_set_class : get param<nel> error",
                             "Script Err at btl_clear_param : param<40> load error",
                             "Script Err at btl_set_weapon_info : weapon no : 100",
                             "Script Err at btl_add_item : item no : 30 count : 1",
                             "Script Err at btl_get_hp : bad charno = 36",
                             "Script Err at btl_set_char_cond : bad condition type = stone",
                             "Script Err at btl_init_stage : bad weather type<snow>",
                         }));
}

// Each Run starts the game afresh, so equal numbers can come only from the seed and not from a
// generator carried over between runs.
TEST_F(BattleStageScenario, SeedSwitchReplaysTheRandomNumbers) {
    // Three draws are joined in one box, which makes it very unlikely that two different seeds
    // show the same text by chance.
    Script("init", "yfAlert(random(1000) .. ' ' .. random(1000) .. ' ' .. random(1000)) yfAppQuit()");
    const RunResult a = Run({"--seed=7"});
    const RunResult b = Run({"--seed=7"});
    const RunResult c = Run({"--seed=8"});
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    // Without this, two runs that showed no box at all would compare as equal below.
    ASSERT_EQ(a.Boxes().size(), 1u);
    EXPECT_EQ(a.Boxes(), b.Boxes());
    EXPECT_NE(a.Boxes(), c.Boxes());
    // A seed that is not a number is refused with exit code 2, and the message repeats the whole
    // option. It is searched for within stderr, so other output around it does no harm.
    const RunResult bad = Run({"--seed=seven"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find("bad option --seed=seven"), std::string::npos) << bad.stderrText;
}

} // namespace
