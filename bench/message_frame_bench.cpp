// The CPU cost per frame of the message windows: the engine's frame move and render submission
// on the recording device with two message windows whose faces blink and talk while their
// texts type without end, against the same frame without message windows; and the message
// manager's own per-frame step (runner, typing, mouth) alone. Prints the difference at the end.
// Run from the build folder after the demo data is built: the game folder is the "game" folder
// beside the "bench" folder of this program.
// bench-links: yf_runtime yf_platform
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/root/engine.h"
#include "gui/message/face_config.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_window.h"
#include "gui/sprites/font.h"
#include "gui/windows/window_manager.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "platform/gfx/recording_device.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "runtime/d3d_app_interface.h"

namespace {

namespace gfx = yf::gfx;

class BenchFramework : public YFD3DAppInterface {
public:
    explicit BenchFramework(const gfx::PresentParameters& p) : m_params(p) {
        m_desc.format = p.backBufferFormat;
        m_desc.width = p.backBufferWidth;
        m_desc.height = p.backBufferHeight;
    }
    const gfx::PresentParameters* GetPresentParameters() const override { return &m_params; }
    const gfx::SurfaceDesc* GetBackBufferDesc() const override { return &m_desc; }
    const gfx::Caps* GetDeviceCaps() const override { return &m_caps; }
    void GetFrameStats(std::string& out) const override { out.clear(); }
    void GetDeviceStats(std::string& out) const override { out.clear(); }
    float GetFPS() const override { return 60.0f; }
    bool IsStatsVisible() const override { return false; }
    bool IsAppForeground() const override { return true; }

private:
    gfx::PresentParameters m_params;
    gfx::SurfaceDesc m_desc;
    gfx::Caps m_caps;
};

std::string DemoGameFolder() {
    const std::filesystem::path game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
    return std::filesystem::exists(game / "data" / "cfg.pak") ? game.string() : std::string();
}

// The engine root on the recording device with the demo's faces; with `windows`, the hero's and
// the companion's message windows, whose runner is kept typing three-line texts in turns.
class MessageScene {
public:
    MessageScene(gfx::Device* device, const std::string& game, bool windows)
        : m_framework(device->GetPresentParameters()) {
        yf::platform::SetClock(&m_clock);
        yf::SetGameRoot(game);
        YFPackManager::Instance().Clear();
        SetD3DAppInterface(&m_framework);
        Set3DEngine(std::make_unique<YF3DEngine>());
        m_engine = Get3DEngine();
        m_engine->m_pDevice = device;
        m_engine->InitDeviceObjects();
        m_engine->RestoreDeviceObjects();
        m_engine->OnScreenSizeChanged();
        m_engine->OneTimeSceneInit();
        m_manager = m_engine->m_pMessageManager;
        if (!m_manager)
            return;
        if (windows) {
            m_tam = m_manager->OpenMessageWindow("tam", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
            m_ren = m_manager->OpenMessageWindow("ren", 448, 128, MWK_UPPER_RIGHT_FACE, "ren_normal");
            if (!m_tam || !m_ren || !m_manager->GetFaceConfig()->FindFace("tam_normal"))
                return;
            m_tam->m_fMessageSpeed = 20.0f;
            m_ren->m_fMessageSpeed = 20.0f;
            m_text = SjisToCodes(yf::platform::Sjis("レン、見えるか。\nあの丘の向こうに、敵がいる。\n"
                                                    "今夜のうちに、ここを越えなければならない。"));
        }
        m_ready = true;
    }

    ~MessageScene() {
        m_engine->InvalidateDeviceObjects();
        m_engine->DeleteDeviceObjects();
        m_engine->m_pDevice = nullptr;
        m_engine->FinalCleanup();
        Delete3DEngine();
        SetD3DAppInterface(nullptr);
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
        yf::platform::SetClock(nullptr);
    }

    bool Ready() const { return m_ready; }

    // A new text whenever the runner has run out, in the other window.
    void KeepTyping() {
        if (!m_tam || !m_manager->IsIdle())
            return;
        m_manager->AddText((m_turn++ % 2 == 0 ? m_tam : m_ren)->m_nId, m_text);
    }

    // The frame step's work before the present: clocks, frame move, render.
    void Frame() {
        KeepTyping();
        m_clock.Advance(16000);
        m_engine->UpdateClocks();
        m_engine->FrameMove();
        m_engine->Render();
    }

    // The message manager's own step of one frame, with the GUI time moved on as the frame
    // move moves it.
    void ManagerStep() {
        KeepTyping();
        m_clock.Advance(16000);
        m_engine->UpdateClocks();
        m_manager->Update();
        GetWindowManager().m_fGuiTime = static_cast<float>(m_engine->GetGameTime());
    }

private:
    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    BenchFramework m_framework;
    YF3DEngine* m_engine = nullptr;
    YFMessageManager* m_manager = nullptr;
    YFMessageWindow* m_tam = nullptr;
    YFMessageWindow* m_ren = nullptr;
    std::u16string m_text;
    int m_turn = 0;
    bool m_ready = false;
};

gfx::PresentParameters RecordingParameters() {
    gfx::PresentParameters p = gfx::RecordingDevice::DefaultParameters();
    p.backBufferWidth = 800;
    p.backBufferHeight = 600;
    return p;
}

// Frame move and render submission, every device call counted but not kept.
void RunFrames(benchmark::State& state, bool windows) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/cfg.pak)");
        return;
    }
    gfx::RecordingOptions options;
    options.logCapacity = 1;
    auto device = std::make_unique<gfx::RecordingDevice>(RecordingParameters(), options);
    MessageScene scene(device.get(), game, windows);
    if (!scene.Ready()) {
        state.SkipWithError("the message windows did not open");
        return;
    }
    for (int i = 0; i < 10; ++i)
        scene.Frame(); // glyphs cached, textures made
    const uint64_t draws =
        device->TotalCount(gfx::Call::DrawPrimitive) + device->TotalCount(gfx::Call::DrawPrimitiveUP);
    for (auto _ : state)
        scene.Frame();
    const uint64_t after =
        device->TotalCount(gfx::Call::DrawPrimitive) + device->TotalCount(gfx::Call::DrawPrimitiveUP);
    state.counters["draws"] = static_cast<double>(after - draws) / static_cast<double>(state.iterations());
}

