// Battles fought to their end with the fixed-step clock and a fixed seed: in close quarters the
// player's turns are clicks on the unit command menus and the units (tests/scenarios/playback/*.txt),
// the fight standing where its battle map (tests/scenarios/battle/action_maps.txt) puts the units.
// The computer picks its own. Attacks with their animation scripts and death
// animations win the battle; the mirror battle loses it; an area spell kills two bandits, and a
// technique and an item are used. A window closed in the middle of a motion ends the action there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle_scenario_fixture.h"
#include "datakit_runner.h"
#include "game/rules/unit_param.h"
#include "golden_image.h"

namespace {

using battlescenario::BattleStageScenario;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// The frame of the windowed battle that shows the hero's first blow: its damage number and flash.
constexpr int kAttackFrame = 2048;

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture ReadPpm(const std::string& path) {
    Picture p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    if (magic != "P6" || max != 255)
        return Picture{};
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    return p;
}

std::string SourceFile(const std::string& path) {
    return yf::test::EnvOr("YF_SOURCE_DIR", ".") + "/tests/scenarios/" + path;
}

// A played input of tests/scenarios/playback.
std::string Playback(const std::string& name) {
    const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(SourceFile("playback/" + name));
    return std::string(bytes.begin(), bytes.end());
}

// The demo's animation scripts, the shared cast some of them load and the script class of the
// vectors they use; the battle maps of these fights as loose files of the game folder
// (data/btl_map), written by datakit.
class BattleActionScenario : public BattleStageScenario {
protected:
    void SetUp() override {
        BattleStageScenario::SetUp();
        std::filesystem::create_directories(m_dir.File("data/btl_map"));
        const yf::test::DatakitRun maps =
            yf::test::RunDatakit(m_dir, "battle " + yf::test::Quote(SourceFile("battle/action_maps.txt")) +
                                            " " + yf::test::Quote(m_dir.File("data/btl_map")));
        ASSERT_EQ(maps.exitCode, 0) << maps.err;
        for (const char* name :
             {"vector3", "anim_attack_normal", "anim_attack_gun", "anim_dead", "anim_magic01", "anim_magic02",
              "anim_magic_test1", "anim_special21", "anim_cast", "anim_item"}) {
            const std::string text =
                battlescenario::ReadDemoMember("data\\ev.pak", std::string("ev\\") + name + ".lua");
            ASSERT_FALSE(text.empty()) << name;
            m_dir.Write(std::string("data/ev/") + name + ".lua", text);
        }
    }
};

// tam alone against the three bandits standing around him (the map close.qm).
const char* const kCloseQuarters = R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfBattleClearParam(3)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfMapLoad("btl01")
  yfBattleBegin("", "close.qm")
)lua";

const char* const kTurns = R"lua(
  local result = ""
  for i = 1, maxTurns or 40 do
    result = yfBattleOneTurn()
    if result ~= "" then break end
  end
  yfAlert("result [" .. result .. "]")
  yfBattleEnd()
  yfAppQuit()
)lua";

// The bandits weakened, so that tam's blows and counters kill them.
const char* const kWeakBandits = R"lua(
  for _, u in ipairs({18, 19, 20}) do yfBattleSetHP(u, 8) end
)lua";

TEST_F(BattleActionScenario, NormalAttacksWinTheBattle) {
    Script("init", std::string(kCloseQuarters) + kWeakBandits + kTurns);
    const RunResult r = Run({"--seed=1"}, Playback("close_quarters_attack.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: result [win]"});
    // tam's blow on the chief, then the bandits' blows on tam, each answered by a counter that
    // kills; every blow has its log line and attack animation, every kill its death animation.
    EXPECT_EQ(r.Lines("battle log "), (Texts{"battle log 通常攻撃　0→18　10p　クリティカル:Ｎ",
                                             "battle log 通常攻撃　20→0　-1p　クリティカル:Ｎ",
                                             "battle log 反撃　　　0→20　15p　クリティカル:Ｎ",
                                             "battle log 通常攻撃　19→0　-1p　クリティカル:Ｎ",
                                             "battle log 反撃　　　0→19　15p　クリティカル:Ｎ"}));
    EXPECT_EQ(r.Lines("battle sub-state 10 ").size(), 5u);
    EXPECT_EQ(r.Lines("battle animation anim_attack_normal").size(), 5u);
    EXPECT_EQ(r.Lines("battle sub-state 14 "),
              (Texts{"battle sub-state 14 18 -1 -1", "battle sub-state 14 20 -1 -1",
                     "battle sub-state 14 19 -1 -1"}));
    EXPECT_EQ(r.Lines("battle animation anim_dead").size(), 3u);
    // The clicks: the attack menu's command, the confirmation of the bandit pointed at.
    EXPECT_EQ(r.Lines("battle command 2 "), Texts{"battle command 2 0 -1 -1"});
    EXPECT_EQ(r.Lines("battle target confirmed "), Texts{"battle target confirmed 18"});
    EXPECT_EQ(r.Lines("battle command 13 "), Texts{"battle command 13 18 -1 -1"});
}

