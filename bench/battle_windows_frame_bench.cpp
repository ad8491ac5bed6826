// One frame of the battle screen's windows over the demo's battle map with 40 characters: the
// battle info window with its situation panel, the radar with its painted cells turning with
// the camera and its cursor moving, a unit detail panel and the attack estimate, over forty
// posed and walking characters with their shadows and marks. Measured as the other frame
// benchmarks: frame move and render submission on the recording device (CPU time), and one full
// frame on OpenGL against a plain OpenGL loop drawing the same captured frame. Run from the
// build folder after the demo data is built.
// bench-links: yf_runtime yf_platform
#include <cmath>
#include <cstring>

#include "battle/battle_state.h"
#include "battle/ui/attack_estimate_window.h"
#include "battle/ui/battle_info_window.h"
#include "battle/ui/radar_window.h"
#include "battle/ui/unit_detail_panel.h"
#include "engine/anim/anim_object.h"
#include "frame_bench_support.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"
#include "world/characters/character_object.h"

namespace {

using namespace framebench;

constexpr int kCharacters = 40;
constexpr int kColumns = 8;

class BattleWindowsScene : public BattleMapScene {
public:
    BattleWindowsScene(gfx::Device* device, const std::string& game) : BattleMapScene(device, game) {
        if (!m_mapLoaded || !AddCharacters() || !AddUnits())
            return;
        YFWindowManager& windows = YFWindowManager::Instance();
        YFGuiWindow* root = windows.GetRootWindow();
        if (!root)
            return;
        auto ownedInfo = std::make_unique<YFQmBattleInfoWindow>();
        YFQmBattleInfoWindow* info = ownedInfo.get();
        root->AddChild(windows.RegisterWindow(ownedInfo, "deco_RU"), 800.0f, 0.0f);
        info->Build();
        info->OnNotify(YFWindowEvent{info->m_nWeatherButtonId, info->m_nId, WE_CLICKED, 0, 0, 0, 0});
        auto radar = std::make_unique<YFQmRadarWindow>();
        m_radar = radar.get();
        root->AddChild(windows.RegisterWindow(radar, "battle_radar"), 712.0f, 344.0f);
        m_radar->Build(nullptr);
        for (int32_t x = 0; x < 32; ++x)
            for (int32_t y = 0; y < 32; ++y)
                m_radar->SetCell(x, y, (x * 7 + y * 3) % 9 == 0 ? 5 + (x + y) % 3 : 0);
        for (int i = 0; i < kCharacters; ++i)
            m_radar->SetCell(4 + 3 * (i % kColumns), 10 + 3 * (i / kColumns), 1 + i % 4);
        m_radar->PaintCells();
        m_radar->SetCursorShown(true);
        auto ownedDetail = std::make_unique<YFQmUnitDetailPanel>();
        YFQmUnitDetailPanel* detail = ownedDetail.get();
        const int32_t detailId = windows.RegisterWindow(ownedDetail, "battle_status_compact");
        detail->SetUnit(0);
        root->AddChild(detailId, 160.0f, 100.0f);
        auto ownedEstimate = std::make_unique<YFQmAttackEstimateWindow>();
        YFQmAttackEstimateWindow* estimate = ownedEstimate.get();
        const int32_t estimateId = windows.RegisterWindow(ownedEstimate, "attack_estimate_win");
        estimate->Build(0);
        root->AddChild(estimateId, 300.0f, 64.0f);
        estimate->SetTarget(18);
        m_engine->SetCurrentCamera("camera_battle");
        m_ready = true;
    }

private:
    bool AddCharacters() {
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        for (const char* model : {"tam", "nel"}) {
            const YFAnimObject* anims = m_engine->m_gameData.FindObject(model);
            if (!anims)
                return false;
            for (const YFAnimEntry& entry : anims->m_anims)
                refs.SetRefCount(refs.GetOldCharCategory(), model, entry.m_name, 1);
            if (refs.AdjustObject(model) <= 0)
                return false;
        }
        const double now = m_engine->GetMotionTime();
        for (int i = 0; i < kCharacters; ++i) {
            const bool hero = i % 2 == 0;
            auto* c = new YFCharacterObject();
            const std::string name = "unit" + std::to_string(i);
            c->SetName(name);
            c->m_pAnimData = &m_engine->m_gameData;
            c->m_fClock = static_cast<float>(now);
            c->m_vPosition = math::Vector3(-105.0f + 30.0f * static_cast<float>(i % kColumns), 0.0f,
                                           -60.0f + 30.0f * static_cast<float>(i / kColumns));
            c->m_fDirection = 0.4f * static_cast<float>(i);
            c->SetBaseAnimation(hero ? "tam:fight" : "nel:fight", now);
            if ((i / 2) % 2 == 0) {
                c->PlayAnimation(hero ? "tam:walk" : "nel:walk", now, now);
                c->m_vVelocity =
                    math::Vector3(6.0f * std::sin(c->m_fDirection), 0.0f, 6.0f * std::cos(c->m_fDirection));
                c->m_fTurnSpeed = 0.5f;
            }
            c->ShowSelectionMark(1 + i % 4);
            c->SetConditionIcons({i % 10, (i + 3) % 10, (i + 6) % 10});
            if (m_engine->m_characters.Register(c, name) == 0) {
                delete c;
                return false;
            }
        }
        return true;
    }

