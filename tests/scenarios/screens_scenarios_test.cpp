// The demo's main road played by input, headless on the fixed clock: the title, a new game of
// normal difficulty, the choice to set out at once, the world map from the capital, the walk to
// the village and its event, the map again, a save to slot 1 and its load, the return to the
// title and the continue from slot 1, and the end. The flags of the play-through survive the
// round trips: the village's event stays done and the fort stays open. Also the world map's radar
// and status screen, where kor learns a spell from the party's scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo_play.h"
#include "io/atomic_file.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

// The lines of the log from the first that begins with `from` on.
std::vector<std::string> LinesAfter(const RunResult& r, const std::string& from, size_t occurrence = 1) {
    std::vector<std::string> after;
    size_t seen = 0;
    for (const std::string& line : r.log) {
        if (seen >= occurrence)
            after.push_back(line);
        else if (line.rfind(from, 0) == 0)
            ++seen;
    }
    return after;
}

bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

class ScreensScenario : public ::testing::Test {
protected:
    // A game folder of its own with the demo's packs and the empty saves' folder, so that the
    // saves and system.dat stay here.
    void SetUp() override {
        const std::string built = scenario::DemoGameDir() + "/data/";
        for (const auto& entry : std::filesystem::directory_iterator(built))
            if (entry.path().extension() == ".pak")
                m_dir.Write("data/" + entry.path().filename().string(),
                            yf::test::ReadWholeFile(entry.path()));
        std::filesystem::create_directory(m_dir.File("savedata"));
    }
    yf::test::TempDir m_dir;
};

TEST_F(ScreensScenario, TheMainRoadWithASaveAndItsLoad) {
    // Each walk changes where the hero stands, so that a load that puts him back shows. Arriving
    // at the fort ends the world map, which starts again there.
    std::string play = "frame 0 move 400 300\n"
                       "time 1 click left 400 391\n" // はじめから
                       "time 2 click left 138 410\n" // ＮＯＲＭＡＬ
                       "time 3 click left 400 346\n" // すぐに旅立つ
                       "time 4 move 400 300\n"
                       "time 8 click left 708 72\n"    // 移動
                       "time 9 click left 421 170\n"   // the village: its event
                       "time 28 click left 708 212\n"  // セーブ
                       "time 29 click left 400 114\n"  // slot 1
                       "time 30 click left 540 352\n"  // ＯＫ
                       "time 31 click left 708 72\n"   // 移動
                       "time 32 click left 359 164\n"  // the fort
                       "time 38 click left 708 240\n"  // ロード
                       "time 39 click left 400 114\n"  // slot 1: "loaded"
                       "time 43 click left 708 72\n"   // 移動
                       "time 44 click left 359 164\n"; // the fort again
    // The lower-left menu back to the title, "つづきから" slot 1, then the way out.
    play += "time 50 click left 48 552\n"
            "time 51 click left 178 472\n"
            "time 52 click left 469 402\n"
            "time 54 click left 400 431\n"
            "time 55 click left 400 114\n";
    play += scenario::DemoQuitFromWorldMap(59);
    m_dir.Write("play.txt", play);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + m_dir.File("play.txt")};
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;

    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection worldmap", "screen yfQmWorldMapWait event",
                     "screen yfQmWorldMapWait event", "screen yfQmWorldMapWait loaded",
                     "screen yfQmWorldMapWait event", "screen yfQmWorldMapWait title",
                     "screen yfGuiQmTitle loadgame", "screen yfGameLoadWait success",
                     "screen yfQmWorldMapWait title", "screen yfGuiQmTitle endgame"}));

    // The world map from the capital: the village waits with its event, the fort is not there.
    const std::vector<std::string> first = LinesAfter(r, "screen yfGuiSelection worldmap");
    EXPECT_TRUE(Has(first, "char st_mainchar x=-125.00 y=-1.00 z=-55.00"));
    EXPECT_TRUE(Has(first, "char point:village x=-120.00 y=-1.00 z=10.00 dir=0.00 anim=stpoint:event"));
    // The walk, the event's talk, and the map again: the village's event is spent, the fort open.
    const std::vector<std::string> event = LinesAfter(r, "screen yfQmWorldMapWait event");
    EXPECT_TRUE(Has(event, "message text ren \"村の人が言うには"));
    EXPECT_TRUE(Has(event, "char point:village x=-120.00 y=-1.00 z=10.00 dir=0.00 anim=stpoint:base"));
    EXPECT_TRUE(Has(event, "char point:fort "));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("savedata/save01.dat")));

    // Loaded twice, from the map and from the title, each after a walk to the fort: the hero
    // stands in the village again, whose event stays done, and the fort stays open.
    for (const char* word : {"screen yfQmWorldMapWait loaded", "screen yfGameLoadWait success"}) {
        std::vector<std::string> after = LinesAfter(r, word);
        const auto end = std::find_if(after.begin(), after.end(),
                                      [](const std::string& l) { return l.rfind("screen ", 0) == 0; });
        after.erase(end, after.end());
        EXPECT_TRUE(Has(after, "char st_mainchar x=-120.00 y=-1.00 z=10.00")) << word;
        EXPECT_FALSE(Has(after, "char point:village x=-120.00 y=-1.00 z=10.00 dir=0.00 anim=stpoint:event"))
            << word;
    }
    // Twice at the fort, where the world map started again with the hero standing there.
    EXPECT_EQ(r.Lines("char st_mainchar x=-130.00 y=-1.00 z=80.00 dir=180.00 anim=tam:fight").size(), 2u);
    // The save list's click on slot 1 went to its row each time.
    EXPECT_EQ(r.Lines("pointer press left 400 114 -> ").size(), 3u);
    // The village's talk counts as seen: the gallery keeps it in system.dat.
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("system.dat")));
}

