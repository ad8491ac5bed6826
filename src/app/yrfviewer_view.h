#pragma once
#include <cstdint>

#include "app/d3d_framework.h"
#include "tools/tool_windows.h"

class YF3DEngine;

// Kinds of a size message.
enum class YFSizeKind { Restored, Minimized, Maximized, MaxHide };

// The view: the window the device draws in. It carries the device framework, forwards every
// device event to the engine, turns mouse messages into input events and handles the device
// menu, the mode switch and the statistics and slow-when-inactive switches.
class CYrfviewerView : public YFD3DFramework {
public:
    explicit CYrfviewerView(CMainFrame* frame);
    ~CYrfviewerView() override;

    // The first paint builds the device and the scene; later paints draw nothing.
    void OnPaint();
    void OnSize(YFSizeKind kind, int width, int height);
    // The view goes: device objects, device and input released.
    void OnDestroy();
    // True when the command was the view's.
    bool OnCommand(int command);

    void OnLButtonDown(uint32_t flags, float x, float y);
    void OnLButtonUp(uint32_t flags, float x, float y);
    void OnRButtonDown(uint32_t flags, float x, float y);
    void OnRButtonUp(uint32_t flags, float x, float y);
    void OnLButtonDblClk(uint32_t flags, float x, float y);
    void OnRButtonDblClk(uint32_t flags, float x, float y);
    void OnMouseMove(uint32_t flags, float x, float y);
    void OnMouseWheel(uint32_t flags, int delta, float x, float y);

    bool IsFirstPaintDone() const { return !m_bFirstPaint; }

    // The eight tool-window slots (object, animation, camera, fog, particle, event, face,
    // battle); empty unless the developer switch filled them. The view deletes them with itself.
    void CreateToolWindows() { ::CreateToolWindows(m_pToolWindows); }
    YFToolWindow* GetToolWindow(int slot) const {
        return slot >= 0 && slot < YFToolDialogBar::kSlotCount
                   ? m_pToolWindows[static_cast<size_t>(slot)].get()
                   : nullptr;
    }
    YFToolSlots& ToolWindows() { return m_pToolWindows; }
    uint64_t FramesPresented() const { return m_nFramesPresented; }
    bool HoldsCapture() const { return m_bLButtonDown || m_bRButtonDown; }

    YF3DEngine* m_pEngine = nullptr; // set by the start-up
    // Display flags the object tool sets ("FPS表示", "VSYNC同期"); the view keeps them, nothing
    // in the frame step reads them (the frame-rate text follows the statistics switch, F2).
    bool m_bShowFrameRate = false;
    bool m_bVsync = false;

protected:
    int32_t OneTimeSceneInit() override;
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t FrameMove() override;
    int32_t Render() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    int32_t FinalCleanup() override;
    void OnScreenSizeChanged() override;
    void UpdateEngineClocks() override;
    void MarkEngineFrameStart() override;
    void PauseEngineClocks(bool pause) override;
    void DrawOverlay() override;
    void OnFramePresented() override;

private:
    void SetCapture(bool capture);

    bool m_bFirstPaint = true;
    bool m_bLButtonDown = false;
    bool m_bMButtonDown = false; // never set
    bool m_bRButtonDown = false;
    uint64_t m_nFramesPresented = 0;
    YFToolSlots m_pToolWindows;
};
