// The demo's story played from its title to its ending by input (demo/play/main_road.txt),
// headless, seeded, on the fixed clock: a new game, the village's talk, kor learning ヒール on the
// status screen, the fort's battle (the arrangement and every turn), a save and its load, the
// pass's battle, the ending and the title again. The run log tells where the player went and how
// each battle ended; the save and system.dat hold the flags, the party and the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/battle_data.h"
#include "game/battle_field.h"
#include "game/flag_store.h"
#include "game/params_stock.h"
#include "game/save_files.h"
#include "io/game_path.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

// The spell that the party's scroll teaches (ヒール).
constexpr int16_t kHeal = 7;

class MainRoadScenario : public ::testing::Test {
protected:
    // A game folder of its own with the demo's packs, so that the saves and system.dat stay here.
    void SetUp() override {
        const std::string built = scenario::DemoGameDir() + "/data/";
        for (const auto& entry : std::filesystem::directory_iterator(built))
            if (entry.path().extension() == ".pak")
                m_dir.Write("data/" + entry.path().filename().string(),
                            yf::test::ReadWholeFile(entry.path()));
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
    options.timeout = std::chrono::seconds(600);
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;

    // Where the player went: the village's event, the status screen, the fort's battle with its
    // arrangement, the load from the world map, the pass's event battle with its award, and
    // after the ending the title again.
    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection worldmap", "screen yfQmWorldMapWait event",
                     "screen yfQmWorldMapWait status", "screen yfQmDoStatusScreen ",
                     "screen yfQmWorldMapWait battle", "screen yfBattleArrange ",
                     "screen yfQmWorldMapWait loaded", "screen yfQmWorldMapWait event",
                     "screen yfBattleAwardWait 0", "screen yfGuiQmTitle endgame"}));
    EXPECT_EQ(r.Lines("worldmap walk "),
              (Texts{"worldmap walk capital -> village", "worldmap walk village -> fort",
                     "worldmap walk fort -> pass"}));
    Texts events;
    for (const std::string& line : r.Lines("event ev/"))
        if (line.find(" end ") == std::string::npos)
            events.push_back(line);
    for (const char* event : {"event ev/battle01", "event ev/battle02", "event ev/ending"})
        EXPECT_EQ(std::count(events.begin(), events.end(), event), 1) << event;
    EXPECT_EQ(r.Lines("event ev/ending end done").size(), 1u);

    // How the battles ended: the fort's after its turns ran out (or won, once attacks can win it),
    // the pass's when tam stood on the way out, each turn's word in the log.
    const Texts turns = r.Lines("battle turn ");
    const auto win = std::find(turns.begin(), turns.end(), "battle turn \"win\"");
    ASSERT_NE(win, turns.end());
    EXPECT_EQ(win + 1, turns.end()) << "the pass's battle ends the turns";
    EXPECT_EQ(r.Lines("battle command 11 "), Texts{"battle command 11 7 25 -1"}); // tam's step out
    // The pass opened after the fort, and the ending's talk played before the title came back.
    EXPECT_FALSE(r.Lines("char point:pass ").empty());
    EXPECT_FALSE(r.Lines("message text ren \"峠を越えたわね").empty());

    // The save, written after the fort's battle and loaded again: the fort's outcome, the
    // village's event done, the party loaded once and kor still knowing ヒール after the battle.
    yf::SetGameRoot(m_dir.Path());
    YFQmBattleData data;
    ASSERT_EQ(data.CreateBattleObjects(), 1);
    ASSERT_EQ(LoadSaveFile(data, yf::SaveFileName(0)), 1);
    const std::string fort = GameString("fort_battle");
    EXPECT_TRUE(fort == "held" || fort == "win") << fort;
    EXPECT_EQ(GameString("pass_battle"), "(absent)"); // saved before the pass
    EXPECT_EQ(GameInt("village_done"), 1);
    EXPECT_EQ(GameInt("party"), 1);
    EXPECT_EQ(GameString("wm_point"), "fort");
    const YFQmParamsStockEntry* kor = data.ParamsStock().Find("kor");
    ASSERT_NE(kor, nullptr);
    const int16_t* spells = kor->m_record.m_spells;
    EXPECT_NE(std::find(spells, spells + 10, kHeal), spells + 10) << "kor forgot ヒール in the battle";
    const YFQmParamsStockEntry* tam = data.ParamsStock().Find("tam");
    ASSERT_NE(tam, nullptr);
    EXPECT_GT(tam->m_record.m_hp, 0);
    // The fort's stage gave the party its potions; the scroll was spent on the spell.
    EXPECT_EQ(data.BattleField()->GetConsumableCount(0), 3);
    EXPECT_EQ(data.BattleField()->GetConsumableCount(1), 2);

    // The ending counts as seen in system.dat, beside the village's talk.
    ASSERT_EQ(LoadSystemFile(), 1);
    for (const char* seen : {"seen_village", "seen_ending"}) {
        int32_t value = 0;
        EXPECT_EQ(YFQmFlagStore::Instance().GetSystemInt(seen, &value), 1) << seen;
        EXPECT_EQ(value, 1) << seen;
    }
}

} // namespace
