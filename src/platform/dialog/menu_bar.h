#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace yf::platform {

class MainWindow;

// The main window's menus, drawn with Dear ImGui over the top of the main window's GL picture.
// The game gives menus of items with command ids and gets back the id of the item chosen.
// Labels are Shift-JIS and may mark an access key with '&'.
struct MenuItem {
    std::string label;
    int command = 0;
    bool separator = false; // a dividing line instead of an item
    bool checked = false;
    bool enabled = true;
};

struct Menu {
    std::string label;
    std::vector<MenuItem> items;
};

class MenuBar {
public:
    MenuBar();
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    void SetMenus(std::vector<Menu> menus);
    const std::vector<Menu>& Menus() const;
    bool RemoveMenuAt(size_t index);

    // By command id, in every menu holding it.
    void SetChecked(int command, bool checked);
    void SetEnabled(int command, bool enabled);
    bool IsChecked(int command) const;
    bool IsEnabled(int command) const;

    // Hidden bars draw nothing and take no input (full screen detaches the menu).
    void SetVisible(bool visible);
    bool IsVisible() const;
    // Auto-hide (the default): the bar shows only while the pointer is on the top strip of the
    // window or a menu is open, so that it covers the game's picture only when wanted.
    void SetAutoHide(bool autoHide);

    // The command of item `item` of menu `menu` as if clicked: 0 when it is disabled, a
    // separator, or out of range.
    int Choose(size_t menu, size_t item) const;

    // Routes the window's events to the bar: mouse input over a shown bar or an open menu does
    // not reach the game. Detach happens on destruction.
    void Attach(MainWindow& window);
    void Detach();

    // Draws the bar into the current GL context (the main window's, after the game's frame and
    // before presenting) and returns the command chosen during this frame, or 0. The GL state is
    // left as it was.
    int Draw();
    // Frees the bar's GL objects; call before the GL context is destroyed or recreated. The next
    // Draw makes them again in the context current then.
    void ReleaseDeviceObjects();

    // Height of the bar in pixels.
    float Height() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace yf::platform
