// The demo's opening scene end to end, headless on the fixed clock: the two commanders stand,
// walk over the hill on the ground, stop exactly on their marks, turn to face each other, and
// the hero swings his sword, as the run log's character lines show them frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "demo_play.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

// One character line of the run log: "char NAME x=.. y=.. z=.. dir=.. anim=..".
struct Pose {
    double x = 0, y = 0, z = 0, dir = 0;
    std::string anim;
};

// Every character's pose after each frame, with the frame's motion time; the log writes a
// character's line only when it changed, so the poses carry over from frame to frame.
struct Frame {
    double motion = 0;
    std::map<std::string, Pose> poses;
};

double Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? NAN : std::atof(line.c_str() + at + key.size() + 2);
}

std::vector<Frame> Frames(const scenario::RunResult& r) {
    std::vector<Frame> frames;
    for (const std::string& line : r.log) {
        if (line.rfind("frame ", 0) == 0) {
            frames.push_back(Frame{Field(line, "motion"),
                                   frames.empty() ? std::map<std::string, Pose>{} : frames.back().poses});
        } else if (line.rfind("char ", 0) == 0 && !frames.empty()) {
            const size_t nameEnd = line.find(' ', 5);
            Pose pose{Field(line, "x"), Field(line, "y"), Field(line, "z"), Field(line, "dir"), ""};
            const size_t anim = line.find(" anim=");
            if (anim != std::string::npos)
                pose.anim = line.substr(anim + 6);
            frames.back().poses[line.substr(5, nameEnd - 5)] = pose;
        }
    }
    return frames;
}

// The first frame at or after motion time t (seconds from the scene's start).
const Frame* At(const std::vector<Frame>& frames, double t) {
    for (const Frame& f : frames)
        if (f.motion >= t)
            return &f;
    return nullptr;
}

// Directions compared modulo a full turn.
double AngleApart(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(DemoSceneScenario, CommandersWalkOverTheHillFaceEachOtherAndTheHeroAttacks) {
    // From the title to the opening, whose movie plays first. The talk that follows: once the
    // scene has played, Control held skips the typing (held earlier, it would also double the
    // motion clock) and a click on the first answer every two seconds takes the choice; then
    // from the world map the game goes back to its title and ends.
    yf::test::TempDir dir;
    std::string playback = scenario::DemoToOpening() + "time 18 keydown LeftControl\n";
    for (int t = 20; t <= 50; t += 2)
        playback += "time " + std::to_string(t) + " click left 400 504\n";
    playback += scenario::DemoQuitFromWorldMap(57);
    dir.Write("play.txt", playback);
    scenario::RunOptions options;
    options.args = {"--input-playback=" + dir.File("play.txt")};
    const scenario::RunResult r = scenario::RunGame(scenario::DemoGameDir(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    const std::vector<Frame> frames = Frames(r);
    ASSERT_GE(frames.size(), 400u);
    // The scene's time counts from its first frame, where both characters already stand.
    const auto first =
        std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.poses.size() == 2; });
    ASSERT_NE(first, frames.end());
    const double t0 = first->motion;
    auto pose = [&](double t, const char* who) {
        const Frame* f = At(frames, t0 + t);
        EXPECT_NE(f, nullptr) << "no frame at " << t;
        return f ? f->poses.at(who) : Pose{};
    };

    // Standing at their starts, each on the ground.
    const Pose tamStart = pose(0.2, "tam");
    EXPECT_NEAR(tamStart.x, -125.0, 1e-3);
    EXPECT_NEAR(tamStart.z, 5.0, 1e-3);
    EXPECT_NEAR(tamStart.dir, 64.0, 0.01);
    EXPECT_EQ(tamStart.anim, "tam:fight");
    const Pose renStart = pose(0.2, "ren");
    EXPECT_NEAR(renStart.x, -10.0, 1e-3);
    EXPECT_NEAR(renStart.dir, -130.0, 0.01);
    EXPECT_EQ(renStart.anim, "nel:fight");

    // Halfway: walking along the straight line to the mark, facing the way, higher up the hill.
    const Pose tamWalk = pose(3.0, "tam");
    EXPECT_EQ(tamWalk.anim, "tam:walk");
    EXPECT_GT(tamWalk.x, -110.0);
    EXPECT_LT(tamWalk.x, -85.0);
    EXPECT_NEAR((tamWalk.z - 5.0) / (tamWalk.x + 125.0), 27.0 / 55.0, 1e-3);
    EXPECT_NEAR(tamWalk.dir, std::atan2(55.0, 27.0) * 180.0 / M_PI, 0.05);
    EXPECT_GT(tamWalk.y, tamStart.y + 2.0);
    EXPECT_EQ(pose(3.0, "ren").anim, "nel:walk");

    // On their marks, stopped and turned toward each other, standing higher than they started.
    const Pose tamThere = pose(6.5, "tam");
    const Pose renThere = pose(6.5, "ren");
    EXPECT_NEAR(tamThere.x, -70.0, 1e-3);
    EXPECT_NEAR(tamThere.z, 32.0, 1e-3);
    EXPECT_NEAR(renThere.x, -56.0, 1e-3);
    EXPECT_NEAR(renThere.z, 50.0, 1e-3);
    EXPECT_GT(tamThere.y, tamStart.y + 5.0);
    EXPECT_LT(AngleApart(tamThere.dir, std::atan2(14.0, 18.0) * 180.0 / M_PI), 0.5);
    EXPECT_LT(AngleApart(renThere.dir, std::atan2(-14.0, -18.0) * 180.0 / M_PI), 0.5);
    EXPECT_EQ(tamThere.anim, "tam:fight");
    EXPECT_EQ(pose(8.0, "tam").x, tamThere.x);

    // The swing plays for a second and a half, then the stance again.
    EXPECT_EQ(pose(6.9, "tam").anim, "tam:fight");
    EXPECT_EQ(pose(7.1, "tam").anim, "tam:attack");
    EXPECT_EQ(pose(8.4, "tam").anim, "tam:attack");
    EXPECT_EQ(pose(8.6, "tam").anim, "tam:fight");
    EXPECT_EQ(pose(8.0, "ren").anim, "nel:fight");
    // Standing still writes nothing new: once she has turned, no line of hers follows.
    int after = 0;
    bool turned = false;
    for (const std::string& line : r.log) {
        if (line.rfind("frame ", 0) == 0)
            turned = Field(line, "motion") >= t0 + 6.5;
        else if (turned && line.rfind("char ren ", 0) == 0)
            ++after;
    }
    EXPECT_EQ(after, 0);
    EXPECT_GT(r.Lines("char ren ").size(), 100u);
}

} // namespace
