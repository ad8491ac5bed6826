/*
 * Starts a program in a child process, follows it by the files it writes and turns what it left
 * into a RunResult. The constructor of RunningProgram forks and executes with a log path of its
 * own; Wait and WaitForLine then poll, and each round asks Ended for the exit status and
 * HangReason for a verdict. HangReason relies on ProgressWatch, which reads only the newly added
 * part of the log. Collect reads both files in full, so it has to run before the destructor
 * deletes them.
 */
#include "program_runner.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace scenario {
namespace {

// A last line without its line feed is returned too, so a log read while the program writes may
// end in a partial line.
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

// The process id keeps test processes running side by side apart, the counter keeps the runs
// within one process apart. An empty TMPDIR counts as unset.
std::string TempPath(const std::string& what) {
    static std::atomic<int> counter{0};
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/yf_scenario_" + std::to_string(getpid()) + "_" +
           std::to_string(counter++) + "_" + what;
}

// A file that does not exist yet has size 0, the same as an empty one, so its mere creation does
// not count as progress.
long long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// How often the runner looks at a running program.
constexpr std::chrono::milliseconds kLookEvery{10};

} // namespace

ProgressWatch::ProgressWatch(std::string logPath, std::string errPath)
    : m_logPath(std::move(logPath)), m_errPath(std::move(errPath)) {}

// Output on either file counts as progress: standard error by a changed size, the log by bytes
// past m_logRead. The lines of the previous look are dropped first, so a caller has to take them
// before it looks again.
bool ProgressWatch::Look() {
    m_linesRead.clear();
    bool added = false;
    const long long errSize = FileSize(m_errPath);
    if (errSize != m_errSize) {
        m_errSize = errSize;
        added = true;
    }
    std::ifstream log(m_logPath, std::ios::binary);
    if (!log || !log.seekg(m_logRead))
        return added;
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.empty())
        return added;
    m_logRead += static_cast<long long>(text.size());
    // A read may stop in the middle of a line. With "frame 1 ga" now and "me=0.5" plus a line feed
    // at the next look, the first look completes no line and the second yields "frame 1 game=0.5".
    m_partLine += text;
    size_t start = 0;
    for (size_t end; (end = m_partLine.find('\n', start)) != std::string::npos; start = end + 1) {
        m_linesRead.push_back(m_partLine.substr(start, end - start));
        if (m_linesRead.back().rfind("frame ", 0) == 0) {
            const double game = NumberAfter(m_linesRead.back(), " game=");
            // NumberAfter gives -1 for a frame line without a game time; the last known time then
            // stays.
            if (game >= 0.0)
                m_gameTime = game;
        }
    }
    m_partLine.erase(0, start);
    return true;
}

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

// The paths are declared before m_watch in the class, so they are already set when the watch
// copies them.
RunningProgram::RunningProgram(const std::string& gameDir, RunOptions options)
    : m_logPath(TempPath("run.log")), m_errPath(TempPath("stderr.txt")),
      m_gameTimeLimit(options.gameTimeLimit), m_watch(m_logPath, m_errPath),
      m_lastProgress(std::chrono::steady_clock::now()) {
    std::vector<std::string> args;
    if (!options.command.empty()) {
        args = options.command;
        args.push_back("--run-log=" + m_logPath);
        args.insert(args.end(), options.args.begin(), options.args.end());
    } else {
        args = {ProgramPath(), "--game-dir=" + gameDir, "--run-log=" + m_logPath};
        bool headless = false, clock = false;
        for (const std::string& a : options.args) {
            headless = headless || a == "--headless" || a == "--no-headless";
            clock = clock || a.rfind("--fixed-step", 0) == 0 || a == "--real-clock";
        }
        if (!headless)
            args.push_back("--headless");
        if (!clock)
            args.push_back("--fixed-step=16");
        // The two words left out here speak to the runner alone: they switch off its defaults and
        // are not passed to the program. With "--real-clock" the program gets neither that word
        // nor "--fixed-step=16".
        for (const std::string& a : options.args)
            if (a != "--no-headless" && a != "--real-clock")
                args.push_back(a);
    }
    if (!options.env.count("YF_INSTANCE_NAME"))
        options.env["YF_INSTANCE_NAME"] = UniqueInstanceName();

    std::vector<std::string> envStrings;
    // Inherited entries whose name the options also set are skipped, so the program sees one value
    // for each such name.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!options.env.count(name))
            envStrings.push_back(entry);
    }
    for (const auto& [name, value] : options.env)
        envStrings.push_back(name + "=" + value);

    // These arrays point into the strings of args and envStrings, so they are filled only once
    // both lists are complete: a later push_back could move the strings.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) {
        m_ended = true;
        m_status = W_EXITCODE(127, 0); // as a program that could not be started
        return;
    }
    if (m_pid == 0) {
        // The program ends with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // Standard output goes to the same open file as standard error. The two share one write
        // position and do not overwrite each other, and plain prints count as progress as well.
        FILE* err = std::fopen(m_errPath.c_str(), "w");
        if (err) {
            dup2(fileno(err), STDERR_FILENO);
            dup2(fileno(err), STDOUT_FILENO);
        }
        // execve does not search PATH, so the first word has to be a path to the executable. It
        // returns only on failure, and the child then leaves with 127 without running the test's
        // own exit handlers.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (!m_ended && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
    unlink(m_logPath.c_str());
    unlink(m_errPath.c_str());
}

