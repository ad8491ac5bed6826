#include "app/yrfviewer_app.h"

#include "platform/window/message_pump.h"

CYrfviewerApp* GetApp() {
    static CYrfviewerApp app;
    return &app;
}

int CYrfviewerApp::PumpMessages(int count) {
    yf::platform::MessagePump& pump = yf::platform::GetMessagePump();
    for (int i = 0; i < count; ++i) {
        yf::platform::Message message;
        if (!pump.Next(message))
            break;
        if (message.kind == yf::platform::MessageKind::Quit) {
            m_bQuit = true;
            return -1;
        }
        if (m_messageHandler)
            m_messageHandler(message);
    }
    return 0;
}
