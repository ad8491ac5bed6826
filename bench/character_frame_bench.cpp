// One frame of the engine root on the demo's battle map with 40 characters made as the script
// functions make them: each with its blob shadow, a selection ring and three condition icons,
// posed from the game data's sequences every frame, half of them walking to and fro so that
// their shadows follow the ground. Measured as the engine frame benchmark measures: the frame
// move and render submission on the recording device (CPU time), and one full frame on OpenGL
// against a plain OpenGL loop drawing the same captured geometry with the same states. Run from
// the build folder after the demo data is built.
// bench-links: yf_runtime yf_platform
#include "character_scene.h"

namespace {

using namespace framebench;

std::unique_ptr<BattleMapScene> MakeScene(gfx::Device* device, const std::string& game) {
    return std::make_unique<CharacterScene>(device, game);
}

void BM_Characters_FrameMoveAndSubmit_Recording(benchmark::State& state) {
    FrameMoveAndSubmitOnRecording(state, MakeScene);
}
BENCHMARK(BM_Characters_FrameMoveAndSubmit_Recording)->Unit(benchmark::kMicrosecond);

void BM_Characters_FullFrame_OpenGL(benchmark::State& state) {
    FullFrameOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_Characters_FullFrame_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Characters_FullFrame_BareOpenGL(benchmark::State& state) {
    FullFrameOnBareOpenGL(state, MakeScene);
}
BENCHMARK(BM_Characters_FullFrame_BareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both frames in turns in one process: the ratio of this machine's moment, not of two moments.
void BM_Characters_FullFrame_Paired(benchmark::State& state) {
    FullFramePairedOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_Characters_FullFrame_Paired)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

} // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, "BM_Characters_FrameMoveAndSubmit_Recording",
                          "BM_Characters_FullFrame_OpenGL", "BM_Characters_FullFrame_BareOpenGL",
                          "BM_Characters_FullFrame_Paired");
}
