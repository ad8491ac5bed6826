#include "app/main_frame.h"

#include <array>

#include "app/input_device.h"
#include "app/run_log.h"
#include "app/yrfviewer_app.h"
#include "app/yrfviewer_view.h"
#include "base/product.h"
#include "engine/engine.h"
#include "platform/dialog/about_box.h"
#include "platform/dialog/menu_bar.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_system.h"
#include "platform/input/accelerator.h"
#include "platform/text/sjis.h"
#include "platform/window/headless.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"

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

std::vector<yf::platform::Menu> ShellMenus() {
    return {
        {Sjis("ﾌｧｲﾙ(&F)"),
         {{Sjis("ﾃﾞﾊﾞｲｽの選択(D)..."), kCmdDeviceSelect},
          {"", 0, true},
          {Sjis("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), kCmdAppExit}}},
        {Sjis("表示(&V)"), {}},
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
        m_pMenuBar->RemoveMenuAt(1); // the View menu is never shown
        m_pMenuBar->Attach(*m_pWindow);
    }
    m_pView = std::make_unique<CYrfviewerView>(this);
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

void CMainFrame::UpdateWindow() {
    if (m_pView)
        m_pView->OnPaint();
}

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
    m_bDestroyed = true;
    if (m_pView) {
        m_pView->OnDestroy();
        m_pView.reset();
    }
    // The mark by which a later start finds this one goes with the frame.
    yf::platform::GetMessagePump().WatchInstance(nullptr);
    if (m_pMenuBar)
        m_pMenuBar->Detach();
    m_pWindow.reset();
    m_bShown = false;
    yf::platform::GetMessagePump().PostQuit();
}

void CMainFrame::DrawMenuBar(yf::gfx::Device& device) {
    if (!m_pMenuBar || !m_pMenuBar->IsVisible() || !yf::gfx::GlContextOf(device))
        return;
    const int command = m_pMenuBar->Draw();
    device.ResumeAfterForeignDrawing();
    if (command != 0)
        yf::platform::GetMessagePump().PostCommand(command);
}

void CMainFrame::ReleaseMenuDeviceObjects() {
    if (m_pMenuBar)
        m_pMenuBar->ReleaseDeviceObjects();
}

void CMainFrame::SetSlowWhenInactiveChecked(bool checked) {
    if (m_pMenuBar)
        m_pMenuBar->SetChecked(kCmdSlowWhenInactive, checked);
}

bool CMainFrame::OnCommand(int command) {
    switch (command) {
    case kCmdAppExit:
        Close();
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
    YFInputDevice& input = GetInputDevice();
    // The keyboard is read apart from the window's messages.
    if (m.kind == MessageKind::KeyDown && !m.repeat)
        input.OnKeyDown(static_cast<uint8_t>(m.key));
    else if (m.kind == MessageKind::KeyUp)
        input.OnKeyUp(static_cast<uint8_t>(m.key));
    else if (m.kind == MessageKind::FocusLost)
        input.OnKeyboardLost();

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
    if (!view)
        return;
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
    case MessageKind::Restored: {
        int w = 0, h = 0;
        GetClientSize(w, h);
        view->OnSize(YFSizeKind::Restored, w, h);
        break;
    }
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