TEST_F(ScreensScenario, ASaveThatCannotBeWrittenIsSaidAndTheHeadlessRunStillEnds) {
    // No saves' folder, which the game never makes, and a game folder that another program keeps
    // for writing all along: nothing can be saved.
    std::filesystem::remove(m_dir.File("savedata"));
    const yf::FolderWriteLock held(m_dir.Path());
    ASSERT_TRUE(held.Held());
    const char* source = std::getenv("YF_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + std::string(source) + "/demo/play/headless.txt"};
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_FALSE(r.timedOut) << r.stderrText;
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // Every save tried failed with its box; none claims success. Each said one line on stderr,
    // naming the missing folder.
    const Texts notices = r.Lines("savelist notice ");
    ASSERT_FALSE(notices.empty());
    for (const std::string& notice : notices)
        EXPECT_EQ(notice, "savelist notice セーブに失敗しました。");
    const std::string missing = " (the folder savedata does not exist in the game folder " +
                                std::filesystem::canonical(m_dir.Path()).string() + ")";
    size_t saveLines = 0;
    std::istringstream lines(r.stderrText);
    for (std::string line; std::getline(lines, line);)
        if (line.find("savedata") != std::string::npos) {
            EXPECT_EQ(line.rfind("ファイル<savedata\\save", 0), 0u) << line;
            EXPECT_NE(line.find(">のセーブに失敗しました。" + missing), std::string::npos) << line;
            ++saveLines;
        }
    EXPECT_EQ(saveLines, notices.size()) << r.stderrText;
    EXPECT_NE(
        r.stderrText.find("ファイル<system.dat>のセーブに失敗しました。 (cannot create the file: another "
                          "program held the folder's write lock for 5 seconds)"),
        std::string::npos)
        << r.stderrText;
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("savedata")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("system.dat")));
}

