#include "app/program.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "app/frame_capture.h"
#include "app/script_registration.h"
#include "app/yrfviewer_app.h"
#include "base/random.h"
#include "io/debug_log.h"
#include "platform/codec/library_messages.h"
#include "platform/dialog/dialog_raise.h"
#include "platform/dialog/message_box.h"
#include "platform/sound/sound_system.h"
#include "platform/text/sjis.h"
#include "platform/window/headless.h"
#include "platform/window/input_player.h"
#include "platform/window/library_messages.h"
#include "platform/window/main_window.h"
#include "platform/window/platform_switches.h"
#include "platform/window/stop_signal.h"
#include "runtime/run_log.h"
#include "tools/tool_windows.h"

namespace yf {
namespace {

// The debug log's lines are the system's Shift-JIS text; the terminal shows UTF-8.
void WriteUtf8(const char* text) {
    std::string utf8;
    if (!platform::TrySjisToUtf8(text, utf8))
        utf8 = text;
    std::fputs(utf8.c_str(), stderr);
    std::fflush(stderr);
}

// Some of the system's debug lines have no line end of their own (the loose map loader's) and
// one writes its line end as a line of its own after the text: on the terminal every line ends
// once. The sound thread logs too.
void WriteDebugLineToTerminal(const char* text) {
    static std::mutex lock;
    static bool endedHere = false; // the last line had its line end added here
    std::lock_guard<std::mutex> guard(lock);
    const std::string_view line = text;
    if (line == "\n" && endedHere) {
        endedHere = false;
        return;
    }
    endedHere = line.empty() || line.back() != '\n';
    WriteUtf8(endedHere ? (std::string(line) + "\n").c_str() : text);
}

// The debug log reaches the terminal only when asked for: the system also switches it on by
// itself (when it loads the face configuration), and a normal run stays quiet then.
void DropDebugLine(const char*) {}

// Loads the playback file and installs its player, which the frame loop then advances; the
// events due before the first frame wait in the pump. False, said on stderr, when the file is
// missing or bad.
bool StartInputPlayback(const std::string& path) {
    std::vector<platform::PlaybackEvent> events;
    std::string error;
    if (!platform::LoadInputPlayback(path, events, error)) {
        std::fprintf(stderr, "yrfviewer: input playback: %s\n", error.c_str());
        return false;
    }
    auto player = std::make_unique<platform::InputPlayer>(std::move(events));
    player->SetObserver([](const platform::PlaybackEvent& event, uint64_t) {
        WriteRunLog("input " + platform::DescribePlaybackEvent(event));
    });
    platform::InstallInputPlayer(std::move(player));
    platform::AdvanceInputPlayback(0, 0.0);
    return true;
}

// A decimal number 0..4294967295, digits only.
bool ParseSeed(std::string_view text, uint32_t* seed) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    *seed = value;
    return true;
}

// The "--" switches this program takes (with "=" those that carry a value); the platform's are
// read by ParsePlatformSwitches, the rest here.
constexpr std::string_view kKnownSwitches[] = {
    "--headless",        "--fixed-step=", "--fixed-step-per-query=",
    "--input-playback=", "--game-dir=",   "--run-log=",
    "--seed=",           "--debug-log",   "--dev-tools",
    "--capture=",        "--test-probes", "--help"};

bool IsKnownSwitch(std::string_view arg) {
    for (std::string_view known : kKnownSwitches) {
        if (known.ends_with('=') ? arg.starts_with(known) : arg == known)
            return true;
    }
    return false;
}

// A word the game reads as a flag (a leading slash or dash) that is none of its three words and
// none of the program's switches.
bool IsIgnoredFlag(std::string_view arg) {
    if (arg.empty() || (arg[0] != '-' && arg[0] != '/'))
        return false;
    const std::string_view word = arg.substr(1);
    if (word == "window" || word == "fullscreen" || word == "nostartdialog")
        return false;
    return !IsKnownSwitch(arg);
}

// What a switch refused for its value takes, said after it ("" where its name says enough).
std::string WhatItTakes(std::string_view bad) {
    if (bad.starts_with("--fixed-step=") || bad.starts_with("--fixed-step-per-query="))
        return " (N takes 1.." + std::to_string(platform::kLongestFixedStepMs) + " ms)";
    if (bad.starts_with("--seed="))
        return " (N takes 0..4294967295)";
    return "";
}

// A capture file is written late in the run; a path that cannot take it is refused before the
// game starts rather than after minutes of play. Creates nothing that was not there.
bool CanWriteFile(const std::string& path, std::string* reason) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
        return true;
    }
    if (errno == EEXIST)
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC); // an existing file, not truncated here
    if (fd >= 0) {
        close(fd);
        return true;
    }
    *reason = std::strerror(errno);
    return false;
}

} // namespace

