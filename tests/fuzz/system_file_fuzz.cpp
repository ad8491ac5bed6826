// The system settings file "system.dat", read scrambled as the game writes it and plain.
#include "fuzz_support.h"
#include "game/saves/save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile(yf::kSystemFileName, data, size);
    LoadSystemFile();
    LoadSystemFilePlain();
    return 0;
}
