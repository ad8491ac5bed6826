// A render object's files: the input read as the base file of an object, then as the file of
// one of its animations merged into it.
#include <filesystem>

#include "engine/model/model_loaders.h"
#include "engine/model/render_object.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool linked = [] {
        // The animation file is the same input, under its own name.
        const std::filesystem::path folder = yf::fuzz::GameFolder() + "/data/dat";
        std::filesystem::create_symlink("testmodelfuzz_base.dat", folder / "testmodelfuzz_walk.dat");
        return true;
    }();
    (void)linked;
    yf::fuzz::WriteGameFile("data/dat/testmodelfuzz_base.dat", data, size);
    YFRenderObject object;
    LoadModelBaseFromFile(&object, "fuzz");
    LoadModelAnimFromFile(&object, "fuzz", "walk");
    return 0;
}
