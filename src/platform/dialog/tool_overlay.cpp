/*
 * Runs the tool windows in a separate ImGui context over the GL picture. OnMessage queues input
 * and says at once whether the tools claim it; Draw later feeds the queue to ImGui, builds the
 * windows through the caller's function and renders them. Claims are judged by what the last Draw
 * left behind: the window rectangles, an open popup and the wish for text. Both sides share the
 * queue and these flags without a lock, so they belong on one thread. Every method that switches
 * the current ImGui context puts the previous one back.
 */
#include "platform/dialog/tool_overlay.h"

#include "platform/dialog/gl_overlay_state.h"
#include "platform/dialog/imgui_host.h"
#include "platform/dialog/imgui_tool_ui.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl2.h>

#include <array>
#include <deque>

namespace yf::platform {

// Its own ImGui context, so that neither the menu bar nor the boxes ever see the tools' state.
class ToolOverlay::Impl {
public:
    Impl() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        m_context = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        // Null names keep ImGui from writing its layout and log files.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        io.BackendPlatformName = "yf_tool_overlay";
        ImGui::StyleColorsLight();
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowRounding = 0.0f;
        style.FrameRounding = 1.0f;
        style.WindowPadding = ImVec2(4.0f, 4.0f);
        style.FramePadding = ImVec2(3.0f, 2.0f);
        style.ItemSpacing = ImVec2(4.0f, 2.0f);
        // Opaque, so that a window's picture does not depend on the scene behind it.
        style.Colors[ImGuiCol_WindowBg].w = 1.0f;
        // Keys by the platform's own numbering.
        static constexpr std::array<std::pair<int, Key>, 21> kKeys = {{
            {ImGuiKey_Tab, Key::Tab},
            {ImGuiKey_LeftArrow, Key::Left},
            {ImGuiKey_RightArrow, Key::Right},
            {ImGuiKey_UpArrow, Key::Up},
            {ImGuiKey_DownArrow, Key::Down},
            {ImGuiKey_PageUp, Key::PageUp},
            {ImGuiKey_PageDown, Key::PageDown},
            {ImGuiKey_Home, Key::Home},
            {ImGuiKey_End, Key::End},
            {ImGuiKey_Insert, Key::Insert},
            {ImGuiKey_Delete, Key::Delete},
            {ImGuiKey_Backspace, Key::Backspace},
            {ImGuiKey_Space, Key::Space},
            {ImGuiKey_Enter, Key::Return},
            {ImGuiKey_Escape, Key::Escape},
            {ImGuiKey_KeyPadEnter, Key::NumpadEnter},
            {ImGuiKey_A, Key::A},
            {ImGuiKey_C, Key::C},
            {ImGuiKey_V, Key::V},
            {ImGuiKey_X, Key::X},
            {ImGuiKey_Z, Key::Z},
        }};
        // ImGui looks up its named keys through this map in KeysDown, which ApplyPending fills by
        // the same KeyCode numbers. A key missing here still reaches KeysDown but has no named
        // role in ImGui's widgets.
        for (const auto& [imguiKey, key] : kKeys)
            io.KeyMap[imguiKey] = KeyCode(key);
        // The tool windows' layouts fit the proportional face at 12 px (the fixed one cuts captions).
        m_font = detail::LoadJapaneseFont(io, m_ranges, std::string(), 12.0f, true);
        ImGui::SetCurrentContext(previous);
    }

