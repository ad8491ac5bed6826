#pragma once
// A game folder with the demo's battle data and its stage script but a driver of the test's own
// as "init", for the battle scenarios.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_or_loose.h"
#include "memory_file.h"
#include "program_runner.h"

namespace battlescenario {

using scenario::RunGame;
using scenario::RunResult;
using Texts = std::vector<std::string>;

// A member of a pack of the demo's game folder, read with the game's own pack reader.
inline std::string ReadDemoMember(const std::string& pack, const std::string& member) {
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

class BattleStageScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo's data but its events: the battle files, models, pictures and animation data,
        // the stage script taken out of the event pack, and a driver of our own as "init".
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
    RunResult Run(std::vector<std::string> args = {}, const std::string& playback = std::string()) {
        scenario::RunOptions options;
        options.args = std::move(args);
        options.args.push_back("--test-probes"); // the scripts look into the battle through yfTest*
        if (!playback.empty()) {
            m_dir.Write("play.txt", playback);
            options.args.push_back("--input-playback=" + m_dir.File("play.txt"));
        }
        return RunGame(m_dir.Path(), std::move(options));
    }

    yf::test::TempDir m_dir;
};

} // namespace battlescenario
