// One frame's move: the message commands, the timeline of character and camera items, the input
// events handed to the windows front-most first, the windows' update and the view of the
// current camera.
#include <cstdio>
#include <string>

#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "gui/message/message_manager.h"
#include "gui/windows/window_manager.h"
#include "platform/gfx/device.h"
#include "platform/window/message_pump.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

constexpr int32_t kReturnKey = 5;
constexpr int32_t kEitherCtrl = 9;

// The pointer in client pixels: the window's cursor, or where the last pointer message put it
// (headless runs and input playback).
void UpdatePointerPosition(YFInputDevice& input) {
    yf::platform::GetMessagePump().PointerPosition(input.m_fPointerX, input.m_fPointerY);
}

// The run log names the window that took each press, release and wheel turn ("none" when no
// window did), so that a played session shows where its clicks went. Moves are left out.
void LogPointerEvent(const YFInputEvent& event, const YFGuiWindow* taker) {
    using E = YFInputEvent;
    if (event.kind == E::kMouseMove || !yf::IsRunLogOpen())
        return;
    const char* what = "";
    switch (event.kind) {
    case E::kLButtonDown:
        what = "press left";
        break;
    case E::kLButtonUp:
        what = "release left";
        break;
    case E::kRButtonDown:
        what = "press right";
        break;
    case E::kRButtonUp:
        what = "release right";
        break;
    case E::kLButtonDblClk:
        what = "doubleclick left";
        break;
    case E::kRButtonDblClk:
        what = "doubleclick right";
        break;
    case E::kMouseWheel:
        what = "wheel";
        break;
    default:
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "pointer %s %g %g -> ", what, static_cast<double>(event.x),
                  static_cast<double>(event.y));
    yf::WriteRunLog(line + (taker ? yf::EscapeRunLogText(taker->m_strName) : std::string("none")));
}

// Hands one pointer event to the first window under it that takes it, front-most first.
void DispatchPointerEvent(YFWindowManager& windows, int32_t count, const YFInputEvent& event) {
    using E = YFInputEvent;
    const int32_t button =
        (event.kind == E::kRButtonDown || event.kind == E::kRButtonUp || event.kind == E::kRButtonDblClk) ? 2
                                                                                                          : 0;
    for (int32_t i = 0; i < count; ++i) {
        YFGuiWindow* window = windows.GetSortedWindow(i);
        if (!window || !window->IsShownInTree())
            continue;
        float x = event.x;
        float y = event.y;
        if (window->ScreenToLocal(&x, &y) <= 0 || !window->HitTest(x, y))
            continue;
        bool handled = false;
        switch (event.kind) {
        case E::kLButtonDown:
        case E::kRButtonDown:
        case E::kLButtonDblClk:
        case E::kRButtonDblClk:
            handled = window->OnButtonDown(x, y, button, event.flags);
            break;
        case E::kLButtonUp:
        case E::kRButtonUp:
            handled = window->OnButtonUp(x, y, button, event.flags);
            break;
        case E::kMouseMove:
            handled = window->OnPointerMove(x, y, event.flags);
            break;
        case E::kMouseWheel:
            handled = window->OnWheel(x, y, event.wheel, event.flags);
            break;
        default:
            return;
        }
        if (handled) {
            LogPointerEvent(event, window);
            return;
        }
    }
    LogPointerEvent(event, nullptr);
}

bool IsPointerEvent(int32_t kind) {
    using E = YFInputEvent;
    switch (kind) {
    case E::kLButtonDown:
    case E::kLButtonUp:
    case E::kRButtonDown:
    case E::kRButtonUp:
    case E::kMouseMove:
    case E::kLButtonDblClk:
    case E::kRButtonDblClk:
    case E::kMouseWheel:
        return true;
    default:
        return false;
    }
}

} // namespace

bool YF3DEngine::DispatchInputEvents() {
    YFWindowManager& windows = GetWindowManager();
    windows.SortWindowsByDepth();
    const int32_t count = windows.GetSortedWindowCount();
    YFInputDevice& input = GetInputDevice();
    UpdatePointerPosition(input);

    bool skip = false;
    YFInputEvent event;
    while (input.PopMouseEvent(event)) {
        // Key events reach no window; a pressed Return may skip the message typing.
        if (event.kind == YFInputEvent::kKeyDown && event.key == kReturnKey && m_bMesSkipEnabled)
            skip = true;
        if (IsPointerEvent(event.kind)) {
            if (windows.IsDragging())
                windows.UpdateDrag(event);
            else
                DispatchPointerEvent(windows, count, event);
        }
        windows.DispatchEvents();
    }
    return skip;
}

int32_t YF3DEngine::FrameMove() {
    if (m_pMessageManager)
        m_pMessageManager->Update();
    m_pHeightMap = m_pLandscape ? GetLandscapeHeightMap() : nullptr;
    const double t = GetMotionTime();
    m_timeline.SetNow(t);
    m_timeline.Advance();
    m_characters.Update(t);

    YFWindowManager& windows = GetWindowManager();
    windows.m_fGuiTime = static_cast<float>(GetGameTime());
    YFInputDevice& input = GetInputDevice();
    input.PollKeyboard();
    const bool skip = DispatchInputEvents();
    // Holding Ctrl skips the typing in every frame.
    if (m_pMessageManager && ((input.IsKeyDown(kEitherCtrl) && m_bMesSkipEnabled) || skip))
        m_pMessageManager->SkipTyping();
    windows.DispatchEvents();
    windows.UpdateWindows();

    if (YFCamera* camera = GetCurrentCamera()) {
        camera->m_fNow = static_cast<float>(t);
        if (m_pDevice)
            camera->ApplyView(*m_pDevice);
    } else if (m_pDevice) {
        // Without a current camera (the current one was deleted) the scene keeps the view it was
        // last drawn with, not whatever the 2D layer left on the device.
        m_pDevice->SetTransform(yf::gfx::TransformType::View, m_matView);
    }
    return 0;
}
