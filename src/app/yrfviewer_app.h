#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/d3d_framework.h"
#include "platform/window/message.h"
#include "runtime/app_services.h"
#include "tools/tool_host.h"

class CMainFrame;
class CYrfviewerView;
namespace yf::platform {
class SingleInstance;
}

// The application object: start-up, the Run loop that takes the queued script tasks one after
// another, the frame step and message pump of the waits, and the quit flag that ends every wait.
// Exactly one, reached through GetApp().
class CYrfviewerApp : public YFAppServices, public YFToolHost {
public:
    // How a taken message other than quit is handled: the main frame's accelerators first, then
    // the view or the main frame. Set by the start-up; without it messages are dropped.
    using MessageHandler = std::function<void(const yf::platform::Message&)>;

    CYrfviewerApp();
    ~CYrfviewerApp() override;
    CYrfviewerApp(const CYrfviewerApp&) = delete;
    CYrfviewerApp& operator=(const CYrfviewerApp&) = delete;

    // Single instance, start task, script engine with "vector3", "preinit", engine root, battle
    // objects, main frame and view, command line, first paint. False ends the program.
    bool InitInstance(const std::vector<std::string>& args);
    // Runs the queued tasks until one fails, the queue runs dry or quit is requested; then closes
    // the main frame, the script engine and the engine root. Always 0.
    int Run();
    // Releases what a failed start-up left (main frame, script engine, engine root, tasks).
    void Shutdown();
    // Start-up's last steps: main frame and view, linked to the engine root and given the
    // command-line flags, shown, and the first paint. False with the reason.
    bool CreateMainFrame(std::string* error);

    // One frame step of the view: 0 when there is no view or no frame was due, else the device's
    // result. Callers ignore it.
    int RenderOneFrame() override;
    // Handles up to count waiting messages: 0, or -1 when quit was requested. Once the quit
    // message has been taken every call reports -1 at once, so a wait that starts after quit
    // ends instead of waiting for clocks that no longer move.
    int PumpMessages(int count) override;
    bool QuitRequested() const override { return m_bQuit; }
    bool RequestMainFrameClose() override;
    // The engine root's on-screen debug text.
    void SetDebugText(std::string_view text) override;
    // The tools' view of the view and the main frame.
    bool HasView() const override { return m_pView != nullptr; }
    YFToolWindow* ToolWindow(int slot) const override;
    void SetShowFrameRate(bool show) override;
    void SetVsync(bool vsync) override;
    YFToolDialogBar* ToolBar() override;
    void UpdateToolMenuChecks() override;
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }

    // A command-line word (see YFCommandLineInfo).
    void ParseParam(const char* param, bool isFlag, bool isLast) {
        m_cmdInfo.ParseParam(param, isFlag, isLast);
    }

    // Backends of the view's device framework, for tests and the start-up (defaults: the
    // platform's).
    void SetGraphicsSystemFactory(YFGraphicsSystemFactory factory) { m_systemFactory = std::move(factory); }
    void SetDeviceDialogRunner(YFDeviceDialogRunner runner) { m_dialogRunner = std::move(runner); }

    // The program's exit status: 0 after a normal end (quit, the start dialog's quit, a second
    // start handed over), 1 after a run-time error box, 2 after a failed start-up.
    int ExitCode() const { return m_nExitCode; }
    void ClearExitCode() { m_nExitCode = 0; }
    // Keeps the first failure.
    void NoteFailure(int code) {
        if (m_nExitCode == 0)
            m_nExitCode = code;
    }

    CYrfviewerView* m_pView = nullptr;      // the view; null before start-up links it and once it goes
    std::unique_ptr<CMainFrame> m_pMainWnd; // the main frame
    YFCommandLineInfo m_cmdInfo;
    bool m_bQuit = false; // set once the quit message was taken; never cleared

private:
    bool FailStart(const std::string& text);

    MessageHandler m_messageHandler;
    YFGraphicsSystemFactory m_systemFactory;
    YFDeviceDialogRunner m_dialogRunner;
    std::unique_ptr<yf::platform::SingleInstance> m_pInstance;
    int m_nExitCode = 0;
};

CYrfviewerApp* GetApp();
CYrfviewerView* GetView();
CMainFrame* GetMainFrame();

// The name of the single-instance lock: $YF_INSTANCE_NAME when set, else the program's own.
std::string ProgramInstanceName();
