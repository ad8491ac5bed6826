// The difficulty choice and the volume options: their buttons and words, the steps and the
// flags the options write, the settings file written at closing, and the movie test run from
// the wait.
#include <filesystem>

#include "audio/movie_volume_preview.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "screen_fixture.h"
#include "screens/difficulty_window.h"
#include "screens/option_window.h"

namespace {

using yf::test::ScreenFixture;

class DifficultyOptionsTest : public ScreenFixture {
protected:
    static void ClickButton(int32_t id) { ClickWindow(YFWindowManager::Instance().FindWindow(id)); }
    static int32_t SystemInt(const char* name) {
        int32_t value = -999;
        YFQmFlagStore::Instance().GetSystemInt(name, &value);
        return value;
    }
};

TEST_F(DifficultyOptionsTest, TheDifficultyRowsAnswerWithTheirWords) {
    // Buttons at (82, 334 + 64 r), 112 x 24; the return button at (590, 530).
    const struct {
        float x, y;
        const char* word;
        const char* sound;
    } cases[] = {{138.0f, 346.0f, "easy", "qmse07.wvc"},
                 {138.0f, 410.0f, "normal", "qmse07.wvc"},
                 {138.0f, 474.0f, "hard", "qmse07.wvc"},
                 {654.0f, 542.0f, "return", "qmse03.wvc"}};
    for (const auto& c : cases) {
        ClickAt(2, 400.0f, 100.0f); // outside the buttons: taken, nothing chosen
        ClickAt(4, c.x, c.y);
        Exec("w = yfGuiChooseDifficultyWait()");
        EXPECT_EQ(Global("w"), c.word);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{c.sound}) << c.word;
        EXPECT_EQ(FindDifficultyWindow(), nullptr);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DifficultyOptionsTest, TheHardRowHasTwoDescriptionLines) {
    OpenDifficultyWindow();
    YFQmDifficultyWindow* window = FindDifficultyWindow();
    ASSERT_NE(window, nullptr);
    // Heading, then per row one band and its lines: 1 + 1 + (1 + 1) + (1 + 1) + (1 + 2) text and
    // band parts over the nine frame parts.
    int texts = 0;
    for (const YFPicturePart& part : window->m_parts)
        texts += part.m_nKind == YFPicturePart::kText ? 1 : 0;
    EXPECT_EQ(texts, 1 + 1 + 1 + 2);
    // Opening again keeps the window and clears the word.
    OpenDifficultyWindow();
    EXPECT_EQ(FindDifficultyWindow(), window);
    EXPECT_FALSE(IsDifficultyFinished());
    EXPECT_TRUE(GetDifficultyResult().empty());
    window->Close();
    Frames(1);
}

TEST_F(DifficultyOptionsTest, VolumeStepsReachTheSoundAndTheFlags) {
    YFSoundController& sound = YFSoundController::Instance();
    sound.AdjustBGMVolume(-29.0f); // between two steps: the lower one
    sound.AdjustSEVolume(5.0f);    // above full: step 10
    sound.AdjustVoiceVolume(0.0f);
    sound.m_fMovieVolumeAdjust = -30.0f;
    OpenOptionWindow(0);
    YFQmOptionWindow* window = FindOptionWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_steps[0], 0.0f);
    EXPECT_EQ(window->m_steps[1], 10.0f);
    EXPECT_EQ(window->m_steps[2], 10.0f);
    EXPECT_EQ(window->m_steps[3], 0.0f);
    EXPECT_EQ(window->m_testButtonIds[0], 0); // the music has no test

