#pragma once
#include <string_view>

// What the script runtime and the waits of the layers below the application need of the
// program above them: a frame step, the message pump, the quit flag, the main frame's close and
// the engine's on-screen debug text. The application implements it; the parts below see only
// this interface, so they never include the application's own headers.
class YFAppServices {
public:
    virtual ~YFAppServices() = default;

    // One frame step of the view: 0 when there is no view or no frame was due, else the
    // device's result.
    virtual int RenderOneFrame() = 0;
    // Handles up to count waiting messages: 0, or -1 once quit was requested.
    virtual int PumpMessages(int count) = 0;
    // True once the quit message was taken; never cleared.
    virtual bool QuitRequested() const = 0;
    // Asks the main frame to close (the close happens when the message is handled and ends in
    // the quit message): false, with nothing asked, when there is no main frame or it is gone.
    virtual bool RequestMainFrameClose() = 0;
    // Replaces the engine's on-screen debug text; nothing happens while there is no engine.
    virtual void SetDebugText(std::string_view text) = 0;
};

// The program's services. Defined by the application, which exists for the whole run, so this
// is never null.
YFAppServices* GetAppServices();
