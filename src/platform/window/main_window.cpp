/*
 * Owns one SDL window from creation to destruction and connects it to the message pump. Create
 * takes the video system, makes a hidden window and then attaches it; the destructor detaches it,
 * destroys it and releases video in that order. The windowed size is stored apart from the
 * window's present size, so that leaving full screen can bring it back. Visibility, focus and
 * full-screen state are asked of SDL each time, while m_shown records what the program wants.
 */
#include "platform/window/main_window.h"

#include "platform/text/sjis.h"
#include "platform/window/event_overlay.h"
#include "platform/window/headless.h"
#include "platform/window/message_pump.h"
#include "platform/window/sdl_video.h"

#include <SDL2/SDL.h>

namespace yf::platform {

std::unique_ptr<MainWindow> MainWindow::Create(const MainWindowDesc& desc, std::string* error) {
    if (IsHeadless()) {
        if (error)
            *error = "headless run: no window";
        return nullptr;
    }
    if (desc.clientWidth <= 0 || desc.clientHeight <= 0) {
        if (error)
            *error = "bad client size";
        return nullptr;
    }
    if (!detail::AcquireVideo(error))
        return nullptr;
    std::unique_ptr<MainWindow> self(new MainWindow);
    // Set before anything else can fail, so that the destructor gives the video system back on an
    // early return.
    self->m_videoAcquired = true;
    self->m_windowedWidth = desc.clientWidth;
    self->m_windowedHeight = desc.clientHeight;
    self->m_postQuitOnDestroy = desc.postQuitOnDestroy;
    // The window starts hidden and appears with Show or Raise. OpenGL support has to be asked for
    // at creation.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (desc.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    std::string title = SjisToUtf8(desc.title);
    self->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      desc.clientWidth, desc.clientHeight, flags);
    if (!self->m_window) {
        if (error)
            *error = SDL_GetError();
        // The destructor runs on this return too, and a window that never existed must not end the
        // program's message loop.
        self->m_postQuitOnDestroy = false;
        return nullptr;
    }
    self->m_id = SDL_GetWindowID(self->m_window);
    GetMessagePump().AttachWindow(self.get());
    return self;
}

bool MainWindow::CanShowWindows(std::string* reason) {
    std::string error;
    detail::VideoUse video(&error);
    if (!video.Ok()) {
        if (reason)
            *reason = error;
        return false;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A driver named in SDL_VIDEODRIVER is accepted even if it is not interactive; a variable that
    // is set but empty does not count.
    if (detail::VideoIsInteractive() || (asked && *asked))
        return true;
    if (reason)
        *reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
}

MainWindow::~MainWindow() {
    // The overlay is told first, while the SDL window still exists.
    if (m_overlay)
        m_overlay->OnWindowGone();
    GetMessagePump().DetachWindow(this);
    if (m_window) {
        detail::LeaveWindowFullscreen(m_window, nullptr); // also forgets its windowed place
        SDL_DestroyWindow(m_window);
    }
    if (m_videoAcquired)
        detail::ReleaseVideo();
    // Posted last, once the window is gone and its hold on video is released.
    if (m_postQuitOnDestroy)
        GetMessagePump().PostQuit();
}

void MainWindow::Show() {
    m_shown = true;
    SDL_ShowWindow(m_window);
}

void MainWindow::Hide() {
    m_shown = false;
    SDL_HideWindow(m_window);
}

bool MainWindow::IsVisible() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

void MainWindow::SetTitle(std::string_view sjis) {
    std::string title = SjisToUtf8(sjis);
    SDL_SetWindowTitle(m_window, title.c_str());
}

void MainWindow::SetClientSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    // In full screen the new size is only remembered, and LeaveFullscreen applies it.
    m_windowedWidth = width;
    m_windowedHeight = height;
    if (!IsFullscreen())
        SDL_SetWindowSize(m_window, width, height);
}

void MainWindow::GetClientSize(int& width, int& height) const {
    SDL_GetWindowSize(m_window, &width, &height);
}

bool MainWindow::EnterFullscreen(int width, int height, int refreshRate, std::string* error) {
    // Takes the present size, which the user may have changed by dragging. Skipped when already in
    // full screen, where it would overwrite the windowed size with the full-screen one.
    if (!IsFullscreen())
        SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    if (!detail::EnterWindowFullscreen(m_window, width, height, refreshRate, error)) {
        // A failed attempt may have changed the size, so the windowed one is set again.
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        return false;
    }
    return true;
}

bool MainWindow::LeaveFullscreen(std::string* error) {
    // On failure the size is left alone, since the window may still be in full screen.
    if (!detail::LeaveWindowFullscreen(m_window, error))
        return false;
    SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
    return true;
}

bool MainWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void MainWindow::ShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void MainWindow::CaptureMouse(bool capture) {
    m_captureWanted = capture;
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void MainWindow::CursorPosition(float& x, float& y) const {
    int mx = 0;
    int my = 0;
    // SDL_GetMouseState is relative to the window with mouse focus, so it serves only when that is
    // this one. Otherwise the desktop position less the window's is used: a cursor at 500,300 and
    // a window at 420,250 give 80,50. Left of or above the window the result is negative.
    if (SDL_GetMouseFocus() == m_window) {
        SDL_GetMouseState(&mx, &my);
    } else {
        int wx = 0;
        int wy = 0;
        SDL_GetGlobalMouseState(&mx, &my);
        SDL_GetWindowPosition(m_window, &wx, &wy);
        mx -= wx;
        my -= wy;
    }
    x = static_cast<float>(mx);
    y = static_cast<float>(my);
}

bool MainWindow::IsMinimized() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool MainWindow::HasInputFocus() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void MainWindow::RestoreIfMinimized() {
    // The window system's flags tell a minimised window from a hidden one no more (on X both
    // are unmapped): only a window the program shows counts as minimised.
    if (m_shown && IsMinimized())
        SDL_RestoreWindow(m_window);
}

void MainWindow::Raise() {
    if (IsMinimized())
        SDL_RestoreWindow(m_window);
    // Showing the window here goes round Show, so the flag is set by hand; without it
    // RestoreIfMinimized would ignore a window first shown by Raise.
    m_shown = true;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

} // namespace yf::platform