    ClickButton(window->m_upButtonIds[0]);
    Frames(3);
    EXPECT_FLOAT_EQ(sound.GetBGMVolume(), -27.0f);
    EXPECT_EQ(SystemInt("volume_adjust_bgm"), -27);
    ClickButton(window->m_upButtonIds[2]); // already full: refused
    Frames(3);
    ClickButton(window->m_downButtonIds[2]);
    Frames(3);
    EXPECT_FLOAT_EQ(sound.GetSEVolume(), -3.0f);
    EXPECT_EQ(SystemInt("volume_adjust_se"), -3);
    EXPECT_EQ(SystemInt("volume_adjust_loopse"), -3);
    ClickButton(window->m_downButtonIds[3]); // already silent: refused
    Frames(3);
    ClickButton(window->m_upButtonIds[3]);
    Frames(3);
    EXPECT_FLOAT_EQ(sound.m_fMovieVolumeAdjust, -27.0f);
    EXPECT_EQ(SystemInt("volume_adjust_movie"), -27);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"qmse03.wvc", "qmse02.wvc", "qmse03.wvc", "qmse02.wvc",
                                                      "qmse03.wvc"}));
    // Ten gauge segments a row, bright up to the step.
    ASSERT_EQ(window->m_gaugeParts.size(), 40u);
    EXPECT_EQ(SpriteColour(window->m_gaugeParts[0]), 0xA000FF00u);
    EXPECT_EQ(SpriteColour(window->m_gaugeParts[1]), 0xA0008000u);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("system.dat"))); // only the close writes it

    ClickButton(window->m_nCloseButtonId);
    Frames(3);
    EXPECT_TRUE(IsOptionWindowFinished());
    EXPECT_EQ(FindOptionWindow(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("system.dat")));
    YFQmFlagStore::Instance().ClearSystemInts();
    ASSERT_EQ(LoadSystemFile(), 1);
    EXPECT_EQ(SystemInt("volume_adjust_bgm"), -27);
    sound.AdjustBGMVolume(0.0f);
    sound.AdjustSEVolume(0.0f);
    sound.AdjustLoopSEVolume(0.0f);
    sound.m_fMovieVolumeAdjust = 0.0f;
}

TEST_F(DifficultyOptionsTest, TheMovieTestRunsOnceFromTheWaitWithTheMusicSilenced) {
    YFSoundController& sound = YFSoundController::Instance();
    sound.AdjustBGMVolume(-6.0f);
    // The test script counts its runs and notes the music's volume while it runs.
    lua_register(L, "testBgmVolume", [](lua_State* state) {
        lua_pushnumber(state, YFSoundController::Instance().GetBGMVolume());
        return 1;
    });
    Loose("ev/movie_volume_test.lua", "return function() yfQmSystemFlagInitInt('tested', 1) "
                                      "yfQmSystemFlagSetInt('tested', yfQmSystemFlagGetInt('tested') + 1) "
                                      "yfQmSystemFlagInitInt('bgm_during', testBgmVolume()) "
                                      "return 0 end");
    // Two clicks reach the window in one frame, before the wait's next pass.
    At(3, [] {
        YFQmOptionWindow* window = FindOptionWindow();
        ASSERT_NE(window, nullptr);
        ClickButton(window->m_testButtonIds[3]);
        ClickButton(window->m_testButtonIds[3]);
    });
    At(10, [] { ClickButton(FindOptionWindow()->m_nCloseButtonId); });
    Exec("r = yfOptionModeWait()");
    EXPECT_EQ(Global("r"), "0");
    EXPECT_EQ(SystemInt("tested"), 2); // made with 1, counted once
    EXPECT_EQ(SystemInt("bgm_during"), -100);
    EXPECT_FLOAT_EQ(sound.GetBGMVolume(), -6.0f);
    EXPECT_TRUE(Boxes().empty());
    sound.AdjustBGMVolume(0.0f);
}

TEST_F(DifficultyOptionsTest, AMovieTestThatCannotRunSaysSo) {
    At(3, [] { ClickButton(FindOptionWindow()->m_testButtonIds[3]); });
    At(6, [] { ClickButton(FindOptionWindow()->m_nCloseButtonId); });
    Exec("r = yfOptionModeWait()");
    EXPECT_EQ(Global("r"), "0");
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), Sjis("Error: スクリプト< ev / movie_volume_test >が実行できません。"));
}

TEST_F(DifficultyOptionsTest, OpeningAgainKeepsTheWindowAndDropsAPendingTest) {
    OpenOptionWindow(0);
    YFQmOptionWindow* window = FindOptionWindow();
    ClickButton(window->m_testButtonIds[3]);
    Frames(3);
    OpenOptionWindow(0);
    EXPECT_EQ(FindOptionWindow(), window);
    EXPECT_TRUE(RunMovieVolumePreview()); // nothing pending: no script, no box
    EXPECT_TRUE(Boxes().empty());
    window->Close();
    Frames(1);
}

} // namespace
