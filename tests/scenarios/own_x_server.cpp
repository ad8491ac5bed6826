#include "own_x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <string>

namespace scenario {

OwnXServer::OwnXServer() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with the test process, however that ends: a server left behind would
        // hold the test's output open and stall the test runner that waits for its end.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server stays as it is when its last client leaves (the program checks
        // the display with a connection of its own before it opens the window).
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char text[16] = {};
    const ssize_t n = read(fds[0], text, sizeof text - 1);
    // Kept open while the server runs: a server that writes its number again must not fail.
    m_numberPipe = fds[0];
    if (n > 0)
        m_display = ":" + std::string(text, static_cast<size_t>(n - (text[n - 1] == '\n' ? 1 : 0)));
}

OwnXServer::~OwnXServer() {
    Kill();
}

void OwnXServer::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_numberPipe >= 0) {
        close(m_numberPipe);
        m_numberPipe = -1;
    }
}

namespace {

::Display* Dpy(void* display) {
    return static_cast<::Display*>(display);
}

int WindowPid(::Display* display, ::Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

// A channel of a pixel, scaled to 0-255.
int Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long most = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / most);
}

} // namespace

XWindowStack::XWindowStack(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}

XWindowStack::~XWindowStack() {
    if (m_display)
        XCloseDisplay(Dpy(m_display));
}

std::vector<XWindowStack::Window> XWindowStack::Shown() {
    std::vector<Window> shown;
    if (!m_display)
        return shown;
    ::Display* display = Dpy(m_display);
    XSync(display, False);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // The children of the root come lowest first.
    if (!XQueryTree(display, XDefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    // A window may go away between the list and the question about it (a program ending): its
    // error must not end the test as Xlib's own handler would; the window is simply not shown.
    const XErrorHandler previous = XSetErrorHandler(IgnoreError);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            shown.push_back(
                Window{children[i], WindowPid(display, children[i]), attributes.width, attributes.height});
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (children)
        XFree(children);
    return shown;
}

std::vector<XWindowStack::Window> XWindowStack::ShownOf(int pid) {
    std::vector<Window> of;
    for (const Window& w : Shown())
        if (w.pid == pid)
            of.push_back(w);
    return of;
}

std::string XWindowStack::Title(unsigned long window) {
    if (!m_display)
        return std::string();
    ::Display* display = Dpy(m_display);
    // A window that went away answers with an error, which must not end the test.
    const XErrorHandler previous = XSetErrorHandler(IgnoreError);
    std::string title;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    if (type != utf8) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return title;
}

unsigned long XWindowStack::Cover() {
    if (!m_display)
        return 0;
    ::Display* display = Dpy(m_display);
    const int screen = XDefaultScreen(display);
    const ::Window window = XCreateSimpleWindow(display, XRootWindow(display, screen), 0, 0,
                                                static_cast<unsigned>(XDisplayWidth(display, screen)),
                                                static_cast<unsigned>(XDisplayHeight(display, screen)), 0,
                                                XBlackPixel(display, screen), XWhitePixel(display, screen));
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

void XWindowStack::Iconify(unsigned long window) {
    if (!m_display)
        return;
    ::Display* display = Dpy(m_display);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long state[2] = {IconicState, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XUnmapWindow(display, window);
    XSync(display, False);
}

int XWindowStack::GreyAt(unsigned long window, int x, int y) {
    if (!m_display)
        return -1;
    ::Display* display = Dpy(m_display);
    // A window that went away (or was never shown) answers with an error, which must not end
    // the test as Xlib's own handler would.
    const XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    XSetErrorHandler(previous);
    if (!image)
        return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const int grey = (Channel(pixel, image->red_mask) + Channel(pixel, image->green_mask) +
                      Channel(pixel, image->blue_mask)) /
                     3;
    XDestroyImage(image);
    return grey;
}

} // namespace scenario