std::vector<std::string> RunningProgram::LogSoFar() const {
    return ReadLines(m_logPath);
}

// The status can be fetched from the system only once; m_ended remembers that, and later calls
// leave m_status alone.
bool RunningProgram::Ended() {
    if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_ended = true;
    return m_ended;
}

// Output written before the wait is taken in here, so game time already played does not count:
// with a limit of 300 and a wait begun at 120, the program counts as hung past 420.
void RunningProgram::BeginWait() {
    m_watch.Look();
    m_lastProgress = std::chrono::steady_clock::now();
    m_waitGameStart = m_watch.GameTime();
}

std::string RunningProgram::HangReason(std::chrono::seconds quiet) {
    const auto now = std::chrono::steady_clock::now();
    if (m_watch.Look())
        m_lastProgress = now;
    if (now - m_lastProgress >= quiet)
        return "the program wrote nothing for " + std::to_string(quiet.count()) + " s";
    if (m_watch.GameTime() - m_waitGameStart > m_gameTimeLimit) {
        char text[96];
        std::snprintf(text, sizeof text, "the program's game time ran %g s on without its end",
                      m_gameTimeLimit);
        return text;
    }
    return std::string();
}

bool RunningProgram::WaitForLine(const std::string& line, std::chrono::seconds quiet) {
    BeginWait();
    // The log as written before the wait, once; after it, each line as the watch reads it (the
    // log read so far is never read again).
    const std::vector<std::string> before = LogSoFar();
    if (std::find(before.begin(), before.end(), line) != before.end())
        return true;
    for (;;) {
        // Ended before the look, so that the look takes all the program wrote before its end.
        const bool ended = Ended();
        const std::string hang = HangReason(quiet);
        const std::vector<std::string>& read = m_watch.LinesRead();
        if (std::find(read.begin(), read.end(), line) != read.end())
            return true;
        if (ended)
            return false;
        if (!hang.empty()) {
            std::fprintf(stderr, "scenario: waiting for \"%s\": %s\n", line.c_str(), hang.c_str());
            return false;
        }
        std::this_thread::sleep_for(kLookEvery);
    }
}

// Needs m_status from a finished waitpid. A program ended by a signal keeps the exit code -1.
RunResult RunningProgram::Collect(const std::string& hang) {
    RunResult r;
    r.timedOut = !hang.empty();
    r.hang = hang;
    if (WIFEXITED(m_status))
        r.exitCode = WEXITSTATUS(m_status);
    r.stderrText = ReadText(m_errPath);
    r.log = ReadLines(m_logPath);
    return r;
}

RunResult RunningProgram::Wait(std::chrono::seconds quiet) {
    BeginWait();
    while (!Ended()) {
        const std::string hang = HangReason(quiet);
        if (!hang.empty()) {
            std::fprintf(stderr, "scenario: stopped as hung: %s\n", hang.c_str());
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_ended = true;
            return Collect(hang);
        }
        std::this_thread::sleep_for(kLookEvery);
    }
    return Collect(std::string());
}

// The 30 seconds limit silence, not the whole shutdown; a program that ignores the signal and
// stays quiet that long is killed by Wait.
RunResult RunningProgram::Stop(int signal) {
    if (!Ended())
        kill(m_pid, signal);
    return Wait(std::chrono::seconds(30));
}

RunResult RunGame(const std::string& gameDir, RunOptions options) {
    // Copied out first, since the options are moved into the program on the next line.
    const std::chrono::seconds quiet = options.timeout;
    RunningProgram program(gameDir, std::move(options));
    return program.Wait(quiet);
}

// Reading stops at the first character that cannot belong to the number: " game=" in "frame 3
// game=1.25 x" gives 1.25.
double NumberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
}

} // namespace scenario
