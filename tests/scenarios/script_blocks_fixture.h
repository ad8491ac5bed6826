#pragma once
// The fixture of the script-block scenarios: a game folder with the demo's data, its script class
// Vector3 and its first battle's stage, and a driver script of the test's own as "init".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "memory_file.h"
#include "program_runner.h"

namespace scriptblocks {

using scenario::RunResult;
using Texts = std::vector<std::string>;

inline bool Has(const RunResult& r, const std::string& line) {
    return std::find(r.log.begin(), r.log.end(), line) != r.log.end();
}

class ScriptBlocksScenario : public ::testing::Test {
protected:
    // The demo's data, its script class Vector3 and its first battle's stage; the driver is "init".
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(m_dir.File("data/ev"));
        for (const char* pack : {"par.pak", "dat.pak", "pic.pak", "cfg.pak", "snd.pak"})
            fs::copy_file(scenario::DemoGameDir() + "/data/" + pack, m_dir.File(std::string("data/") + pack));
        const char* source = std::getenv("YF_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        for (const char* script : {"vector3.lua", "battle01_stage.lua"})
            fs::copy_file(std::string(source) + "/demo/ev/" + script,
                          m_dir.File(std::string("data/ev/") + script));
        m_dir.Write("data/ev/preinit.lua", "return function()\nreturn 0\nend\n");
    }
    // With the battle probes (yfTest*) unless told otherwise.
    RunResult Run(const std::string& init, const std::string& play = std::string(), bool probes = true) {
        m_dir.Write("data/ev/init.lua", "return function()\n" + init + "\nend\n");
        scenario::RunOptions options;
        if (probes)
            options.args.push_back("--test-probes");
        if (!play.empty()) {
            m_dir.Write("play.txt", play);
            options.args.push_back("--input-playback=" + m_dir.File("play.txt"));
        }
        return scenario::RunGame(m_dir.Path(), options);
    }

    yf::test::TempDir m_dir;
};

} // namespace scriptblocks
