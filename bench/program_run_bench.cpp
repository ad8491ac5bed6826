// The real program measured from the outside, on the demo's data in a game folder of its own:
// - start-up to the title's first frame (in a window on OpenGL, SDL's offscreen driver unless
//   SDL_VIDEODRIVER says otherwise; and headless), from the start of the process to the first
//   frame the run log shows after the title's event began;
// - resident memory in the demo's first battle (the battle screen on the battle map with both
//   sides' figures, the player's first turn waiting for a command) at game second 4.8 on the
//   fixed clock: headless, and in a window beside a bare OpenGL program (a window, a context and
//   one textured quad) showing the picture the program itself captured at that frame.
// Run from the build folder after the program, datakit and the demo data are built
// (bench_program_run looks for ../src/yrfviewer, ../datakit/datakit and ../game beside its own
// folder).
// bench-links: yf_runtime yf_platform
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/bare_gl_reference.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/gl_window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCaptureFrame = 300; // game second 4.8 at 16 ms a frame: the battle waits for the player
const char* const kBareChildSwitch = "--bare-gl-show=";

fs::path BuildFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The resident memory of a process in MB (0 once it is gone).
double ResidentMB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// A game folder of its own with the demo's data, removed with the object. For the battle, the
// event pack is unpacked (by the build's datakit) and its "init" replaced by a driver that sets
// up the demo's first battle and begins it: the player's first turn then waits for a command.
class GameFolder {
public:
    explicit GameFolder(bool battle = false) {
        char name[] = "/tmp/yfbench.XXXXXX";
        if (!mkdtemp(name))
            return;
        m_path = name;
        fs::create_directories(m_path / "data");
        const fs::path packs = BuildFolder() / "game" / "data";
        for (const auto& entry : fs::directory_iterator(packs))
            if (!(battle && entry.path().filename() == "ev.pak"))
                fs::copy(entry.path(), m_path / "data" / entry.path().filename(),
                         fs::copy_options::recursive);
        if (!battle)
            return;
        const std::string unpack = "'" + (BuildFolder() / "datakit" / "datakit").string() + "' unpack '" +
                                   (packs / "ev.pak").string() + "' '" + (m_path / "data").string() +
                                   "' >/dev/null";
        if (std::system(unpack.c_str()) != 0) {
            fs::remove(m_path / "data" / "dat.pak");
            return;
        }
        std::ofstream(m_path / "data" / "ev" / "init.lua") << "return function()\n"
                                                              "  yfCallEvent(\"battle01_stage\", \"ev\")\n"
                                                              "  yfMapLoad(\"btl01\")\n"
                                                              "  yfFogSet(150, 700, 168, 184, 208)\n"
                                                              "  yfBattleBegin(\"\", \"btl01.qm\")\n"
                                                              "  yfBattleOneTurn()\n"
                                                              "  yfBattleEnd()\n"
                                                              "  yfAppQuit()\n"
                                                              "  return 0\n"
                                                              "end\n";
    }
    ~GameFolder() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const fs::path& Path() const { return m_path; }
    bool Ready() const { return !m_path.empty() && fs::exists(m_path / "data" / "dat.pak"); }

private:
    fs::path m_path;
};

// The program started in the game folder with a run log; killed when the object goes.
class Program {
public:
    Program(const GameFolder& game, bool window, std::vector<std::string> extra)
        : m_log(game.Path() / "run.log") {
        fs::remove(m_log);
        std::vector<std::string> args = {(BuildFolder() / "src" / "yrfviewer").string(), "--fixed-step=16",
                                         "--run-log=" + m_log.string()};
        args.push_back(window ? "/nostartdialog" : "--headless");
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<std::string> env = {std::string("YF_HEADLESS=") + (window ? "0" : "1"),
                                        "YF_INSTANCE_NAME=yfbench-" + std::to_string(getpid())};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "YF_HEADLESS=", 12) != 0 && std::strncmp(*e, "YF_INSTANCE_NAME=", 17) != 0)
                env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, game.Path().c_str());
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }
    // Polls the run log until a line that begins with `line` follows a line that begins with
    // `after` (or any line, when `after` is empty); false when the program ended or 60 s passed.
    bool WaitFor(const std::string& after, const std::string& line) {
        const Clock::time_point give_up = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < give_up) {
            std::ifstream log(m_log);
            std::string text;
            bool armed = after.empty();
            while (std::getline(log, text)) {
                if (!armed && text.rfind(after, 0) == 0)
                    armed = true;
                else if (armed && text.rfind(line, 0) == 0)
                    return true;
            }
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

private:
    fs::path m_log;
    pid_t m_pid = -1;
};

