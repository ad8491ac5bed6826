#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/window/message.h"
#include "tools/tool_dialog_bar.h"

struct SDL_Window;
class CYrfviewerView;
namespace yf::gfx {
class Device;
}
namespace yf::platform {
class MainWindow;
class MenuBar;
class ToolOverlay;
} // namespace yf::platform

// Menu and accelerator commands of the shell.
constexpr int kCmdDeviceSelect = 32775;
constexpr int kCmdToggleStats = 32776;
constexpr int kCmdSlowWhenInactive = 32777;
constexpr int kCmdToggleFullscreen = 40003;
constexpr int kCmdAppAbout = 57664;
constexpr int kCmdAppExit = 57665;
// The motion time scales (kCmdMotionScaleStop ... kCmdMotionScaleFourfold) are the tool dialog
// bar's speed buttons, declared with it.
// The view's tool-window commands ("表示(&V)", kept only with the developer switch).
constexpr int kCmdToolObject = 32771;
constexpr int kCmdToolAnimation = 32772;
constexpr int kCmdToolCamera = 32773;
constexpr int kCmdToolFog = 32774;
// Posted by the frame loop while tool work waits: runs it between frames.
constexpr int kCmdToolWork = 33100;

// The main frame: the window around the view, with its short menu, the accelerators, the close
// and, in a window, the answer to a second start. Without a display (headless) it keeps its state
// without a window, and the program runs the same way (a headless run takes no part in the
// single-instance rule).
class CMainFrame {
public:
    CMainFrame();
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Creates the (hidden) window where there is a display, its menu, and the view. False with
    // the reason when the window cannot be made.
    bool Create(std::string* error);

    CYrfviewerView* GetView() const { return m_pView.get(); }
    yf::platform::MainWindow* Window() const { return m_pWindow.get(); }
    // The window the device draws into; null headless.
    SDL_Window* DeviceWindow() const;
    yf::platform::MenuBar* Menu() const { return m_pMenuBar.get(); }

    void ShowWindow();
    void HideWindow();
    bool IsShown() const { return m_bShown; }
    // Delivers the view's paint at once (the first paint builds the device and the scene).
    void UpdateWindow();
    void SetClientSize(int width, int height);
    void GetClientSize(int& width, int& height) const;
    // Full screen: a popup without menu; back in a window: the menu returns.
    void SetFullscreenStyle(bool fullscreen);
    bool IsForeground() const;
    bool IsMinimized() const;
    // A second start asked for this program: restore and bring it to the front.
    void Raise();

    // The system close command: the close happens when the message is handled.
    void PostCloseCommand();
    // Destroys the view (which releases the device), then the window; the quit message follows.
    void Close();
    bool IsDestroyed() const { return m_bDestroyed; }

    // A message of the pump other than quit: accelerators first, then the frame or the view.
    void OnMessage(const yf::platform::Message& message);
    // Draws the menu bar over the device's finished frame (OpenGL devices only).
    void DrawMenuBar(yf::gfx::Device& device);
    // Draws the tool dialog bar and the visible tool windows over the finished frame, before the
    // menu bar (OpenGL devices only, with the developer switch); `seconds` since the last frame.
    void DrawToolWindows(yf::gfx::Device& device, float seconds);
    // The tool dialog bar (a member always; its window exists only with the developer switch).
    YFToolDialogBar& ToolBar() { return m_wndToolBar; }
    // The check marks of the view's tool commands follow the tool windows' visibility.
    void UpdateToolMenuChecks();
    // The menu bar's drawing objects go before the device's context does.
    void ReleaseMenuDeviceObjects();
    // Keeps the check mark of the Mode menu in step with the engine's flag.
    void SetSlowWhenInactiveChecked(bool checked);

private:
    bool OnCommand(int command);

    std::unique_ptr<yf::platform::MainWindow> m_pWindow;
    std::unique_ptr<yf::platform::MenuBar> m_pMenuBar;
    std::unique_ptr<yf::platform::ToolOverlay> m_pToolOverlay;
    YFToolDialogBar m_wndToolBar;
    std::vector<std::string> m_drawnTools; // tool windows drawn in the last frame (run log)
    std::unique_ptr<CYrfviewerView> m_pView;
    bool m_bShown = false;
    bool m_bDestroyed = false;
    bool m_bFullscreenStyle = false;
    int m_nClientWidth = 800; // headless: the client size the window would have
    int m_nClientHeight = 600;
};
