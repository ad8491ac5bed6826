#pragma once
// What the frame benchmarks share: the engine root started on a device with the demo's battle
// map, a hidden OpenGL window of the game's size, the plain OpenGL loop's captured frame, and the
// console report with its summary of the three measurements.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "platform/gfx/bare_gl_reference.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"
#include "platform/gfx/recording_device.h"
#include "platform/window/clock.h"
#include "runtime/d3d_app_interface.h"

namespace framebench {

namespace gfx = yf::gfx;
namespace math = yf::math;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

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

// The "game" folder beside the "bench" folder of this program, when the demo data is built there.
inline std::string DemoGameFolder() {
    const std::filesystem::path game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
    return std::filesystem::exists(game / "data" / "dat.pak") ? game.string() : std::string();
}

// The engine root on a device with the battle map loaded; the scene's own objects come from the
// derived class. The fixed-step clock makes the frame pacing return at once, so only the frame's
// own work is measured.
class BattleMapScene {
public:
    BattleMapScene(gfx::Device* device, const std::string& game)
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
        m_mapLoaded = m_engine->LoadMap("btl01") == 1;
    }
    virtual ~BattleMapScene() {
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
    BattleMapScene(const BattleMapScene&) = delete;
    BattleMapScene& operator=(const BattleMapScene&) = delete;

    bool Ready() const { return m_ready; }
    YF3DEngine* Engine() const { return m_engine; }

    // The frame step's work before the present: clocks, what the scene changes each frame,
    // frame move, render (a scene may also add the input of its frame first).
    virtual void FrameMoveAndRender() {
        m_clock.Advance(16000);
        m_engine->UpdateClocks();
        BeforeFrameMove();
        m_engine->FrameMove();
        m_engine->Render();
    }

protected:
    virtual void BeforeFrameMove() {}

    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    BenchFramework m_framework;
    yf::ScopedReferenceManager m_refs;
    YF3DEngine* m_engine = nullptr;
    bool m_mapLoaded = false;
    bool m_ready = false; // set by the derived scene once its objects stand
};

using SceneMaker = std::function<std::unique_ptr<BattleMapScene>(gfx::Device*, const std::string&)>;

inline gfx::PresentParameters RecordingParameters() {
    gfx::PresentParameters p = gfx::RecordingDevice::DefaultParameters();
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    return p;
}

// A hidden OpenGL window of the game's size.
inline std::unique_ptr<gfx::GlWindow> MakeWindow(benchmark::State& state,
                                                 std::unique_ptr<gfx::System>& system) {
    std::string error;
    system = gfx::CreateGlSystem(&error);
    std::unique_ptr<gfx::GlWindow> window = system ? gfx::GlWindow::Create(kWidth, kHeight, &error) : nullptr;
    if (!window)
        state.SkipWithError(("no OpenGL window: " + error).c_str());
    return window;
}

// The scene on a new recording device, or null after skipping the benchmark.
inline std::unique_ptr<BattleMapScene> SceneOnRecording(benchmark::State& state, const SceneMaker& make,
                                                        std::unique_ptr<gfx::RecordingDevice>& device,
                                                        const gfx::RecordingOptions& options) {
    const std::string game = DemoGameFolder();
    if (game.empty()) {
        state.SkipWithError("the demo data set is not built (no game/data/dat.pak)");
        return nullptr;
    }
    device = std::make_unique<gfx::RecordingDevice>(RecordingParameters(), options);
    std::unique_ptr<BattleMapScene> scene = make(device.get(), game);
    if (!scene->Ready()) {
        state.SkipWithError("the battle scene did not load");
        return nullptr;
    }
    return scene;
}

// CPU time of the frame move and the render submission, every call recorded.
inline void FrameMoveAndSubmitOnRecording(benchmark::State& state, const SceneMaker& make) {
    gfx::RecordingOptions options;
    options.logCapacity = 1; // the calls are made and counted; the log keeps none of them
    std::unique_ptr<gfx::RecordingDevice> device;
    std::unique_ptr<BattleMapScene> scene = SceneOnRecording(state, make, device, options);
    if (!scene)
        return;
    scene->FrameMoveAndRender();
    const uint64_t draws =
        device->TotalCount(gfx::Call::DrawIndexedPrimitive) + device->TotalCount(gfx::Call::DrawPrimitiveUP);
    for (auto _ : state)
        scene->FrameMoveAndRender();
    state.counters["draws"] = static_cast<double>(device->TotalCount(gfx::Call::DrawIndexedPrimitive) +
                                                  device->TotalCount(gfx::Call::DrawPrimitiveUP) - draws) /
                              static_cast<double>(state.iterations());
}

// Frames drawn before a full frame is measured or captured: the battle's figures come in over
// the first second or so, and the engine's frame and the bare loop's captured frame must show
// the same scene.
constexpr int kWarmUpFrames = 120;

// One full frame on OpenGL: clocks, frame move, render and present.
inline void FullFrameOnOpenGL(benchmark::State& state, const SceneMaker& make) {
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
        std::unique_ptr<BattleMapScene> scene = make(device.get(), game);
        if (!scene->Ready()) {
            state.SkipWithError("the battle scene did not load");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) {
            scene->FrameMoveAndRender();
            device->Present();
        }
        for (auto _ : state) {
            scene->FrameMoveAndRender();
            device->Present();
            scene->Engine()->MarkFrameStart();
        }
    }
    device.reset();
}

