// Message windows end to end: the real program headless with the fixed clock on the demo's
// faces, pictures and voices, a script of the test's own and played input. Text types at the
// speed the script set (seen in the run log), a tapped Return completes the typing, a click on
// the second choice returns "2" to the script, the waits for the messages and for a click return,
// and the script ends the game cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "platform/text/sjis.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

double Number(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
}

class MessageScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo's faces (cfg.pak), frame and face pictures (pic.pak) and voices (snd.pak).
        const std::string demo = scenario::DemoGameDir() + "/data/";
        for (const char* pack : {"cfg.pak", "pic.pak", "snd.pak"})
            m_dir.Write(std::string("data/") + pack, yf::test::ReadWholeFile(demo + pack));
        Script("preinit", "return 0");
    }
    // An event script, written in UTF-8 here and stored in Shift-JIS as the game reads it.
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", yf::platform::Sjis("return function()\n" + body + "\nend\n"));
    }
    RunResult Run(const std::string& playback) {
        m_dir.Write("play.txt", playback);
        scenario::RunOptions options;
        options.args = {"--input-playback=" + m_dir.File("play.txt")};
        return scenario::RunGame(m_dir.Path(), options);
    }
    // The game time of the first run-log line that begins with the prefix; -1 when none does.
    static double TimeOf(const RunResult& r, const std::string& prefix) {
        const Texts lines = r.Lines(prefix);
        return lines.empty() ? -1.0 : Number(lines.front(), " t=");
    }

    yf::test::TempDir m_dir;
};

TEST_F(MessageScenario, TypingSkippingChoiceAndClickWithPlayedInput) {
    Script("init", R"(
yfMesOpenWinLowerLeftFace("tam", "tam_normal", 448, 128)
yfMesOpenWinUpperRightFace("ren", "ren_normal", 448, 128)
yfMesAddMessageSpeed("tam", 4)
yfMesText("tam", "一行目\n二行目は八文字だ")
yfAlert(format("wait %d", yfWaitMes()))
yfMesText("ren", "長い話です。\nこの行はとても長いので、ゆっくり打つとずいぶん時間がかかります。")
yfWaitMes()
yfAlert(format("skipped %.2f", yfTimeGetGameTime()))
local answer = yfMesSelection("tam", "どうする？", "進む", "休む")
yfAlert("choice " .. answer)
yfWaitClickInit(1000)
yfAlert("click " .. yfWaitClick())
yfWaitClickEnd()
yfAppQuit()
)");
    // Return is tapped 1 s into Ren's text (no voice: a voice plays on the sound device's own
    // clock, not the fixed one); the second choice is clicked once the question is up; then a
    // click anywhere.
    const RunResult r = Run("time 5.5 tap Return\n"
                            "time 6.5 click left 400 540\n"
                            "time 7.5 click left 300 300\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 4u) << r.stderrText;
    EXPECT_EQ(boxes[0], "LUA Alert: wait 0");
    EXPECT_EQ(boxes[2], "LUA Alert: choice 2");
    EXPECT_EQ(boxes[3], "LUA Alert: click click");

    // Tam's text: the first line at once, the eight characters of the second at 2 a second
    // (half the speed of 4 without a voice), one more every half second.
    const Texts typed = r.Lines("message typed tam line=1 ");
    ASSERT_EQ(typed.size(), 7u); // counts 2 to 8; the first character shows without a count
    for (size_t i = 1; i < typed.size(); ++i)
        EXPECT_NEAR(Number(typed[i], " t=") - Number(typed[i - 1], " t="), 0.5, 0.025) << typed[i];
    const double first = TimeOf(r, "message line tam line=0 done");
    const double second = TimeOf(r, "message line tam line=1 done");
    ASSERT_GT(first, 0.0);
    // Frames are about 21 ms apart: the line ends in the first frame after its four seconds.
    EXPECT_GE(second - first, 4.0);
    EXPECT_LT(second - first, 4.03);

    // Ren's long line was cut short by Return: skipped at 5.5 s, idle right after, its last line
    // never typed to its end; the script went on at once.
    ASSERT_EQ(r.Lines("message text ren ").size(), 1u);
    const double skip = TimeOf(r, "message skip ren line=1");
    // Played after the first frame at 5.5 s, taken in by the next one.
    EXPECT_GE(skip, 5.5);
    EXPECT_LT(skip, 5.55);
    EXPECT_TRUE(r.Lines("message line ren line=1 done").empty());
    EXPECT_LT(Number(boxes[1], "skipped "), 5.6);

    // The choice: the question and captions as queued, the second one chosen by the click.
    EXPECT_EQ(r.Lines("message selection tam ").size(), 1u);
    EXPECT_NE(r.Lines("message selection tam ")[0].find("\"どうする？\" \"進む\" \"休む\""),
              std::string::npos);
    EXPECT_EQ(r.Lines("message chosen tam choice=1").size(), 1u);
    // The last click went to the catcher window of the click wait.
    EXPECT_EQ(r.Lines("pointer press left 300 300 -> ").size(), 1u);
    EXPECT_NE(r.Lines("pointer press left 300 300 -> ")[0].find("wait_click_win"), std::string::npos);
    EXPECT_FALSE(r.timedOut);
}

} // namespace