TEST_F(ScreensScenario, TheWorldMapsRadarAndStatusScreen) {
    // The world map's radar (placed at (712, 400) but kept inside the screen, its disc's centre
    // near (712, 425)) blinks a clicked cell as it glides the camera there; "ステータス" opens the
    // hero's status screen, whose return button gives the map back.
    std::string play = "frame 0 move 400 300\n"
                       "time 1 click left 400 391\n" // はじめから
                       "time 2 click left 138 410\n" // ＮＯＲＭＡＬ
                       "time 3 click left 400 346\n" // すぐに旅立つ
                       "time 4 move 400 300\n"
                       "time 8 click left 712 440\n"   // the radar
                       "time 10 click left 708 156\n"  // ステータス
                       "time 12 click left 744 568\n"; // 戻る
    play += scenario::DemoQuitFromWorldMap(16);
    m_dir.Write("play.txt", play);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + m_dir.File("play.txt")};
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection worldmap", "screen yfQmWorldMapWait status",
                     "screen yfQmDoStatusScreen ", "screen yfQmWorldMapWait title",
                     "screen yfGuiQmTitle endgame"}));
    const Texts presses = r.Lines("pointer press left");
    ASSERT_GE(presses.size(), 5u);
    EXPECT_NE(presses[3].find(":wmap_radar"), std::string::npos) << presses[3];
    EXPECT_NE(presses[5].find(":return_button"), std::string::npos) << presses[5];
    const Texts blinks = r.Lines("radar blink ");
    ASSERT_EQ(blinks.size(), 8u);
    EXPECT_EQ(blinks.front(), "radar blink 15 21 1");
}

TEST_F(ScreensScenario, TheStatusScreenFromTheWorldMapTeachesKorHeal) {
    // The world map's "ステータス" opens tam's page; the right arrow turns to kor, whose magic
    // window teaches ヒール from the party's scroll; the return brings the world map back.
    std::string play = "frame 0 move 400 300\n"
                       "time 1 click left 400 391\n" // はじめから
                       "time 2 click left 138 410\n" // ＮＯＲＭＡＬ
                       "time 3 click left 400 346\n" // すぐに旅立つ
                       "time 4 move 400 300\n"
                       "time 8 click left 708 156\n"   // ステータス
                       "time 10 click left 784 300\n"  // kor
                       "time 11 click left 749 196\n"  // 魔法の習得
                       "time 12 click left 360 100\n"  // ヒールの習得
                       "time 13 click left 540 352\n"  // ＯＫ
                       "time 14 click left 754 20\n"   // 閉じる
                       "time 15 click left 744 568\n"; // 戻る
    play += scenario::DemoQuitFromWorldMap(19);
    m_dir.Write("play.txt", play);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + m_dir.File("play.txt")};
    const RunResult r = scenario::RunGame(m_dir.Path(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection worldmap", "screen yfQmWorldMapWait status",
                     "screen yfQmDoStatusScreen ", "screen yfQmWorldMapWait title",
                     "screen yfGuiQmTitle endgame"}));
    // The world map stands again after the screen, with the hero at the capital.
    EXPECT_TRUE(
        Has(LinesAfter(r, "screen yfQmDoStatusScreen "), "char st_mainchar x=-125.00 y=-1.00 z=-55.00"));
    // Each click reached its window: kor's page, the scroll's "習得" and the notice that it was
    // learned, the magic window's "閉じる" and the return.
    const std::vector<std::string> screen = LinesAfter(r, "screen yfQmWorldMapWait status");
    EXPECT_TRUE(Has(screen, "char status_char x=0.00 y=-1000.00 z=0.00 dir=180.00 anim=kor:fight"));
    for (const auto& [press, window] :
         {std::pair{"pointer press left 749 196 -> ", ":status_learn_magic_btn"},
          {"pointer press left 360 100 -> ", ":weapon_learn_btn"},
          {"pointer press left 540 352 -> ", ":mbox_button"},
          {"pointer press left 754 20 -> ", ":weapon_sel_close_btn"},
          {"pointer press left 744 568 -> ", ":return_button"}}) {
        const std::vector<std::string> lines = r.Lines(press);
        ASSERT_EQ(lines.size(), 1u) << press;
        EXPECT_NE(lines[0].find(window), std::string::npos) << lines[0];
    }
}

} // namespace
