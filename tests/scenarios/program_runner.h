#pragma once
#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <vector>

// Runs the real program binary as a child process and collects what it left: exit status,
// standard error and the run log (message boxes, frames, device events).
namespace scenario {

struct RunResult {
    int exitCode = -1; // -1 when it did not end by itself
    bool timedOut = false;
    std::string stderrText;
    std::vector<std::string> log; // the run log's lines

    // Texts of the message boxes, in order (as the log holds them: UTF-8, "\n" for line feeds).
    std::vector<std::string> Boxes() const;
    // Lines that begin with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;
    size_t Frames() const { return Lines("frame ").size(); }
};

struct RunOptions {
    std::vector<std::string> args;          // after the program name
    std::map<std::string, std::string> env; // added to the test's environment
    std::chrono::seconds timeout{60};
};

// The program built with the tests.
std::string ProgramPath();
// The demo's game folder in the build tree.
std::string DemoGameDir();

// Starts the program in the game folder with --headless, the fixed-step clock, a run log and a
// single-instance name of its own, and waits for it to end.
RunResult RunGame(const std::string& gameDir, RunOptions options = {});

// For runs that the test ends itself.
class RunningProgram {
public:
    RunningProgram(const std::string& gameDir, RunOptions options);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The run log as far as it was written.
    std::vector<std::string> LogSoFar() const;
    // Waits until a log line equals the text; false when time ran out or the program ended.
    bool WaitForLine(const std::string& line, std::chrono::seconds timeout) const;
    // Ends the program with the signal (SIGTERM unless another is given) and collects the result.
    RunResult Stop(int signal = SIGTERM);
    // Waits for the program to end by itself.
    RunResult Wait(std::chrono::seconds timeout);
    int Pid() const { return m_pid; }

private:
    RunResult Collect(int status, bool timedOut);

    int m_pid = -1;
    std::string m_logPath;
    std::string m_errPath;
    bool m_done = false;
};

std::string UniqueInstanceName();

// The number written right after the first KEY in TEXT (a run log's "game=1.25"), or -1 without one.
double NumberAfter(const std::string& text, const std::string& key);

} // namespace scenario