    ~Impl() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_context);
        // Shutting the backend down deletes GL objects, so the GL context must still be current
        // here unless ReleaseDeviceObjects ran before.
        if (m_glBackend)
            ImGui_ImplOpenGL2_Shutdown();
        ImGui::DestroyContext(m_context);
        // If the overlay's own context was the current one, it has just been destroyed, so null is
        // set instead of a dangling pointer.
        ImGui::SetCurrentContext(previous == m_context ? nullptr : previous);
        if (m_textInput)
            SDL_StopTextInput();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Returns true when the tools claim the message. Being queued is a separate matter: moves,
    // presses and keys are queued even when unclaimed, so that ImGui's picture of the mouse and
    // keyboard stays current.
    bool OnMessage(const Message& m) {
        // Frames hand the queue over; while none are drawn (a minimised window) it stays bounded.
        if (m_pending.size() >= kMaxPending)
            m_pending.pop_front();
        switch (m.kind) {
        case MessageKind::MouseMove:
            m_pending.push_back(m);
            // A drag begun on a tool window stays claimed after the pointer leaves it.
            return Over(m.x, m.y) || m_heldByTools != 0;
        case MessageKind::MouseButtonDown:
        case MessageKind::MouseDoubleClick: {
            const bool over = Over(m.x, m.y);
            if (over)
                m_heldByTools |= MouseButtonBit(m.button);
            // A press outside lets the tools drop their focus, as a click elsewhere would.
            m_pending.push_back(m);
            return over;
        }
        case MessageKind::MouseButtonUp: {
            // A release belongs to whoever got the press. One that began outside is not claimed
            // even when it ends over a tool window, so the other side sees both halves.
            const bool mine = (m_heldByTools & MouseButtonBit(m.button)) != 0;
            m_heldByTools &= ~MouseButtonBit(m.button);
            m_pending.push_back(m);
            return mine;
        }
        case MessageKind::MouseWheel:
            if (!Over(m.x, m.y))
                return false;
            m_pending.push_back(m);
            return true;
        case MessageKind::KeyDown:
        case MessageKind::KeyUp:
            m_pending.push_back(m);
            // Keys are claimed only while a text field wants them; otherwise both sides get them.
            return m_wantText;
        case MessageKind::TextInput:
            if (!m_wantText)
                return false;
            m_pending.push_back(m);
            return true;
        case MessageKind::FocusLost:
            m_heldByTools = 0;
            return false;
        default:
            return false;
        }
    }

    void Draw(int width, int height, float seconds, const std::function<void(ToolUi&)>& build) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_context);
        // Set up on the first Draw, and again after ReleaseDeviceObjects, because it needs a
        // current GL context, which the constructor does not ask for.
        if (!m_glBackend)
            m_glBackend = ImGui_ImplOpenGL2_Init();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        // ImGui requires a time step above zero, so a call with 0 seconds counts as 0.0001.
        io.DeltaTime = seconds > 1.0e-4f ? seconds : 1.0e-4f;
        ApplyPending(io);
        ImGui_ImplOpenGL2_NewFrame();
        ImGui::NewFrame();
        // NewFrame has already used the wheel for scrolling. Clearing it here keeps code run by
        // build from seeing the same turn again.
        io.MouseWheel = 0.0f;
        detail::ImGuiToolUi ui(io.DisplaySize.x, io.DisplaySize.y, m_captured);
        build(ui);
        // Handed to the next frame's ImGuiToolUi, so a capture can last longer than one frame.
        m_captured = ui.CapturedNow();
        m_drawn = ui.Drawn();
        // Has to be asked before Render, while the frame is still open. The two flags together
        // match any popup at any level.
        m_popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        ImGui::Render();
        m_wantText = io.WantTextInput;
        // SDL's text input is one switch for the whole program, so it is touched only when the
        // wish changes. m_textInput records that the overlay turned it on, and the destructor
        // turns it off only then.
        if (m_wantText != m_textInput) {
            m_textInput = m_wantText;
            if (m_textInput)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
        ImDrawData* data = ImGui::GetDrawData();
        if (data && data->CmdListsCount > 0) {
            detail::GlOverlayState state;
            ImGui_ImplOpenGL2_RenderDrawData(data);
        }
        ImGui::SetCurrentContext(previous);
    }

    // Only the GL side goes. The ImGui context, the queued input and the window state stay, so the
    // tools look the same after the next Draw sets the backend up again.
    void ReleaseDeviceObjects() {
        if (!m_glBackend)
            return;
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_context);
        ImGui_ImplOpenGL2_Shutdown();
        m_glBackend = false;
        ImGui::SetCurrentContext(previous);
    }

    std::vector<DrawnWindow> m_drawn;