// The same frame, captured from the recording device, drawn by a plain OpenGL loop.
inline void FullFrameOnBareOpenGL(benchmark::State& state, const SceneMaker& make) {
    gfx::BareFrame frame;
    {
        gfx::RecordingOptions options;
        options.captureGeometry = true;
        std::unique_ptr<gfx::RecordingDevice> device;
        std::unique_ptr<BattleMapScene> scene = SceneOnRecording(state, make, device, options);
        if (!scene)
            return;
        for (int i = 0; i < kWarmUpFrames; ++i)
            scene->FrameMoveAndRender();
        const gfx::DeviceState before = device->State();
        device->ClearLog();
        scene->FrameMoveAndRender();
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
    state.counters["skipped"] = static_cast<double>(frame.skippedDraws);
}

// The console report, remembering each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median stands for the benchmark; a "min" statistic is kept apart.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                m_realMin[run.run_name.str()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                continue;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_real[run.run_name.str()] = run.GetAdjustedRealTime() / unit;
            m_cpu[run.run_name.str()] = run.GetAdjustedCPUTime() / unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double RealSeconds(const std::string& name) const { return Find(m_real, name); }
    // The fastest repetition, where the benchmark computes the "min" statistic.
    double MinRealSeconds(const std::string& name) const { return Find(m_realMin, name); }
    double CpuSeconds(const std::string& name) const { return Find(m_cpu, name); }

private:
    static double Find(const std::map<std::string, double>& times, const std::string& name) {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_real, m_cpu, m_realMin;
};

// The one-minute load average and the cores, as printed beside a ratio: a ratio measured while
// the load was above the core count tells more about the other programs than about the frame.
inline std::string LoadNote() {
    double load = -1.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(f);
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (load < 0.0 || cores <= 0)
        return "(load average unknown)";
    char note[96];
    std::snprintf(note, sizeof note, "(load average %.2f on %ld cores%s)", load, cores,
                  load > static_cast<double>(cores) ? ": not a figure" : "");
    return note;
}

// Runs the benchmarks and prints the CPU time of `submit` and the ratio of `engine` to `bare`
// (the names of the registered benchmarks), with the load average beside it.
inline int RunWithSummary(int argc, char** argv, const std::string& submit, const std::string& engine,
                          const std::string& bare) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engineTime = reporter.RealSeconds(engine + "/real_time");
    const double bareTime = reporter.RealSeconds(bare + "/real_time");
    const double submitTime = reporter.CpuSeconds(submit);
    if (submitTime > 0.0)
        std::printf("frame move + render submission on the recording device: %.1f us CPU\n",
                    submitTime * 1e6);
    if (engineTime > 0.0 && bareTime > 0.0)
        std::printf("full frame on OpenGL: engine %.2f ms, bare OpenGL loop %.2f ms, ratio %.2f %s\n",
                    engineTime * 1e3, bareTime * 1e3, engineTime / bareTime, LoadNote().c_str());
    // On a busy machine the fastest repetitions show the frames' own cost best.
    const double engineMin = reporter.MinRealSeconds(engine + "/real_time");
    const double bareMin = reporter.MinRealSeconds(bare + "/real_time");
    if (engineMin > 0.0 && bareMin > 0.0)
        std::printf("fastest repetitions: engine %.2f ms, bare OpenGL loop %.2f ms, ratio %.2f %s\n",
                    engineMin * 1e3, bareMin * 1e3, engineMin / bareMin, LoadNote().c_str());
    benchmark::Shutdown();
    return 0;
}

} // namespace framebench
