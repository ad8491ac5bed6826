// Golden images of the demo's screens as the real program draws them in a window (SDL's
// offscreen driver, a real OpenGL context), reached by input playback on the fixed-step clock and
// captured with --capture: the difficulty choice and the two-way choice of a new game, the
// memories gallery with one memory seen, the world map's system menu and its question, and the
// status screen with its learning, item list and secret stone windows. Each picture is also written beside
// the suite's build output; YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "captured_frame.h"
#include "demo_play.h"
#include "golden_image.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

// The fixed-step clock: game time T (seconds) is reached near frame 26 * T.
constexpr const char* kStep = "--fixed-step=33";

// New game, the normal difficulty and "すぐに旅立つ": the world map stands by game time 4 s.
std::string DemoToWorldMap() {
    return "frame 0 move 400 300\n"
           "time 1 click left 400 391\n"
           "time 2 click left 138 410\n"
           "time 3 click left 400 346\n"
           "time 4 move 400 300\n";
}

// The screens' words before the run was ended (its end answers the last open screen "quit").
Texts ScreenWords(const RunResult& r, size_t count) {
    Texts words = r.Lines("screen ");
    if (words.size() > count)
        words.resize(count);
    return words;
}

struct Shot {
    int frame;
    std::string name; // the golden image's name
};

class ScreenGoldens : public ::testing::Test {
protected:
    // A game folder of its own with the demo's packs: the runs write system.dat and saves.
    void SetUp() override {
        const std::string built = scenario::DemoGameDir() + "/data/";
        for (const auto& entry : std::filesystem::directory_iterator(built))
            if (entry.path().extension() == ".pak")
                m_game.Write("data/" + entry.path().filename().string(),
                             yf::test::ReadWholeFile(entry.path()));
    }

