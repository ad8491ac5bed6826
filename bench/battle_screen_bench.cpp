// The battle screen on the demo's battle map with all 36 units of a battle on the field (twelve
// groups of three: the forty battle figures with 36 of them standing), the grid, the phase list,
// six stat cards, and the hero's move range while the pointer sweeps over it, so that the hovered
// cell, its footprint and the units it reaches change every frame. Measured as the other frame
// benchmarks: the frame move and render submission on the recording device (CPU time), one full
// frame on OpenGL against a plain OpenGL loop drawing the same captured frame, and the time from
// the battle's begin to its first drawn frame. Run from the build folder after the demo data is
// built.
// bench-links: yf_runtime yf_platform
#include <cmath>

#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "frame_bench_support.h"
#include "game/rules/battle_field.h"
#include "game/rules/battle_map_grid.h"
#include "gui/windows/window_manager.h"
#include "platform/window/message_pump.h"

namespace {

using namespace framebench;

// Twelve groups: allies in slots 0..17 in the south, enemies in 18..35 in the north.
bool SetUpStage() {
    YFQmBattleState& state = YFQmBattleState::Instance();
    state.CreateBattleObjects(); // once for the program
    if (state.InitBattleStage() != 1)
        return false;
    YFQmUnitParam ally, enemy;
    if (state.LoadUnitParamFile("tam.par", &ally) <= 0 || state.LoadUnitParamFile("bandit.par", &enemy) <= 0)
        return false;
    for (int32_t slot = 0; slot < 36; ++slot) {
        YFQmUnitParam record = slot < 18 ? ally : enemy;
        const int32_t k = slot % 18;
        record.m_startX = record.m_x = static_cast<int16_t>(4 + (k % 9) * 3);
        record.m_startY = record.m_y = static_cast<int16_t>(slot < 18 ? 24 + (k / 9) * 3 : 4 + (k / 9) * 3);
        if (state.PlaceUnit(slot, &record, 2, "") != 1)
            return false;
    }
    return true;
}

void MovePointer(float x, float y) {
    yf::platform::MessagePump& pump = yf::platform::GetMessagePump();
    pump.Post(yf::platform::Message::Mouse(yf::platform::MessageKind::MouseMove,
                                           yf::platform::MouseButton::None, x, y, 0));
    yf::platform::Message taken;
    while (pump.Next(taken)) {
    }
}

class BattleScreenScene : public BattleMapScene {
public:
    BattleScreenScene(gfx::Device* device, const std::string& game, bool windows = true)
        : BattleMapScene(device, game) {
        YFQmBattleState& state = YFQmBattleState::Instance();
        if (!m_mapLoaded || !SetUpStage() || state.BeginBattleState("", "btl01.qm") != 1)
            return;
        YFQmBattleScreenState* screen = state.FindBattleScreenState();
        YFQmBattleField* field = state.BattleField();
        int32_t commander = -1;
        for (int pass = 0; pass < 200 && commander < 0; ++pass)
            commander = field->NextActingCommander();
        if (!screen || commander < 0)
            return;
        state.SetActingAllyCommander(commander);
        screen->m_bManualInput = 0; // the sweeping pointer must not scroll the camera
        screen->FocusUnit(commander);
        state.MapGrid()->ClearRangeMarks();
        field->ComputeMoveRange(commander);
        field->MarkMoveRange(commander);
        screen->SwitchSubState(kSubStatePositionSelect, commander, -1, -1);
        if (!windows)
            GetWindowManager().ShowWindow(screen->m_nId, false);
        m_ready = true;
    }
    ~BattleScreenScene() override {
        YFQmBattleState::Instance().EndBattle();
        GetWindowManager().DispatchEvents();
    }

    // Every frame the pointer goes a step round a circle over the middle of the screen.
    void FrameMoveAndRender() override {
        m_angle += 0.15f;
        MovePointer(400.0f + 120.0f * std::cos(m_angle), 330.0f + 90.0f * std::sin(m_angle));
        BattleMapScene::FrameMoveAndRender();
    }

private:
    float m_angle = 0.0f;
};

std::unique_ptr<BattleMapScene> MakeScene(gfx::Device* device, const std::string& game) {
    return std::make_unique<BattleScreenScene>(device, game);
}

void BM_BattleScreen_FrameMoveAndSubmit_Recording(benchmark::State& state) {
    FrameMoveAndSubmitOnRecording(state, MakeScene);
}
BENCHMARK(BM_BattleScreen_FrameMoveAndSubmit_Recording)->Unit(benchmark::kMicrosecond);

void BM_BattleScreen_FullFrame_OpenGL(benchmark::State& state) {
    FullFrameOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_BattleScreen_FullFrame_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the battle screen's windows hidden: what the 2D layer costs.
void BM_BattleScreen_FullFrame_OpenGL_NoWindows(benchmark::State& state) {
    FullFrameOnOpenGL(state,
                      [](gfx::Device* device, const std::string& game) -> std::unique_ptr<BattleMapScene> {
                          return std::make_unique<BattleScreenScene>(device, game, false);
                      });
}
BENCHMARK(BM_BattleScreen_FullFrame_OpenGL_NoWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleScreen_FullFrame_BareOpenGL(benchmark::State& state) {
    FullFrameOnBareOpenGL(state, MakeScene);
}
BENCHMARK(BM_BattleScreen_FullFrame_BareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both frames in turns in one process: the ratio of this machine's moment, not of two moments.
void BM_BattleScreen_FullFrame_Paired(benchmark::State& state) {
    FullFramePairedOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_BattleScreen_FullFrame_Paired)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kPairs);

// From the begin of the battle (the stage already set up, the map loaded) to its first frame
// presented on OpenGL; the battle's end between the runs is not timed.
void BM_BattleScreen_BeginToFirstFrame_OpenGL(benchmark::State& state) {
    const std::string game = DemoGameFolder();
    std::unique_ptr<gfx::System> system;
    std::unique_ptr<gfx::GlWindow> window = game.empty() ? nullptr : MakeWindow(state, system);
    if (!window) {
        if (game.empty())
            state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return;
    }
    std::unique_ptr<gfx::Device> device = MakeDevice(state, *system, *window);
    if (!device)
        return;
    {
        BattleMapScene scene(device.get(), game);
        YFQmBattleState& battle = YFQmBattleState::Instance();
        for (auto _ : state) {
            state.PauseTiming();
            if (!SetUpStage()) {
                state.SkipWithError("the stage did not load");
                break;
            }
            state.ResumeTiming();
            if (battle.BeginBattleState("", "btl01.qm") != 1) {
                state.SkipWithError("the battle did not begin");
                break;
            }
            scene.FrameMoveAndRender();
            device->Present();
            state.PauseTiming();
            battle.EndBattle();
            GetWindowManager().DispatchEvents();
            scene.Engine()->MarkFrameStart();
            state.ResumeTiming();
        }
    }
    device.reset();
}
BENCHMARK(BM_BattleScreen_BeginToFirstFrame_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, "BM_BattleScreen_FrameMoveAndSubmit_Recording",
                          "BM_BattleScreen_FullFrame_OpenGL", "BM_BattleScreen_FullFrame_BareOpenGL",
                          "BM_BattleScreen_FullFrame_Paired");
}
