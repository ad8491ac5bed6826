#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/tool_ui.h"
#include "platform/window/message.h"

namespace yf::platform {

// The developer tool windows, drawn with Dear ImGui over the main window's finished frame (in
// its GL context) and fed from the main window's messages, those of the window system and those
// an input playback posts alike. Pointer input over a tool window, and keys while a tool edit
// has the keyboard, are the tools'; the game does not see them. Main thread only.
class ToolOverlay {
public:
    ToolOverlay();
    ~ToolOverlay();
    ToolOverlay(const ToolOverlay&) = delete;
    ToolOverlay& operator=(const ToolOverlay&) = delete;

    // Queues the message for the next frame of the tools; true when the tools take it.
    bool OnMessage(const Message& message);

    // Draws one frame of the tool windows into the current GL context (the GL state is left as
    // it was): `build` draws them through the UI it is given. `seconds` is the time since the
    // last frame.
    void Draw(int width, int height, float seconds, const std::function<void(ToolUi&)>& build);
    // Frees the GL objects before the context goes; the next Draw makes them again.
    void ReleaseDeviceObjects();

    // A window drawn in the last frame, in pixels of the main window.
    struct DrawnWindow {
        std::string key;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    const std::vector<DrawnWindow>& LastDrawn() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace yf::platform
