// A save file: its header read for the save list, then the whole file loaded into the game; each
// commander of a loaded party joins the field, where every reader of its codes reads them.
#include "fuzz_support.h"
#include "game/data/battle_data.h"
#include "game/saves/save_files.h"
#include "unit_code_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static YFQmBattleData* game = [] {
        auto* made = new YFQmBattleData(); // lives to the end of the process, as the game's does
        made->CreateBattleObjects();
        return made;
    }();
    yf::fuzz::WriteGameFile("savedata/save01.dat", data, size);
    const std::string name = yf::SaveFileName(0);
    YFQmSaveHeader header;
    ReadSaveHeader(name, &header);
    if (LoadSaveFile(*game, name) < 1)
        return 0;
    for (int32_t i = 0; i < game->ParamsStock().GetCount() && i < 6; ++i) {
        if (game->JoinAllyCommander(game->ParamsStock().GetNameAt(i), 3 * i, false, false, true) > 0)
            yf::fuzz::ReadUnitCodes(*game, *game->BattleField(), 3 * i);
    }
    return 0;
}
