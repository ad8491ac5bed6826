// One attack from the player's command to the end of its animations, in the real program run
// headless on the fixed-step clock: the hero strikes a bandit beside him, the blow's animation
// script runs, the bandit's death animation follows and the battle is won. Reported as simulated
// seconds per wall second: the game time the attack's turn took over the wall time it added to a
// run that sets up the same battle and quits (the program's start-up and the stage's set-up
// cancel out). Run from the build folder after the demo data is built.
// bench-links: yf_io yf_base
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/byte_source.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_or_loose.h"

namespace {

namespace fs = std::filesystem;

std::string BinaryDir() {
    const char* dir = std::getenv("YF_BINARY_DIR");
    return dir ? dir : ".";
}

std::string ReadMember(const std::string& member) {
    yf::SetGameRoot(BinaryDir() + "/game");
    YFPackManager::Instance().Clear();
    yf::PackOrLoose where;
    where.packPath = "data\\ev.pak";
    where.memberName = member;
    where.log.memberOpenFailed = nullptr;
    where.log.fileOpenFailed = nullptr;
    std::string bytes;
    yf::ReadFromPackOrLoose(where, [&](YFByteSource& source) {
        bytes.resize(static_cast<size_t>(source.Remaining()));
        return source.Read(bytes.data(), 1, static_cast<int32_t>(bytes.size())) ==
                       static_cast<int32_t>(bytes.size())
                   ? 1
                   : -1;
    });
    YFPackManager::Instance().Clear();
    yf::SetGameRoot("");
    return bytes;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A game folder with the demo's data but an init script of its own; the attack's turn runs when
// `attack` is set.
fs::path MakeGame(bool attack) {
    const fs::path dir =
        fs::temp_directory_path() / ("yf_attack_bench_" + std::to_string(getpid()) + (attack ? "_a" : "_b"));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const char* pack : {"par.pak", "dat.pak", "pic.pak", "cfg.pak"})
        fs::copy_file(BinaryDir() + "/game/data/" + pack, dir / "data" / pack,
                      fs::copy_options::overwrite_existing);
    for (const char* name : {"vector3", "battle01_stage", "anim_attack_normal", "anim_dead"})
        Write(dir / "data" / "ev" / (std::string(name) + ".lua"),
              ReadMember(std::string("ev\\") + name + ".lua"));
    Write(dir / "data" / "ev" / "preinit.lua", "return function() return 0 end\n");
    std::string init = R"lua(return function()
  yfCallEvent("battle01_stage", "ev")
  yfBattleClearParam(3)
  yfBattleClearParam(19)
  yfBattleClearParam(20)
  yfBattleClearParam(21)
  yfBattleClearParam(22)
  yfMapLoad("btl01")
  yfBattleBegin("", "btl01.qm")
  yfTestBattlePlaceUnit(18, 6, 24)
  yfBattleSetHP(18, 1)
)lua";
    if (attack)
        init += R"lua(
  yfTestBattlePlay("3 2 0 -1 -1; 9 13 18 -1 -1")
  local result = ""
  local start = yfTimeGetGameTime()
  while result == "" do result = yfBattleOneTurn() end
  yfAlert(format("attack %s %.3f", result, yfTimeGetGameTime() - start))
)lua";
    init += "  yfBattleEnd()\n  yfAppQuit()\n  return 0\nend\n";
    Write(dir / "data" / "ev" / "init.lua", init);
    return dir;
}

// Runs the program in the folder; the wall seconds, and the simulated seconds of the attack's
// turn from the run log (0 when there is none).
double RunProgram(const fs::path& dir, double* simulated) {
    const std::string log = (dir / "run.log").string();
    const std::string program = YF_PROGRAM_PATH;
    std::vector<std::string> args{program,
                                  "--game-dir=" + dir.string(),
                                  "--run-log=" + log,
                                  "--headless",
                                  "--fixed-step=16",
                                  "--seed=1",
                                  "--test-probes"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("YF_INSTANCE_NAME", ("yf_attack_bench_" + std::to_string(getpid())).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *simulated = 0.0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        double seconds = 0.0;
        char word[16] = {};
        if (std::sscanf(line.c_str(), "box: LUA Alert: attack %15s %lf", word, &seconds) == 2)
            *simulated = seconds;
    }
    return wall;
}

void BM_AttackSimulatedSecondsPerWallSecond(benchmark::State& state) {
    if (!fs::exists(BinaryDir() + "/game/data/dat.pak")) {
        state.SkipWithError("the demo data set is not built (run from the build folder)");
        return;
    }
    const fs::path withAttack = MakeGame(true);
    const fs::path setUpOnly = MakeGame(false);
    double simulated = 0.0, attackWall = 0.0, baseWall = 0.0, ignored = 0.0;
    for (auto _ : state) {
        attackWall += RunProgram(withAttack, &simulated);
        baseWall += RunProgram(setUpOnly, &ignored);
    }
    const double runs = static_cast<double>(state.iterations());
    const double added = (attackWall - baseWall) / runs;
    if (simulated <= 0.0 || added <= 0.0) {
        state.SkipWithError("the attack's turn did not run");
    } else {
        state.counters["simulated_s"] = simulated;
        state.counters["wall_s"] = added;
        state.counters["sim_per_wall"] = simulated / added;
    }
    fs::remove_all(withAttack);
    fs::remove_all(setUpOnly);
}
BENCHMARK(BM_AttackSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
