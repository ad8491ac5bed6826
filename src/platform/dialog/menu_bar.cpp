/*
 * Draws the game's menu bar over the main window and reports the command picked from it. Window
 * events come in through OnEvent, which tracks the pointer, feeds ImGui and tells the window
 * whether the bar keeps the event from the game. Draw then lays out the menus once per frame with
 * that pointer position and returns the chosen command, or 0. Both work in the bar's private ImGui
 * context and share the pointer and open-menu state. The MenuBar methods at the end edit the menu
 * data directly or pass the call on.
 */
#include "platform/dialog/menu_bar.h"

#include "platform/dialog/gl_overlay_state.h"
#include "platform/dialog/imgui_host.h"
#include "platform/dialog/mnemonic.h"
#include "platform/text/sjis.h"
#include "platform/window/event_overlay.h"
#include "platform/window/main_window.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

namespace yf::platform {

// Keeps its own ImGui context so that the dialogs' contexts never see the game's menus.
class MenuBar::Impl : public EventOverlay {
public:
    Impl() {
        // Another context may be current when the bar is made, so it is put back at the end.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        m_context = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        // With null names ImGui writes neither a settings file nor a log.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        // The game shows and hides the pointer itself.
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        ImGui::StyleColorsLight();
        ImGui::GetStyle().WindowRounding = 0.0f;
        m_font = detail::LoadJapaneseFont(io, m_ranges, std::string());
        // With the 14-pixel font and ImGui's default padding of 3 this gives 20. Hit tests in
        // OnEvent and Draw use it as the bar's height.
        m_height = m_font->FontSize + ImGui::GetStyle().FramePadding.y * 2.0f;
        ImGui::SetCurrentContext(previous);
    }

    // The order matters: both backends keep their data in the context, so they shut down before it
    // is destroyed.
    ~Impl() override {
        Detach();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_context);
        if (m_glBackend)
            ImGui_ImplOpenGL2_Shutdown();
        ImGui::DestroyContext(m_context);
        // If this context was the current one, it is gone now and must not be made current again.
        ImGui::SetCurrentContext(previous == m_context ? nullptr : previous);
    }

