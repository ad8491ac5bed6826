// The developer tool windows in the running program: with --dev-tools the tool dialog bar is
// drawn at the bottom of the main window and its check boxes, clicked through input playback,
// open each tool window over the demo's scene (SDL's offscreen driver, a real OpenGL window);
// golden images of the camera tool. Without the switch nothing of the tools appears.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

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
constexpr int kBarY = 584;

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

Picture Crop(const Picture& p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    Picture out;
    out.width = w;
    out.height = h;
    for (uint32_t row = y; row < y + h && row < p.height; ++row)
        for (uint32_t col = x; col < x + w && col < p.width; ++col)
            for (int c = 0; c < 3; ++c)
                out.rgb.push_back(
                    p.rgb[(static_cast<size_t>(row) * p.width + col) * 3 + static_cast<size_t>(c)]);
    return out;
}

class ToolWindowsScenario : public ::testing::Test {
protected:
    // The demo waits for the player after its opening: the run ends once the log shows `until`.
    RunResult Run(const std::string& playback, std::vector<std::string> extra,
                  const std::string& until = "input move 1 1") {
        m_dir.Write("play.txt", playback + "frame 70 move 1 1\n");
        scenario::RunOptions options;
        options.args = {"--no-headless", "/nostartdialog", "--input-playback=" + m_dir.File("play.txt")};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        options.env = {
            {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
        scenario::RunningProgram program(scenario::DemoGameDir(), std::move(options));
        const bool reached = program.WaitForLine(until, std::chrono::seconds(90));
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
    const BarButton later[] = {{"object", 29}, {"animation", 77}, {"battle", 337}};
    std::string playback = "frame 2 move 400 300\n";
    int frame = 10;
    const auto click = [&](const BarButton& b) {
        playback += "frame " + std::to_string(frame) + " click left " + std::to_string(b.x) + " " +
                    std::to_string(kBarY) + "\n";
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
    const Picture frame = ReadPpm(capture);
    ASSERT_EQ(frame.width, 800u);
    const Picture window = Crop(frame, static_cast<uint32_t>(rect[0]), static_cast<uint32_t>(rect[1]),
                                static_cast<uint32_t>(rect[2]), static_cast<uint32_t>(rect[3]));
    yf::test::ExpectMatchesGolden("scenarios", "camera_tool", window.width, window.height, window.rgb);
}

} // namespace
