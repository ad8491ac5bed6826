#pragma once
#include <functional>

#include "platform/window/message.h"

// The application object: the quit flag that ends every wait, and the message pump of the
// waits. Exactly one, reached through GetApp().
class CYrfviewerApp {
public:
    // How a taken message other than quit is handled: the main frame's accelerators first, then
    // the view or the main frame. Set when they exist; without it messages are dropped.
    using MessageHandler = std::function<void(const yf::platform::Message&)>;

    // Handles up to count waiting messages: 0, or -1 when the quit message was taken (the quit
    // flag is then set and the messages behind it stay queued).
    int PumpMessages(int count);
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }

    bool m_bQuit = false; // set once the quit message was taken; never cleared

private:
    MessageHandler m_messageHandler;
};

CYrfviewerApp* GetApp();
