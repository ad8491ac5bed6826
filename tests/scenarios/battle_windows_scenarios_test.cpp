// The arrangement and the award window in the real program, driven only by played input: the
// demo's stage script sets up the first battle, the player opens the hero's panel menu, deploys
// a foot soldier from the stock and finishes; the group holds the soldier and the stock fell by
// one; then the award window waits for its OK button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_or_loose.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunGame;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// A member of a pack of the demo's game folder, read with the game's own pack reader.
std::string ReadDemoMember(const std::string& pack, const std::string& member) {
    yf::SetGameRoot(scenario::DemoGameDir());
    YFPackManager::Instance().Clear();
    yf::PackOrLoose where;
    where.packPath = pack;
    where.memberName = member;
    where.log.memberOpenFailed = nullptr;
    where.log.fileOpenFailed = nullptr;
    std::string bytes;
    yf::ReadFromPackOrLoose(where, [&](YFByteSource& source) {
        bytes.resize(static_cast<size_t>(source.Remaining()));
        return source.Read(bytes.data(), 1, static_cast<int32_t>(bytes.size())) ==
                       static_cast<int32_t>(bytes.size())
                   ? 1
                   : -1;
    });
    YFPackManager::Instance().Clear();
    yf::SetGameRoot("");
    return bytes;
}

class BattleWindowsScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo's data but its events: the stage script taken out of the event pack and a
        // driver of our own as "init".
        namespace fs = std::filesystem;
        fs::create_directories(m_dir.File("data"));
        for (const char* pack : {"par.pak", "dat.pak", "pic.pak", "cfg.pak"})
            fs::copy_file(scenario::DemoGameDir() + "/data/" + pack, m_dir.File(std::string("data/") + pack));
        const std::string stage = ReadDemoMember("data\\ev.pak", "ev\\battle01_stage.lua");
        ASSERT_FALSE(stage.empty()) << "the build packs demo/ev/battle01_stage.lua";
        m_dir.Write("data/ev/battle01_stage.lua", stage);
        Script("preinit", "return 0");
    }
    void Script(const std::string& name, const std::string& body) {
        m_dir.Write("data/ev/" + name + ".lua", "return function()\n" + body + "\nend\n");
    }
    RunResult Run(const std::string& playback) {
        m_dir.Write("play.txt", playback);
        scenario::RunOptions options;
        options.args.push_back("--input-playback=" + m_dir.File("play.txt"));
        return RunGame(m_dir.Path(), std::move(options));
    }

    yf::test::TempDir m_dir;
};

const char* const kDriver = R"lua(
  yfAlert("stage " .. yfCallEvent("battle01_stage", "ev"))
  yfAlert(format("stock sol1=%s", tostring(yfTestBattleState().soldiers.sol1)))
  yfAlert("arrange [" .. yfBattleArrange("start") .. "]")
  local s = yfTestBattleState()
  local g = s.allyGroups[0]
  yfAlert(format("group %d: %d %d %d stock sol1=%s", g.number, g.leader, g.member1, g.member2,
    tostring(s.soldiers.sol1)))
  yfAlert("award " .. yfBattleAwardWait("a", 300, "one", "", "three"))
  yfAppQuit()
)lua";

TEST_F(BattleWindowsScenario, DeployFromTheStockThenTheAward) {
    Script("init", kDriver);
    // Tam's panel at (16, 360): its menu opens beside it at (144, 392); the deploy window keeps
    // its full-screen dimmer inside the screen and stands at (100, 8), the foot soldier in its
    // second row; the finish button at (656, 32); the award's OK button at (344, 492).
    const RunResult r = Run("frame 20   move 40 380\n"
                            "frame 30   click left 202 436\n"
                            "frame 45   click left 276 130\n"
                            "frame 60   click left 696 48\n"
                            "frame 150  click left 400 504\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.Boxes(), (Texts{"LUA Alert: stage 0", "LUA Alert: stock sol1=2", "LUA Alert: arrange []",
                                "LUA Alert: group 0: 0 1 -1 stock sol1=1", "LUA Alert: award 0"}));
    // The clicks went to the windows that the player saw.
    const Texts presses = r.Lines("pointer press left");
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_NE(presses[0].find("menu_button"), std::string::npos) << presses[0];
    EXPECT_NE(presses[1].find("deploy_detail_btn"), std::string::npos) << presses[1];
    EXPECT_NE(presses[2].find("detail_button"), std::string::npos) << presses[2];
    EXPECT_NE(presses[3].find("award_ok_btn"), std::string::npos) << presses[3];
}

} // namespace
