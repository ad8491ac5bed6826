// The animation tool's model-set load: the input read as the base file of a set and as the file of
// its one animation, through the engine's LoadModelSet. A set that loads is saved, and its saved
// record loaded back as the base of a second set and saved again must give the same bytes: what
// the loader accepts, the writer writes so that the loader reads it back unchanged.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "engine/anim/anim_object.h"
#include "engine/root/engine.h"
#include "fuzz_support.h"
#include "tools/model_set_ops.h"

namespace {

// An animation object of the game data: the base entry and the animations named.
void AddSet(YF3DEngine& engine, const std::string& name, const std::vector<std::string>& anims) {
    auto set = std::make_unique<YFAnimObject>();
    set->m_name = name;
    set->m_baseAnim.m_name = "base";
    for (const std::string& a : anims) {
        YFAnimEntry entry;
        entry.m_name = a;
        set->m_anims.push_back(entry);
    }
    engine.m_gameData.m_objects.Add(set.release(), name);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a texture manager the engine root keeps to its game data and the loaded-object
    // list, which is all the model-set operations use; it lives to the end of the process.
    static YF3DEngine* engine = [] {
        const std::filesystem::path folder = yf::fuzz::GameFolder() + "/data/dat";
        // The animation file is the same input, under its own name.
        std::filesystem::create_symlink("testmodelfuzzset_base.dat", folder / "testmodelfuzzset_walk.dat");
        auto* made = new YF3DEngine();
        AddSet(*made, "fuzzset", {"base", "walk"});
        AddSet(*made, "fuzzback", {});
        return made;
    }();
    const std::filesystem::path folder = yf::fuzz::GameFolder() + "/data/dat";
    std::error_code ignored;
    std::filesystem::remove(folder / "testmodelfuzzset.dat", ignored);
    std::filesystem::remove(folder / "testmodelfuzzback.dat", ignored);
    yf::fuzz::WriteGameFile("data/dat/testmodelfuzzset_base.dat", data, size);
    if (engine->LoadModelSet("fuzzset") > 0 && engine->SaveModelSet("fuzzset") > 0) {
        const std::string saved = ReadFile(folder / "testmodelfuzzset.dat");
        yf::fuzz::WriteGameFile("data/dat/testmodelfuzzback_base.dat",
                                reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        if (engine->LoadModelSet("fuzzback") <= 0 || engine->SaveModelSet("fuzzback") <= 0) {
            std::fprintf(stderr, "model_set: a saved set does not load back\n");
            std::abort();
        }
        if (ReadFile(folder / "testmodelfuzzback.dat") != saved) {
            std::fprintf(stderr, "model_set: a saved set loaded back saves other bytes\n");
            std::abort();
        }
    }
    UnloadRenderObject("fuzzset");
    UnloadRenderObject("fuzzback");
    return 0;
}
