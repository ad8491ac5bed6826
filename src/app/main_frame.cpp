/*
 * Owns the window, menu bar, tool overlay and view, and routes input and commands between them. A
 * message enters through OnMessage, which offers it to the tool overlay, the keyboard state, the
 * accelerators, the frame's own commands and at last the view. A menu choice made while drawing is
 * posted to the pump and comes back the same way. Headless, the window, menu bar and overlay stay
 * null, so the methods test for them and fall back on stored state. Close takes everything down
 * once and posts the quit.
 */
#include "app/main_frame.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/yrfviewer_app.h"
#include "app/yrfviewer_view.h"
#include "base/product.h"
#include "engine/root/engine.h"
#include "platform/dialog/about_box.h"
#include "platform/dialog/menu_bar.h"
#include "platform/dialog/tool_overlay.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_system.h"
#include "platform/input/accelerator.h"
#include "platform/text/sjis.h"
#include "platform/window/headless.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "tools/tool_command_queue.h"
#include "tools/tool_windows.h"

using yf::platform::Key;
using yf::platform::Message;
using yf::platform::MessageKind;
using yf::platform::MouseButton;
using yf::platform::Sjis;

namespace {

const std::array<yf::platform::Accelerator, 3> kAccelerators = {{
    {Key::Return, yf::platform::ModAlt, kCmdToggleFullscreen},
    {Key::NumpadEnter, yf::platform::ModAlt, kCmdToggleFullscreen},
    {Key::F2, 0, kCmdToggleStats},
}};

// The order matters: Create removes the View menu by its index 1, so a menu inserted before it
// would make Create remove the wrong one.
std::vector<yf::platform::Menu> ShellMenus() {
    return {
        {Sjis("ﾌｧｲﾙ(&F)"),
         {{Sjis("ﾃﾞﾊﾞｲｽの選択(D)..."), kCmdDeviceSelect},
          {"", 0, true},
          {Sjis("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), kCmdAppExit}}},
        {Sjis("表示(&V)"),
         {{Sjis("ｵﾌﾞｼﾞｪｸﾄｺﾝﾄﾛｰﾗ(&O)"), kCmdToolObject},
          {Sjis("ｱﾆﾒｰｼｮﾝ ｺﾝﾄﾛｰﾗ(&A)"), kCmdToolAnimation},
          {Sjis("ｶﾒﾗｺﾝﾄﾛｰﾗ(&C)"), kCmdToolCamera},
          {Sjis("ﾌｫｸﾞｺﾝﾄﾛｰﾗ(&F)"), kCmdToolFog}}},
        {Sjis("モード(&M)"), {{Sjis("非ｱｸﾃｨﾌﾞの時ゆっくり動く(&W)"), kCmdSlowWhenInactive}}},
        {Sjis("ﾍﾙﾌﾟ(&H)"), {{Sjis(yf::ProductTitleAnd(" のﾊﾞｰｼﾞｮﾝ情報(&A)...")), kCmdAppAbout}}},
    };
}

// The key-state flags of a pointer message: the left button while it is held.
uint32_t PointerFlags(const Message& m) {
    return (m.buttons & yf::platform::ButtonLeftHeld) ? YFInputDevice::kLeftButtonFlag : 0u;
}

} // namespace

CMainFrame::CMainFrame() = default;

// Close detaches the menu bar but keeps the object, so after a normal close this is a second
// Detach. Members then go in reverse order of declaration, the view before the window.
CMainFrame::~CMainFrame() {
    if (m_pMenuBar)
        m_pMenuBar->Detach();
}

bool CMainFrame::Create(std::string* error) {
    if (!yf::platform::IsHeadless()) {
        yf::platform::MainWindowDesc desc;
        desc.title = yf::kProductTitle;
        desc.clientWidth = 800;
        desc.clientHeight = 600;
        desc.postQuitOnDestroy = false; // Close posts the quit message itself
        m_pWindow = yf::platform::MainWindow::Create(desc, error);
        if (!m_pWindow)
            return false;
        m_pMenuBar = std::make_unique<yf::platform::MenuBar>();
        m_pMenuBar->SetMenus(ShellMenus());
        // The View menu carries the tool commands: only the developer switch keeps it.
        if (!DevToolsEnabled())
            m_pMenuBar->RemoveMenuAt(1);
        m_pMenuBar->Attach(*m_pWindow);
        if (DevToolsEnabled())
            m_pToolOverlay = std::make_unique<yf::platform::ToolOverlay>();
    }
    // The view is made headless too, and with the developer switch so are the tool windows; only
    // the overlay that draws them needs a display.
    m_pView = std::make_unique<CYrfviewerView>(this);
    if (DevToolsEnabled()) {
        m_wndToolBar.Create();
        m_pView->CreateToolWindows();
        yf::WriteRunLog("tool bar created");
    }
    return true;
}

SDL_Window* CMainFrame::DeviceWindow() const {
    return m_pWindow ? m_pWindow->Handle() : nullptr;
}

void CMainFrame::ShowWindow() {
    if (m_pWindow)
        m_pWindow->Show();
    m_bShown = true;
}

void CMainFrame::HideWindow() {
    if (m_pWindow)
        m_pWindow->Hide();
    m_bShown = false;
}

// Calls the view directly instead of queueing a message, so the paint is finished when this
// returns.
void CMainFrame::UpdateWindow() {
    if (m_pView)
        m_pView->OnPaint();
}

// The size is stored even when there is a window, but GetClientSize then asks the window, so the
// stored pair counts only without one.
void CMainFrame::SetClientSize(int width, int height) {
    if (m_pWindow)
        m_pWindow->SetClientSize(width, height);
    m_nClientWidth = width;
    m_nClientHeight = height;
}

void CMainFrame::GetClientSize(int& width, int& height) const {
    if (m_pWindow) {
        m_pWindow->GetClientSize(width, height);
        return;
    }
    width = m_nClientWidth;
    height = m_nClientHeight;
}

void CMainFrame::SetFullscreenStyle(bool fullscreen) {
    m_bFullscreenStyle = fullscreen;
    if (m_pMenuBar)
        m_pMenuBar->SetVisible(!fullscreen);
}

// Without a window the frame counts as foreground until Close, so a headless run is not taken for
// an inactive one.
bool CMainFrame::IsForeground() const {
    return m_pWindow ? m_pWindow->HasInputFocus() : !m_bDestroyed;
}

bool CMainFrame::IsMinimized() const {
    return m_pWindow && m_pWindow->IsMinimized();
}

void CMainFrame::Raise() {
    if (m_pWindow)
        m_pWindow->Raise();
    yf::WriteRunLog("raise");
}

void CMainFrame::PostCloseCommand() {
    yf::platform::GetMessagePump().PostCloseRequest();
}

void CMainFrame::Close() {
    if (m_bDestroyed)
        return;
    // Set before the teardown, so a nested Close returns at once and OnMessage drops whatever
    // still arrives.
    m_bDestroyed = true;
    // Queued tool work would reach the tool windows that go with the view.
    GetToolCommands().Clear();
    if (m_pView) {
        // OnDestroy runs while m_pView, the menu bar, the overlay and the window all still exist,
        // so cleanup there can still use the frame, for example ReleaseMenuDeviceObjects.
        m_pView->OnDestroy();
        m_pView.reset();
    }
    m_pToolOverlay.reset();
    // The mark by which a later start finds this one goes with the frame.
    yf::platform::GetMessagePump().WatchInstance(nullptr);
    // The menu bar must let go of the window before the window is destroyed.
    if (m_pMenuBar)
        m_pMenuBar->Detach();
    m_pWindow.reset();
    m_bShown = false;
    yf::platform::GetMessagePump().PostQuit();
}

void CMainFrame::DrawMenuBar(yf::gfx::Device& device) {
    if (!m_pMenuBar || !m_pMenuBar->IsVisible() || !yf::gfx::GlContextOf(device))
        return;
    // Draw returns the chosen command, or 0 for none. The choice is posted rather than run here,
    // because a command such as kCmdAppExit would destroy the view and its device in the middle of
    // the frame.
    const int command = m_pMenuBar->Draw();
    device.ResumeAfterForeignDrawing();
    if (command != 0)
        yf::platform::GetMessagePump().PostCommand(command);
}

void CMainFrame::DrawToolWindows(yf::gfx::Device& device, float seconds) {
    if (!m_pToolOverlay || !m_pView || !yf::gfx::GlContextOf(device))
        return;
    int width = 0, height = 0;
    GetClientSize(width, height);
    // The leading :: is needed: inside this class the plain name would find the member function
    // instead of the free one.
    m_pToolOverlay->Draw(width, height, seconds, [this](yf::platform::ToolUi& ui) {
        ::DrawToolWindows(ui, m_wndToolBar, m_pView->ToolWindows());
    });
    device.ResumeAfterForeignDrawing();
    // The run log tells each window as it appears on the screen.
    std::vector<std::string> drawn;
    for (const yf::platform::ToolOverlay::DrawnWindow& w : m_pToolOverlay->LastDrawn()) {
        drawn.push_back(w.key);
        // Only a window missing from the previous drawn frame is logged. If successive frames draw
        // {A}, {A, B}, {B}, {A, B}, the log gets A, then B, then nothing, then A again.
        if (std::find(m_drawnTools.begin(), m_drawnTools.end(), w.key) == m_drawnTools.end()) {
            char line[160];
            std::snprintf(line, sizeof line, "tool drawn %s %d %d %d %d", w.key.c_str(),
                          static_cast<int>(w.x), static_cast<int>(w.y), static_cast<int>(w.width),
                          static_cast<int>(w.height));
            yf::WriteRunLog(line);
        }
    }
    // The whole list is replaced, so a window that was closed drops out and is logged anew when it
    // returns.
    m_drawnTools = std::move(drawn);
}

void CMainFrame::UpdateToolMenuChecks() {
    if (!m_pMenuBar || !m_pView)
        return;
    static constexpr std::array<std::pair<int, int>, 4> kMenuSlots = {{
        {kCmdToolObject, YFToolDialogBar::kObject},
        {kCmdToolAnimation, YFToolDialogBar::kAnimation},
        {kCmdToolCamera, YFToolDialogBar::kCamera},
        {kCmdToolFog, YFToolDialogBar::kFog},
    }};
    for (const auto& [command, slot] : kMenuSlots) {
        // A tool window that does not exist counts as hidden and clears its check mark.
        const YFToolWindow* window = m_pView->GetToolWindow(slot);
        m_pMenuBar->SetChecked(command, window && window->IsWindowVisible());
    }
}

void CMainFrame::ReleaseMenuDeviceObjects() {
    if (m_pMenuBar)
        m_pMenuBar->ReleaseDeviceObjects();
    if (m_pToolOverlay)
        m_pToolOverlay->ReleaseDeviceObjects();
}

void CMainFrame::SetSlowWhenInactiveChecked(bool checked) {
    if (m_pMenuBar)
        m_pMenuBar->SetChecked(kCmdSlowWhenInactive, checked);
}

// Returns whether the command was handled. Commands the frame does not know go to the view, and
// without a view they are unhandled. After kCmdAppExit the view and window are gone, so callers
// must not touch them afterwards.
bool CMainFrame::OnCommand(int command) {
    switch (command) {
    case kCmdAppExit:
        Close();
        return true;
    case kCmdToolWork:
        GetToolCommands().RunPending();
        return true;
    case kCmdAppAbout: {
        yf::platform::AboutBoxContent content;
        content.caption = Sjis(yf::ProductTitleAnd("のバージョン情報"));
        content.productLine = yf::ProductTitleAnd(" ver 2003.2.11");
        content.notices = yf::platform::PlatformNotices();
        yf::platform::ShowAboutBox(content);
        return true;
    }
    case kCmdMotionScaleStop:
    case kCmdMotionScaleHalf:
    case kCmdMotionScaleNormal:
    case kCmdMotionScaleDouble:
    case kCmdMotionScaleFourfold: {
        // Sent only by the developer dialog bar.
        static const float kScales[] = {0.0f, 0.5f, 1.0f, 2.0f, 4.0f};
        // The command's distance from kCmdMotionScaleStop is the table index, so the five commands
        // must keep consecutive values in this order; a distance of 3 gives 2.0. Without an engine
        // the command does nothing but still counts as handled.
        if (YF3DEngine* engine = Get3DEngine())
            engine->m_fMotionTimeScale = kScales[command - kCmdMotionScaleStop];
        return true;
    }
    default:
        return m_pView && m_pView->OnCommand(command);
    }
}

void CMainFrame::OnMessage(const Message& m) {
    if (m_bDestroyed)
        return;
    // Pointer input over a tool window, and keys while a tool edit types, are the tools'.
    if (m_pToolOverlay && m_pToolOverlay->OnMessage(m))
        return;
    // The key state is updated before the accelerators are matched, so F2 is both recorded as a
    // key and toggles the statistics. Repeats are skipped, so holding a key reports one press.
    // Losing the focus is reported as well, since the release of a held key may then never arrive
    // here.
    YFInputDevice& input = GetInputDevice();
    // The keyboard is read apart from the window's messages.
    if (m.kind == MessageKind::KeyDown && !m.repeat)
        input.OnKeyDown(static_cast<uint8_t>(m.key));
    else if (m.kind == MessageKind::KeyUp)
        input.OnKeyUp(static_cast<uint8_t>(m.key));
    else if (m.kind == MessageKind::FocusLost)
        input.OnKeyboardLost();

    // A match ends the handling, so the view never sees that message; 0 means no accelerator fits.
    if (const int command = yf::platform::MatchAccelerator(m, kAccelerators)) {
        OnCommand(command);
        return;
    }
    CYrfviewerView* view = m_pView.get();
    switch (m.kind) {
    case MessageKind::CloseRequested:
        Close();
        return;
    case MessageKind::Command:
        OnCommand(m.command);
        return;
    case MessageKind::RaiseRequested:
        Raise();
        return;
    default:
        break;
    }
    // Close, command and raise requests were handled above because they work without a view;
    // everything below needs one.
    if (!view)
        return;
    // Only the left button is reported: a right press while the left is held carries
    // kLeftButtonFlag, a right press alone carries 0.
    const uint32_t flags = PointerFlags(m);
    switch (m.kind) {
    case MessageKind::Expose:
        view->OnPaint();
        break;
    case MessageKind::Resized:
        view->OnSize(YFSizeKind::Restored, m.width, m.height);
        break;
    case MessageKind::Minimized:
        view->OnSize(YFSizeKind::Minimized, 0, 0);
        break;
    // The size is asked from the frame here rather than taken from the message, so the view leaves
    // its minimised state with the current client size.
    case MessageKind::Restored: {
        int w = 0, h = 0;
        GetClientSize(w, h);
        view->OnSize(YFSizeKind::Restored, w, h);
        break;
    }
    // Buttons other than left and right fall through both tests and are ignored, as in the two
    // cases that follow.
    case MessageKind::MouseButtonDown:
        if (m.button == MouseButton::Left)
            view->OnLButtonDown(flags, m.x, m.y);
        else if (m.button == MouseButton::Right)
            view->OnRButtonDown(flags, m.x, m.y);
        break;
    case MessageKind::MouseButtonUp:
        if (m.button == MouseButton::Left)
            view->OnLButtonUp(flags, m.x, m.y);
        else if (m.button == MouseButton::Right)
            view->OnRButtonUp(flags, m.x, m.y);
        break;
    case MessageKind::MouseDoubleClick:
        if (m.button == MouseButton::Left)
            view->OnLButtonDblClk(flags, m.x, m.y);
        else if (m.button == MouseButton::Right)
            view->OnRButtonDblClk(flags, m.x, m.y);
        break;
    case MessageKind::MouseMove:
        view->OnMouseMove(flags, m.x, m.y);
        break;
    case MessageKind::MouseWheel:
        view->OnMouseWheel(flags, m.wheelDelta, m.x, m.y);
        break;
    default:
        break;
    }
}
