// What a user sees when something is wrong: on the terminal, a damaged pack said once, the debug
// log only when asked for (its lines each on a line of their own), a start without a display
// that says it cannot open a window and a display lost while the program runs; on the screen, a
// box's window titled even where its text brings no caption.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "io/pack_writer.h"
#include "io/pic_writer.h"
#include "memory_file.h"
#include "own_x_server.h"
#include "program_runner.h"

namespace {

using scenario::RunGame;
using scenario::RunResult;
using Texts = std::vector<std::string>;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A PIC picture whose pixels do not pack small, so that its member spans several chunks.
std::vector<uint8_t> NoisyPic(int32_t size, uint32_t seed) {
    std::vector<uint8_t> rgb;
    for (int32_t i = 0; i < size * size * 3; ++i) {
        seed = seed * 1103515245u + 12345u;
        rgb.push_back(static_cast<uint8_t>(seed >> 16));
    }
    std::vector<uint8_t> out;
    EXPECT_TRUE(yf::EncodePic(yf::PicPixels{size, size, 3, rgb.data()}, out));
    return out;
}

class UserMessageScenario : public ::testing::Test {
protected:
    void SetUp() override { Script("preinit", "return 0"); }
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", "return function()\n" + body + "\nend\n");
    }
    RunResult Run(std::vector<std::string> args = {}, std::map<std::string, std::string> env = {}) {
        scenario::RunOptions options;
        options.args = std::move(args);
        options.env = std::move(env);
        return RunGame(m_dir.Path(), std::move(options));
    }

    yf::test::TempDir m_dir;
};

TEST_F(UserMessageScenario, DamagedPackIsSaidOnceAndTheGameGoesOn) {
    // The last member of the picture pack is cut short by the end of the file.
    yf::PackWriter pack;
    ASSERT_TRUE(pack.AddMember("deco\\good.pic", NoisyPic(32, 1)));
    ASSERT_TRUE(pack.AddMember("deco\\cut.pic", NoisyPic(32, 2)));
    const std::string path = m_dir.File("data/pic.pak");
    ASSERT_TRUE(pack.Write(path));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 500);
    // The picture is asked for three times, each failing with the script's box; the good one once.
    Script("init",
           "for i = 1, 3 do "
           "  yfDecoCreateRectImage('cut' .. i, 'deco', 'cut.pic', 0, 0, 32, 32, 0, 0, 0, 32, 32, 0, 0) "
           "end "
           "yfDecoCreateRectImage('good', 'deco', 'good.pic', 0, 0, 32, 32, 0, 0, 0, 32, 32, 0, 0) "
           "yfAlert('went on') yfAppQuit()");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    Texts boxes;
    for (const char* name : {"cut1", "cut2", "cut3"})
        boxes.push_back(std::string("Script Err at deco_create_rectimage : AddImage Error<imgname=") + name +
                        " texname=cut.pic>\\n"); // the log shows the line end escaped
    boxes.push_back("LUA Alert: went on");
    EXPECT_EQ(r.Boxes(), boxes);
    const std::string notice = "data/pic.pak: member deco\\cut.pic is damaged or cut short; the loose file "
                               "modelpic/deco/cut.pic is used if there is one\n";
    EXPECT_EQ(Count(r.stderrText, notice), 1u) << r.stderrText;
    EXPECT_EQ(Count(r.stderrText, "damaged"), 1u) << r.stderrText;
}

TEST_F(UserMessageScenario, DamagedEventPackMemberIsNamedAndTheLooseScriptRuns) {
    // The pack's start script is cut short by the end of the file; a loose one stands beside it.
    std::string body = "return function() yfAlert('from the pack') yfAppQuit() end\n--";
    uint32_t seed = 7;
    for (int i = 0; i < 6000; ++i) {
        seed = seed * 1103515245u + 12345u;
        body.push_back(static_cast<char>('!' + (seed >> 16) % 90));
    }
    body += "\n";
    yf::PackWriter pack;
    ASSERT_TRUE(pack.AddMember("ev\\init.lua", std::vector<uint8_t>(body.begin(), body.end())));
    const std::string path = m_dir.File("data/ev.pak");
    ASSERT_TRUE(pack.Write(path));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 300);
    Script("init", "yfAlert('loose') yfAppQuit()");
    const RunResult r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: loose"});
    EXPECT_EQ(Count(r.stderrText, "data/ev.pak: member ev\\init.lua is damaged or cut short; the loose file "
                                  "data/ev/init.lua is used if there is one\n"),
              1u)
        << r.stderrText;
    EXPECT_EQ(Count(r.stderrText, "damaged"), 1u) << r.stderrText;
}