// The mirror: tam with one hit point ends his group's turn ("行動終了", "部隊行動終了"); the
// bandits' first blow that hits kills the ally commander, and the battle is lost.
TEST_F(BattleActionScenario, TheEnemyKillsTheCommanderAndTheBattleIsLost) {
    Script("init", std::string(kCloseQuarters) + R"lua(
  yfBattleSetHP(0, 1)
  yfBattleChangeParamEx("enemy", "str", 40, "")
)lua" + kTurns);
    const RunResult r = Run({"--seed=1"}, Playback("close_quarters_end_turn.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: result [lose]"});
    // The clicks ended the group's turn for tam.
    EXPECT_EQ(r.Lines("battle command 10 "), Texts{"battle command 10 0 -1 -1"});
    const Texts blows = r.Lines("battle log ");
    ASSERT_FALSE(blows.empty());
    EXPECT_NE(blows.back().find("→0　"), std::string::npos) << blows.back();
    EXPECT_EQ(r.Lines("battle sub-state 14 "), Texts{"battle sub-state 14 0 -1 -1"});
    EXPECT_EQ(r.Lines("battle animation anim_dead").size(), 1u);
    // The bandits' simultaneous attack: the subordinates strike first, the second blow kills.
    EXPECT_EQ(blows, (Texts{"battle log 一斉攻撃　19→0　-1p　クリティカル:Ｎ",
                            "battle log 一斉攻撃　20→0　38p　クリティカル:Ｎ"}));
}

// kor's group (kor and the wind dragon) against the bandits where the map fireball.qm puts them,
// bandits 19 and 20 at one hit point each.
const char* const kFireball = R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfBattleClearParam(0)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfTestBattleRebuildGroups()
  yfTestBattleDeploySoldier(3, "dra1")
  yfMapLoad("btl01")
  yfBattleBegin("", "fireball.qm")
  maxTurns = 4
  yfBattleSetHP(19, 1)
  yfBattleSetHP(20, 1)
  yfBattleSetMP(3, 20)
  yfBattleSetMP(4, 6)
  yfBattleSetHP(3, 40)
)lua";

// The fireball at a cell between two bandits kills both (one magic animation, then the two deaths
// in target order); the dragon's breath along a line; then kor's potion on himself, all clicked
// (playback/fireball.txt).
TEST_F(BattleActionScenario, AnAreaSpellKillsTwoAndATechniqueAndAnItemAreUsed) {
    Script("init", std::string(kFireball) + kTurns);
    const RunResult r = Run({"--seed=1"}, Playback("fireball.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: result []"});
    // The clicks chose the spell, the technique, the item and the end of the group's turn.
    EXPECT_EQ(r.Lines("battle command 7 "), Texts{"battle command 7 3 1 -1"});
    EXPECT_EQ(r.Lines("battle command 6 "), Texts{"battle command 6 4 0 -1"});
    EXPECT_EQ(r.Lines("battle command 8 "), Texts{"battle command 8 3 0 -1"});
    EXPECT_EQ(r.Lines("battle command 10 "), Texts{"battle command 10 3 -1 -1"});
    // The fireball's targets in ascending order, one magic animation, then both deaths in that
    // order; the breath's target in scan order; the potion on kor himself; after each of kor's
    // group turns the chief's blow on the dragon and the armed dragon's counter.
    EXPECT_EQ(r.Lines("battle log 魔法"), Texts{"battle log 魔法　範囲敵　3→19 20 　ファイアボール"});
    EXPECT_EQ(r.Lines("battle log 特殊技"), Texts{"battle log 特殊技　一直線　4→18 　疾風の息"});
    EXPECT_EQ(r.Lines("battle log アイテム"), Texts{"battle log アイテム 3→3 ？ "});
    EXPECT_EQ(
        r.Lines("battle animation anim_"),
        (Texts{"battle animation anim_magic02", "battle animation anim_dead", "battle animation anim_dead",
               "battle animation anim_special21", "battle animation anim_attack_normal",
               "battle animation anim_attack_normal", "battle animation anim_item",
               "battle animation anim_attack_normal", "battle animation anim_attack_normal"}));
    EXPECT_EQ(r.Lines("battle log 反撃"), Texts(2, "battle log 反撃　　　4→18　15p　クリティカル:Ｎ"));
    EXPECT_EQ(r.Lines("battle sub-state 14 "),
              (Texts{"battle sub-state 14 19 -1 -1", "battle sub-state 14 20 -1 -1"}));
    EXPECT_EQ(r.Lines("battle sub-state 11 "),
              (Texts{"battle sub-state 11 3 19 0", "battle sub-state 11 4 18 0"}));
    EXPECT_EQ(r.Lines("battle sub-state 12 "), Texts{"battle sub-state 12 3 3 0"});
    // The cell choices went through the target selection with the spell's and technique's ids.
    EXPECT_EQ(r.Lines("battle sub-state 5 "),
              (Texts{"battle sub-state 5 3 2 1", "battle sub-state 5 4 21 0"}));
}

