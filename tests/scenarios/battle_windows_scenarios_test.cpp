// The battle windows in the real program, driven only by played input. The arrangement and the
// award window: the demo's stage script sets up the first battle, the player opens the hero's
// panel menu, deploys a foot soldier from the stock and finishes; the group holds the soldier and
// the stock fell by one; then the award window waits for its OK button. The battle screen's
// windows: the hero's status screen and back, a radar click, the volume options from the system
// menu, and the return to the title confirmed there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "battle_scenario_fixture.h"
#include "program_runner.h"

namespace {

using battlescenario::BattleStageScenario;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// The battle scenarios' game folder, with the played input as the only argument.
class BattleWindowsScenario : public BattleStageScenario {
protected:
    RunResult Run(const std::string& playback) { return BattleStageScenario::Run({}, playback); }
};

const char* const kDriver = R"lua(
  yfAlert("stage " .. yfCallEvent("battle01_stage", "ev"))
  yfAlert(format("stock sol1=%s", tostring(yfTestBattleState().soldiers.sol1)))
  yfAlert("arrange [" .. yfBattleArrange("start") .. "]")
  local s = yfTestBattleState()
  local g = s.allyGroups[0]
  yfAlert(format("group %d: %d %d %d stock sol1=%s", g.number, g.leader, g.member1, g.member2,
    tostring(s.soldiers.sol1)))
  yfAlert("award " .. yfBattleAwardWait("a", 300, "one", "", "three"))
  yfAppQuit()
)lua";

TEST_F(BattleWindowsScenario, DeployFromTheStockThenTheAward) {
    Script("init", kDriver);
    // Tam's panel at (16, 360): its menu opens beside it at (144, 392); the deploy window keeps
    // its full-screen dimmer inside the screen and stands at (100, 8), the foot soldier in its
    // second row; the finish button at (656, 32); the award's OK button at (344, 492).
    const RunResult r = Run("frame 20   move 40 380\n"
                            "frame 30   click left 202 436\n"
                            "frame 45   click left 276 130\n"
                            "frame 60   click left 696 48\n"
                            "frame 150  click left 400 504\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: stage 0", "LUA Alert: stock sol1=2", "LUA Alert: arrange []",
                                "LUA Alert: group 0: 0 1 -1 stock sol1=1", "LUA Alert: award 0"}));
    EXPECT_EQ(r.Lines("screen "), (Texts{"screen yfBattleArrange ", "screen yfBattleAwardWait 0"}));
    // The clicks went to the windows that the player saw.
    const Texts presses = r.Lines("pointer press left");
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_NE(presses[0].find("menu_button"), std::string::npos) << presses[0];
    EXPECT_NE(presses[1].find("deploy_detail_btn"), std::string::npos) << presses[1];
    EXPECT_NE(presses[2].find("detail_button"), std::string::npos) << presses[2];
    EXPECT_NE(presses[3].find("award_ok_btn"), std::string::npos) << presses[3];
}

// One ally group (tam) against the bandits, as in the turn scenarios.
const char* const kBattleDriver = R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfBattleClearParam(3)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfMapLoad("btl01")
  yfBattleBegin("", "btl01.qm")
  local s = yfTestBattleState()
  yfAlert(format("look %d,%d", s.lookX, s.lookY))
  for i = 1, 3 do
    local r = yfBattleOneTurn()
    s = yfTestBattleState()
    yfAlert(format("turn %d [%s] camera %s look %d,%d", i, r, s.camera, s.lookX, s.lookY))
    if r ~= "" then break end
  end
  yfBattleEnd()
  yfAppQuit()
)lua";

TEST_F(BattleStageScenario, StatusRadarOptionsAndTitleFromTheBattleWindows) {
    Script("init", kBattleDriver);
    // The hero's command menu opens at (542, 206) with "ステータス" in its fifth row; the status
    // screen's return button at (704, 552); the radar's disc centred at (712, 440); the
    // lower-left menu button at (48, 552) and the system menu's rows from (178, 444), 28 apart;
    // the options' close button at (546, 460); the box's "はい" at (429, 390).
    const RunResult r = Run({"--seed=1"}, "frame 0 move 400 300\n"
                                          "time 2.82 click left 590 362\n"
                                          "time 4.5 click left 744 568\n"
                                          "time 5.5 click left 712 440\n"
                                          "time 6.5 click left 48 552\n"
                                          "time 7.0 click left 178 444\n"
                                          "time 7.5 click left 594 472\n"
                                          "time 8.5 click left 48 552\n"
                                          "time 9.0 click left 178 472\n"
                                          "time 9.5 click left 469 402\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Texts presses = r.Lines("pointer press left");
    const char* const targets[] = {"menu_button",    "return_button", "battle_radar",
                                   "LD_menu_button", "menu_button",   "savelist_cancel_btn",
                                   "LD_menu_button", "menu_button",   "mbox_button"};
    ASSERT_EQ(presses.size(), std::size(targets));
    for (size_t i = 0; i < presses.size(); ++i)
        EXPECT_NE(presses[i].find(std::string(":") + targets[i]), std::string::npos) << presses[i];
    // "ステータス" switched to the commander status, and its return back to the hero's operation.
    const Texts switches = r.Lines("battle sub-state ");
    const auto status = std::find(switches.begin(), switches.end(), "battle sub-state 8 0 0 -1");
    ASSERT_NE(status, switches.end());
    ASSERT_NE(status + 1, switches.end());
    EXPECT_EQ(*(status + 1), "battle sub-state 3 0 -1 -1");
    EXPECT_EQ(r.Lines("battle command 9 "), Texts{"battle command 9 0 -1 -1"});
    // The clicked radar cell blinked four times over 0.7 seconds.
    const Texts blinks = r.Lines("radar blink ");
    ASSERT_EQ(blinks.size(), 8u);
    EXPECT_EQ(blinks.front(), "radar blink 21 16 1");
    EXPECT_EQ(blinks.back(), "radar blink 21 16 0");
    // "はい" ended the turn with "title"; the camera had glided to the clicked cell.
    EXPECT_EQ(r.Lines("battle command 15 "), Texts{"battle command 15 -1 -1 -1"});
    EXPECT_EQ(r.Boxes(),
              (Texts{"LUA Alert: look 16,16", "LUA Alert: turn 1 [title] camera camera_battle look 21,16"}));
}

} // namespace
