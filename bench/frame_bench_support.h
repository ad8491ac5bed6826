#pragma once
// What the frame benchmarks share: the engine root started on a device with the demo's battle
// map, a hidden OpenGL window of the game's size, the plain OpenGL loop's captured frame, and the
// console report with its summary of the three measurements.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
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

// The game's OpenGL device (16-bit depth) on the window, or null after skipping the benchmark.
inline std::unique_ptr<gfx::Device> MakeDevice(benchmark::State& state, gfx::System& system,
                                               gfx::GlWindow& window) {
    gfx::PresentParameters p;
    p.windowed = true;
    p.deviceWindow = window.Handle();
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = gfx::Format::D16;
    std::unique_ptr<gfx::Device> device;
    if (system.CreateDevice(0, gfx::DeviceType::Hal, gfx::kCreateHardwareVertexProcessing, p, device) !=
        gfx::kOk) {
        state.SkipWithError("no OpenGL device");
        device.reset();
    }
    return device;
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
    std::unique_ptr<gfx::Device> device = MakeDevice(state, *system, *window);
    if (!device)
        return;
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

// The frame the bare loop draws: captured from the recording device after the warm-up frames.
inline bool CaptureFrame(benchmark::State& state, const SceneMaker& make, gfx::BareFrame& frame) {
    gfx::RecordingOptions options;
    options.captureGeometry = true;
    std::unique_ptr<gfx::RecordingDevice> device;
    std::unique_ptr<BattleMapScene> scene = SceneOnRecording(state, make, device, options);
    if (!scene)
        return false;
    for (int i = 0; i < kWarmUpFrames; ++i)
        scene->FrameMoveAndRender();
    const gfx::DeviceState before = device->State();
    device->ClearLog();
    scene->FrameMoveAndRender();
    frame = gfx::CaptureBareFrame(*device, before);
    return true;
}

// The plain OpenGL loop on its own context, or null after skipping the benchmark.
inline std::unique_ptr<gfx::BareGlReference> BareLoop(benchmark::State& state, gfx::GlWindow& window,
                                                      const gfx::BareFrame& frame) {
    std::string error;
    std::unique_ptr<gfx::BareGlReference> bare = gfx::BareGlReference::Create(window.Handle(), frame, &error);
    if (!bare)
        state.SkipWithError(error.c_str());
    return bare;
}

// The same frame, captured from the recording device, drawn by a plain OpenGL loop.
inline void FullFrameOnBareOpenGL(benchmark::State& state, const SceneMaker& make) {
    gfx::BareFrame frame;
    if (!CaptureFrame(state, make, frame))
        return;
    std::unique_ptr<gfx::System> system;
    std::unique_ptr<gfx::GlWindow> window = MakeWindow(state, system);
    if (!window)
        return;
    std::unique_ptr<gfx::BareGlReference> bare = BareLoop(state, *window, frame);
    if (!bare)
        return;
    for (int i = 0; i < 3; ++i)
        bare->DrawFrame();
    for (auto _ : state)
        bare->DrawFrame();
    state.counters["draws"] = static_cast<double>(frame.draws.size());
    state.counters["skipped"] = static_cast<double>(frame.skippedDraws);
}

// Frames in one block of the paired measurement, and the pairs of blocks one run measures.
constexpr int kPairBlockFrames = 20;
constexpr int kPairs = 40;

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) * 0.5;
}

