// A battle played end to end with the fixed-step clock, a fixed seed and played input: the
// hero's group against the bandits on the demo's battle map. The player moves the hero where the
// clicks point and ends the group's turn through the unit command menus; the bandits walk toward
// him; a return to the title ends the turn loop; the battle's end restores the camera and takes
// the figures down. A closed window during any wait makes every level return "quit" at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "battle_scenario_fixture.h"

namespace {

using battlescenario::BattleStageScenario;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// One ally group (tam) against one enemy group (the bandits): kor and the gunners stay out.
const char* const kSetUp = R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfBattleClearParam(3)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfMapLoad("btl01")
  yfBattleBegin("", "btl01.qm")
)lua";

// The player's three turns: "移動" in the hero's indicator menu, the cell beside him toward the
// camera, "ＯＫ", then "行動終了　>" and "部隊行動終了". The moments follow the deterministic run: the
// run log's "battle menu ... at X Y" lines tell where each menu opened.
const char* const kThreeTurns = R"(frame 0 move 400 300
time 2.82 click left 590 250
time 3.45 click left 400 330
time 4.17 click left 464 374
time 5.64 click left 592 490
time 6.25 click left 706 498
time 15.95 click left 590 250
time 16.58 click left 400 330
time 17.29 click left 464 374
time 18.76 click left 592 490
time 19.37 click left 706 498
time 29.09 click left 590 250
time 29.72 click left 400 330
time 30.44 click left 464 374
time 31.91 click left 592 490
time 32.52 click left 706 498
)";

TEST_F(BattleStageScenario, PlayerMovesEnemiesApproachAndTitleEndsTheTurns) {
    Script("init", std::string(kSetUp) + R"lua(
  local function cells(tag)
    local s = yfTestBattleState()
    yfAlert(format("%s hero %d,%d chief %d,%d bandits %d,%d %d,%d", tag, s.units[0].x, s.units[0].y,
      s.units[18].x, s.units[18].y, s.units[19].x, s.units[19].y, s.units[20].x, s.units[20].y))
  end
  cells("start")
  local armed = nil
  for i = 1, 20 do
    -- After the hero's third move the next player turn gets the return to the title.
    if not armed and yfTestBattleState().units[0].x == 9 then
      yfTestBattleRequestTitle()
      armed = 1
    end
    local r = yfBattleOneTurn()
    yfAlert("turn " .. i .. " [" .. r .. "]")
    if r ~= "" then break end
  end
  cells("end")
  local before = yfTestBattleState()
  yfBattleEnd()
  local after = yfTestBattleState()
  yfAlert(format("running %d->%d camera %s->%s figures %d->%d", before.running, after.running, before.camera,
    after.camera, before.figures, after.figures))
  yfAppQuit()
)lua");
    const RunResult r = Run({"--seed=1"}, kThreeTurns);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Texts boxes = r.Boxes();
    ASSERT_GE(boxes.size(), 4u) << r.stderrText;
    EXPECT_EQ(boxes.front(), "LUA Alert: start hero 6,25 chief 14,6 bandits 13,6 15,6");
    // The player's turns, the enemy's turns between them, then the title.
    const Texts turns(boxes.begin() + 1, boxes.end() - 2);
    ASSERT_GE(turns.size(), 6u);
    EXPECT_EQ(turns.back(), "LUA Alert: turn " + std::to_string(turns.size()) + " [title]");
    for (size_t i = 0; i + 1 < turns.size(); ++i)
        EXPECT_EQ(turns[i], "LUA Alert: turn " + std::to_string(i + 1) + " []");
    // The hero went one cell east per turn, where the clicks pointed.
    EXPECT_EQ(r.Lines("battle command 11 "),
              (Texts{"battle command 11 7 25 -1", "battle command 11 8 25 -1", "battle command 11 9 25 -1"}));
    // Each player turn ended through "部隊行動終了".
    EXPECT_EQ(r.Lines("battle command 10 ").size(), 3u);
    EXPECT_EQ(r.Lines("battle command 15 "), Texts{"battle command 15 -1 -1 -1"});
    // The bandits walked south toward the hero (each enemy turn moves all three).
    const std::string end = boxes[boxes.size() - 2];
    int hx = 0, hy = 0, cx = 0, cy = 0, ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_EQ(std::sscanf(end.c_str(), "LUA Alert: end hero %d,%d chief %d,%d bandits %d,%d %d,%d", &hx, &hy,
                          &cx, &cy, &ax, &ay, &bx, &by),
              8)
        << end;
    EXPECT_EQ(hx, 9);
    EXPECT_EQ(hy, 25);
    for (int y : {cy, ay, by})
        EXPECT_GT(y, 6 + 4) << end;
    EXPECT_GE(r.Lines("battle sub-state 6 18 ").size(), 2u);
    EXPECT_EQ(boxes.back(), "LUA Alert: running 1->0 camera camera_battle->default figures 40->0");
}