const char* ProgramHelpText() {
    return "usage: yrfviewer [switches]\n"
           "  /window, /fullscreen, /nostartdialog (or with -)  windowed, full screen, no start dialog\n"
           "  --headless                  no window, a recording device, boxes answered on stderr\n"
           "  --fixed-step=N              a deterministic clock advancing N ms (1..60000) per frame\n"
           "  --fixed-step-per-query=N    the same clock advancing N ms each time the time is read\n"
           "  --game-dir=DIR              the game folder (default: the current directory)\n"
           "  --run-log=FILE              writes boxes, frames, events and the exit to FILE\n"
           "  --debug-log                 the engine's debug log on stderr\n"
           "  --input-playback=FILE       plays the input events of FILE as if a player acted\n"
           "  --seed=N                    seeds the game's random rolls with N (0..4294967295)\n"
           "  --dev-tools                 the developer tool windows\n"
           "  --capture=FRAME:FILE        writes shown frame FRAME (from 1) to FILE as PPM; repeatable\n"
           "  --help                      prints this text and ends\n"
           "exit status: 0 normal end, 1 after a run-time error box, 2 after a failed start-up or a lost "
           "display\n";
}

ProgramOptions ParseProgramOptions(int argc, const char* const* argv) {
    ProgramOptions options;
    constexpr std::string_view kGameDir = "--game-dir=";
    constexpr std::string_view kRunLog = "--run-log=";
    constexpr std::string_view kSeed = "--seed=";
    constexpr std::string_view kCapture = "--capture=";
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        const std::string_view arg = argv[i];
        if (arg.starts_with(kGameDir)) {
            options.gameDir = arg.substr(kGameDir.size());
            if (options.gameDir.empty())
                options.errors.emplace_back(arg);
        } else if (arg.starts_with(kRunLog)) {
            options.runLog = arg.substr(kRunLog.size());
            if (options.runLog.empty())
                options.errors.emplace_back(arg);
        } else if (arg.starts_with(kSeed)) {
            options.hasSeed = ParseSeed(arg.substr(kSeed.size()), &options.seed);
            if (!options.hasSeed)
                options.errors.emplace_back(arg);
        } else if (arg == "--debug-log") {
            options.debugLog = true;
        } else if (arg == "--dev-tools") {
            options.devTools = true;
        } else if (arg == "--test-probes") {
            options.testProbes = true;
        } else if (arg.starts_with(kCapture)) {
            // FRAME:FILE, the frame counted from 1.
            const std::string_view value = arg.substr(kCapture.size());
            const size_t colon = value.find(':');
            const std::string_view frame = value.substr(0, colon == std::string_view::npos ? 0 : colon);
            uint64_t n = 0;
            const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), n);
            if (colon == std::string_view::npos || frame.empty() || error != std::errc() ||
                end != frame.data() + frame.size() || n == 0 || colon + 1 >= value.size())
                options.errors.emplace_back(arg);
            else
                options.captures.emplace_back(n, std::string(value.substr(colon + 1)));
        } else if (arg == "--help") {
            options.help = true;
        } else if (IsIgnoredFlag(arg)) {
            options.ignored.emplace_back(arg);
        }
    }
    return options;
}

