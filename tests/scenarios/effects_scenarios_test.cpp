// Effects and movies end to end, headless on the fixed clock: the demo's opening plays its movie
// to its end before the scene, then the scene's smoke, the sword's after-image and the sparks come
// and go, as the run log shows them; a movie that is missing or no movie shows its box and the
// script goes on; particle texts without interval or lifetime make effects that end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "demo_play.h"
#include "memory_file.h"
#include "platform/text/sjis.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using Texts = std::vector<std::string>;

// The index of the first log line that begins with the prefix, or -1.
long IndexOf(const RunResult& r, const std::string& prefix) {
    for (size_t i = 0; i < r.log.size(); ++i)
        if (r.log[i].rfind(prefix, 0) == 0)
            return static_cast<long>(i);
    return -1;
}

// The game time of the last frame line before log line `index`.
double GameTimeBefore(const RunResult& r, long index) {
    for (long i = index; i >= 0; --i) {
        const std::string& line = r.log[static_cast<size_t>(i)];
        if (line.rfind("frame ", 0) == 0) {
            const size_t at = line.find("game=");
            return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 5);
        }
    }
    return -1.0;
}

TEST(EffectsScenario, OpeningPlaysItsMovieThenTheSceneEffectsComeAndGo) {
    // From the title to the opening; its talk skipped and answered; from the world map out.
    yf::test::TempDir dir;
    std::string playback = scenario::DemoToOpening() + "time 18 keydown LeftControl\n";
    for (int t = 20; t <= 50; t += 2)
        playback += "time " + std::to_string(t) + " click left 400 504\n";
    playback += scenario::DemoQuitFromWorldMap(57);
    dir.Write("play.txt", playback);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + dir.File("play.txt")};
    const RunResult r = scenario::RunGame(scenario::DemoGameDir(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;

    // The movie: started with its soundtrack, every picture shown, ended after its four seconds,
    // stopped by the script before the scene's first character.
    const long play = IndexOf(r, "movie play data\\\\movie\\\\opening.mpg 512x256 sound");
    const long end = IndexOf(r, "movie end data\\\\movie\\\\opening.mpg frames ");
    const long stop = IndexOf(r, "movie stop data\\\\movie\\\\opening.mpg");
    ASSERT_GE(play, 0);
    ASSERT_GT(end, play);
    ASSERT_GT(stop, end);
    EXPECT_GT(IndexOf(r, "char tam "), stop);
    const std::string& ended = r.log[static_cast<size_t>(end)];
    EXPECT_GE(std::atoi(ended.c_str() + ended.find(" frames ") + 8), 110) << ended;
    EXPECT_GE(GameTimeBefore(r, end) - GameTimeBefore(r, play), 3.9);

    // The scene's effects: the smoke on the map, the after-image of the swing, then the sparks at
    // the sword's point, which end and go within the scene; the smoke ends later (by itself, or
    // with the map when the world map replaces it).
    const long smoke = IndexOf(r, "particle start linear-1 total 480");
    const long afterImage = IndexOf(r, "afterimage zanzou_");
    const long sparks = IndexOf(r, "particle start linear-2 total 48");
    const long sparksEnd = IndexOf(r, "particle end linear-2 emitted 48");
    const long smokeEnd = IndexOf(r, "particle end linear-1 emitted ");
    ASSERT_GT(smoke, stop);
    ASSERT_GT(afterImage, smoke);
    EXPECT_NE(r.log[static_cast<size_t>(afterImage)].find(" frames 60"), std::string::npos);
    ASSERT_GT(sparks, afterImage);
    ASSERT_GT(sparksEnd, sparks);
    EXPECT_GT(smokeEnd, sparksEnd);
    EXPECT_LT(GameTimeBefore(r, sparksEnd) - GameTimeBefore(r, sparks), 1.5);
    EXPECT_LT(sparksEnd, IndexOf(r, "message text tam "));
}

class EffectsGameScenario : public ::testing::Test {
protected:
    void SetUp() override { Script("preinit", "return 0"); }
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", yf::platform::Sjis("return function()\n" + body + "\nend\n"));
    }
    yf::test::TempDir m_dir;
};

// A missing movie and a file that is no movie each show their box; the script goes on at once.
TEST_F(EffectsGameScenario, MovieThatCannotPlayShowsItsBoxAndTheScriptGoesOn) {
    m_dir.Write("data/movie/broken.mpg", std::string(4000, '\x47'));
    Script("init", R"(
yfMovieInit("data\\movie\\nothere.mpg", 0, 0, 800, 600)
local a = yfMovieIsPlaying()
yfMovieInit("data\\movie\\broken.mpg", 0, 0, 800, 600)
local b = yfMovieIsPlaying()
yfWait(0.2)
yfAlert(format("went on %d %d", a, b))
yfAppQuit()
)");
    const RunResult r = scenario::RunGame(m_dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.Boxes(),
              (Texts{"Could not create source filter to graph!  hr=0x80040216",
                     "Could not create source filter to graph!  hr=0x80040240", "LUA Alert: went on 0 0"}));
    EXPECT_EQ(r.Lines("movie failed ").size(), 2u);
    EXPECT_TRUE(r.Lines("movie play ").empty());
}

// Particle texts with an interval of 0 or a lifetime of 0 make effects that emit, end and go.
TEST_F(EffectsGameScenario, ParticleTextsWithoutIntervalOrLifetimeEnd) {
    Script("init", R"(
yfMapAddParticle(0, 0, 0, 0, "射出時間間隔 0\n総パーティクル数 30\n寿命 0.3")
yfMapAddParticle(0, 0, 0, 0, "タイミングタイプ one-shot\n総パーティクル数 20\n寿命 0")
yfWait(1.0)
yfAppQuit()
)");
    const RunResult r = scenario::RunGame(m_dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    EXPECT_EQ(r.Lines("particle start "),
              (Texts{"particle start linear-1 total 30", "particle start linear-2 total 20"}));
    const Texts ends = r.Lines("particle end ");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NE(std::find(ends.begin(), ends.end(), "particle end linear-1 emitted 30"), ends.end());
    EXPECT_NE(std::find(ends.begin(), ends.end(), "particle end linear-2 emitted 20"), ends.end());
    // Both ended by themselves within the wait, before the game did.
    EXPECT_LT(IndexOf(r, "particle end linear-1"), IndexOf(r, "exit "));
    EXPECT_LT(GameTimeBefore(r, IndexOf(r, "particle end linear-1")), 1.0);
}

} // namespace