// The same battle in a window (the offscreen driver, no test functions): the hero's first move is
// played with the same clicks, the bandits' turn follows, then the lower-left menu's return to the
// title ("タイトルへ戻る", "はい") ends the turns; a frame of the battle screen is captured.
TEST_F(BattleStageScenario, TheBattlePlaysInAWindow) {
    Script("init", std::string(kSetUp) + R"lua(
  for i = 1, 20 do
    local r = yfBattleOneTurn()
    yfAlert("turn " .. i .. " [" .. r .. "]")
    if r ~= "" then break end
  end
  yfBattleEnd()
  yfAppQuit()
)lua");
    std::string playback;
    std::istringstream lines(kThreeTurns);
    for (std::string line; std::getline(lines, line) && line.rfind("time 15", 0) != 0;)
        playback += line + "\n";
    playback += "time 15.7 click left 48 552\ntime 16.2 click left 178 472\ntime 16.7 click left 469 402\n";
    m_dir.Write("play.txt", playback);
    const std::string capture = m_dir.File("battle.ppm");
    scenario::RunOptions options;
    options.args = {"--no-headless", "/nostartdialog", "--seed=1",
                    "--input-playback=" + m_dir.File("play.txt"), "--capture=240:" + capture};
    options.env = {
        {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
    const RunResult r = RunGame(m_dir.Path(), std::move(options));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The sound threads ended without keeping OpenAL's context (it would outlive its device).
    EXPECT_EQ(r.stderrText.find("current for thread being destroyed"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.Lines("battle command 11 "), Texts{"battle command 11 7 25 -1"});
    EXPECT_EQ(r.Lines("battle command 10 ").size(), 1u);
    EXPECT_EQ(r.Lines("battle command 15 "), Texts{"battle command 15 -1 -1 -1"});
    const Texts boxes = r.Boxes();
    ASSERT_GE(boxes.size(), 2u) << r.stderrText;
    EXPECT_EQ(boxes.front(), "LUA Alert: turn 1 []");
    EXPECT_EQ(boxes.back(), "LUA Alert: turn " + std::to_string(boxes.size()) + " [title]");
    ASSERT_EQ(r.Lines("capture 240 " + capture).size(), 1u) << r.stderrText;
    EXPECT_GT(std::filesystem::file_size(capture), 800u * 600u * 3u);
}

// The window closes during a wait of the turn loop: the turn, the battle script and its caller
// all return "quit" at once, and later waits return at once too.
TEST_F(BattleStageScenario, QuitDuringAnyWaitUnwindsEveryLevel) {
    Script("init", R"lua(
  local r = yfCallEvent("battle", "ev")
  yfAlert("caller " .. r .. " wait " .. yfWait(100))
  return -1
)lua");
    Script("battle", std::string(kSetUp) + R"lua(
  for i = 1, 20 do
    local r = yfBattleOneTurn()
    yfAlert("turn " .. i .. " [" .. r .. "]")
    if r ~= "" then
      yfAlert("after turn wait " .. yfWait(100))
      return -1
    end
  end
)lua");
    struct Case {
        double time;
        const char* during;
        int turns;            // turns finished before the quit
        const char* subState; // the sub-state the quit came in
    };
    const Case cases[] = {
        {1.0, "a phase banner", 0, "battle sub-state 2 -1 -1 -1"},
        {3.2, "the player's command", 0, "battle sub-state 4 0 -1 -1"},
        {4.5, "the hero's move", 0, "battle sub-state 6 0 0 -1"},
        {9.0, "the bandits' turn", 1, "battle sub-state 6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.during);
        // The played lines before the moment, then the window closes.
        std::string playback;
        std::istringstream lines(kThreeTurns);
        for (std::string line; std::getline(lines, line);) {
            double at = 0.0;
            if (std::sscanf(line.c_str(), "time %lf", &at) == 1 && at >= c.time)
                break;
            playback += line + "\n";
        }
        playback += "time " + std::to_string(c.time) + " close\n";
        const RunResult r = Run({"--seed=1"}, playback);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        Texts expected;
        for (int i = 1; i <= c.turns; ++i)
            expected.push_back("LUA Alert: turn " + std::to_string(i) + " []");
        expected.push_back("LUA Alert: turn " + std::to_string(c.turns + 1) + " [quit]");
        expected.push_back("LUA Alert: after turn wait -1");
        expected.push_back("LUA Alert: caller -1 wait -1");
        EXPECT_EQ(r.Boxes(), expected);
        EXPECT_EQ(r.Lines("battle turn \"quit\"").size(), 1u);
        const Texts switches = r.Lines("battle sub-state ");
        ASSERT_FALSE(switches.empty());
        EXPECT_EQ(switches.back().rfind(c.subState, 0), 0u) << switches.back();
    }
}

// A confused hero acts by himself, turn after turn, and the bandits close in until they would
// attack him. A choice that leaves a unit without acting still counts as its action, so a group's turn ends
// instead of picking the same unit for ever.
TEST_F(BattleStageScenario, UnitsActingByThemselvesEndTheirTurns) {
    Script("init", std::string(kSetUp) + R"lua(
  for i = 1, 16 do
    yfBattleSetCharCondition(0, "confusion", 3)
    local r = yfBattleOneTurn()
    if r ~= "" then
      yfAlert("turn " .. i .. " [" .. r .. "]")
    end
  end
  yfAlert("16 turns")
  yfBattleEnd()
  yfAppQuit()
)lua");
    const RunResult r = Run({"--seed=1"}, "frame 0 move 400 300\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: 16 turns"}));
    // The player was never asked, and the bandits came to the point of attacking.
    EXPECT_TRUE(r.Lines("battle sub-state 3 ").empty());
    EXPECT_FALSE(r.Lines("battle sub-state 10 ").empty());
}

} // namespace
