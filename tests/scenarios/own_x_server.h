#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A real X display for the scenarios that run the program in a window, and a look at its windows
// from outside.
namespace scenario {

// An X server of the test's own on a display number it picks (Xvfb -displayfd); Display() is
// empty where no Xvfb is installed (scripts/install-deps.sh xserver).
class OwnXServer {
public:
    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Ends the server (the display goes away under its clients).
    void Kill();
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    int m_numberPipe = -1;
    std::string m_display;
};

// A client of the display that reads the stacking order of the top-level windows and can put a
// window of its own over the others. The server has no window manager: a window raised is at
// once on top.
class XWindowStack {
public:
    explicit XWindowStack(const std::string& display);
    ~XWindowStack();
    XWindowStack(const XWindowStack&) = delete;
    XWindowStack& operator=(const XWindowStack&) = delete;

    bool Connected() const { return m_display != nullptr; }

    struct Window {
        unsigned long id = 0;
        int pid = 0; // the process that made it (_NET_WM_PID), 0 when it does not say
        int width = 0;
        int height = 0;
    };
    // The shown top-level windows, the lowest first.
    std::vector<Window> Shown();
    // The shown top-level windows of the process, the lowest first.
    std::vector<Window> ShownOf(int pid);
    // The window's title as a window manager shows it: _NET_WM_NAME (UTF-8) where set, else
    // WM_NAME; empty where it has neither (a window manager then shows a nameless window) or the
    // window is gone.
    std::string Title(unsigned long window);
    // Shows a plain window over the whole screen, on top of the others; its id.
    unsigned long Cover();
    // Minimises a window as a window manager does: marks it iconic (WM_STATE) and unmaps it.
    void Iconify(unsigned long window);
    // The grey level (0-255: the mean of red, green and blue) of a pixel of a shown window as the
    // server holds it now, or -1 where it cannot be read (the window gone or not shown).
    int GreyAt(unsigned long window, int x, int y);

private:
    void* m_display = nullptr; // Display*
};

} // namespace scenario
