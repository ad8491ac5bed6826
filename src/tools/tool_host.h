#pragma once

class YFToolDialogBar;
class YFToolWindow;

// What the tool windows need of the program above them: the view, which holds their slots and
// the display flags the object tool sets, and the main frame's tool dialog bar and menu. The
// application implements it; the tools see only this interface, so they never include the
// application's own headers.
class YFToolHost {
public:
    virtual ~YFToolHost() = default;

    // True while the view exists.
    virtual bool HasView() const = 0;
    // The view's tool window of a slot, or null (no view, or an empty slot).
    virtual YFToolWindow* ToolWindow(int slot) const = 0;
    // The view's "FPS表示" and "VSYNC同期" flags; nothing without a view.
    virtual void SetShowFrameRate(bool show) = 0;
    virtual void SetVsync(bool vsync) = 0;
    // The main frame's tool dialog bar, or null without a main frame.
    virtual YFToolDialogBar* ToolBar() = 0;
    // The check marks of the main frame's tool commands follow the tool windows; nothing without
    // a main frame.
    virtual void UpdateToolMenuChecks() = 0;
};

// The program's tool host. Defined by the application, which exists for the whole run, so this
// is never null.
YFToolHost* GetToolHost();
