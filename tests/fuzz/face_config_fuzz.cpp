// The face configuration "faceconfig.dat", loaded by the message manager as at start-up.
#include "fuzz_support.h"
#include "gui/message/message_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/dat/faceconfig.dat", data, size);
    YFMessageManager manager;
    manager.LoadFaceConfig();
    return 0;
}
