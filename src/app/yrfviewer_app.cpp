#include "app/yrfviewer_app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

#include "app/main_frame.h"
#include "app/script_registration.h"
#include "app/yrfviewer_view.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"
#include "base/product.h"
#include "battle/battle_state.h"
#include "engine/render/sin_table.h"
#include "engine/root/engine.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "platform/window/headless.h"
#include "platform/window/message_pump.h"
#include "platform/window/single_instance.h"
#include "runtime/event_engine.h"
#include "runtime/script_runner.h"
#include "runtime/task_queue.h"

using yf::platform::Sjis;

CYrfviewerApp* GetApp() {
    static CYrfviewerApp app;
    return &app;
}

YFAppServices* GetAppServices() {
    return GetApp();
}

YFToolHost* GetToolHost() {
    return GetApp();
}

CYrfviewerView* GetView() {
    return GetApp()->m_pView;
}

CMainFrame* GetMainFrame() {
    return GetApp()->m_pMainWnd.get();
}

std::string ProgramInstanceName() {
    return yf::platform::SingleInstance::NameFromEnvironment("yrfviewer");
}

CYrfviewerApp::CYrfviewerApp() = default;

CYrfviewerApp::~CYrfviewerApp() = default;

bool CYrfviewerApp::FailStart(const std::string& text) {
    if (!text.empty())
        yf::platform::ShowMessageBox(text);
    NoteFailure(2);
    return false;
}

namespace {

// Started in a folder that holds no game, the terminal says where the program looked and what it
// did not find; the start's own box follows.
void SayMissingGameData() {
    const auto present = [](const char* gamePath) { return yf::ResolveGamePath(gamePath).has_value(); };
    if (present("data\\ev\\preinit.lua") || present("data\\ev\\preinit.lb"))
        return;
    if (const auto pack = YFPackManager::Instance().GetDirectory("data\\ev.pak");
        pack && (pack->FindMember("ev\\preinit.lb") >= 0 || pack->FindMember("ev\\preinit.lua") >= 0))
        return;
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    std::string missing;
    if (!present("data"))
        missing = "data/ (the game's data folder)";
    else if (!present("data\\ev.pak"))
        missing = "data/ev.pak and data/ev/preinit.lua";
    else
        missing = "ev\\preinit.lua in data/ev.pak and data/ev/preinit.lua";
    std::fprintf(stderr,
                 "yrfviewer: no game data in %s (missing: %s); --game-dir=DIR names the game folder\n",
                 folder.c_str(), missing.c_str());
}

} // namespace

bool CYrfviewerApp::InitInstance(const std::vector<std::string>& args) {
    // 1. One window of the game: a windowed second start asks the first to come forward and ends
    // without a word; a lock that cannot be made is a failed start with its reason. A headless run
    // has no window to guard or to bring forward: it takes no part and plays beside any other run.
    if (!yf::platform::IsHeadless()) {
        using Status = yf::platform::SingleInstance::Status;
        Status status = Status::Error;
        std::string reason;
        m_pInstance = yf::platform::SingleInstance::Acquire(ProgramInstanceName(), &status, &reason);
        if (!m_pInstance) {
            // Already running: its window was asked to come forward when it had one.
            if (status == Status::AlreadyRunning || status == Status::NoWindow)
                return false;
            std::fprintf(stderr, "yrfviewer: cannot start: %s\n", reason.c_str());
            return FailStart({});
        }
    }

    // 2. The start task.
    std::unique_ptr<YFScriptTask> start(new (std::nothrow) YFScriptTask("init", "ev"));
    if (!start)
        return FailStart(Sjis(yf::ProductTitleAnd(" : スクリプトタスクの生成に失敗しました。")));

    // 3. The script engine, and the script that defines the script class Vector3.
    if (!GetEventEngine())
        CreateEventEngine(RegisterScriptFunctions);
    if (GetEventEngine())
        RunScript("vector3", "ev"); // a failure has shown its own boxes; start-up goes on

    // 4.
    GetTaskQueue().PushBack(std::move(start));

    // 5. "preinit" runs at once with the application as its argument.
    const int preinit = RunScript("preinit", "ev", this);
    if (preinit == kResultQuit)
        return false;
    if (preinit < kResultDone) {
        SayMissingGameData();
        return FailStart(Sjis("Error: スクリプト< ev / preinit >が実行できません。"));
    }

    // 6. The engine root.
    if (!Create3DEngine())
        return FailStart(Sjis(yf::ProductTitleAnd(" : 3Dエンジンの初期化に失敗しました。")));

    // 7. The battle module.
    if (YFQmBattleState::Instance().CreateBattleObjects() <= 0)
        return FailStart(Sjis(yf::ProductTitleAnd(" : 戦闘モジュールの初期化に失敗しました。")));

    // 8.
    FillSinTable();

    // 10, 11. Command line; then main frame and view, and the first paint.
    ParseCommandLine(args, m_cmdInfo);
    std::string error;
    if (!CreateMainFrame(&error))
        return FailStart(error);
    return true;
}