private:
    static constexpr size_t kMaxPending = 1024;

    // ImGui's button numbers; -1 marks buttons it is not told about, which then only update the
    // pointer's position.
    static int ButtonIndex(MouseButton b) {
        switch (b) {
        case MouseButton::Left:
            return 0;
        case MouseButton::Right:
            return 1;
        case MouseButton::Middle:
            return 2;
        default:
            return -1;
        }
    }

    bool Over(float x, float y) const {
        // An open popup claims the whole screen, so the click outside that closes it does not also
        // act on what lies beneath.
        if (m_popupOpen)
            return true;
        // Right and bottom edges are exclusive: a window at x 10 with width 100 covers 10 up to,
        // but not including, 110.
        for (const DrawnWindow& w : m_drawn)
            if (x >= w.x && y >= w.y && x < w.x + w.width && y < w.y + w.height)
                return true;
        return false;
    }

    // ImGui of this version samples buttons and keys once a frame: a press and its release in
    // one pass of the pump are handed over in consecutive frames, so that no click is lost.
    void ApplyPending(ImGuiIO& io) {
        std::array<bool, 3> buttonChanged{};
        std::array<bool, 256> keyChanged{};
        while (!m_pending.empty()) {
            const Message& m = m_pending.front();
            switch (m.kind) {
            case MessageKind::MouseMove:
                io.MousePos = ImVec2(m.x, m.y);
                break;
            case MessageKind::MouseButtonDown:
            case MessageKind::MouseDoubleClick:
            case MessageKind::MouseButtonUp: {
                const int b = ButtonIndex(m.button);
                if (b >= 0) {
                    // Returns without removing the message, so it and everything behind it wait in
                    // order. Press, move, release gives press and move in this frame and the
                    // release in the next.
                    if (buttonChanged[static_cast<size_t>(b)])
                        return;
                    buttonChanged[static_cast<size_t>(b)] = true;
                    io.MouseDown[b] = m.kind != MessageKind::MouseButtonUp;
                }
                io.MousePos = ImVec2(m.x, m.y);
                break;
            }
            case MessageKind::MouseWheel:
                // Turns add up within a frame: two messages of one notch each give 2.0.
                io.MouseWheel += static_cast<float>(m.wheelDelta) / static_cast<float>(kWheelDeltaPerNotch);
                break;
            case MessageKind::KeyDown:
            case MessageKind::KeyUp: {
                // The code indexes both tables directly, so key codes must stay below 256.
                const size_t k = static_cast<size_t>(KeyCode(m.key));
                if (keyChanged[k])
                    return;
                keyChanged[k] = true;
                io.KeysDown[k] = m.kind == MessageKind::KeyDown;
                // Modifiers are taken from the key message itself, so they change only when a key
                // message is applied.
                io.KeyCtrl = (m.modifiers & ModControl) != 0;
                io.KeyShift = (m.modifiers & ModShift) != 0;
                io.KeyAlt = (m.modifiers & ModAlt) != 0;
                break;
            }
            case MessageKind::TextInput:
                io.AddInputCharactersUTF8(m.text);
                break;
            default:
                break;
            }
            m_pending.pop_front();
        }
    }

    ImGuiContext* m_context = nullptr;
    ImFont* m_font = nullptr;
    // Lives as long as the context, since an ImGui font atlas refers to glyph ranges by pointer
    // until it is built.
    ImVector<ImWchar> m_ranges;
    bool m_glBackend = false;
    std::deque<Message> m_pending;
    // One bit for each button pressed over a tool window and not yet released; losing the focus
    // clears them all.
    uint32_t m_heldByTools = 0;
    bool m_popupOpen = false;
    bool m_wantText = false;
    bool m_textInput = false;
    int m_captured = 0;
};

ToolOverlay::ToolOverlay() : m_impl(std::make_unique<Impl>()) {}

ToolOverlay::~ToolOverlay() = default;

bool ToolOverlay::OnMessage(const Message& message) {
    return m_impl->OnMessage(message);
}

void ToolOverlay::Draw(int width, int height, float seconds, const std::function<void(ToolUi&)>& build) {
    m_impl->Draw(width, height, seconds, build);
}

void ToolOverlay::ReleaseDeviceObjects() {
    m_impl->ReleaseDeviceObjects();
}

const std::vector<ToolOverlay::DrawnWindow>& ToolOverlay::LastDrawn() const {
    return m_impl->m_drawn;
}

} // namespace yf::platform