void StartUpToTitle(benchmark::State& state, bool window) {
    GameFolder game;
    if (!game.Ready()) {
        state.SkipWithError("the program's demo data is not built (no game/data/dat.pak)");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Program program(game, window, {});
        if (!program.WaitFor("event ev/title", "frame ")) {
            state.SkipWithError("the title's first frame never came");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_StartUpToTitle_Window(benchmark::State& state) {
    StartUpToTitle(state, true);
}
void BM_StartUpToTitle_Headless(benchmark::State& state) {
    StartUpToTitle(state, false);
}

// The program's resident memory when it has shown frame kCaptureFrame of the battle.
double ProgramMemoryInBattle(benchmark::State& state, const GameFolder& game, bool window,
                             const fs::path& picture) {
    std::vector<std::string> extra;
    if (window)
        extra.push_back("--capture=" + std::to_string(kCaptureFrame) + ":" + picture.string());
    Program program(game, window, extra);
    if (!program.WaitFor("battle begin", "frame " + std::to_string(kCaptureFrame) + " ")) {
        state.SkipWithError("the battle's frame never came");
        return 0.0;
    }
    return ResidentMB(program.Pid());
}

void BM_ResidentMemory_DemoBattle_Headless(benchmark::State& state) {
    GameFolder game(true);
    if (!game.Ready()) {
        state.SkipWithError("the program's demo data is not built (no game/data/dat.pak) or not unpacked");
        return;
    }
    double mb = 0.0;
    for (auto _ : state)
        mb += ProgramMemoryInBattle(state, game, false, fs::path());
    state.counters["rss_MB"] = mb / static_cast<double>(state.iterations());
}

void BM_ResidentMemory_DemoBattle_Window(benchmark::State& state) {
    GameFolder game(true);
    if (!game.Ready()) {
        state.SkipWithError("the program's demo data is not built (no game/data/dat.pak) or not unpacked");
        return;
    }
    const fs::path picture = game.Path() / "frame.ppm";
    double mb = 0.0, bare = 0.0;
    for (auto _ : state) {
        fs::remove(picture);
        mb += ProgramMemoryInBattle(state, game, true, picture);
        // The bare program: this benchmark started again, showing the captured picture.
        for (int wait = 0; wait < 2000 && !fs::exists(picture); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string show = kBareChildSwitch + picture.string();
        const std::string command = "'" + self + "' '" + show + "'";
        FILE* child = popen(command.c_str(), "r");
        char line[64] = {};
        if (!child || !std::fgets(line, sizeof line, child)) {
            if (child)
                pclose(child);
            state.SkipWithError("the bare OpenGL program did not report");
            return;
        }
        pclose(child);
        bare += std::atof(line);
    }
    // The averages: the software renderer's memory varies from run to run.
    state.counters["rss_MB"] = mb / static_cast<double>(state.iterations());
    state.counters["bare_gl_rss_MB"] = bare / static_cast<double>(state.iterations());
}

BENCHMARK(BM_StartUpToTitle_Window)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartUpToTitle_Headless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ResidentMemory_DemoBattle_Headless)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResidentMemory_DemoBattle_Window)->Unit(benchmark::kMillisecond)->Iterations(3);

// A binary PPM (P6, 8-bit) as opaque ARGB, rows top first; empty when it is not one.
yf::gfx::BareFrame::Image ReadPpm(const std::string& path) {
    yf::gfx::BareFrame::Image image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    if (!in || magic != "P6" || depth != 255 || width == 0 || height == 0 || width > 8192 || height > 8192)
        return image;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())))
        return image;
    image.width = width;
    image.height = height;
    image.argb.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.argb.size(); ++i)
        image.argb[i] =
            0xFF000000u | uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
    return image;
}

// The bare program: an 800 x 600 OpenGL window showing the picture on one quad for a few frames;
// prints its resident memory in MB. 0 on success.
int ShowBare(const std::string& picture) {
    namespace gfx = yf::gfx;
    gfx::BareFrame frame;
    frame.width = 800;
    frame.height = 600;
    frame.textures.push_back(ReadPpm(picture));
    if (frame.textures[0].argb.empty())
        return 1;
    frame.clears.push_back({0, gfx::kClearTarget | gfx::kClearZBuffer, 0, 1.0f});
    frame.view = frame.projection = yf::math::MatrixIdentity();
    // Four lit vertices over the whole screen in clip space: position, normal, colour, u v.
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    std::vector<uint8_t> vertices(4 * 36, 0);
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = vertices.data() + i * 36;
        const float position[3] = {corners[i][0], corners[i][1], 0.5f};
        const uint32_t white = 0xFFFFFFFFu;
        std::memcpy(v, position, sizeof position);
        std::memcpy(v + 24, &white, 4);
        std::memcpy(v + 28, &corners[i][2], 8);
    }
    frame.vertexBuffers.push_back({gfx::kFvfLitVertex, std::move(vertices)});
    frame.indexBuffers.push_back({0, 1, 2, 2, 1, 3});
    gfx::BareFrame::Draw draw;
    draw.world = yf::math::MatrixIdentity();
    draw.indexCount = 6;
    draw.texture = 0;
    draw.cull = gfx::kCullNone;
    draw.zWrite = false;
    draw.lighting = false;
    draw.wrapU = draw.wrapV = false;
    frame.draws.push_back(draw);

    std::string error;
    std::unique_ptr<gfx::System> system = gfx::CreateGlSystem(&error);
    std::unique_ptr<gfx::GlWindow> window = system ? gfx::GlWindow::Create(800, 600, &error) : nullptr;
    std::unique_ptr<gfx::BareGlReference> bare =
        window ? gfx::BareGlReference::Create(window->Handle(), frame, &error) : nullptr;
    if (!bare) {
        std::fprintf(stderr, "bare OpenGL: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 10; ++i)
        bare->DrawFrame();
    malloc_trim(0);
    std::printf("%.1f\n", ResidentMB(getpid()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], kBareChildSwitch, std::strlen(kBareChildSwitch)) == 0)
        return ShowBare(argv[1] + std::strlen(kBareChildSwitch));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
