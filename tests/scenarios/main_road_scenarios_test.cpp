// The demo's story played from its title to its ending by input (demo/play/main_road.txt),
// headless, seeded, on the fixed clock: the title's volume options, a new game with its opening
// (the movie, the scene and the talk), the walk to the port, kor learning ヒール on the status
// screen, the port's shop (a copper axe and herbs bought), tam equipping the axe, the village's
// talk, the fort's battle (the wind dragon deployed on the arrangement, then won with attacks,
// spells, a potion, the dragon's breath and its counters, and its award with the bonus in the
// money), the walk back to the village, a save there and its load, the walks to the fort and the
// pass, the pass's battle and its award, the ending, the title again and the memories gallery
// replaying the village's talk. The run log tells where the player went, what each award added to
// the money, where the hero stood after the load and how each battle ended; the save and
// system.dat hold the flags, the party, the equipment and the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "game/data/battle_data.h"
#include "game/data/params_stock.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "io/game_path.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

// The spell that the party's scroll teaches (ヒール).
constexpr int16_t kHeal = 7;
// The weapons: the copper sword tam starts with and the copper axe the port's shop sells.
constexpr int kCopperSword = 1;
constexpr int16_t kCopperAxe = 3;
// The play-through's 150 zt less the axe (100 zt) and a herb (ハーブ, 10 zt).
constexpr int32_t kMoneyAfterTheShop = 40;
// The awards' bonuses: 500 zt for the fort, 800 zt for the pass.
constexpr int32_t kMoneyAfterTheFort = kMoneyAfterTheShop + 500;

class MainRoadScenario : public ::testing::Test {
protected:
    // A game folder of its own with the demo's packs and the empty saves' folder, so that the
    // saves and system.dat stay here.
    void SetUp() override {
        const std::string built = scenario::DemoGameDir() + "/data/";
        // The packs and the loose folders beside them: the opening's movie, the particle texts.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(built))
            if (entry.is_regular_file())
                m_dir.Write("data/" + std::filesystem::relative(entry.path(), built).generic_string(),
                            yf::test::ReadWholeFile(entry.path()));
        std::filesystem::create_directory(m_dir.File("savedata"));
    }
    void TearDown() override {
        yf::SetGameRoot("");
        YFQmFlagStore::Instance().ClearGameInts();
        YFQmFlagStore::Instance().ClearGameStrings();
        YFQmFlagStore::Instance().ClearSystemInts();
        YFQmFlagStore::Instance().ClearSystemStrings();
    }
    yf::test::TempDir m_dir;
};

std::string GameString(const char* name) {
    std::string value = "(absent)";
    YFQmFlagStore::Instance().GetGameString(name, &value);
    return value;
}

int32_t GameInt(const char* name) {
    int32_t value = -1;
    YFQmFlagStore::Instance().GetGameInt(name, &value);
    return value;
}