bool CYrfviewerApp::CreateMainFrame(std::string* error) {
    m_pMainWnd = std::make_unique<CMainFrame>();
    if (!m_pMainWnd->Create(error)) {
        m_pMainWnd.reset();
        return false;
    }
    CMainFrame* frame = m_pMainWnd.get();
    SetMessageHandler([frame](const yf::platform::Message& message) { frame->OnMessage(message); });

    // 12. The view meets the engine.
    m_pView = frame->GetView();
    if (!m_pView->m_pEngine)
        m_pView->m_pEngine = Get3DEngine();
    SetD3DAppInterface(m_pView);
    m_pView->m_bCmdWindow = m_cmdInfo.window;
    m_pView->m_bCmdFullscreen = m_cmdInfo.fullscreen;
    m_pView->m_bCmdNoStartDialog = m_cmdInfo.nostartdialog;
    if (m_systemFactory)
        m_pView->SetGraphicsSystemFactory(m_systemFactory);
    if (m_dialogRunner)
        m_pView->SetDeviceDialogRunner(m_dialogRunner);

    // 13. From now on, its window made, a later windowed start finds this one and asks it forward.
    if (m_pInstance)
        yf::platform::GetMessagePump().WatchInstance(m_pInstance.get());

    // 14. The first paint builds the device, the scene and the start dialog's choice.
    frame->ShowWindow();
    frame->UpdateWindow();
    return true;
}

int CYrfviewerApp::Run() {
    if (!m_pView || !m_pView->HasDirect3D()) {
        Shutdown();
        return 0;
    }
    const int result = GetTaskQueue().RunTasks();
    if (result != kResultQuit)
        NoteFailure(1);
    Shutdown();
    return 0;
}

void CYrfviewerApp::Shutdown() {
    // The view releases its device while the engine still exists.
    if (m_pMainWnd)
        m_pMainWnd->Close();
    SetMessageHandler(nullptr);
    DeleteEventEngine();
    SetD3DAppInterface(nullptr);
    Delete3DEngine();
    m_pMainWnd.reset();
    GetTaskQueue().Clear();
    // The sound threads end here, not in static destructors: the command thread first (it drives
    // the manager), then the manager's notification thread, its sounds and the device's pump.
    YFSoundController::Instance().StopThread();
    YFSoundManager::Instance().Shutdown();
}

bool CYrfviewerApp::RequestMainFrameClose() {
    if (!m_pMainWnd || m_pMainWnd->IsDestroyed())
        return false;
    m_pMainWnd->PostCloseCommand();
    return true;
}

YFToolWindow* CYrfviewerApp::ToolWindow(int slot) const {
    return m_pView ? m_pView->GetToolWindow(slot) : nullptr;
}

void CYrfviewerApp::SetShowFrameRate(bool show) {
    if (m_pView)
        m_pView->m_bShowFrameRate = show;
}

void CYrfviewerApp::SetVsync(bool vsync) {
    if (m_pView)
        m_pView->m_bVsync = vsync;
}

YFToolDialogBar* CYrfviewerApp::ToolBar() {
    return m_pMainWnd ? &m_pMainWnd->ToolBar() : nullptr;
}

void CYrfviewerApp::UpdateToolMenuChecks() {
    if (m_pMainWnd)
        m_pMainWnd->UpdateToolMenuChecks();
}

void CYrfviewerApp::SetDebugText(std::string_view text) {
    if (YF3DEngine* engine = Get3DEngine())
        engine->m_strDebugText.assign(text);
}

int CYrfviewerApp::RenderOneFrame() {
    if (!m_pView)
        return 0;
    // A fixed-step clock moves once per frame step, so that the first step of a run and frames
    // skipped while the device is lost still let time pass.
    yf::platform::NotifyFrame();
    return m_pView->Render3DEnvironment();
}

int CYrfviewerApp::PumpMessages(int count) {
    if (m_bQuit)
        return -1;
    yf::platform::MessagePump& pump = yf::platform::GetMessagePump();
    for (int i = 0; i < count; ++i) {
        yf::platform::Message message;
        if (!pump.Next(message))
            break;
        if (message.kind == yf::platform::MessageKind::Quit) {
            m_bQuit = true;
            return -1;
        }
        if (m_messageHandler)
            m_messageHandler(message);
    }
    return 0;
}