    void Attach(MainWindow& window) {
        // Ends an earlier attachment first, so that the SDL backend is not started twice in one
        // context.
        Detach();
        m_window = &window;
        ContextScope scope(m_context);
        m_sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window.Handle(), nullptr);
        window.SetOverlay(this);
    }

    void Detach() {
        if (!m_window)
            return;
        // Another overlay may have taken this one's place on the window, and that one is left
        // alone.
        if (m_window->Overlay() == this)
            m_window->SetOverlay(nullptr);
        ContextScope scope(m_context);
        if (m_sdlBackend)
            ImGui_ImplSDL2_Shutdown();
        m_sdlBackend = false;
        // Makes a second Detach do nothing. The OpenGL backend keeps running until
        // ReleaseDeviceObjects or the destructor.
        m_window = nullptr;
    }

    // Detach still asks the window for its overlay, so the window object must be alive during this
    // call.
    void OnWindowGone() override { Detach(); }

    // True means the bar keeps the event. Only mouse events can be kept; others are shown to ImGui
    // and passed on.
    bool OnEvent(const SDL_Event& e) override {
        if (!m_window)
            return false;
        Uint32 id = m_window->Id();
        bool mouse = false;
        switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.windowID != id)
                return false;
            SetMouse(e.motion.x, e.motion.y);
            mouse = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.windowID != id)
                return false;
            SetMouse(e.button.x, e.button.y);
            mouse = true;
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.windowID != id)
                return false;
            // No position is taken from the wheel event, so the last known one decides whether the
            // bar wants it.
            mouse = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id)
                return false;
            // Without a known pointer nothing counts as hovered, which lets an auto-hiding bar
            // disappear.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE)
                m_mouseKnown = false;
            break;
        default:
            break;
        }
        {
            // Comes before the visibility test, so ImGui's record of buttons and keys stays
            // current while the bar is hidden.
            ContextScope scope(m_context);
            if (m_sdlBackend)
                ImGui_ImplSDL2_ProcessEvent(&e);
        }
        if (!mouse || !m_visible)
            return false;
        // The bar spans the window, so y alone decides: at a height of 20, y 19 is on the bar and
        // 20 is below it.
        bool overBar = m_mouseKnown && m_mouse.y >= 0.0f && m_mouse.y < m_height;
        bool wanted = m_popupOpen || overBar;
        // A press the bar took keeps its release too, so the game never sees half a click.
        if (e.type == SDL_MOUSEBUTTONDOWN && wanted)
            m_pressTaken = true;
        // Applies wherever the pointer is by now, even if it has left the bar since the press.
        if (e.type == SDL_MOUSEBUTTONUP && m_pressTaken) {
            m_pressTaken = false;
            return true;
        }
        return wanted;
    }

    // Returns the command of the item picked in this frame. 0 stands for none, so a menu item with
    // command 0 could not be told apart.
    int Draw() {
        if (!m_visible || !m_window)
            return 0;
        ContextScope scope(m_context);
        // Started on the first draw, and again on the first one after ReleaseDeviceObjects.
        if (!m_glBackend)
            m_glBackend = ImGui_ImplOpenGL2_Init();
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The backend lets go of the pointer when its own buttons are up; the game may hold it.
        if (m_window->MouseCaptured())
            SDL_CaptureMouse(SDL_TRUE);
        // The position from the window's own events: it also holds for synthetic events, which
        // the window system's pointer state does not follow.
        ImGuiIO& io = ImGui::GetIO();
        // Must stand between the SDL backend's NewFrame and ImGui's, which works out hovering from
        // it. -FLT_MAX is ImGui's value for no mouse.
        io.MousePos = m_mouseKnown ? m_mouse : ImVec2(-FLT_MAX, -FLT_MAX);
        ImGui::NewFrame();

        int chosen = 0;
        bool overBar = m_mouseKnown && m_mouse.y >= 0.0f && m_mouse.y < m_height;
        // Uses the open-menu state of the frame before, as this frame's menus are not laid out
        // yet.
        const bool shown = !m_autoHide || m_popupOpen || overBar;
        // A hidden bar is still laid out, only not rendered: ImGui finds the window under the
        // pointer among those of the frame before, so a bar that only appeared with the pointer
        // would lose the click that came with it (a quick move onto a title and a click).
        if (ImGui::BeginMainMenuBar()) {
            for (size_t m = 0; m < m_menus.size(); ++m) {
                // Ids by index keep menus with equal labels apart.
                ImGui::PushID(static_cast<int>(m));
                std::string label = SjisToUtf8(StripMnemonic(m_menus[m].label));
                if (ImGui::BeginMenu(label.c_str())) {
                    for (size_t i = 0; i < m_menus[m].items.size(); ++i) {
                        const MenuItem& item = m_menus[m].items[i];
                        if (item.separator) {
                            ImGui::Separator();
                            // Leaves before PushID, so there is no id to pop for a separator.
                            continue;
                        }
                        ImGui::PushID(static_cast<int>(i));
                        std::string text = SjisToUtf8(StripMnemonic(item.label));
                        // The check mark is passed by value, so a click does not toggle it;
                        // whoever receives the command calls SetChecked.
                        if (ImGui::MenuItem(text.c_str(), nullptr, item.checked, item.enabled))
                            chosen = item.command;
                        ImGui::PopID();
                    }
                    ImGui::EndMenu();
                }
                ImGui::PopID();
            }
            ImGui::EndMainMenuBar();
        }
        // OnEvent relies on this until the next Draw: while a menu is open, clicks below the bar
        // are kept from the game too.
        m_popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        // Ends the ImGui frame, so it runs even when the result is not shown.
        ImGui::Render();
        ImDrawData* data = ImGui::GetDrawData();
        if (shown && data && data->CmdListsCount > 0) {
            detail::GlOverlayState state;
            ImGui_ImplOpenGL2_RenderDrawData(data);
        }
        return chosen;
    }

    // Frees the bar's OpenGL objects, so call it while their OpenGL context is current. The next
    // Draw sets them up again.
    void ReleaseDeviceObjects() {
        if (!m_glBackend)
            return;
        ContextScope scope(m_context);
        ImGui_ImplOpenGL2_Shutdown();
        m_glBackend = false;
    }

    // MenuBar reads and writes these four directly.
    std::vector<Menu> m_menus;
    bool m_visible = true;
    bool m_autoHide = true;
    float m_height = 20.0f;

