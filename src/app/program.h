#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The program's whole run, as main calls it. Besides the platform switches (--headless,
// --fixed-step=N, --fixed-step-per-query=N, --input-playback=FILE) and the game's own words (/window,
// /fullscreen, /nostartdialog) it takes:
//   --game-dir=DIR   the game folder (default: the current directory)
//   --run-log=FILE   writes the run log (message boxes, frames, device events) to FILE
//   --debug-log      switches the debug log on from the start
//   --seed=N         seeds the game's random generator with N (0 to 4294967295) instead of the
//                    clock, so that battles replay exactly
//   --dev-tools      the developer tool windows: the tool dialog bar and the "表示(&V)" menu
//   --capture=FRAME:FILE  writes the picture of shown frame FRAME to FILE (PPM); repeatable
//   --test-probes    registers the battle probes of the project's end-to-end tests (yfTest*)
//   --help           prints the switches and ends without starting
// The game's own words keep their slash or dash. Any other word written as a flag (with a leading
// slash or dash) is ignored like every other word, and named on stderr so that a mistyped switch
// is seen; a known switch with a bad value is refused.
namespace yf {

struct ProgramOptions {
    std::string gameDir;
    std::string runLog;
    bool debugLog = false;
    bool hasSeed = false;
    uint32_t seed = 0;
    bool devTools = false;
    bool testProbes = false;
    std::vector<std::pair<uint64_t, std::string>> captures; // frame, file
    bool help = false;                                      // --help: the switches, then end

    std::vector<std::string> errors;  // options with a bad value, as typed
    std::vector<std::string> ignored; // flags that are none of the program's switches, as typed
};

// The text --help prints: every switch and what it does.
const char* ProgramHelpText();

ProgramOptions ParseProgramOptions(int argc, const char* const* argv);

// Returns the exit status (see CYrfviewerApp::ExitCode).
int RunProgram(int argc, const char* const* argv);

} // namespace yf
