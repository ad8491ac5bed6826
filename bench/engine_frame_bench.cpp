// One frame of the engine root on the demo's battle map with 36 copies of the demo's hero:
// the frame move and render submission on the recording device (CPU time), and one full frame on
// OpenGL (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise) against a plain OpenGL
// loop drawing the same vertex and index data with the same states. Prints the OpenGL times and
// their ratio at the end. Run from the build folder after the demo data is built: the game
// folder is the "game" folder beside the "bench" folder of this program.
// bench-links: yf_runtime yf_platform
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/d3d_app_interface.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/render_object_reference_manager.h"
#include "engine/scene_node.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "platform/gfx/bare_gl_reference.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "platform/gfx/recording_device.h"
#include "platform/window/clock.h"
#include "world/height_map.h"
#include "world/landscape.h"

namespace {

namespace gfx = yf::gfx;
namespace math = yf::math;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr int kSide = 6; // 6 x 6 heroes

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
    return std::filesystem::exists(game / "data" / "dat.pak") ? game.string() : std::string();
}

// The engine root on a device with the battle map, 36 heroes standing on it in a 6 x 6 block
// two cells apart, the battle camera looking at them and the default fog. The fixed-step clock
// makes the frame pacing return at once, so only the frame's own work is measured.
class BattleScene {
public:
    BattleScene(gfx::Device* device, const std::string& game) : m_framework(device->GetPresentParameters()) {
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
        if (m_engine->LoadMap("btl01") != 1)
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

    ~BattleScene() {
        m_heroes.clear();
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
    YF3DEngine* Engine() const { return m_engine; }

    // The frame step's work before the present: clocks, frame move, render.
    void FrameMoveAndRender() {
        m_clock.Advance(16000);
        m_engine->UpdateClocks();
        m_engine->FrameMove();
        m_engine->Render();
    }

private:
    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    BenchFramework m_framework;
    yf::ScopedReferenceManager m_refs;
    YF3DEngine* m_engine = nullptr;
    std::vector<std::unique_ptr<YFSceneNode>> m_heroes;
    bool m_ready = false;
};

gfx::PresentParameters RecordingParameters() {
    gfx::PresentParameters p = gfx::RecordingDevice::DefaultParameters();
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    return p;
}

// A hidden OpenGL window of the game's size.
std::unique_ptr<gfx::GlWindow> MakeWindow(benchmark::State& state, std::unique_ptr<gfx::System>& system) {
    std::string error;
    system = gfx::CreateGlSystem(&error);
    std::unique_ptr<gfx::GlWindow> window = system ? gfx::GlWindow::Create(kWidth, kHeight, &error) : nullptr;
    if (!window)
        state.SkipWithError(("no OpenGL window: " + error).c_str());
    return window;
}

// CPU time of the frame move and the render submission, every call recorded.
void BM_FrameMoveAndSubmit_Recording(benchmark::State& state) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return;
    }
    gfx::RecordingOptions options;
    options.logCapacity = 1; // the calls are made and counted; the log keeps none of them
    auto device = std::make_unique<gfx::RecordingDevice>(RecordingParameters(), options);
    BattleScene scene(device.get(), game);
    if (!scene.Ready()) {
        state.SkipWithError("the battle scene did not load");
        return;
    }
    scene.FrameMoveAndRender();
    const uint64_t draws = device->TotalCount(gfx::Call::DrawIndexedPrimitive);
    for (auto _ : state)
        scene.FrameMoveAndRender();
    state.counters["draws"] =
        static_cast<double>(device->TotalCount(gfx::Call::DrawIndexedPrimitive) - draws) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameMoveAndSubmit_Recording)->Unit(benchmark::kMicrosecond);

// One full frame on OpenGL: clocks, frame move, render and present.
void BM_FullFrame_OpenGL(benchmark::State& state) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return;
    }
    std::unique_ptr<gfx::System> system;
    std::unique_ptr<gfx::GlWindow> window = MakeWindow(state, system);
    if (!window)
        return;
    gfx::PresentParameters p;
    p.windowed = true;
    p.deviceWindow = window->Handle();
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = gfx::Format::D16;
    std::unique_ptr<gfx::Device> device;
    if (system->CreateDevice(0, gfx::DeviceType::Hal, gfx::kCreateHardwareVertexProcessing, p, device) !=
        gfx::kOk) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    {
        BattleScene scene(device.get(), game);
        if (!scene.Ready()) {
            state.SkipWithError("the battle scene did not load");
            return;
        }
        for (int i = 0; i < 3; ++i) {
            scene.FrameMoveAndRender();
            device->Present();
        }
        for (auto _ : state) {
            scene.FrameMoveAndRender();
            device->Present();
            scene.Engine()->MarkFrameStart();
        }
    }
    device.reset();
}
BENCHMARK(BM_FullFrame_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame, captured from the recording device, drawn by a plain OpenGL loop.
void BM_FullFrame_BareOpenGL(benchmark::State& state) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return;
    }
    gfx::BareFrame frame;
    {
        gfx::RecordingOptions options;
        options.captureGeometry = true;
        auto device = std::make_unique<gfx::RecordingDevice>(RecordingParameters(), options);
        BattleScene scene(device.get(), game);
        if (!scene.Ready()) {
            state.SkipWithError("the battle scene did not load");
            return;
        }
        scene.FrameMoveAndRender();
        scene.FrameMoveAndRender();
        const gfx::DeviceState before = device->State();
        device->ClearLog();
        scene.FrameMoveAndRender();
        frame = gfx::CaptureBareFrame(*device, before);
    }
    std::unique_ptr<gfx::System> system;
    std::unique_ptr<gfx::GlWindow> window = MakeWindow(state, system);
    if (!window)
        return;
    std::string error;
    std::unique_ptr<gfx::BareGlReference> bare =
        gfx::BareGlReference::Create(window->Handle(), frame, &error);
    if (!bare) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i)
        bare->DrawFrame();
    for (auto _ : state)
        bare->DrawFrame();
    state.counters["draws"] = static_cast<double>(frame.draws.size());
}
BENCHMARK(BM_FullFrame_BareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, remembering each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_real[run.run_name.str()] = run.GetAdjustedRealTime() / unit;
            m_cpu[run.run_name.str()] = run.GetAdjustedCPUTime() / unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double RealSeconds(const std::string& name) const { return Find(m_real, name); }
    double CpuSeconds(const std::string& name) const { return Find(m_cpu, name); }

private:
    static double Find(const std::map<std::string, double>& times, const std::string& name) {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_real, m_cpu;
};

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engine = reporter.RealSeconds("BM_FullFrame_OpenGL/real_time");
    const double bare = reporter.RealSeconds("BM_FullFrame_BareOpenGL/real_time");
    const double submit = reporter.CpuSeconds("BM_FrameMoveAndSubmit_Recording");
    if (submit > 0.0)
        std::printf("frame move + render submission on the recording device: %.1f us CPU\n", submit * 1e6);
    if (engine > 0.0 && bare > 0.0)
        std::printf("full frame on OpenGL: engine %.2f ms, bare OpenGL loop %.2f ms, ratio %.2f\n",
                    engine * 1e3, bare * 1e3, engine / bare);
    benchmark::Shutdown();
    return 0;
}