// The window closes in the middle of an action's motion: the action ends there, the turn and the
// script get "quit", and nothing the closing took down (the battle screen, its windows, the
// figures) is touched again. The blow that kills the chief, his death; the fireball that kills two,
// the first of the deaths.
TEST_F(BattleActionScenario, ClosingTheWindowMidMotionEndsTheActionThere) {
    struct Case {
        const char* during;
        std::string setUp;
        const char* playback;
        double time;          // of the close
        const char* subState; // the motion it came in
    };
    const std::string closeQuarters = std::string(kCloseQuarters) + kWeakBandits;
    const Case cases[] = {
        {"tam's blow", closeQuarters, "close_quarters_attack.txt", 5.6, "battle sub-state 10 0 18 0"},
        {"the chief's death", closeQuarters, "close_quarters_attack.txt", 7.5,
         "battle sub-state 14 18 -1 -1"},
        {"the fireball", kFireball, "fireball.txt", 6.5, "battle sub-state 11 3 19 0"},
        {"the first death by the fireball", kFireball, "fireball.txt", 9.0, "battle sub-state 14 19 -1 -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.during);
        Script("init", c.setUp + kTurns);
        std::string playback;
        std::istringstream lines(Playback(c.playback));
        for (std::string line; std::getline(lines, line);) {
            double at = 0.0;
            if (std::sscanf(line.c_str(), "time %lf", &at) == 1 && at >= c.time)
                break;
            playback += line + "\n";
        }
        playback += "time " + std::to_string(c.time) + " close\n";
        const RunResult r = Run({"--seed=1"}, playback);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        // The battle's end that the script still asks for finds no battle screen any more.
        EXPECT_EQ(r.Boxes(),
                  (Texts{"LUA Alert: result [quit]", "Script Err at qm_battle_end : not battle state"}));
        EXPECT_EQ(r.Lines("battle turn \"quit\"").size(), 1u);
        const Texts switches = r.Lines("battle sub-state ");
        ASSERT_FALSE(switches.empty());
        EXPECT_EQ(switches.back(), c.subState);
    }
}

// tam as a parameter file or an edited save can hold him: every code outside its table (weapon,
// armour, accessory, secret stone, attribute, class, weapon kind, the ten spells and the five
// skills), a spell user to the computer side. First his status screen, clicked through
// (playback/coded_status.txt): the page, the weapon, armour and accessory windows with their
// details, a weapon put on over his and taken off, his armour taken off, a secret stone swap, the
// learning windows. Then, as his file holds him again, the close-quarters battle against the
// bandits, a spell caster and a witch: his status in the battle, magic and a technique (he has
// none to offer), a blow (no cell in his weapon's range: it has none), a potion on himself, the
// bandits' blows and his counter, the caster's fire and the witch's technique on him, turns of
// confusion in which the computer side chooses for him; then the write-back. The program's
// sanitizers watch it all: any report ends it at once.
TEST_F(BattleActionScenario, ACommanderWithEveryCodeOutsideItsTableFightsAndIsShown) {
    // A record of the demo's parameter pack, changed, as a loose parameter file.
    const auto writeRecord = [this](const char* from, const char* to, auto change) {
        const std::string file = battlescenario::ReadDemoMember("data\\par.pak", from);
        YFQmUnitParam record;
        ASSERT_EQ(file.size(), 11u + sizeof(record)) << from;
        std::memcpy(&record, file.data() + 11, sizeof(record));
        change(record);
        std::string changed = file.substr(0, 11);
        changed.append(reinterpret_cast<const char*>(&record), sizeof(record));
        m_dir.Write(std::string("data/btl_param/") + to, changed);
    };
    writeRecord("tam.par", "coded.par", [](YFQmUnitParam& tam) {
        tam.m_weapon = 150;
        tam.m_armor = 30;
        tam.m_accessory = -1;
        tam.m_jewel = 20;
        tam.m_attribute = 150;
        tam.m_class = -32768;
        tam.m_weaponKind = 6;
        const int16_t spells[10] = {20, -1, 150, 32767, -32768, 21, 99, 1000, -2, 20};
        const int16_t skills[5] = {17, -1, 150, 32767, -32768};
        std::memcpy(tam.m_spells, spells, sizeof(spells));
        std::memcpy(tam.m_skills, skills, sizeof(skills));
        tam.m_magicCapable = 1;
        tam.m_behaviour = 6; // a spell user when the computer side chooses for him
    });
    // A bandit who casts fire and wind, and a witch whose technique is her own.
    writeRecord("bandit.par", "caster.par", [](YFQmUnitParam& caster) {
        caster.m_commander = 21;
        caster.m_magicCapable = 1;
        caster.m_behaviour = 6;
        caster.m_maxMp = 5;
        for (int16_t& spell : caster.m_spells)
            spell = static_cast<int16_t>(&spell - caster.m_spells < 5 ? 1 : 4);
    });
    writeRecord("bandit.par", "witch.par", [](YFQmUnitParam& witch) {
        std::memset(witch.m_unitType, 0, sizeof(witch.m_unitType));
        std::strncpy(witch.m_unitType, "wic", sizeof(witch.m_unitType) - 1);
        witch.m_commander = 24;
        witch.m_maxMp = 5;
    });

    Script("init", R"lua(
  function DemoLoadParty()
    yfBattleLoadAllyCommander("tam", "coded.par")
    yfBattleLoadAllyCommander("kor", "kor.par")
    yfBattleSetAcceptableWeaponTypesToAllyCommander("tam", "sword", "katana")
    yfBattleSetAcceptableArmorTypesToAllyCommander("tam", "heavy", "light")
    yfBattleSetFaceTextureToAllyCommander("tam", "tam_face.pic")
  end
  yfCallEvent("battle01_stage", "ev")
  -- The status screen first (playback/coded_status.txt), then the battle with tam as his file
  -- holds him again.
  yfAlert("status [" .. yfQmDoStatusScreen(0) .. "]")
  yfBattleLoadAllyCommander("tam", "coded.par")
  yfBattleJoinAllyCommander("tam", 0)
  yfBattleClearParam(3)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfBattleJoinEnemy("caster.par", 21)
  yfBattleJoinEnemy("witch.par", 24)
  yfMapLoad("btl01")
  yfBattleBegin("", "codes.qm")
  yfBattleSetMP(21, 5)
  yfBattleSetMP(24, 5)
  -- His status, magic and a technique (none to offer), a blow (no cell in his weapon's range: it
  -- has none), a potion on himself; later turns of his end at once.
  yfTestBattlePlay("3 9 0 -1 -1; 8 0 -1 -1 -1; 3 7 0 0 -1; 3 6 0 0 -1; 3 2 0 -1 -1; 3 8 0 0 -1;"
    .. " 9 13 0 -1 -1; 3 10 0 -1 -1; 3 10 0 -1 -1; 3 10 0 -1 -1; 3 10 0 -1 -1")
  local result = ""
  local confused = false
  for i = 1, 8 do
    if not confused and yfBattleGetActionNum(0) > 0 then
      -- The computer side chooses for him from now on.
      yfBattleSetCharCondition(0, "confusion", 3)
      confused = true
    end
    result = yfBattleOneTurn()
    if result ~= "" then break end
  end
  yfAlert("result [" .. result .. "]")
  yfBattleWriteBackParamsToParamsStock()
  yfBattleEnd()
  yfAppQuit()
)lua");
    const RunResult r = Run({"--seed=1"}, Playback("coded_status.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("runtime error"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("Sanitizer"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: status []", "LUA Alert: result []"}));
    // Each click of the status screen reached its button.
    Texts pressed;
    for (const std::string& line : r.Lines("pointer press left "))
        pressed.push_back(line.substr(line.rfind(':') + 1));
    EXPECT_EQ(pressed, (Texts{"status_weapon_btn",      "mydetail_btn",         "weapon_wear_btn",
                              "mydetail_btn",           "weapon_sel_close_btn", "status_armor_btn",
                              "mydetail_btn",           "mydetail_btn",         "status_armor_close_btn",
                              "status_accessory_btn",   "mydetail_btn",         "Accessory_sel_close_btn",
                              "status_secret_btn",      "secret_wear_btn",      "deploy_close_btn",
                              "status_learn_magic_btn", "weapon_sel_close_btn", "status_learn_skill_btn",
                              "weapon_sel_close_btn",   "return_button"}));
    // The battle: his commands, the blow without a target, the potion; what the enemies did to him.
    EXPECT_EQ(r.Lines("battle command 9 "), Texts{"battle command 9 0 -1 -1"});
    EXPECT_EQ(r.Lines("battle sub-state 8 "), Texts{"battle sub-state 8 0 0 -1"});
    EXPECT_EQ(r.Lines("battle command 7 "), Texts{"battle command 7 0 0 -1"});
    EXPECT_EQ(r.Lines("battle command 6 "), Texts{"battle command 6 0 0 -1"});
    EXPECT_EQ(r.Lines("battle notice "), Texts{"battle notice 攻撃対象ユニットがありません"});
    EXPECT_EQ(r.Lines("battle log アイテム"), Texts{"battle log アイテム 0→0 ？ "});
    EXPECT_FALSE(r.Lines("battle log 反撃　　　0→").empty());
    EXPECT_FALSE(r.Lines("battle log 一斉攻撃　18→0").empty());
    EXPECT_FALSE(r.Lines("battle log 魔法 １敵　21→0 ").empty());
    EXPECT_EQ(r.Lines("battle log 特殊技　一直線　24→0 ").size(), 1u);
    EXPECT_EQ(r.Lines("battle end after "),
              Texts{"battle end after 8 group turns (1 commanded by the player): undecided"});
}

