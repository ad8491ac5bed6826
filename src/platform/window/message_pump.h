#pragma once
#include "platform/window/message.h"

#include <deque>
#include <mutex>

namespace yf::platform {

class MainWindow;
class SingleInstance;

// The platform's message queue: the main window's events (as they arrive from the window
// system) and the messages posted by code, handed out one at a time. How many to take per pass
// is the caller's choice. Key messages also feed the keyboard (GetKeyboard()) as they are taken.
// Without a window (headless) only posted messages come out.
class MessagePump {
public:
    // The next message, or false when none is waiting.
    bool Next(Message& out);

    // Appends a message; callable from any thread.
    void Post(const Message& message);
    void PostQuit() { Post(Message::Simple(MessageKind::Quit)); }
    void PostCloseRequest() { Post(Message::Simple(MessageKind::CloseRequested)); }
    void PostCommand(int command) { Post(Message::CommandId(command)); }

    // While set, the instance answers a later start (it is set while there is a window to bring
    // forward) and each request to come forward becomes a RaiseRequested message; unset, the
    // instance answers no more. Not owned.
    void WatchInstance(SingleInstance* instance);
    // True once for each such request not yet taken. A dialog in a window of its own, whose
    // loop takes no messages from this pump, answers them itself by coming forward.
    bool TakeRaiseRequest();

    // Drops every waiting message (the window system's too).
    void Clear();

    // Mouse buttons held as far as the messages handed out so far tell (MouseButtonBits).
    uint32_t HeldButtons() const { return m_heldButtons; }

    // The pointer of the current frame, in client pixels: the window system's cursor over the
    // attached window; without a window (headless), or while pointer messages come from an
    // input player, where the last pointer message handed out put it ((0, 0) before any).
    void PointerPosition(float& x, float& y) const;
    void SetPointerFromMessages(bool fromMessages) { m_pointerFromMessages = fromMessages; }

    // Used by MainWindow.
    void AttachWindow(MainWindow* window);
    void DetachWindow(MainWindow* window);
    // The main window whose events this pump takes, or null (headless, or none made yet).
    MainWindow* AttachedWindow() const { return m_window; }

private:
    void FetchWindowEvents();
    void Take(const Message& message);

    mutable std::mutex m_mutex;
    std::deque<Message> m_queue;
    MainWindow* m_window = nullptr;
    SingleInstance* m_instance = nullptr;
    uint32_t m_heldButtons = 0;
    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    bool m_pointerFromMessages = false;
    uint32_t m_sdlHeld = 0; // held as the window system's events say, while translating
};

MessagePump& GetMessagePump();

} // namespace yf::platform
