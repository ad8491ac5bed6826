// Loading the demo's character from the demo's dat.pak, and the reference manager's adjustment
// when it loads and when it only counts. Run from the build folder after the demo data is built:
// the game folder is the "game" folder beside the "bench" folder of this program.
// bench-links: yf_runtime
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/model/model_loaders.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "io/game_path.h"
#include "io/pack_manager.h"

namespace {

bool UseDemoGameFolder(benchmark::State& state) {
    const std::filesystem::path game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
    if (!std::filesystem::exists(game / "data" / "dat.pak")) {
        state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return false;
    }
    yf::SetGameRoot(game.string());
    return true;
}

void ReferenceCharacter(YFRenderObjectReferenceManager& m) {
    for (const char* anim : {"base", "walk", "attack"})
        m.AddRef(m.GetCharCategory(), "tam", anim);
    m.AddRef(m.GetWeaponCategory(), "sword1", "base");
}

// The base file and the two animation files of the hero, read into one render object.
void BM_LoadCharacterFromPack(benchmark::State& state) {
    if (!UseDemoGameFolder(state))
        return;
    for (auto _ : state) {
        std::unique_ptr<YFRenderObject> object;
        if (LoadRenderObject(object, "tam", {"walk", "attack"}) != 1) {
            state.SkipWithError("the hero did not load");
            break;
        }
        benchmark::DoNotOptimize(object.get());
    }
}
BENCHMARK(BM_LoadCharacterFromPack)->Unit(benchmark::kMicrosecond);

// One AdjustObjects that loads the hero (three files) and the sword, into a fresh manager.
void BM_AdjustObjectsLoading(benchmark::State& state) {
    if (!UseDemoGameFolder(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<yf::ScopedReferenceManager>();
        ReferenceCharacter(manager->Get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager->Get().AdjustObjects());
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdjustObjectsLoading)->Unit(benchmark::kMicrosecond);

// One AdjustObjects with everything already loaded: the counts are merged and compared only.
void BM_AdjustObjectsCounting(benchmark::State& state) {
    if (!UseDemoGameFolder(state))
        return;
    yf::ScopedReferenceManager manager;
    ReferenceCharacter(manager.Get());
    if (manager.Get().AdjustObjects() != 1) {
        state.SkipWithError("the hero did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.Get().AdjustObjects());
}
BENCHMARK(BM_AdjustObjectsCounting)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