    // Plays the input in a window and captures the shots' frames; the run ends after the last.
    RunResult RunWindowed(const std::string& playback, const std::vector<Shot>& shots) {
        m_work.Write("play.txt", playback);
        scenario::RunOptions options;
        options.args = {"--no-headless", "/nostartdialog", kStep, "--seed=5",
                        "--input-playback=" + m_work.File("play.txt")};
        for (const Shot& shot : shots)
            options.args.push_back("--capture=" + std::to_string(shot.frame) + ":" + Capture(shot));
        options.env = {
            {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
        scenario::RunningProgram program(m_game.Path(), std::move(options));
        const std::string last =
            "capture " + std::to_string(shots.back().frame) + " " + Capture(shots.back());
        const bool reached = program.WaitForLine(last);
        RunResult r = program.Stop();
        EXPECT_TRUE(reached) << last << "\n" << r.stderrText;
        return r;
    }

    // The shot's whole frame, or the rectangle of it, against its golden image.
    void ExpectShot(const RunResult& r, const Shot& shot, int x = 0, int y = 0, int w = 800, int h = 600) {
        ASSERT_EQ(r.Lines("capture " + std::to_string(shot.frame) + " " + Capture(shot)).size(), 1u)
            << shot.name;
        const scenario::CapturedFrame frame = scenario::ReadCapturedFrame(Capture(shot));
        ASSERT_EQ(frame.width, 800u) << shot.name;
        ASSERT_EQ(frame.height, 600u) << shot.name;
        const scenario::CapturedFrame part =
            scenario::CropFrame(frame, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        yf::test::ExpectMatchesGolden("scenarios", shot.name, part.width, part.height, part.rgb);
    }

    std::string Capture(const Shot& shot) const { return m_work.File(shot.name + ".ppm"); }

    yf::test::TempDir m_game;
    yf::test::TempDir m_work;
};

// "はじめから" opens the difficulty choice; "ＮＯＲＭＡＬ" the choice between the opening and
// setting out at once.
TEST_F(ScreenGoldens, TheDifficultyAndTheTwoWayChoiceOfANewGame) {
    const Shot difficulty{50, "difficulty"}, selection{82, "two_way_selection"};
    const RunResult r = RunWindowed("frame 0 move 400 300\n"
                                    "time 1 click left 400 391\n"
                                    "time 1.2 move 780 20\n"
                                    "time 2 click left 138 410\n"
                                    "time 2.2 move 780 20\n",
                                    {difficulty, selection});
    EXPECT_EQ(ScreenWords(r, 2),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal"}));
    ExpectShot(r, difficulty);
    ExpectShot(r, selection);
}

// A play-through that sees the village's event (headless), then the title's "思い出" in a window:
// the village's memory can be clicked, the opening's not yet.
TEST_F(ScreenGoldens, TheMemoriesGalleryWithTheVillageSeen) {
    std::string road = DemoToWorldMap() + "time 8 click left 708 72\n"   // 移動
                                          "time 9 click left 421 170\n"; // the village: its event
    road += scenario::DemoQuitFromWorldMap(28);
    m_work.Write("road.txt", road);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + m_work.File("road.txt")};
    const RunResult seen = scenario::RunGame(m_game.Path(), options);
    ASSERT_EQ(seen.exitCode, 0) << seen.stderrText;
    ASSERT_TRUE(std::filesystem::exists(m_game.File("system.dat")));

    const Shot gallery{50, "memories"};
    const RunResult r = RunWindowed("frame 0 move 400 300\n"
                                    "time 1 click left 400 471\n"
                                    "time 1.2 move 780 20\n",
                                    {gallery});
    EXPECT_EQ(ScreenWords(r, 1), (Texts{"screen yfGuiQmTitle gallery"}));
    ExpectShot(r, gallery);
}

// The world map's lower-left button opens the system menu; "タイトルへ戻る" asks first.
TEST_F(ScreenGoldens, TheWorldMapsSystemMenuAndItsQuestion) {
    const Shot menu{220, "system_menu"}, question{280, "system_menu_question"};
    const RunResult r = RunWindowed(DemoToWorldMap() + "time 7 click left 48 552\n"
                                                       "time 9 click left 178 472\n",
                                    {menu, question});
    EXPECT_EQ(ScreenWords(r, 3),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection worldmap"}));
    ExpectShot(r, menu);
    ExpectShot(r, question);
}

// The world map's "ステータス" and kor's page; its "魔法の習得": the learning window over the page.
TEST_F(ScreenGoldens, TheStatusScreenAndItsLearningWindow) {
    const Shot page{270, "status_page"}, learn{330, "status_learn"};
    const RunResult r = RunWindowed(DemoToWorldMap() + "time 7 click left 708 156\n"  // ステータス
                                                       "time 9 click left 784 300\n"  // kor
                                                       "time 11 click left 749 196\n" // 魔法の習得
                                                       "time 11.2 move 780 580\n",
                                    {page, learn});
    EXPECT_EQ(ScreenWords(r, 4),
              (Texts{"screen yfGuiQmTitle newgame", "screen yfGuiChooseDifficultyWait normal",
                     "screen yfGuiSelection worldmap", "screen yfQmWorldMapWait status"}));
    ExpectShot(r, page);
    ExpectShot(r, learn);
}

// kor's "アイテム一覧" (the party holds no item yet), closed; then the secret stone's "変更".
TEST_F(ScreenGoldens, TheStatusScreensItemListAndSecretStoneWindows) {
    const Shot items{330, "status_item_list"}, stones{400, "status_secret_stone"};
    const RunResult r = RunWindowed(DemoToWorldMap() + "time 7 click left 708 156\n"  // ステータス
                                                       "time 9 click left 784 300\n"  // kor
                                                       "time 11 click left 731 144\n" // アイテム一覧
                                                       "time 11.2 move 780 580\n"
                                                       "time 13 click left 586 69\n"  // 閉じる
                                                       "time 14 click left 494 282\n" // 秘石の変更
                                                       "time 14.2 move 780 580\n",
                                    {items, stones});
    for (const auto& [press, window] : {std::pair{"pointer press left 731 144 -> ", ":status_item_list_btn"},
                                        {"pointer press left 494 282 -> ", ":status_secret_btn"}}) {
        const Texts lines = r.Lines(press);
        ASSERT_EQ(lines.size(), 1u) << press;
        EXPECT_NE(lines[0].find(window), std::string::npos) << lines[0];
    }
    ExpectShot(r, items);
    ExpectShot(r, stones);
}

} // namespace
