/*
 * Turns window-system events, stop signals and requests from a second start into messages, and
 * hands them out one at a time from a queue that code can also post to. A waiting message is
 * returned at once; SDL is polled when the queue has run empty, so messages already posted go out
 * ahead of events not yet fetched. Messages update the keyboard, held buttons and pointer as they
 * leave the queue, so that state follows what the caller has been handed, not what SDL has already
 * seen. The mutex guards the queue, while the window and instance pointers are read without it.
 */
#include "platform/window/message_pump.h"

#include "platform/input/key_mapping.h"
#include "platform/input/keyboard.h"
#include "platform/window/event_overlay.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_video.h"
#include "platform/window/single_instance.h"
#include "platform/window/stop_signal.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace yf::platform {
namespace {

// Each KMOD mask covers the left and the right key, so either side sets the same bit. Lock states
// such as Num Lock are dropped.
uint32_t Modifiers(Uint16 mod) {
    uint32_t m = 0;
    if (mod & KMOD_SHIFT)
        m |= ModShift;
    if (mod & KMOD_CTRL)
        m |= ModControl;
    if (mod & KMOD_ALT)
        m |= ModAlt;
    return m;
}

// Side buttons come back as None, which makes Translate drop their events.
MouseButton FromSdlButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

uint32_t FromSdlButtonMask(Uint32 state) {
    uint32_t m = 0;
    if (state & SDL_BUTTON_LMASK)
        m |= ButtonLeftHeld;
    if (state & SDL_BUTTON_RMASK)
        m |= ButtonRightHeld;
    if (state & SDL_BUTTON_MMASK)
        m |= ButtonMiddleHeld;
    return m;
}

// The main window's event as a message; false for events the game does not see.
bool Translate(const SDL_Event& e, uint32_t windowId, uint32_t& held, Message& m) {
    switch (e.type) {
    case SDL_QUIT: // the system asks the program to end: like the window's close button
        m = Message::Simple(MessageKind::CloseRequested);
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != windowId)
            return false;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            m = Message::Simple(MessageKind::CloseRequested);
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            m = Message::Simple(MessageKind::Expose);
            return true;
        // SDL sends this for size changes made by the program as well as by the player, unlike
        // SDL_WINDOWEVENT_RESIZED.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m = Message::Simple(MessageKind::Resized);
            m.width = e.window.data1;
            m.height = e.window.data2;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            m = Message::Simple(MessageKind::Minimized);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            m = Message::Simple(MessageKind::Restored);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m = Message::Simple(MessageKind::FocusGained);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m = Message::Simple(MessageKind::FocusLost);
            return true;
        default:
            return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.windowID != windowId)
            return false;
        Key key = KeyFromSdlScancode(e.key.keysym.scancode);
        if (key == Key::None)
            return false;
        m = Message::KeyPress(key, e.type == SDL_KEYDOWN, Modifiers(e.key.keysym.mod));
        m.repeat = e.key.repeat != 0;
        return true;
    }
    case SDL_TEXTINPUT:
        if (e.text.windowID != windowId)
            return false;
        m = Message::Simple(MessageKind::TextInput);
        // The memcpy below takes the whole array, so the build must stop if the two sizes ever
        // differ.
        static_assert(sizeof m.text == sizeof e.text.text);
        std::memcpy(m.text, e.text.text, sizeof m.text);
        m.text[sizeof m.text - 1] = '\0';
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches; those carry this id and are ignored.
        if (e.button.windowID != windowId || e.button.which == SDL_TOUCH_MOUSEID)
            return false;
        MouseButton b = FromSdlButton(e.button.button);
        if (b == MouseButton::None)
            return false;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Updated before the message is built, so its buttons include the one just pressed and
        // lack the one just released: pressing right while left is held reports both.
        held = down ? (held | MouseButtonBit(b)) : (held & ~MouseButtonBit(b));
        // Every second press of a series is a double click, as the window system counts.
        MessageKind kind = !down ? MessageKind::MouseButtonUp
                           : (e.button.clicks >= 2 && e.button.clicks % 2 == 0)
                               ? MessageKind::MouseDoubleClick
                               : MessageKind::MouseButtonDown;
        m = Message::Mouse(kind, b, static_cast<float>(e.button.x), static_cast<float>(e.button.y), held);
        // Mouse events carry no modifiers, so the state SDL holds at this moment is used.
        m.modifiers = Modifiers(SDL_GetModState());
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.windowID != windowId || e.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        // A motion event reports the full button state, so held is replaced, not adjusted; this
        // corrects it after a press or release that never came through here.
        held = FromSdlButtonMask(e.motion.state);
        m = Message::Mouse(MessageKind::MouseMove, MouseButton::None, static_cast<float>(e.motion.x),
                           static_cast<float>(e.motion.y), held);
        m.modifiers = Modifiers(SDL_GetModState());
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.windowID != windowId || e.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        float notches = e.wheel.preciseY;
        // A flipped direction means the sign is reversed; undoing it keeps positive as away from
        // the user.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        int delta = static_cast<int>(std::lround(notches * kWheelDeltaPerNotch));
        // Each event is rounded by itself, and one that rounds to 0 makes no message.
        if (delta == 0)
            return false;
        m = Message::Wheel(delta, static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY),
                           held);
        m.modifiers = Modifiers(SDL_GetModState());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool MessagePump::Next(Message& out) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_queue.empty()) {
            out = m_queue.front();
            m_queue.pop_front();
            // Runs with m_mutex held, so Take must not call Post or Clear: the mutex is not
            // recursive.
            Take(out);
            return true;
        }
    }
    // The first lock has ended with its scope, because FetchWindowEvents locks the same mutex to
    // append.
    FetchWindowEvents();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    Take(out);
    return true;
}

