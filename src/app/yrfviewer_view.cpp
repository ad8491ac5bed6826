/*
 * Connects the device framework and the window messages to the engine. The first paint builds the
 * device, and from then on the framework's hooks drive each frame: clocks, movement, rendering,
 * overlay, then the bookkeeping after presentation. Mouse messages go into the input device's
 * queue instead of acting at once. The engine pointer is set from outside and may be null, so the
 * hooks that use it test it first. The frame counter ties together frame capture, the run log and
 * played input.
 */
#include "app/yrfviewer_view.h"

#include <cstdio>

#include "app/frame_capture.h"
#include "app/main_frame.h"
#include "app/yrfviewer_app.h"
#include "audio/sound_controller.h"
#include "engine/root/engine.h"
#include "platform/window/input_player.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "runtime/timer.h"
#include "tools/tool_command_queue.h"

CYrfviewerView::CYrfviewerView(CMainFrame* frame) {
    SetMainFrame(frame);
}

CYrfviewerView::~CYrfviewerView() {
    // Clears the application's pointer only while it still names this view, so a view that has
    // since taken its place stays registered.
    if (GetApp()->m_pView == this)
        GetApp()->m_pView = nullptr;
}

// ---- Window messages ----

void CYrfviewerView::OnPaint() {
    if (!m_bFirstPaint)
        return; // frames come from the frame step
    // Cleared before the device is built, so a paint that arrives during the creation returns
    // early instead of starting a second one.
    m_bFirstPaint = false;
    CreateDeviceEnvironment();
}

void CYrfviewerView::OnSize(YFSizeKind kind, int width, int height) {
    m_bActive = kind != YFSizeKind::Minimized && kind != YFSizeKind::MaxHide;
    ExecuteTimerCommand(1);
    // Size changes rebuild the back buffer only in windowed mode with a ready device; a minimized
    // or covered window keeps its old buffers.
    if (!GetDevice() || !m_bActive || !m_bWindowed || !m_bReady)
        return;
    // The test for positive sizes comes first, so the casts to unsigned never see a negative
    // number. Going from 800x600 to 1024x768 resets the device, while a message that repeats
    // 1024x768 skips the reset and only reports the size to the engine.
    if (width > 0 && height > 0 &&
        (static_cast<uint32_t>(width) != m_params.backBufferWidth ||
         static_cast<uint32_t>(height) != m_params.backBufferHeight)) {
        m_nClientWidth = width;
        m_nClientHeight = height;
        m_params.backBufferWidth = static_cast<uint32_t>(width);
        m_params.backBufferHeight = static_cast<uint32_t>(height);
        // Not ready while the device is being reset. After a failure it stays so, and the later
        // size messages and the device commands, which test the flag, do nothing.
        m_bReady = false;
        if (yf::gfx::Failed(Resize3DEnvironment())) {
            ShowDeviceError(kD3DAppErrResetFailed, 1);
            return;
        }
        m_bReady = true;
    }
    OnScreenSizeChanged();
}

void CYrfviewerView::OnDestroy() {
    Cleanup3DEnvironment();
}

// A command that belongs to the view returns true even when its conditions refuse it, so true
// means recognized, not carried out.
bool CYrfviewerView::OnCommand(int command) {
    switch (command) {
    case kCmdDeviceSelect:
        if (m_bActive && m_bReady)
            RunPaused([this] { return UserSelectNewDevice(); });
        return true;
    case kCmdToggleFullscreen:
        if (m_bActive && m_bReady && m_bEnumerationOk)
            RunPaused([this] { return ToggleFullscreen(); });
        return true;
    case kCmdToggleStats:
        if (m_bActive && m_bReady)
            m_bShowStats = !m_bShowStats;
        return true;
    case kCmdSlowWhenInactive:
        if (m_pEngine) {
            m_pEngine->m_bSlowWhenInactive = !m_pEngine->m_bSlowWhenInactive;
            if (m_pMainFrame)
                m_pMainFrame->SetSlowWhenInactiveChecked(m_pEngine->m_bSlowWhenInactive);
        }
        return true;
    case kCmdToolObject:
    case kCmdToolAnimation:
    case kCmdToolCamera:
    case kCmdToolFog: {
        // Indexed by the distance from kCmdToolObject, so the four command numbers must be
        // consecutive and in the order of this table: the camera command is two further on and
        // picks the third entry.
        static constexpr int kSlots[] = {YFToolDialogBar::kObject, YFToolDialogBar::kAnimation,
                                         YFToolDialogBar::kCamera, YFToolDialogBar::kFog};
        if (YFToolWindow* window = GetToolWindow(kSlots[command - kCmdToolObject]))
            window->ShowWindow(!window->IsWindowVisible());
        if (m_pMainFrame)
            m_pMainFrame->ToolBar().UpdateToolChecks();
        return true;
    }
    default:
        return false;
    }
}

