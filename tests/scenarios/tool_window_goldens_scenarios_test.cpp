// Golden images of the developer tool windows that the camera and particle goldens leave out:
// each opened by its check box on the tool dialog bar over the demo's title (--dev-tools, SDL's
// offscreen driver, a real OpenGL window) and cut from the captured frame by the rectangle its
// "tool drawn" line gives. Each picture is also written beside the suite's build output;
// YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "captured_frame.h"
#include "golden_image.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;

struct ToolCase {
    const char* key; // the tool window's key
    int barX;        // the centre of its check box on the bar
};
// Named in the test's output by its key.
void PrintTo(const ToolCase& tool, std::ostream* out) {
    *out << tool.key;
}
constexpr int kBarY = 584;
constexpr int kCaptureFrame = 40;

class ToolWindowGoldens : public ::testing::TestWithParam<ToolCase> {
protected:
    yf::test::TempDir m_dir;
};

TEST_P(ToolWindowGoldens, TheWindowOpenedFromTheBar) {
    const ToolCase& tool = GetParam();
    const std::string capture = m_dir.File(std::string(tool.key) + ".ppm");
    m_dir.Write("play.txt", "frame 2 move 400 300\nframe 5 click left " + std::to_string(tool.barX) + " " +
                                std::to_string(kBarY) + "\nframe 8 move 790 10\n");
    scenario::RunOptions options;
    options.args = {"--no-headless", "/nostartdialog", "--dev-tools",
                    "--input-playback=" + m_dir.File("play.txt"),
                    "--capture=" + std::to_string(kCaptureFrame) + ":" + capture};
    options.env = {
        {"SDL_VIDEODRIVER", "offscreen"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ALSOFT_DRIVERS", "null"}};
    const std::string last = "capture " + std::to_string(kCaptureFrame) + " " + capture;
    scenario::RunningProgram program(scenario::DemoGameDir(), std::move(options));
    const bool reached = program.WaitForLine(last);
    const RunResult r = program.Stop();
    ASSERT_TRUE(reached) << r.stderrText;
    EXPECT_EQ(r.Lines(std::string("tool show ") + tool.key).size(), 1u);

    int rect[4] = {};
    const std::string drawn = std::string("tool drawn ") + tool.key + " ";
    const std::vector<std::string> lines = r.Lines(drawn);
    ASSERT_FALSE(lines.empty()) << drawn;
    ASSERT_EQ(std::sscanf(lines.front().c_str() + drawn.size(), "%d %d %d %d", &rect[0], &rect[1], &rect[2],
                          &rect[3]),
              4)
        << lines.front();
    ASSERT_GT(rect[2], 100);
    ASSERT_GT(rect[3], 100);
    const scenario::CapturedFrame frame = scenario::ReadCapturedFrame(capture);
    ASSERT_EQ(frame.width, 800u);
    const scenario::CapturedFrame window =
        scenario::CropFrame(frame, static_cast<uint32_t>(rect[0]), static_cast<uint32_t>(rect[1]),
                            static_cast<uint32_t>(rect[2]), static_cast<uint32_t>(rect[3]));
    yf::test::ExpectMatchesGolden("scenarios", std::string(tool.key) + "_tool", window.width, window.height,
                                  window.rgb);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolWindowGoldens,
                         ::testing::Values(ToolCase{"object", 29}, ToolCase{"animation", 77},
                                           ToolCase{"fog", 159}, ToolCase{"event", 264},
                                           ToolCase{"face", 307}, ToolCase{"battle", 337}),
                         [](const ::testing::TestParamInfo<ToolCase>& info) {
                             return std::string(info.param.key);
                         });

} // namespace
