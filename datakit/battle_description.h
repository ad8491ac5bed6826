#pragma once
// The readable description of a battle's data files (demo/battle/README.md): single unit
// records, unit sets of 36 slots and QMMAP battle maps, parsed into what the game's own writers
// write.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/battle_map_grid.h"
#include "game/rules/unit_param.h"

namespace datakit {

struct BattleUnitFile {
    std::string file;
    YFQmUnitParam record{};
};

struct BattleSetFile {
    std::string file;
    std::array<YFQmUnitParam, YFQmBattleMapGrid::kUnitCount> slots{}; // empty slots all zero
};

struct BattleMapFile {
    std::string file;
    std::array<int16_t, YFQmBattleMapGrid::kCells> terrain{}; // cell (x, y) at x * 32 + y
    std::array<int16_t, YFQmBattleMapGrid::kCells> escape{};
    std::array<int16_t, YFQmBattleMapGrid::kUnitCount * 2> starts{}; // x, y per slot
};

struct BattleDescription {
    std::vector<BattleUnitFile> units;
    std::vector<BattleSetFile> sets;
    std::vector<BattleMapFile> maps;
};

// Parses the UTF-8 text; false with "line N: message" in *error.
bool ParseBattleDescription(const std::string& text, BattleDescription* out, std::string* error);

} // namespace datakit