void MessagePump::Take(const Message& m) {
    switch (m.kind) {
    case MessageKind::KeyDown:
        // Auto-repeat is no new press, so it does not reach the keyboard state; the caller still
        // gets the message.
        if (!m.repeat)
            GetKeyboard().OnKey(m.key, true);
        break;
    case MessageKind::KeyUp:
        GetKeyboard().OnKey(m.key, false);
        break;
    case MessageKind::FocusLost:
        // Keys released while another window has the focus send no KeyUp here and would otherwise
        // stay down.
        GetKeyboard().ReleaseAll();
        break;
    case MessageKind::MouseButtonDown:
    case MessageKind::MouseDoubleClick:
    case MessageKind::MouseButtonUp:
    case MessageKind::MouseMove:
    case MessageKind::MouseWheel:
        // Posted mouse messages set these fields just as the window's own do.
        m_heldButtons = m.buttons;
        m_pointerX = m.x;
        m_pointerY = m.y;
        break;
    default:
        break;
    }
}

void MessagePump::PointerPosition(float& x, float& y) const {
    if (m_window && !m_pointerFromMessages) {
        m_window->CursorPosition(x, y);
        return;
    }
    x = m_pointerX;
    y = m_pointerY;
}

// Collects into a local vector and locks just for the append, so other threads can post while SDL
// is polled, and the overlay may post from OnEvent without a deadlock.
void MessagePump::FetchWindowEvents() {
    std::vector<Message> fetched;
    if (TakeRaiseRequest())
        fetched.push_back(Message::Simple(MessageKind::RaiseRequested));
    // Ctrl+C or SIGTERM, with or without a window: like the window's close button.
    if (TakeStopSignal())
        fetched.push_back(Message::Simple(MessageKind::CloseRequested));
    if (detail::VideoActive()) {
        // SDL numbers its windows from 1, so 0 matches no real window.
        uint32_t windowId = m_window ? m_window->Id() : 0;
        EventOverlay* overlay = m_window ? m_window->Overlay() : nullptr;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The overlay sees each event before it is filtered by window; one it claims makes no
            // message and leaves m_sdlHeld unchanged.
            if (overlay && overlay->OnEvent(e))
                continue;
            Message m;
            if (Translate(e, windowId, m_sdlHeld, m))
                fetched.push_back(m);
        }
    }
    if (fetched.empty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.insert(m_queue.end(), fetched.begin(), fetched.end());
}

void MessagePump::Post(const Message& message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(message);
}

void MessagePump::WatchInstance(SingleInstance* instance) {
    // The previous instance stops listening before it is replaced; null just stops it. Watching
    // the same instance again is harmless, since StartAnswering returns early while it listens.
    if (m_instance && m_instance != instance)
        m_instance->StopAnswering();
    m_instance = instance;
    if (m_instance)
        m_instance->StartAnswering();
}

bool MessagePump::TakeRaiseRequest() {
    // One poll drains the waiting connections, so several starts at once can give a single true.
    return m_instance && m_instance->PollRaiseRequest();
}

void MessagePump::Clear() {
    if (detail::VideoActive()) {
        // Brings events still held by the system into SDL's queue first, so that the flush drops
        // them too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_heldButtons = 0;
    m_pointerX = 0.0f;
    m_pointerY = 0.0f;
    m_sdlHeld = 0;
}

void MessagePump::AttachWindow(MainWindow* window) {
    m_window = window;
}

void MessagePump::DetachWindow(MainWindow* window) {
    // A window that is not the attached one changes nothing, so its late destruction cannot
    // disconnect a newer window.
    if (m_window == window)
        m_window = nullptr;
}

MessagePump& GetMessagePump() {
    static MessagePump pump;
    return pump;
}

} // namespace yf::platform
