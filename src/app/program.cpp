#include "app/program.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/run_log.h"
#include "app/yrfviewer_app.h"
#include "io/debug_log.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "platform/window/headless.h"
#include "platform/window/input_player.h"
#include "platform/window/platform_switches.h"

namespace yf {
namespace {

// The debug log's lines are the system's Shift-JIS text; the terminal shows UTF-8.
void WriteDebugLogAsUtf8(const char* text) {
    std::string utf8;
    if (!platform::TrySjisToUtf8(text, utf8))
        utf8 = text;
    std::fputs(utf8.c_str(), stderr);
    std::fflush(stderr);
}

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

} // namespace

ProgramOptions ParseProgramOptions(int argc, const char* const* argv) {
    ProgramOptions options;
    constexpr std::string_view kGameDir = "--game-dir=";
    constexpr std::string_view kRunLog = "--run-log=";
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
        } else if (arg == "--debug-log") {
            options.debugLog = true;
        }
    }
    return options;
}

int RunProgram(int argc, const char* const* argv) {
    const platform::PlatformSwitches switches = platform::ParsePlatformSwitches(argc, argv);
    ProgramOptions options = ParseProgramOptions(argc, argv);
    options.errors.insert(options.errors.end(), switches.errors.begin(), switches.errors.end());
    if (!options.errors.empty()) {
        for (const std::string& bad : options.errors)
            std::fprintf(stderr, "yrfviewer: bad option %s\n", bad.c_str());
        return 2;
    }
    platform::ApplyPlatformSwitches(switches);
    SetDebugLogWriter(&WriteDebugLogAsUtf8);
    if (options.debugLog)
        EnableDebugLog();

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
    if (platform::IsHeadless())
        std::fprintf(stderr,
                     "yrfviewer: headless run (no window, recording device, boxes answered by default)\n");
    platform::SetMessageBoxObserver([](const platform::MessageBoxRecord& box) {
        WriteRunLog("box: " + EscapeRunLogText(platform::SjisToUtf8(box.text)));
    });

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
    CloseRunLog();
    return app->ExitCode();
}

} // namespace yf
