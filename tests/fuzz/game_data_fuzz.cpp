// The animation game data "cfgmodel.dat" (loose copy; the pack is absent).
#include "engine/anim/game_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/dat/cfgmodel.dat", data, size);
    YFGameData table;
    yf::LoadGameData(table);
    return 0;
}