TEST_F(UserMessageScenario, DebugLogOnlyWhenAskedAndEveryLineEnds) {
    // A missing map: the loaders' debug lines (the loose map loader's own have no line end), then
    // the script's error box.
    Script("init", "yfMapLoad('nothere') yfAppQuit()");
    const std::string mapLine = "ファイル<data\\dat\\testmap_nothere.dat>をオープンできません";
    RunResult r = Run({"--debug-log"});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find(mapLine + "\n"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.Boxes().size(), 1u);

    // Without the switch the same run shows only its box, though the message manager switches
    // the debug log on while it loads the face configuration.
    r = Run();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.stderrText.find(mapLine), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("をオープンできません"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.Boxes().size(), 1u);
}

TEST_F(UserMessageScenario, NoDisplayWithoutHeadlessSaysSoAndEndsTheStart) {
    Script("init", "yfAppQuit()");
    // No display of either kind and no driver asked for by name.
    const RunResult r = Run({"--no-headless"}, {{"DISPLAY", ""},
                                                {"WAYLAND_DISPLAY", ""},
                                                {"XDG_RUNTIME_DIR", ""},
                                                {"SDL_VIDEODRIVER", ""},
                                                {"YF_HEADLESS", ""}});
    EXPECT_EQ(r.exitCode, 2);
    // The program's line comes first: the display libraries' own (the Wayland client library's
    // about XDG_RUNTIME_DIR, where SDL looks for a Wayland display) show only with --debug-log.
    EXPECT_EQ(r.stderrText.rfind("yrfviewer: cannot open a window: no display", 0), 0u) << r.stderrText;
    EXPECT_NE(r.stderrText.find("--headless"), std::string::npos);
    EXPECT_TRUE(r.Lines("device").empty());
    EXPECT_TRUE(r.Lines("frame").empty());
}

TEST_F(UserMessageScenario, ADisplayLostWhileRunningIsSaidAndEndsTheRun) {
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb here";
    // The title's script waits; the display goes away under the running frame loop.
    Script("init", "while true do yfWait(100) end");
    scenario::RunOptions options;
    options.args = {"--no-headless", "/window", "/nostartdialog"};
    options.env = {{"DISPLAY", server.Display()}, {"SDL_VIDEODRIVER", "x11"}, {"YF_HEADLESS", ""}};
    scenario::RunningProgram program(m_dir.Path(), options);
    ASSERT_TRUE(program.WaitForLine("event ev/init"));
    server.Kill();
    const RunResult r = program.Wait();
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("yrfviewer: the connection to the display was lost"), std::string::npos)
        << r.stderrText;
    EXPECT_EQ(r.stderrText.find("runtime error"), std::string::npos) << r.stderrText;
}

// A box whose text comes without a caption (yfAlert's) is titled with the program's name in the
// window system, not left nameless for a window manager to call "Unnamed Window".
TEST_F(UserMessageScenario, ABoxWithoutACaptionIsTitledWithTheProgramsName) {
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb here";
    scenario::XWindowStack stack(server.Display());
    ASSERT_TRUE(stack.Connected());
    Script("init", "yfAlert('no caption') yfAppQuit()");
    scenario::RunOptions options;
    options.args = {"--no-headless", "/window", "/nostartdialog"};
    options.env = {{"DISPLAY", server.Display()}, {"SDL_VIDEODRIVER", "x11"}, {"YF_HEADLESS", ""}};
    scenario::RunningProgram program(m_dir.Path(), options);
    ASSERT_TRUE(program.WaitForLine("box: LUA Alert: no caption"));
    // The box's window: the program's shown window other than its 800 x 600 main window. The
    // limit is a hang detector only.
    unsigned long box = 0;
    for (int i = 0; i < 2400 && box == 0; ++i) {
        for (const scenario::XWindowStack::Window& w : stack.ShownOf(program.Pid()))
            if (w.width != 800 || w.height != 600)
                box = w.id;
        if (box == 0)
            usleep(50000);
    }
    ASSERT_NE(box, 0u);
    EXPECT_EQ(stack.Title(box), "Quen Moor");
    const RunResult r = program.Stop();
    EXPECT_FALSE(r.timedOut) << r.stderrText;
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: no caption"});
}

} // namespace