private:
    // Makes a context current for one block and restores the former one on each way out, early
    // returns included.
    class ContextScope {
    public:
        explicit ContextScope(ImGuiContext* c) : m_previous(ImGui::GetCurrentContext()) {
            ImGui::SetCurrentContext(c);
        }
        ~ContextScope() { ImGui::SetCurrentContext(m_previous); }
        ContextScope(const ContextScope&) = delete;
        ContextScope& operator=(const ContextScope&) = delete;

    private:
        ImGuiContext* m_previous;
    };

    void SetMouse(int x, int y) {
        m_mouse = ImVec2(static_cast<float>(x), static_cast<float>(y));
        m_mouseKnown = true;
    }

    ImGuiContext* m_context = nullptr;
    ImFont* m_font = nullptr;
    // The font atlas refers to these ranges, so they are a member and outlast the context
    // destroyed in the destructor body.
    ImVector<ImWchar> m_ranges;
    MainWindow* m_window = nullptr;
    bool m_sdlBackend = false;
    bool m_glBackend = false;
    // Window coordinates, meaningful while m_mouseKnown is true.
    ImVec2 m_mouse{0.0f, 0.0f};
    bool m_mouseKnown = false;
    bool m_popupOpen = false;
    // Set from a press the bar kept until the next button release.
    bool m_pressTaken = false;
};

MenuBar::MenuBar() : m_impl(std::make_unique<Impl>()) {}

// Defined here because destroying m_impl needs the complete Impl.
MenuBar::~MenuBar() = default;

// Replaces the menus whole, including the checked and enabled states set on the old ones.
void MenuBar::SetMenus(std::vector<Menu> menus) {
    m_impl->m_menus = std::move(menus);
}

const std::vector<Menu>& MenuBar::Menus() const {
    return m_impl->m_menus;
}

// Later menus move down by one: after removing index 1, the former menu 2 is menu 1. An index past
// the end changes nothing and gives false.
bool MenuBar::RemoveMenuAt(size_t index) {
    if (index >= m_impl->m_menus.size())
        return false;
    m_impl->m_menus.erase(m_impl->m_menus.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Changes each item with this command, so one that appears in two menus stays in step. An unknown
// command does nothing.
void MenuBar::SetChecked(int command, bool checked) {
    for (Menu& m : m_impl->m_menus)
        for (MenuItem& i : m.items)
            if (!i.separator && i.command == command)
                i.checked = checked;
}

void MenuBar::SetEnabled(int command, bool enabled) {
    for (Menu& m : m_impl->m_menus)
        for (MenuItem& i : m.items)
            if (!i.separator && i.command == command)
                i.enabled = enabled;
}

// The first match answers; an unknown command counts as unchecked.
bool MenuBar::IsChecked(int command) const {
    for (const Menu& m : m_impl->m_menus)
        for (const MenuItem& i : m.items)
            if (!i.separator && i.command == command)
                return i.checked;
    return false;
}

// An unknown command counts as disabled.
bool MenuBar::IsEnabled(int command) const {
    for (const Menu& m : m_impl->m_menus)
        for (const MenuItem& i : m.items)
            if (!i.separator && i.command == command)
                return i.enabled;
    return false;
}

// While invisible the bar is neither laid out nor drawn and keeps no mouse events, unlike an
// auto-hidden one.
void MenuBar::SetVisible(bool visible) {
    m_impl->m_visible = visible;
}

bool MenuBar::IsVisible() const {
    return m_impl->m_visible;
}

void MenuBar::SetAutoHide(bool autoHide) {
    m_impl->m_autoHide = autoHide;
}

// Gives the command a click on that item would, without drawing, whether or not the bar is
// visible. Bad indices, separators and disabled items give 0. The menu index is tested first
// because the item test reads that menu.
int MenuBar::Choose(size_t menu, size_t item) const {
    if (menu >= m_impl->m_menus.size() || item >= m_impl->m_menus[menu].items.size())
        return 0;
    const MenuItem& i = m_impl->m_menus[menu].items[item];
    return i.separator || !i.enabled ? 0 : i.command;
}

void MenuBar::Attach(MainWindow& window) {
    m_impl->Attach(window);
}

void MenuBar::Detach() {
    m_impl->Detach();
}

int MenuBar::Draw() {
    return m_impl->Draw();
}

void MenuBar::ReleaseDeviceObjects() {
    m_impl->ReleaseDeviceObjects();
}

// Fixed when the bar is made, and the same whether the bar is shown or hidden.
float MenuBar::Height() const {
    return m_impl->m_height;
}

} // namespace yf::platform
