// A "QMMAP" battle map loaded into the battle field, its units placed and the map shown.
#include "fuzz_support.h"
#include "game/data/battle_data.h"
#include "game/data/battle_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static YFQmBattleData* game = [] {
        auto* made = new YFQmBattleData(); // lives to the end of the process, as the game's does
        made->CreateBattleObjects();
        return made;
    }();
    yf::fuzz::WriteGameFile("data/btl_map/fuzz.map", data, size);
    YFQmBattleFiles::TerrainKindMap terrain;
    YFQmBattleFiles::LoadAndShowBattleMap(game->BattleField(), "fuzz.map", &terrain, nullptr);
    return 0;
}