// ---- Mouse ----

void CYrfviewerView::SetCapture(bool capture) {
    if (m_pMainFrame && m_pMainFrame->Window())
        m_pMainFrame->Window()->CaptureMouse(capture);
}

// The first button pressed takes the capture and the last one released gives it back. With left
// down, right down, left up, the capture stays until right goes up, so a drag that leaves the
// window still gets its release.
void CYrfviewerView::OnLButtonDown(uint32_t flags, float x, float y) {
    if (!m_bLButtonDown && !m_bMButtonDown && !m_bRButtonDown)
        SetCapture(true);
    m_bLButtonDown = true;
    GetInputDevice().QueueMouseEvent(YFInputEvent::kLButtonDown, flags, x, y);
}

void CYrfviewerView::OnLButtonUp(uint32_t flags, float x, float y) {
    m_bLButtonDown = false;
    if (!m_bRButtonDown)
        SetCapture(false);
    GetInputDevice().QueueMouseEvent(YFInputEvent::kLButtonUp, flags, x, y);
}

void CYrfviewerView::OnRButtonDown(uint32_t flags, float x, float y) {
    if (!m_bLButtonDown && !m_bMButtonDown && !m_bRButtonDown)
        SetCapture(true);
    m_bRButtonDown = true;
    GetInputDevice().QueueMouseEvent(YFInputEvent::kRButtonDown, flags, x, y);
}

void CYrfviewerView::OnRButtonUp(uint32_t flags, float x, float y) {
    m_bRButtonDown = false;
    if (!m_bLButtonDown)
        SetCapture(false);
    GetInputDevice().QueueMouseEvent(YFInputEvent::kRButtonUp, flags, x, y);
}

// Only queues the event; the button flags and the capture stay as they are.
void CYrfviewerView::OnLButtonDblClk(uint32_t flags, float x, float y) {
    GetInputDevice().QueueMouseEvent(YFInputEvent::kLButtonDblClk, flags, x, y);
}

void CYrfviewerView::OnRButtonDblClk(uint32_t flags, float x, float y) {
    GetInputDevice().QueueMouseEvent(YFInputEvent::kRButtonDblClk, flags, x, y);
}

void CYrfviewerView::OnMouseMove(uint32_t flags, float x, float y) {
    GetInputDevice().QueueMouseEvent(YFInputEvent::kMouseMove, flags, x, y);
}

void CYrfviewerView::OnMouseWheel(uint32_t flags, int delta, float x, float y) {
    GetInputDevice().QueueWheelEvent(flags, delta, x, y);
}

// ---- Device hooks: forwarded to the engine ----

int32_t CYrfviewerView::OneTimeSceneInit() {
    return m_pEngine ? m_pEngine->OneTimeSceneInit() : 0;
}

int32_t CYrfviewerView::InitDeviceObjects() {
    if (!m_pEngine)
        return 0;
    // The engine needs the device before its own InitDeviceObjects() runs; DeleteDeviceObjects()
    // takes it away again.
    m_pEngine->m_pDevice = GetDevice();
    return m_pEngine->InitDeviceObjects();
}

int32_t CYrfviewerView::RestoreDeviceObjects() {
    return m_pEngine ? m_pEngine->RestoreDeviceObjects() : 0;
}

int32_t CYrfviewerView::FrameMove() {
    return m_pEngine ? m_pEngine->FrameMove() : 0;
}

int32_t CYrfviewerView::Render() {
    if (!m_pEngine || !GetDevice())
        return 0;
    // The view transform is saved around the engine's rendering and put back even when that fails,
    // so what is drawn afterwards does not depend on the engine's last camera.
    const yf::math::Matrix view = GetDevice()->GetTransform(yf::gfx::TransformType::View);
    const int32_t hr = m_pEngine->Render();
    GetDevice()->SetTransform(yf::gfx::TransformType::View, view);
    return hr;
}