// The battle won in a window (the offscreen driver and OpenGL, no test functions): the bandits'
// chief alone, weakened, walks up to the hero and strikes; the hero, confused and acting by
// himself, answers with the blow that wins the battle. A frame of that blow is captured: its
// damage number and flash.
TEST_F(BattleActionScenario, TheWinningBattlePlaysInAWindow) {
    Script("init", R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfBattleClearParam(3)
  yfBattleClearParam(19)
  yfBattleClearParam(20)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfMapLoad("btl01")
  yfBattleBegin("", "btl01.qm")
  yfBattleSetHP(18, 8)
  local result = ""
  for i = 1, 40 do
    yfBattleSetCharCondition(0, "confusion", 3)
    result = yfBattleOneTurn()
    if result ~= "" then break end
  end
  yfAlert("result [" .. result .. "]")
  yfBattleEnd()
  yfAppQuit()
)lua");
    m_dir.Write("play.txt", "frame 0 move 400 300\n");
    const std::string capture = m_dir.File("attack.ppm");
    scenario::RunOptions options;
    options.args = {"--no-headless", "/nostartdialog", "--seed=1",
                    "--input-playback=" + m_dir.File("play.txt"),
                    "--capture=" + std::to_string(kAttackFrame) + ":" + capture};
    options.env = {
        {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
    const RunResult r = scenario::RunGame(m_dir.Path(), std::move(options));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: result [win]"});
    // The chief's blow misses, the hero's kills him: its death animation after the blow's own.
    EXPECT_EQ(r.Lines("battle log "), (Texts{"battle log 通常攻撃　18→0　-1p　クリティカル:Ｎ",
                                             "battle log 通常攻撃　0→18　10p　クリティカル:Ｎ"}));
    EXPECT_EQ(r.Lines("battle sub-state 14 "), Texts{"battle sub-state 14 18 -1 -1"});
    EXPECT_EQ(r.Lines("battle animation anim_dead").size(), 1u);
    // The capture came while the hero's first blow was played, 1.25 s into it: the number stands
    // since the blow landed, the flash that follows it has just begun to fade.
    size_t frame = 0, attackFrame = 0;
    for (const std::string& line : r.log) {
        frame += line.rfind("frame ", 0) == 0 ? 1 : 0;
        if (attackFrame == 0 && line == "battle sub-state 10 0 18 0")
            attackFrame = frame;
    }
    EXPECT_EQ(attackFrame + 78, static_cast<size_t>(kAttackFrame));
    ASSERT_EQ(r.Lines("capture " + std::to_string(kAttackFrame) + " " + capture).size(), 1u);
    const Picture shot = ReadPpm(capture);
    ASSERT_EQ(shot.width, 800u);
    ASSERT_EQ(shot.height, 600u);
    yf::test::ExpectMatchesGolden("scenarios", "battle_attack_window", shot.width, shot.height, shot.rgb);
}

} // namespace
