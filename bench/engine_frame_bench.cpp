// One frame of the engine root on the demo's battle map with 36 copies of the demo's hero:
// the frame move and render submission on the recording device (CPU time), and one full frame on
// OpenGL (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise) against a plain OpenGL
// loop drawing the same vertex and index data with the same states. Prints the OpenGL times and
// their ratio at the end. Run from the build folder after the demo data is built: the game
// folder is the "game" folder beside the "bench" folder of this program.
// bench-links: yf_runtime yf_platform
#include "engine/model/height_map.h"
#include "engine/scene/scene_node.h"
#include "frame_bench_support.h"
#include "world/map/landscape.h"

namespace {

using namespace framebench;

constexpr int kSide = 6; // 6 x 6 heroes

// 36 heroes standing on the map in a 6 x 6 block two cells apart, hung under the map's node,
// the battle camera looking at them and the default fog.
class HeroBlockScene : public BattleMapScene {
public:
    HeroBlockScene(gfx::Device* device, const std::string& game) : BattleMapScene(device, game) {
        if (!m_mapLoaded)
            return;
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        refs.AddRef(refs.GetCharCategory(), "tam", "base");
        refs.AdjustObjects();
        YFRenderObject* hero = refs.FindObject("tam");
        YFHeightMap* ground = GetLandscapeHeightMap();
        if (!hero || !ground)
            return;
        for (int i = 0; i < kSide * kSide; ++i) {
            const float x = -75.0f + 30.0f * static_cast<float>(i % kSide);
            const float z = -75.0f + 30.0f * static_cast<float>(i / kSide);
            float h = 0.0f;
            ground->GetHeight(x, z, h);
            auto node = std::make_unique<YFSceneNode>();
            node->m_pRenderObject = hero;
            node->m_matLocal =
                math::MatrixRotationY(0.3f * static_cast<float>(i)) * math::MatrixTranslation(x, h, z);
            m_engine->m_pLandscape->GetMapNode()->AddChild(node.get());
            m_heroes.push_back(std::move(node));
        }
        m_engine->SetCurrentCamera("camera_battle");
        m_ready = true;
    }
    ~HeroBlockScene() override { m_heroes.clear(); }

private:
    std::vector<std::unique_ptr<YFSceneNode>> m_heroes;
};

std::unique_ptr<BattleMapScene> MakeScene(gfx::Device* device, const std::string& game) {
    return std::make_unique<HeroBlockScene>(device, game);
}

void BM_FrameMoveAndSubmit_Recording(benchmark::State& state) {
    FrameMoveAndSubmitOnRecording(state, MakeScene);
}
BENCHMARK(BM_FrameMoveAndSubmit_Recording)->Unit(benchmark::kMicrosecond);

void BM_FullFrame_OpenGL(benchmark::State& state) {
    FullFrameOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_FullFrame_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullFrame_BareOpenGL(benchmark::State& state) {
    FullFrameOnBareOpenGL(state, MakeScene);
}
BENCHMARK(BM_FullFrame_BareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both frames in turns in one process: the ratio of this machine's moment, not of two moments.
void BM_FullFrame_Paired(benchmark::State& state) {
    FullFramePairedOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_FullFrame_Paired)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

} // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, "BM_FrameMoveAndSubmit_Recording", "BM_FullFrame_OpenGL",
                          "BM_FullFrame_BareOpenGL", "BM_FullFrame_Paired");
}