int32_t CYrfviewerView::InvalidateDeviceObjects() {
    return m_pEngine ? m_pEngine->InvalidateDeviceObjects() : 0;
}

int32_t CYrfviewerView::DeleteDeviceObjects() {
    if (m_pMainFrame)
        m_pMainFrame->ReleaseMenuDeviceObjects();
    if (!m_pEngine)
        return 0;
    // The engine frees its objects while its device pointer is still set; clearing the pointer
    // first would leave it without the device during the release.
    const int32_t hr = m_pEngine->DeleteDeviceObjects();
    m_pEngine->m_pDevice = nullptr; // the device goes next
    return hr;
}

int32_t CYrfviewerView::FinalCleanup() {
    GetInputDevice().Release();
    return m_pEngine ? m_pEngine->FinalCleanup() : 0;
}

void CYrfviewerView::OnScreenSizeChanged() {
    if (m_pEngine)
        m_pEngine->OnScreenSizeChanged();
}

void CYrfviewerView::UpdateEngineClocks() {
    if (!m_pEngine)
        return;
    // Both values are read before UpdateClocks() so that they describe the state the step started
    // from. If game time goes from 10.00 to 10.03, the sound advances by 0.03; with a time jump
    // requested it advances by 0.
    const double before = m_pEngine->GetGameTime();
    const bool jump = m_pEngine->m_fTimeJump > 0.0f;
    m_pEngine->UpdateClocks();
    // A frame-driven sound device keeps the game clock's time, so a voice lasts as long in game
    // time in every run. A jump over a skipped voice's rest is no time the other sounds played.
    YFSoundController::Instance().AdvanceWithFrame(jump ? 0.0 : m_pEngine->GetGameTime() - before);
}

void CYrfviewerView::MarkEngineFrameStart() {
    if (!m_pEngine)
        return;
    m_pEngine->NoteFramePresented();
    m_pEngine->MarkFrameStart();
}

// The motion clock and the game clock stop and resume together, so neither runs on while the other
// stands.
void CYrfviewerView::PauseEngineClocks(bool pause) {
    if (!m_pEngine)
        return;
    if (pause) {
        m_pEngine->PauseMotionClock();
        m_pEngine->PauseGameClock();
    } else {
        m_pEngine->ResumeMotionClock();
        m_pEngine->ResumeGameClock();
    }
}

void CYrfviewerView::DrawOverlay() {
    if (!m_pMainFrame || !GetDevice())
        return;
    // The order is the stacking order: the menu bar covers the tool windows, and the capture comes
    // last so that the picture holds both. The frame being drawn is not counted yet, hence the +
    // 1: the first frame is captured as number 1, the number OnFramePresented() then gives it.
    m_pMainFrame->DrawToolWindows(*GetDevice(), m_fElapsedTime);
    m_pMainFrame->DrawMenuBar(*GetDevice());
    yf::CaptureFrameIfDue(m_nFramesPresented + 1, *GetDevice());
}

void CYrfviewerView::OnFramePresented() {
    ++m_nFramesPresented;
    const double gameTime = m_pEngine ? m_pEngine->GetGameTime() : 0.0;
    if (yf::IsRunLogOpen()) {
        char line[128];
        std::snprintf(line, sizeof line, "frame %llu motion=%.4f game=%.4f",
                      static_cast<unsigned long long>(m_nFramesPresented),
                      m_pEngine ? m_pEngine->GetMotionTime() : 0.0, gameTime);
        yf::WriteRunLog(line);
        if (m_pEngine)
            m_pEngine->m_characters.WriteRunLog(m_pEngine->GetMotionTime());
    }
    // Played input due after this frame is taken by the next pump, so the next frame sees it.
    yf::platform::AdvanceInputPlayback(m_nFramesPresented, gameTime);
    // Work the tool windows queued runs at the next pass of the pump, between frames.
    YFToolCommandQueue& tools = GetToolCommands();
    // The flag keeps a single tool command in the pump however many frames pass before it is
    // handled. It must be cleared when the pass runs, or later work would never be posted.
    if (tools.HasWork() && !tools.m_bPassPosted) {
        tools.m_bPassPosted = true;
        yf::platform::GetMessagePump().PostCommand(kCmdToolWork);
    }
}