void BM_Frame_NoMessageWindows(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_Frame_NoMessageWindows)->Unit(benchmark::kMicrosecond);

void BM_Frame_TwoMessageWindowsTyping(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_Frame_TwoMessageWindowsTyping)->Unit(benchmark::kMicrosecond);

// The manager's runner alone: one step of the queue with the typing of the current window.
void BM_MessageManagerStep_Typing(benchmark::State& state) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/cfg.pak)");
        return;
    }
    gfx::RecordingOptions options;
    options.logCapacity = 1;
    auto device = std::make_unique<gfx::RecordingDevice>(RecordingParameters(), options);
    MessageScene scene(device.get(), game, true);
    if (!scene.Ready()) {
        state.SkipWithError("the message windows did not open");
        return;
    }
    for (auto _ : state)
        scene.ManagerStep();
}
BENCHMARK(BM_MessageManagerStep_Typing)->Unit(benchmark::kMicrosecond);

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            m_cpu[run.run_name.str()] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double CpuSeconds(const std::string& name) const {
        auto it = m_cpu.find(name);
        return it == m_cpu.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_cpu;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double without = reporter.CpuSeconds("BM_Frame_NoMessageWindows");
    const double with = reporter.CpuSeconds("BM_Frame_TwoMessageWindowsTyping");
    const double step = reporter.CpuSeconds("BM_MessageManagerStep_Typing");
    if (without > 0.0 && with > 0.0)
        std::printf("frame on the recording device: %.1f us without message windows, %.1f us with two typing "
                    "(+%.1f us); the manager's own step %.2f us\n",
                    without * 1e6, with * 1e6, (with - without) * 1e6, step * 1e6);
    benchmark::Shutdown();
    return 0;
}
