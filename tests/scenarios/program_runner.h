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
    int exitCode = -1;     // -1 when it did not end by itself
    bool timedOut = false; // stopped by the runner as hung (see RunOptions)
    std::string hang;      // why it was stopped as hung; empty otherwise
    std::string stderrText;
    std::vector<std::string> log; // the run log's lines

    // Texts of the message boxes, in order (as the log holds them: UTF-8, "\n" for line feeds).
    std::vector<std::string> Boxes() const;
    // Lines that begin with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;
    size_t Frames() const { return Lines("frame ").size(); }
};

// How long a running program may write nothing before it counts as hung.
constexpr std::chrono::seconds kQuietLimit{60};

// The runner tells a hang from a slow machine by the program's own progress, never by the time
// a run takes: a busy machine, a sanitizer build or a CI machine given two processors slows the
// program's writing but never stops it.
struct RunOptions {
    std::vector<std::string> args; // after the program name
    // In place of the program: a command that starts it (a script finding its own game folder),
    // given the run log's switch and `args` after its own words; the runner then adds no game
    // folder, --headless or clock of its own.
    std::vector<std::string> command;
    std::map<std::string, std::string> env; // added to the test's environment
    // The program counts as hung once it has written nothing (run log, standard error) for this
    // long: stuck before its first frame, or with its frames stopped (it logs every frame).
    std::chrono::seconds timeout = kQuietLimit;
    // ... or once its game time (its frame lines) runs this far during one wait without its end
    // (or the line waited for): a run that goes on drawing frames and never ends, on whatever
    // clock.
    double gameTimeLimit = 300.0;
};

// The program built with the tests.
std::string ProgramPath();
// The demo's game folder in the build tree.
std::string DemoGameDir();

// Starts the program in the game folder with --headless, the fixed-step clock, a run log and a
// single-instance name of its own (a command in the options instead: with the run log and the
// name only), and waits for it to end.
RunResult RunGame(const std::string& gameDir, RunOptions options = {});

// What the runner watches of a running program: the growth of its run log and standard error,
// and the game time of its latest frame line.
class ProgressWatch {
public:
    ProgressWatch(std::string logPath, std::string errPath);
    // Reads what the program added since the last look; true when it added anything.
    bool Look();
    double GameTime() const { return m_gameTime; }
    // The run log's lines that the last look completed.
    const std::vector<std::string>& LinesRead() const { return m_linesRead; }

private:
    std::string m_logPath;
    std::string m_errPath;
    long long m_logRead = 0; // bytes of the run log read so far
    long long m_errSize = 0;
    std::string m_partLine; // the run log's last line, not yet ended
    std::vector<std::string> m_linesRead;
    double m_gameTime = 0.0;
};

// For runs that the test ends itself.
class RunningProgram {
public:
    RunningProgram(const std::string& gameDir, RunOptions options);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The run log as far as it was written.
    std::vector<std::string> LogSoFar() const;
    // Waits until a log line equals the text; false when the program ended first or counted as
    // hung (it wrote nothing for `quiet`, or its game time ran on past the options' limit).
    bool WaitForLine(const std::string& line, std::chrono::seconds quiet = kQuietLimit);
    // Ends the program with the signal (SIGTERM unless another is given) and collects the result.
    RunResult Stop(int signal = SIGTERM);
    // Waits for the program to end by itself; stops it as hung when it writes nothing for `quiet`
    // or its game time runs on past the options' limit.
    RunResult Wait(std::chrono::seconds quiet = kQuietLimit);
    int Pid() const { return m_pid; }

private:
    // True once the program has ended (its status is then in m_status).
    bool Ended();
    RunResult Collect(const std::string& hang);
    // Starts a wait: the program's quiet time and game time count from here.
    void BeginWait();
    // Why the program counts as hung now, or empty while it goes on.
    std::string HangReason(std::chrono::seconds quiet);

    int m_pid = -1;
    std::string m_logPath;
    std::string m_errPath;
    bool m_ended = false;
    int m_status = 0;
    double m_gameTimeLimit;
    double m_waitGameStart = 0.0;
    ProgressWatch m_watch;
    std::chrono::steady_clock::time_point m_lastProgress;
};

std::string UniqueInstanceName();

// The number written right after the first KEY in TEXT (a run log's "game=1.25"), or -1 without one.
double NumberAfter(const std::string& text, const std::string& key);

} // namespace scenario