    // A commander and an enemy for the detail panel and the estimate.
    static bool AddUnits() {
        YFQmBattleState& state = YFQmBattleState::Instance();
        if (!state.IsCreated() && state.CreateBattleObjects() <= 0)
            return false;
        for (const auto& [slot, file] : {std::pair{0, "tam.par"}, std::pair{18, "bandit_chief.par"}}) {
            YFQmUnitParam record;
            std::memset(&record, 0, sizeof(record));
            if (state.LoadUnitParamFile(file, &record) <= 0 || state.PlaceUnit(slot, &record, 2, "") <= 0)
                return false;
        }
        state.RebuildUnitGroups();
        return true;
    }

    // The camera turns a little every frame: the radar follows it and moves its cursor.
    void BeforeFrameMove() override {
        ++m_frame;
        if (m_radar) {
            m_radar->SetRotation(0.01f * static_cast<float>(m_frame));
            m_radar->SetCursorCell(m_frame % 32, (m_frame / 32) % 32);
        }
    }

    YFQmRadarWindow* m_radar = nullptr; // owned by the window manager
    int m_frame = 0;
};

std::unique_ptr<BattleMapScene> MakeScene(gfx::Device* device, const std::string& game) {
    return std::make_unique<BattleWindowsScene>(device, game);
}

void BM_BattleWindows_FrameMoveAndSubmit_Recording(benchmark::State& state) {
    FrameMoveAndSubmitOnRecording(state, MakeScene);
}
BENCHMARK(BM_BattleWindows_FrameMoveAndSubmit_Recording)->Unit(benchmark::kMicrosecond);

void BM_BattleWindows_FullFrame_OpenGL(benchmark::State& state) {
    FullFrameOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_BattleWindows_FullFrame_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleWindows_FullFrame_BareOpenGL(benchmark::State& state) {
    FullFrameOnBareOpenGL(state, MakeScene);
}
BENCHMARK(BM_BattleWindows_FullFrame_BareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both frames in turns in one process: the ratio of this machine's moment, not of two moments.
void BM_BattleWindows_FullFrame_Paired(benchmark::State& state) {
    FullFramePairedOnOpenGL(state, MakeScene);
}
BENCHMARK(BM_BattleWindows_FullFrame_Paired)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kPairs);

} // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, "BM_BattleWindows_FrameMoveAndSubmit_Recording",
                          "BM_BattleWindows_FullFrame_OpenGL", "BM_BattleWindows_FullFrame_BareOpenGL",
                          "BM_BattleWindows_FullFrame_Paired");
}
