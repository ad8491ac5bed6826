#include "program_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace scenario {
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string TempPath(const std::string& what) {
    static std::atomic<int> counter{0};
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/yf_scenario_" + std::to_string(getpid()) + "_" +
           std::to_string(counter++) + "_" + what;
}

} // namespace

std::vector<std::string> RunResult::Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& line : Lines("box: "))
        boxes.push_back(line.substr(5));
    return boxes;
}

std::vector<std::string> RunResult::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

std::string ProgramPath() {
    return YF_PROGRAM_PATH;
}

std::string DemoGameDir() {
    const char* binary = std::getenv("YF_BINARY_DIR");
    return std::string(binary ? binary : ".") + "/game";
}

std::string UniqueInstanceName() {
    static std::atomic<int> counter{0};
    return "yf_scenario_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

RunningProgram::RunningProgram(const std::string& gameDir, RunOptions options) {
    m_logPath = TempPath("run.log");
    m_errPath = TempPath("stderr.txt");
    std::vector<std::string> args{ProgramPath(), "--game-dir=" + gameDir, "--run-log=" + m_logPath};
    bool headless = false, clock = false;
    for (const std::string& a : options.args) {
        headless = headless || a == "--headless" || a == "--no-headless";
        clock = clock || a.rfind("--fixed-step", 0) == 0 || a == "--real-clock";
    }
    if (!headless)
        args.push_back("--headless");
    if (!clock)
        args.push_back("--fixed-step=16");
    for (const std::string& a : options.args)
        if (a != "--no-headless" && a != "--real-clock")
            args.push_back(a);
    if (!options.env.count("YF_INSTANCE_NAME"))
        options.env["YF_INSTANCE_NAME"] = UniqueInstanceName();

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!options.env.count(name))
            envStrings.push_back(entry);
    }
    for (const auto& [name, value] : options.env)
        envStrings.push_back(name + "=" + value);

    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        FILE* err = std::fopen(m_errPath.c_str(), "w");
        if (err) {
            dup2(fileno(err), STDERR_FILENO);
            dup2(fileno(err), STDOUT_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (!m_done && m_pid > 0) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    unlink(m_logPath.c_str());
    unlink(m_errPath.c_str());
}

std::vector<std::string> RunningProgram::LogSoFar() const {
    return ReadLines(m_logPath);
}

bool RunningProgram::WaitForLine(const std::string& line, std::chrono::seconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& l : LogSoFar())
            if (l == line)
                return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

RunResult RunningProgram::Collect(int status, bool timedOut) {
    m_done = true;
    RunResult r;
    r.timedOut = timedOut;
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.stderrText = ReadText(m_errPath);
    r.log = ReadLines(m_logPath);
    return r;
}

RunResult RunningProgram::Wait(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            return Collect(status, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    return Collect(status, true);
}

RunResult RunningProgram::Stop(int signal) {
    kill(m_pid, signal);
    return Wait(std::chrono::seconds(30));
}

RunResult RunGame(const std::string& gameDir, RunOptions options) {
    const std::chrono::seconds timeout = options.timeout;
    RunningProgram program(gameDir, std::move(options));
    return program.Wait(timeout);
}

double NumberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
}

} // namespace scenario
