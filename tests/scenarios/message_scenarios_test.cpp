// Message windows end to end: the real program headless with the fixed clock on the demo's
// faces, pictures and voices, a script of the test's own and played input. Text types at the
// speed the script set (seen in the run log), a tapped Return completes the typing, a click on
// the second choice returns "2" to the script, the waits for the messages and for a click return,
// and the script ends the game cleanly. Voiced texts hold for their voices in game time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/wave_file.h"
#include "memory_file.h"
#include "platform/text/sjis.h"
#include "program_runner.h"
#include "record_bytes.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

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
        return lines.empty() ? -1.0 : scenario::NumberAfter(lines.front(), " t=");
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
    // Return is tapped 1 s into Ren's text (no voice, so only the typing holds it); the second
    // choice is clicked once the question is up; then a click anywhere.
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
        EXPECT_NEAR(scenario::NumberAfter(typed[i], " t=") - scenario::NumberAfter(typed[i - 1], " t="), 0.5,
                    0.025)
            << typed[i];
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
    EXPECT_LT(scenario::NumberAfter(boxes[1], "skipped "), 5.6);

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

// A tone record of the given length, as the game's voices are stored.
std::vector<uint8_t> ToneVoice(double seconds) {
    std::vector<uint8_t> pcm(static_cast<size_t>(seconds * 44100.0) * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const auto s = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.06));
        pcm[2 * i] = static_cast<uint8_t>(s & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
    }
    YFWaveFile record;
    record.SetData(yf::codec::WaveFormat::Pcm(1, 44100, 16), std::move(pcm));
    return yf::test::StoreRecord(record);
}

// On the fixed clock the sound device keeps the game's time: a voiced text holds until its voice
// has played (its 0.1 s of leading silence, the tone, the half second after it) in game time,
// not until the wall clock says so, and two runs log exactly the same.
TEST_F(MessageScenario, VoicedTextsLastTheirVoicesInGameTime) {
    m_dir.Write("data/voice/t/long.wvc", ToneVoice(1.5));
    m_dir.Write("data/voice/t/short.wvc", ToneVoice(0.8));
    Script("init", R"(
yfMesOpenWinLowerLeftFace("tam", "tam_normal", 448, 128)
yfMesText("tam", "長い声")
yfMesVoice("t", "long")
yfMesText("tam", "短い声")
yfMesVoice("t", "short")
yfWaitMes()
yfAppQuit()
)");
    const RunResult a = Run("");
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    EXPECT_TRUE(a.Boxes().empty()) << a.stderrText;
    const Texts texts = a.Lines("message text tam ");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("voice=t/long"), std::string::npos);
    const double first = scenario::NumberAfter(texts[0], " t=");
    const double second = scenario::NumberAfter(texts[1], " t=");
    const double idle = TimeOf(a, "message idle tam");
    // Frames are about 21 ms of game time apart: each text ends within two of its voice's end.
    EXPECT_GE(second - first, 2.1 - 1e-3);
    EXPECT_LT(second - first, 2.1 + 0.045);
    EXPECT_GE(idle - second, 1.4 - 1e-3);
    EXPECT_LT(idle - second, 1.4 + 0.045);

    const RunResult b = Run("");
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    EXPECT_EQ(a.log, b.log);
}

} // namespace
