// The developer tool windows in the running program: with --dev-tools the tool dialog bar is
// drawn at the bottom of the main window and its check boxes, clicked through input playback,
// open each tool window over the demo's scene (SDL's offscreen driver, a real OpenGL window);
// golden images of the camera tool and of the particle tool beside the effect it started. Without
// the switch nothing of the tools appears.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "captured_frame.h"
#include "demo_play.h"
#include "golden_image.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

// Centres of the bar's check boxes (the bar lies on the bottom edge of the 800 x 600 window).
struct BarButton {
    const char* key; // the tool window's key, "" for a slot without a window yet
    int x;
};
constexpr int kToolBarY = 584;

class ToolWindowsScenario : public ::testing::Test {
protected:
    // The demo waits for the player after its opening: the run ends once the log shows `until`,
    // by default a pointer move after the playback (none with another `until`: it would follow
    // the last click in its frame).
    RunResult Run(const std::string& playback, std::vector<std::string> extra,
                  const std::string& until = "input move 1 1") {
        m_dir.Write("play.txt", playback + (until == "input move 1 1" ? "frame 70 move 1 1\n" : ""));
        scenario::RunOptions options;
        options.args = {"--no-headless", "/nostartdialog", "--input-playback=" + m_dir.File("play.txt")};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        options.env = {
            {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
        scenario::RunningProgram program(scenario::DemoGameDir(), std::move(options));
        const bool reached = program.WaitForLine(until);
        RunResult r = program.Stop();
        EXPECT_TRUE(reached) << until << "\n" << r.stderrText;
        return r;
    }
    // The window's rectangle from its "tool drawn" line.
    static bool DrawnRect(const RunResult& r, const std::string& key, int rect[4]) {
        for (const std::string& line : r.Lines("tool drawn " + key + " "))
            return std::sscanf(line.c_str() + 12 + key.size(), "%d %d %d %d", &rect[0], &rect[1], &rect[2],
                               &rect[3]) == 4;
        return false;
    }
    yf::test::TempDir m_dir;
};

TEST_F(ToolWindowsScenario, EachBarCheckBoxOpensItsToolWindow) {
    const BarButton first[] = {{"camera", 120}, {"fog", 159}, {"face", 307}, {"event", 264}};
    const BarButton later[] = {{"object", 29}, {"animation", 77}, {"particle", 205}, {"battle", 337}};
    std::string playback = "frame 2 move 400 300\n";
    int frame = 10;
    const auto click = [&](const BarButton& b) {
        playback += "frame " + std::to_string(frame) + " click left " + std::to_string(b.x) + " " +
                    std::to_string(kToolBarY) + "\n";
        frame += 6;
    };
    for (const BarButton& b : first)
        click(b);
    // The event tool's run button (empty text: an empty event), before other windows cover it.
    playback += "frame 40 click left 538 269\n";
    frame = 46;
    for (const BarButton& b : later)
        click(b);
    const RunResult r = Run(playback, {"--dev-tools"});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Lines("tool bar created").size(), 1u);
    ASSERT_EQ(r.Lines("tool drawn toolbar").size(), 1u);
    std::vector<BarButton> all(std::begin(first), std::end(first));
    all.insert(all.end(), std::begin(later), std::end(later));
    for (const BarButton& b : all) {
        EXPECT_EQ(r.Lines(std::string("tool show ") + b.key).size(), 1u) << b.key;
        int rect[4] = {};
        EXPECT_TRUE(DrawnRect(r, b.key, rect)) << b.key;
        EXPECT_GT(rect[2], 100) << b.key;
        EXPECT_GT(rect[3], 100) << b.key;
    }
    // The run happened between frames, queued by the button.
    EXPECT_EQ(r.Lines("tool run event").size(), 1u);
    // The clicks on the tools never reached the game's windows.
    for (const std::string& line : r.Lines("pointer press"))
        ADD_FAILURE() << line;
}

TEST_F(ToolWindowsScenario, WithoutTheSwitchNoToolAppears) {
    const RunResult r = Run("frame 5 click left 120 584\n", {});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Lines("tool ").empty());
    // The click went to the game.
    EXPECT_FALSE(r.Lines("pointer press left 120 584").empty());
}

