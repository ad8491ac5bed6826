#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace yf::platform {

class EventOverlay;

struct MainWindowDesc {
    std::string title; // Shift-JIS
    int clientWidth = 800;
    int clientHeight = 600;
    bool resizable = true;
    bool postQuitOnDestroy = true; // the game's quit follows the destruction of its main window
};

// The game's one main window: an OpenGL-capable SDL window, created hidden. The 3D device creates
// its GL context on Handle(). Its events become messages of the message pump (GetMessagePump()).
// Main thread only; at most one exists at a time. Headless runs have none: Create refuses.
class MainWindow {
public:
    static std::unique_ptr<MainWindow> Create(const MainWindowDesc& desc, std::string* error);
    // Whether a window the player can see can be opened here: false, with the reason, when the
    // window system cannot start or has no display and would fall back to drawing unseen
    // (offscreen), unless that driver was asked for by name (SDL_VIDEODRIVER).
    static bool CanShowWindows(std::string* reason);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    SDL_Window* Handle() const { return m_window; }
    uint32_t Id() const { return m_id; }

    void Show();
    void Hide();
    bool IsVisible() const;
    void SetTitle(std::string_view sjis);

    // Client area in pixels. SetClientSize applies to the windowed state.
    void SetClientSize(int width, int height);
    void GetClientSize(int& width, int& height) const;

    // Full screen at the display mode closest to width x height (refresh 0 = any); the windowed
    // size is kept and restored by LeaveFullscreen. False, with the reason, when the display
    // refuses; the window then stays as it was.
    bool EnterFullscreen(int width, int height, int refreshRate, std::string* error);
    bool LeaveFullscreen(std::string* error);
    bool IsFullscreen() const;

    void ShowCursor(bool show);
    // Keeps mouse messages coming while the pointer is outside the window (buttons held).
    void CaptureMouse(bool capture);
    bool MouseCaptured() const { return m_captureWanted; }
    // Pointer position in client pixels (may lie outside the client area).
    void CursorPosition(float& x, float& y) const;

    bool IsMinimized() const;
    bool HasInputFocus() const;
    // Restores the window where the player minimised it (shown by the program, then iconified);
    // a window the program hid stays hidden.
    void RestoreIfMinimized();
    // Restores a minimised window and brings it to the front (a second start asked for it).
    void Raise();

    // Receives the window's events before they become messages (the menu bar). Not owned.
    void SetOverlay(EventOverlay* overlay) { m_overlay = overlay; }
    EventOverlay* Overlay() const { return m_overlay; }

private:
    MainWindow() = default;

    SDL_Window* m_window = nullptr;
    uint32_t m_id = 0;
    int m_windowedWidth = 800;
    int m_windowedHeight = 600;
    bool m_postQuitOnDestroy = true;
    bool m_videoAcquired = false;
    bool m_captureWanted = false;
    bool m_shown = false; // shown by the program (Show), not hidden since (Hide)
    EventOverlay* m_overlay = nullptr;
};

} // namespace yf::platform
