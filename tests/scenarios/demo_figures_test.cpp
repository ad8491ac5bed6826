// The demo's battle figures: every unit type that the demo's battles field (demo/battle/*.txt) has
// its standing, walking and attacking sequences in the built animation data, and every model file
// those sequences play is in the built data/dat.pak; a type without them shows on the battle map
// as a bare ring and shadow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/anim/game_data.h"
#include "game/data/unit_type_table.h"
#include "io/game_path.h"
#include "io/pack_directory.h"
#include "io/pack_manager.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

// The unit types named by the "type" lines of the demo's battle descriptions.
std::set<std::string> DemoFiguresFieldedTypes() {
    std::set<std::string> types;
    const std::filesystem::path dir = yf::test::EnvOr("YF_SOURCE_DIR", ".") + std::string("/demo/battle");
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string key, value;
            if (words >> key >> value && key == "type")
                types.insert(value);
        }
    }
    return types;
}

// The model file that one step of a sequence plays.
std::string DemoFiguresModelFile(const YFAnimSeqStep& step) {
    return "testmodel" + step.m_objectName + "_" + step.m_animName + ".dat";
}

class DemoFigures : public ::testing::Test {
protected:
    void TearDown() override { yf::SetGameRoot(""); }
};

TEST_F(DemoFigures, EveryFieldedUnitTypeHasItsModelAndMotions) {
    const std::set<std::string> types = DemoFiguresFieldedTypes();
    ASSERT_GE(types.size(), 7u) << "the battles' descriptions were not found";

    yf::SetGameRoot(scenario::DemoGameDir());
    YFGameData data;
    ASSERT_EQ(yf::LoadGameData(data), 1);
    YFPackDirectory models;
    ASSERT_EQ(YFPackManager::LoadDirectory("data\\dat.pak", models), 1);

    YFQmUnitTypeTable table;
    table.BuildUnitTypeTable();
    for (const std::string& type : types) {
        const YFQmUnitTypeActions* actions = table.FindByName(type);
        ASSERT_NE(actions, nullptr) << type;
        for (const char* action : {"fight", "walk", "attack"}) {
            const std::string name = GetUnitTypeAction(actions, action);
            const YFAnimSequence* sequence = data.FindSequence(name);
            ASSERT_NE(sequence, nullptr) << type << " has no sequence \"" << name << "\" to " << action;
            ASSERT_FALSE(sequence->m_steps.empty()) << name;
            for (const auto& step : sequence->m_steps) {
                EXPECT_NE(data.FindObject(step->m_objectName), nullptr) << name << ": " << step->m_objectName;
                EXPECT_GE(models.FindMember(DemoFiguresModelFile(*step)), 0)
                    << name << " plays " << DemoFiguresModelFile(*step) << ", which dat.pak lacks";
            }
        }
    }
}

} // namespace
