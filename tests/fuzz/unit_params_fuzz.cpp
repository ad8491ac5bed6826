// A unit set of 36 records and a single unit record, read into the battle field.
#include "fuzz_support.h"
#include "game/data/battle_data.h"
#include "game/data/battle_files.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_param.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static YFQmBattleData* game = [] {
        auto* made = new YFQmBattleData(); // lives to the end of the process, as the game's does
        made->CreateBattleObjects();
        return made;
    }();
    yf::fuzz::WriteGameFile("data/btl_param/fuzz.prm", data, size);
    YFQmBattleFiles::LoadBattleParams(game->BattleField(), "fuzz.prm");
    YFQmBattleFiles::LoadAllEnemies(game->BattleField(), "fuzz.prm");
    YFQmUnitParam record;
    YFQmBattleFiles::LoadUnitParamFile("fuzz.prm", &record);
    return 0;
}
