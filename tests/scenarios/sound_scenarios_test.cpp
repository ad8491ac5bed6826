// The real program in a window (offscreen OpenGL) with a working sound device (OpenAL's null
// output, not the headless run's null device) while every core is busy: the music plays, and the
// program ends by itself when its script quits. And headless on the fixed clock, where the music
// keeps the game's time.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "media_fixtures.h"
#include "memory_file.h"
#include "program_runner.h"
#include "usable_cores.h"

namespace {

using Texts = std::vector<std::string>;

// Threads that keep every processor this process may use busy for their life, as a build beside
// the game does.
class BusyCores {
public:
    BusyCores() {
        const unsigned count = yf::test::UsableCores();
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                while (!m_quit.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores() {
        m_quit = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> m_quit{false};
    std::vector<std::thread> m_threads;
};

} // namespace

TEST(SoundScenario, WindowWithASoundDeviceEndsByItselfOnABusyMachine) {
    yf::test::TempDir dir;
    dir.Write("data/ev/preinit.lua", "return function()\nreturn 0\nend\n");
    dir.Write("data/ev/init.lua", "return function()\n"
                                  "yfBGMPlay(0, 1, 0)\n"
                                  "yfWait(2.5)\n"
                                  "yfAlert(format('bgm %d', yfBGMIsPlaying()))\n"
                                  "yfAppQuit()\n"
                                  "end\n");
    dir.Write("data/bgm/.keep", std::string());
    ASSERT_TRUE(yf::test::MakeMusic(dir.File("data/bgm/BGM01.wma"), 3.0, "#loop 1.0 2.5"));

    scenario::RunOptions options;
    options.args = {"--no-headless", "--real-clock"};
    options.env = {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"YF_HEADLESS", "0"}};
    scenario::RunResult r;
    {
        BusyCores busy;
        r = scenario::RunGame(dir.Path(), options);
    }
    ASSERT_FALSE(r.timedOut) << r.hang << "\n" << r.stderrText;
    EXPECT_EQ(0, r.exitCode) << r.stderrText;
    EXPECT_EQ(r.Lines("device created"), Texts{"device created 800x600 window"});
    EXPECT_EQ(r.Boxes(), Texts{"LUA Alert: bgm 1"}) << r.stderrText;
    EXPECT_EQ(std::string::npos, r.stderrText.find("no sound device")) << r.stderrText;
    EXPECT_EQ(std::string::npos, r.stderrText.find("headless run")) << r.stderrText;
}

// The busy threads are as many as the processors this process may run on, which a CI machine
// given part of its host's has fewer of than the host: one where it may run on one.
TEST(SoundScenario, TheBusyThreadsCountTheProcessorsThisProcessMayRunOn) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned onOne = yf::test::UsableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(onOne, 1u);
    EXPECT_LE(yf::test::UsableCores(), static_cast<unsigned>(CPU_COUNT(&allowed)));
}

// Headless on the fixed clock the sound commands keep the game's time: the music starts its set
// 1.1 s after it was asked for, and a stop with a one-second fade ends it one second later, in
// game time however fast the frames run.
TEST(SoundScenario, HeadlessMusicKeepsTheGameClock) {
    yf::test::TempDir dir;
    dir.Write("data/ev/preinit.lua", "return function()\nreturn 0\nend\n");
    dir.Write("data/ev/init.lua", "return function()\n"
                                  "yfBGMPlay(0, 1, 0)\n"
                                  "yfWait(1.0)\n"
                                  "yfAlert(format('bgm %d', yfBGMIsPlaying()))\n"
                                  "yfWait(0.2)\n"
                                  "yfAlert(format('bgm %d', yfBGMIsPlaying()))\n"
                                  "local t = yfTimeGetGameTime()\n"
                                  "yfBGMStop(0, 1.0, 0)\n"
                                  "for i = 1, 1000 do\n"
                                  "  if yfBGMIsPlaying() == 0 then break end\n"
                                  "  yfWait(0)\n"
                                  "end\n"
                                  "yfAlert(format('stopped after %.3f', yfTimeGetGameTime() - t))\n"
                                  "yfAppQuit()\n"
                                  "end\n");
    dir.Write("data/bgm/.keep", std::string());
    ASSERT_TRUE(yf::test::MakeMusic(dir.File("data/bgm/BGM01.wma"), 3.0, "#loop 1.0 2.5"));
    const scenario::RunResult r = scenario::RunGame(dir.Path());
    ASSERT_EQ(0, r.exitCode) << r.stderrText;
    const Texts boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 3u) << r.stderrText;
    EXPECT_EQ(boxes[0], "LUA Alert: bgm 0");
    EXPECT_EQ(boxes[1], "LUA Alert: bgm 1");
    // The stop runs in the first frame past the fade's last step (frames are about 21 ms apart):
    // twenty steps of 0.05 s, or one more where the single-precision sums fall short of the end.
    const double stopped = std::atof(boxes[2].c_str() + std::string("LUA Alert: stopped after ").size());
    EXPECT_GE(stopped, 1.0 - 1e-3) << boxes[2];
    EXPECT_LT(stopped, 1.05 + 0.045) << boxes[2];
}

// Without a sound card (here: an ALSA configuration whose default device names a card that is not
// there) the game
// says once that it plays silently; the ALSA library's and OpenAL's own lines appear only with
// --debug-log.
TEST(SoundScenario, WithoutASoundCardTheLibrariesStayQuietUnlessAskedFor) {
    yf::test::TempDir dir;
    dir.Write("data/ev/preinit.lua", "return function()\nreturn 0\nend\n");
    dir.Write("data/ev/init.lua", "return function()\nyfWait(0.5)\nyfAppQuit()\nend\n");
    dir.Write("asound.conf", "pcm.!default { type hw card \"nosuchcard\" }\n");
    scenario::RunOptions options;
    options.env = {{"SDL_VIDEODRIVER", "offscreen"},
                   {"ALSOFT_DRIVERS", "alsa"},
                   {"ALSA_CONFIG_PATH", dir.File("asound.conf")},
                   {"YF_HEADLESS", "0"}};
    for (const bool debugLog : {false, true}) {
        options.args = {"--no-headless"};
        if (debugLog)
            options.args.push_back("--debug-log");
        const scenario::RunResult r = scenario::RunGame(dir.Path(), options);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_NE(r.stderrText.find("sound: no sound device could be opened; running without sound\n"),
                  std::string::npos)
            << r.stderrText;
        EXPECT_EQ(r.stderrText.find("ALSA lib") != std::string::npos, debugLog) << r.stderrText;
        EXPECT_EQ(r.stderrText.find("AL lib") != std::string::npos, debugLog) << r.stderrText;
    }
}