TEST_F(MainRoadScenario, FromTheTitleToTheEndingAndBack) {
    scenario::RunOptions options;
    options.args = {"--seed=1",
                    "--input-playback=" + yf::test::EnvOr("YF_SOURCE_DIR", ".") + "/demo/play/main_road.txt"};
    options.gameTimeLimit = 600.0; // the road takes 381 s of game time
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;

    // Where the player went: the title's options, the opening, the arrival at the port, the
    // status screen and the shop at the port, the status screen again, the arrival at the
    // capital, the village's event, the arrival at the fort, the fort's battle with its
    // arrangement, the arrival at the village, the load from the world map, the arrival at the
    // fort, the pass's event battle with its award, and after the ending the title again, its
    // gallery replaying the village's talk. Every arrival ends the world map ("event"), which
    // starts again where the hero stands.
    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle option",     "screen yfOptionModeWait 0",
                     "screen yfGuiQmTitle newgame",    "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection opening",  "screen yfQmWorldMapWait event",
                     "screen yfQmWorldMapWait status", "screen yfQmDoStatusScreen ",
                     "screen yfQmWorldMapWait shop",   "screen yfQmShopWait ",
                     "screen yfQmWorldMapWait status", "screen yfQmDoStatusScreen ",
                     "screen yfQmWorldMapWait event",  "screen yfQmWorldMapWait event",
                     "screen yfQmWorldMapWait event",  "screen yfQmWorldMapWait battle",
                     "screen yfBattleArrange ",        "screen yfBattleAwardWait 0",
                     "screen yfQmWorldMapWait event",  "screen yfQmWorldMapWait loaded",
                     "screen yfQmWorldMapWait event",  "screen yfQmWorldMapWait event",
                     "screen yfBattleAwardWait 0",     "screen yfGuiQmTitle gallery",
                     "screen yfMemoriesWait event",    "screen yfMemoriesWait return",
                     "screen yfGuiQmTitle endgame"}));
    EXPECT_EQ(r.Lines("worldmap walk "),
              (Texts{"worldmap walk capital -> port", "worldmap walk port -> capital",
                     "worldmap walk capital -> village", "worldmap walk village -> fort",
                     "worldmap walk fort -> village", "worldmap walk village -> fort",
                     "worldmap walk fort -> pass"}));
    // The load put the hero where the save was made, at the village (-120, 10), and the next
    // walk left from there.
    const auto loaded = std::find(r.log.begin(), r.log.end(), "screen yfQmWorldMapWait loaded");
    ASSERT_NE(loaded, r.log.end());
    const auto hero = std::find_if(
        loaded, r.log.end(), [](const std::string& line) { return line.rfind("char st_mainchar ", 0) == 0; });
    ASSERT_NE(hero, r.log.end());
    EXPECT_EQ(hero->rfind("char st_mainchar x=-120.00 y=-1.00 z=10.00 ", 0), 0u) << *hero;
    // Each award's bonus went to the money, and the line under it says what the party holds.
    const Texts awards = r.Lines("message text award ");
    const char* const said[] = {"報奨金 500 zt を受け取った。\\n所持金は 540 zt になった。",
                                "報奨金 800 zt を受け取った。\\n所持金は 1340 zt になった。"};
    ASSERT_EQ(awards.size(), std::size(said));
    for (size_t i = 0; i < awards.size(); ++i)
        EXPECT_EQ(awards[i].rfind("message text award \"" + std::string(said[i]) + "\"", 0), 0u) << awards[i];
    Texts events;
    for (const std::string& line : r.Lines("event ev"))
        if (line.find(" end ") == std::string::npos)
            events.push_back(line);
    for (const char* event :
         {"event ev/opening", "event ev/opening_talk", "event ev/battle01", "event ev/battle02",
          "event ev/ending", "event evshop/shop_welcome", "event evshop/shop_exit"})
        EXPECT_EQ(std::count(events.begin(), events.end(), event), 1) << event;
    EXPECT_EQ(std::count(events.begin(), events.end(), "event evshop/shop_bought"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "event ev/village"), 2) << "played, then replayed";
    EXPECT_EQ(r.Lines("event ev/ending end done").size(), 1u);
    // The shop's two purchases and tam's new weapon went through their buttons.
    EXPECT_EQ(r.Lines("pointer press left 728 132 -> ").size(), 2u);
    for (const std::string& press : r.Lines("pointer press left 728 132 -> "))
        EXPECT_NE(press.find("item_buy_btn"), std::string::npos) << press;
    const Texts volume = r.Lines("pointer press left 278 276 -> ");
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_NE(volume[0].find("volume_down_btn"), std::string::npos) << volume[0];

    // How the battles ended: the fort's won after 19 group turns, eleven of them tam's and kor's
    // commanded by the player, the pass's when tam stood on the way out, each turn's word in the
    // log.
    EXPECT_EQ(r.Lines("battle end "),
              (Texts{"battle end after 19 group turns (11 commanded by the player): \"win\"",
                     "battle end after 1 group turns (1 commanded by the player): \"win\""}));
    const Texts turns = r.Lines("battle turn ");
    EXPECT_EQ(std::count(turns.begin(), turns.end(), "battle turn \"win\""), 2);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.back(), "battle turn \"win\"") << "the pass's battle ends the turns";
    // The fort's arrangement put the wind dragon from the reserve into kor's group.
    const Texts deploy = r.Lines("pointer press left 276 76 -> ");
    ASSERT_EQ(deploy.size(), 1u);
    EXPECT_NE(deploy[0].find("deploy_detail_btn"), std::string::npos) << deploy[0];
    const Texts dragon = r.Lines("char battle_char:4 ");
    EXPECT_TRUE(std::any_of(dragon.begin(), dragon.end(), [](const std::string& line) {
        return line.find("anim=dra1:") != std::string::npos;
    }));
    // Every action kind of the fort's battle, chosen by clicks: tam's attacks, kor's spells and
    // potion, the dragon's breath; the cells chosen: the breath's line, tam's step up to the
    // gunners and, in the pass, tam's step out.
    EXPECT_EQ(r.Lines("battle command 2 "), Texts(6, "battle command 2 0 -1 -1"));
    EXPECT_EQ(r.Lines("battle command 7 "), Texts(3, "battle command 7 3 0 -1"));
    EXPECT_EQ(r.Lines("battle command 8 "), Texts{"battle command 8 3 0 -1"});
    EXPECT_EQ(r.Lines("battle command 6 "), Texts{"battle command 6 4 0 -1"});
    EXPECT_EQ(
        r.Lines("battle command 11 "),
        (Texts{"battle command 11 12 24 -1", "battle command 11 13 23 -1", "battle command 11 7 25 -1"}));
    EXPECT_EQ(r.Lines("battle log 魔法"),
              (Texts{"battle log 魔法 １敵　3→19 ファイア ", "battle log 魔法 １敵　3→20 ファイア ",
                     "battle log 魔法 １敵　3→21 ファイア "}));
    EXPECT_EQ(r.Lines("battle log 特殊技"), Texts{"battle log 特殊技　一直線　4→18 　疾風の息"});
    EXPECT_EQ(r.Lines("battle log アイテム"), Texts{"battle log アイテム 3→3 ？ "});
    // The dragon, armed, struck back at the bandit who came at it.
    EXPECT_EQ(r.Lines("battle log 反撃　　　4→20"),
              (Texts{"battle log 反撃　　　4→20　-1p　クリティカル:Ｎ",
                     "battle log 反撃　　　4→20　15p　クリティカル:Ｎ"}));
    // The run log holds what the played input was written from: where tam's first attack could
    // find the chief, the dragon's figure that the pointer showed, the cell the breath took.
    const Texts candidates = r.Lines("battle candidates ");
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front(), "battle candidates 18 at 400 240");
    EXPECT_FALSE(r.Lines("battle indicator 4 at 308 427").empty());
    EXPECT_FALSE(r.Lines("battle hover cell 12 24").empty());
    // Each of the five enemies fell, with its death animation.
    EXPECT_EQ(
        r.Lines("battle sub-state 14 "),
        (Texts{"battle sub-state 14 19 -1 -1", "battle sub-state 14 20 -1 -1", "battle sub-state 14 18 -1 -1",
               "battle sub-state 14 21 -1 -1", "battle sub-state 14 22 -1 -1"}));
    EXPECT_EQ(r.Lines("battle animation anim_dead").size(), 5u);
    // The pass opened after the fort, and the ending's talk played before the title came back.
    EXPECT_FALSE(r.Lines("char point:pass ").empty());
    EXPECT_FALSE(r.Lines("message text ren \"峠を越えたわね").empty());

    // The save, written at the village after the fort's battle and loaded again: the fort's
    // outcome, the village's event done, the party loaded once, the place where the hero stood,
    // kor still knowing ヒール and tam holding the axe after the battle, the money the shop took
    // and the fort's award gave, and the inventory.
    yf::SetGameRoot(m_dir.Path());
    YFQmBattleData data;
    ASSERT_EQ(data.CreateBattleObjects(), 1);
    ASSERT_EQ(LoadSaveFile(data, yf::SaveFileName(0)), 1);
    EXPECT_EQ(GameString("fort_battle"), "win");
    EXPECT_EQ(GameString("pass_battle"), "(absent)"); // saved before the pass
    EXPECT_EQ(GameInt("village_done"), 1);
    EXPECT_EQ(GameInt("party"), 1);
    EXPECT_EQ(GameInt("fort_supplies"), 1);
    EXPECT_EQ(GameString("wm_point"), "village");
    EXPECT_EQ(GameInt("money"), kMoneyAfterTheFort);
    const YFQmParamsStockEntry* kor = data.ParamsStock().Find("kor");
    ASSERT_NE(kor, nullptr);
    const int16_t* spells = kor->m_record.m_spells;
    EXPECT_NE(std::find(spells, spells + 10, kHeal), spells + 10) << "kor forgot ヒール in the battle";
    const YFQmParamsStockEntry* tam = data.ParamsStock().Find("tam");
    ASSERT_NE(tam, nullptr);
    EXPECT_GT(tam->m_record.m_hp, 0);
    EXPECT_EQ(tam->m_record.m_weapon, kCopperAxe);
    // The fort's stage gave the party its potions once, the shop a herb more, kor drank one in
    // the battle, the first bandit to fall left one and the chief an item of the second kind; the
    // copper sword that tam put down went back to the stock with the fort's spare weapon; the
    // scroll was spent on the spell.
    YFQmBattleField& field = *data.BattleField();
    EXPECT_EQ(field.GetConsumableCount(0), 4);
    EXPECT_EQ(field.GetConsumableCount(1), 3);
    EXPECT_EQ(field.GetWeaponCount(kCopperSword), 1);
    EXPECT_EQ(field.GetWeaponCount(kCopperAxe), 0);
    EXPECT_EQ(field.GetWeaponCount(6), 1);
    EXPECT_EQ(field.GetArmorCount(2), 1);

    // The ending counts as seen in system.dat, beside the village's talk.
    ASSERT_EQ(LoadSystemFile(), 1);
    for (const char* seen : {"seen_opening", "seen_village", "seen_ending"}) {
        int32_t value = 0;
        EXPECT_EQ(YFQmFlagStore::Instance().GetSystemInt(seen, &value), 1) << seen;
        EXPECT_EQ(value, 1) << seen;
    }
}

} // namespace
