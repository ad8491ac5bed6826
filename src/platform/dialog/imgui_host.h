#pragma once
// Platform-internal: a small window of its own with an OpenGL context and a Dear ImGui context
// using the Japanese font, for the dialogs that appear outside the main window.
#include "platform/dialog/modal_test_hook.h"
#include "platform/dialog/redraw_pacer.h"
#include "platform/input/key.h"
#include "platform/window/sdl_video.h"

#include <SDL2/SDL_events.h>
#include <imgui.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace yf::platform {
class GlSurface;
}

namespace yf::platform::detail {

// Loads the Japanese font (IPA Gothic, 14 px) into the current context's atlas, with the common
// Japanese glyphs, the symbols of Shift-JIS (※, ①, arrows, box drawing ...) and every character
// of `extraUtf8`; `ranges` must live as long as the atlas. Falls back to ImGui's own font when
// the file is missing. `proportional` takes IPA P Gothic instead.
ImFont* LoadJapaneseFont(ImGuiIO& io, ImVector<ImWchar>& ranges, const std::string& extraUtf8,
                         float pixelSize = 14.0f, bool proportional = false);

class ImGuiHost {
public:
    // `glyphTextUtf8`: the texts the dialog will show, so that every glyph they need is loaded.
    explicit ImGuiHost(const std::string& glyphTextUtf8);
    ~ImGuiHost();
    ImGuiHost(const ImGuiHost&) = delete;
    ImGuiHost& operator=(const ImGuiHost&) = delete;

    // Text size with the dialog font, before the window exists (to size it).
    ImVec2 MeasureText(const std::string& utf8, float wrapWidth) const;

    // False when video cannot start or the window cannot be made.
    bool Open(const std::string& titleUtf8, int width, int height, bool onTop, std::string* error);

    // Polls the window's events and draws one frame with `build`. Events of other windows are
    // kept and handed back to the window system when the host closes.
    void Frame(const std::function<void()>& build);
    // After Frame: shows the frame and waits for the next event (see RedrawPacer; a test hook
    // steps frames at the display's pace); the hook's word on the frame (Continue without one).
    ModalHookAction AfterFrame(const char* dialogName);

    bool TakeCloseRequest();
    bool KeyPressed(Key key) const { return m_pressed[static_cast<uint8_t>(key)]; }
    ImVec2 Size() const;

private:
    // Waits up to `ms` for the next event, answering a later start's request to come forward.
    void WaitForEvent(uint32_t ms, const char* dialogName);

    ImGuiContext* m_previousContext = nullptr;
    ImGuiContext* m_context = nullptr;
    ImFont* m_font = nullptr;
    ImVector<ImWchar> m_ranges;
    std::unique_ptr<VideoUse> m_video;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<GlSurface> m_surface;
    bool m_sdlBackend = false;
    bool m_glBackend = false;
    bool m_closeRequested = false;
    int m_frames = 0;
    bool m_sawEvents = false; // in the frame being drawn
    RedrawPacer m_pacer;
    std::array<bool, 256> m_pressed{};
    std::vector<SDL_Event> m_deferred; // events of other windows, handed back on close
};

// Whether a dialog can be shown at all: not headless, and a driver that shows something (or a
// test hook that answers).
bool CanShowDialogs();

} // namespace yf::platform::detail