// The engine's full frame and the bare loop's, measured in one process in turns: each iteration
// draws a block of frames with one and then a block with the other (which goes first turns each
// time), so that the two times of a pair meet the same machine. On a virtual machine whose
// speed drifts by half within seconds, two benchmarks run one after the other do not. Reported:
// the median over the pairs of each side's time per frame and of the pair's ratio.
inline void FullFramePairedOnOpenGL(benchmark::State& state, const SceneMaker& make) {
    gfx::BareFrame frame;
    if (!CaptureFrame(state, make, frame))
        return;
    std::unique_ptr<gfx::System> system;
    std::unique_ptr<gfx::GlWindow> engineWindow = MakeWindow(state, system);
    if (!engineWindow)
        return;
    std::string error;
    std::unique_ptr<gfx::GlWindow> bareWindow = gfx::GlWindow::Create(kWidth, kHeight, &error);
    if (!bareWindow) {
        state.SkipWithError(("no second OpenGL window: " + error).c_str());
        return;
    }
    std::unique_ptr<gfx::Device> device = MakeDevice(state, *system, *engineWindow);
    if (!device)
        return;
    {
        std::unique_ptr<BattleMapScene> scene = make(device.get(), DemoGameFolder());
        if (!scene->Ready()) {
            state.SkipWithError("the battle scene did not load");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) {
            scene->FrameMoveAndRender();
            device->Present();
        }
        std::unique_ptr<gfx::BareGlReference> bare = BareLoop(state, *bareWindow, frame);
        if (!bare)
            return;
        for (int i = 0; i < 3; ++i)
            bare->DrawFrame();
        // A block's wall time per frame, and the calling thread's processor time per frame (the
        // frame's own work and the driver's on this thread; the rasteriser's threads not).
        struct Block {
            double wall = 0.0, cpu = 0.0;
        };
        auto timeBlock = [](const std::function<void()>& frame) {
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            const double cpuStart = ThreadCpuSeconds();
            for (int i = 0; i < kPairBlockFrames; ++i)
                frame();
            return Block{std::chrono::duration<double>(Clock::now() - start).count() / kPairBlockFrames,
                         (ThreadCpuSeconds() - cpuStart) / kPairBlockFrames};
        };
        auto engineBlock = [&] {
            device->ResumeAfterForeignDrawing(); // its context current again
            return timeBlock([&] {
                scene->FrameMoveAndRender();
                device->Present();
                scene->Engine()->MarkFrameStart();
            });
        };
        auto bareBlock = [&] { return timeBlock([&] { bare->DrawFrame(); }); };
        std::vector<double> engineTimes, bareTimes, ratios, engineCpu, bareCpu;
        bool engineFirst = true;
        for (auto _ : state) {
            Block e, b;
            if (engineFirst) {
                e = engineBlock();
                b = bareBlock();
            } else {
                b = bareBlock();
                e = engineBlock();
            }
            engineFirst = !engineFirst;
            state.SetIterationTime(e.wall);
            engineTimes.push_back(e.wall);
            bareTimes.push_back(b.wall);
            ratios.push_back(e.wall / b.wall);
            engineCpu.push_back(e.cpu);
            bareCpu.push_back(b.cpu);
        }
        // What the machine does besides only ever adds to a block's time, and on this kind of
        // machine it does so often and by up to several times: each side's fastest block is
        // the best measure of its own cost, the median of the pairs' ratios a second view.
        const double engineFastest = *std::min_element(engineTimes.begin(), engineTimes.end());
        const double bareFastest = *std::min_element(bareTimes.begin(), bareTimes.end());
        state.counters["engine_ms"] = engineFastest * 1e3;
        state.counters["bare_ms"] = bareFastest * 1e3;
        state.counters["ratio"] = engineFastest / bareFastest;
        state.counters["pair_ratio"] = Median(ratios);
        state.counters["engine_cpu_ms"] = *std::min_element(engineCpu.begin(), engineCpu.end()) * 1e3;
        state.counters["bare_cpu_ms"] = *std::min_element(bareCpu.begin(), bareCpu.end()) * 1e3;
        bare.reset();
        device->ResumeAfterForeignDrawing(); // the scene goes down on its own context
    }
    device.reset();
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
            for (const auto& [name, counter] : run.counters)
                m_counters[run.run_name.str()][name] = counter.value;
            m_real[run.run_name.str()] = run.GetAdjustedRealTime() / unit;
            m_cpu[run.run_name.str()] = run.GetAdjustedCPUTime() / unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double RealSeconds(const std::string& name) const { return Find(m_real, name); }
    // The fastest repetition, where the benchmark computes the "min" statistic.
    double MinRealSeconds(const std::string& name) const { return Find(m_realMin, name); }
    double CpuSeconds(const std::string& name) const { return Find(m_cpu, name); }
    // A counter of a benchmark (its median with repetitions); 0 when it has none.
    double Counter(const std::string& name, const std::string& counter) const {
        auto it = m_counters.find(name);
        return it == m_counters.end() ? 0.0 : Find(it->second, counter);
    }

private:
    static double Find(const std::map<std::string, double>& times, const std::string& name) {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_real, m_cpu, m_realMin;
    std::map<std::string, std::map<std::string, double>> m_counters;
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

// Runs the benchmarks and prints the CPU time of `submit`, the ratio of `engine` to `bare` and the
// ratio `paired` measured (the names of the registered benchmarks), with the load average beside
// each.
inline int RunWithSummary(int argc, char** argv, const std::string& submit, const std::string& engine,
                          const std::string& bare, const std::string& paired) {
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
    const std::string pairedRun = paired + "/iterations:" + std::to_string(kPairs) + "/manual_time";
    const double pairedRatio = reporter.Counter(pairedRun, "ratio");
    if (pairedRatio > 0.0) {
        std::printf("paired frames on OpenGL, fastest of %d blocks of %d frames each: engine %.2f ms, "
                    "bare OpenGL loop %.2f ms, ratio %.2f %s\n",
                    kPairs, kPairBlockFrames, reporter.Counter(pairedRun, "engine_ms"),
                    reporter.Counter(pairedRun, "bare_ms"), pairedRatio, LoadNote().c_str());
        std::printf("paired frames, median of the pairs' ratios %.2f; the drawing thread's processor time "
                    "(fastest block): engine %.2f ms, bare OpenGL loop %.2f ms\n",
                    reporter.Counter(pairedRun, "pair_ratio"), reporter.Counter(pairedRun, "engine_cpu_ms"),
                    reporter.Counter(pairedRun, "bare_cpu_ms"));
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace framebench