TEST_F(ToolWindowsScenario, CameraToolGolden) {
    const std::string capture = m_dir.File("camera.ppm");
    const RunResult r = Run("frame 5 click left 120 584\n", {"--dev-tools", "--capture=40:" + capture},
                            "capture 40 " + capture);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.Lines("capture 40 " + capture).size(), 1u) << r.stderrText;
    int rect[4] = {};
    ASSERT_TRUE(DrawnRect(r, "camera", rect));
    const scenario::CapturedFrame frame = scenario::ReadCapturedFrame(capture);
    ASSERT_EQ(frame.width, 800u);
    const scenario::CapturedFrame window =
        scenario::CropFrame(frame, static_cast<uint32_t>(rect[0]), static_cast<uint32_t>(rect[1]),
                            static_cast<uint32_t>(rect[2]), static_cast<uint32_t>(rect[3]));
    yf::test::ExpectMatchesGolden("scenarios", "camera_tool", window.width, window.height, window.rgb);
}

// Into the demo's opening scene on the fixed-step clock; the particle tool's text window gets a
// parameter text typed in, parsed into the pages, and "テ・ス・ト♪" starts its effect on the map:
// sparks rising beside the tool window.
TEST_F(ToolWindowsScenario, ParticleToolGoldenBesideItsEffect) {
    const char* const text[] = {"テクスチャパス effect",
                                "テクスチャファイル名 ptcl_spark.pic",
                                "演算タイプ add",
                                "基本位置 -53 24 34",
                                "射出円方向 0 1 0",
                                "射出円半径 1.5",
                                "基本速度 0 12 0",
                                "速度乱数 2",
                                "半径方向加算速度 3",
                                "速度保存 false",
                                "重力 0 -15 0",
                                "開始時サイズ 1.0",
                                "終了時サイズ 0.3",
                                "寿命 1.5",
                                "引力強度 0",
                                "総パーティクル数 400",
                                "開始時カラー 00ffa040",
                                "終了時カラー 00ff2000"};
    // The bar's "ﾊﾟｰﾃｨｸﾙ", "ﾃｷｽﾄ出力", the text window's "クリア" and its edit.
    std::string playback = scenario::DemoToOpening() + "time 8 click left 205 584\n"
                                                       "time 8.5 click left 203 100\n"
                                                       "time 9 click left 660 328\n"
                                                       "time 9.3 click left 450 230\n";
    int tenths = 95;
    const auto at = [&tenths] {
        const std::string moment = "time " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        tenths += 1;
        return moment;
    };
    for (const char* line : text) {
        playback += at() + " type " + line + "\n";
        playback += at() + " tap Return\n";
    }
    // "解析", "閉じる", then "テ・ス・ト♪".
    tenths += 2;
    playback += at() + " click left 660 372\n";
    tenths += 2;
    playback += at() + " click left 660 101\n";
    tenths += 4;
    playback += at() + " click left 62 100\n";
    const std::string capture = m_dir.File("particle.ppm");
    const RunResult r =
        Run(playback, {"--dev-tools", "--fixed-step=33", "--seed=5", "--capture=415:" + capture},
            "capture 415 " + capture);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Lines("tool show particle text").size(), 1u);
    EXPECT_EQ(r.Lines("tool hide particle text").size(), 1u);
    // The typed text reached the effect: its total came from the parsed pages.
    ASSERT_EQ(r.Lines("tool run particle test").size(), 1u);
    EXPECT_EQ(r.Lines("particle start linear-2 total 400").size(), 1u);
    int rect[4] = {};
    ASSERT_TRUE(DrawnRect(r, "particle", rect));
    const scenario::CapturedFrame frame = scenario::ReadCapturedFrame(capture);
    ASSERT_EQ(frame.width, 800u);
    // The window and the scene to its right, where the sparks rise.
    const scenario::CapturedFrame shot =
        scenario::CropFrame(frame, static_cast<uint32_t>(rect[0]), static_cast<uint32_t>(rect[1]), 620,
                            static_cast<uint32_t>(rect[3]));
    yf::test::ExpectMatchesGolden("scenarios", "particle_tool", shot.width, shot.height, shot.rgb);
}

} // namespace
