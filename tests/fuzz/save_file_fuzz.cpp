// A save file: its header read for the save list, then the whole file loaded into the game.
#include "fuzz_support.h"
#include "game/data/battle_data.h"
#include "game/saves/save_files.h"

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
    LoadSaveFile(*game, name);
    return 0;
}