int RunProgram(int argc, const char* const* argv) {
    const platform::PlatformSwitches switches = platform::ParsePlatformSwitches(argc, argv);
    ProgramOptions options = ParseProgramOptions(argc, argv);
    options.errors.insert(options.errors.end(), switches.errors.begin(), switches.errors.end());
    for (const std::string& ignored : options.ignored)
        std::fprintf(stderr,
                     "yrfviewer: %s is none of the program's switches and is ignored (--help lists them)\n",
                     ignored.c_str());
    if (!options.errors.empty()) {
        for (const std::string& bad : options.errors)
            std::fprintf(stderr, "yrfviewer: bad option %s%s\n", bad.c_str(), WhatItTakes(bad).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ProgramHelpText(), stdout);
        return 0;
    }
    for (const auto& [frame, file] : options.captures) {
        if (std::string reason; !CanWriteFile(file, &reason)) {
            std::fprintf(stderr, "yrfviewer: cannot write the capture of frame %llu to %s: %s\n",
                         static_cast<unsigned long long>(frame), file.c_str(), reason.c_str());
            return 2;
        }
    }
    platform::ApplyPlatformSwitches(switches);
    // Ctrl+C and SIGTERM end the run through its normal quit, headless too (exit status 0).
    platform::InstallStopSignalHandlers();
    // The sound libraries print their own lines on a machine without a sound card (before the
    // program's one-line notice), FFmpeg its own about damaged movie and music frames, and the
    // Wayland client library its own where SDL looks for a display that is not there (before the
    // program's line that it cannot open a window); they belong with the debug log.
    sound::ShowSoundLibraryMessages(options.debugLog);
    codec::ShowCodecLibraryMessages(options.debugLog);
    platform::ShowDisplayLibraryMessages(options.debugLog);
    SetDebugLogWriter(options.debugLog ? &WriteDebugLineToTerminal : &DropDebugLine);
    SetNoticeWriter(&WriteUtf8);
    if (options.debugLog)
        EnableDebugLog();
    if (options.hasSeed)
        SeedGameRandom(options.seed);

    SetDevToolsEnabled(options.devTools);
    SetScriptTestProbesEnabled(options.testProbes);
    // Capture files, like the log, are named relative to where the program was started.
    ClearFrameCaptures();
    for (const auto& [frame, file] : options.captures) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
        AddFrameCapture(frame, ec ? file : absolute.string());
    }
    // The log's name is taken relative to where the program was started.
    if (!options.runLog.empty() && !OpenRunLog(options.runLog)) {
        std::fprintf(stderr, "yrfviewer: cannot write the run log %s\n", options.runLog.c_str());
        return 2;
    }
    // The playback file too, before the game folder becomes the current directory.
    if (!switches.inputPlayback.empty() && !StartInputPlayback(switches.inputPlayback)) {
        CloseRunLog();
        return 2;
    }
    if (!options.gameDir.empty()) {
        std::error_code ec;
        std::filesystem::current_path(options.gameDir, ec);
        if (ec) {
            std::fprintf(stderr, "yrfviewer: cannot enter the game folder %s: %s\n", options.gameDir.c_str(),
                         ec.message().c_str());
            platform::InstallInputPlayer(nullptr);
            CloseRunLog();
            return 2;
        }
    }
    if (platform::IsHeadless()) {
        std::fprintf(stderr,
                     "yrfviewer: headless run (no window, recording device, boxes answered by default)\n");
    } else if (std::string reason; !platform::MainWindow::CanShowWindows(&reason)) {
        // Running unseen would leave its boxes waiting for an answer nobody can give.
        std::fprintf(stderr, "yrfviewer: cannot open a window: %s; --headless runs without one\n",
                     reason.c_str());
        platform::InstallInputPlayer(nullptr);
        CloseRunLog();
        return 2;
    }
    platform::SetMessageBoxObserver([](const platform::MessageBoxRecord& box) {
        WriteRunLog("box: " + EscapeRunLogText(platform::SjisToUtf8(box.text)));
    });
    platform::SetDialogRaiseObserver([](const std::string& dialog) { WriteRunLog("raise " + dialog); });

    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    CYrfviewerApp* app = GetApp();
    if (app->InitInstance(args))
        app->Run();
    else
        app->Shutdown();
    WriteRunLog("exit " + std::to_string(app->ExitCode()));
    platform::InstallInputPlayer(nullptr);
    platform::SetMessageBoxObserver({});
    platform::SetDialogRaiseObserver({});
    CloseRunLog();
    return app->ExitCode();
}

} // namespace yf
