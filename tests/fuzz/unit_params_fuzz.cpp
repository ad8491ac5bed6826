// A unit set of 36 records and a single unit record, read into the battle field; then every
// reader of a unit's codes over what was read, since a file may hold any code.
#include "fuzz_support.h"
#include "game/data/battle_data.h"
#include "game/data/battle_files.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_param.h"
#include "unit_code_readers.h"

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
    if (YFQmBattleFiles::LoadUnitParamFile("fuzz.prm", &record) > 0)
        game->BattleField()->SetUnitParam(0, record);
    for (int unit = 0; unit < YFQmBattleField::kUnitCount; ++unit)
        yf::fuzz::ReadUnitCodes(*game, *game->BattleField(), unit);
    return 0;
}
