#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"
#include "gui/windows/popup_menu.h"

// Events the system menu posts to the state window that owns it.
constexpr int32_t kEventSystemMenuOpened = 1013;
constexpr int32_t kEventSystemMenuClosed = 1014;
constexpr int32_t kEventReturnToTitle = 1015;

// The lower left corner of the battle screen and the world map ("deco_LD"): a decoration with one
// button that opens the system menu. Its origin is the screen's lower left corner.
class YFQmLowerLeftMenuWindow : public YFPictureWindow {
public:
    YFQmLowerLeftMenuWindow() = default;
    ~YFQmLowerLeftMenuWindow() override = default;

    // A click of the menu button opens the system menu (or shows or hides the one it opened).
    bool OnNotify(const YFWindowEvent& event) override;

    // The three decoration parts and the menu button "LD_menu_button"; the owner receives the
    // system menu's events.
    void Build(int32_t ownerId);
    // Shows or hides the menu button; nothing without one.
    void SetButtonShown(bool shown);

    int32_t m_nOwnerId = 0;
    int32_t m_nButtonId = 0;
    int32_t m_nHolderId = 0;
};

// The darkened full screen behind the system menu: it swallows every click, and a right click
// closes it with the menu.
class YFQmSystemMenuHolder : public YFPictureWindow {
public:
    YFQmSystemMenuHolder() = default;
    ~YFQmSystemMenuHolder() override = default;

    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    void UpdateLayout() override;
    bool OnNotify(const YFWindowEvent& event) override { return YFGuiWindow::OnNotify(event); }

    // Dims the screen above the lower left origin and opens the menu for the owner.
    void Build(int32_t ownerId);

    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
    int32_t m_nMenuId = 0;
    int32_t m_nOwnerId = 0;
};

// The system menu: volume settings, return to the title (after a question), close.
class YFQmSystemMenu : public YFPopupMenu {
public:
    static constexpr int32_t kEventTitleConfirmed = 1012;

    YFQmSystemMenu() = default;
    ~YFQmSystemMenu() override = default;

    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    bool OnNotify(const YFWindowEvent& event) override;
    void OnItemChosen(int32_t index, int32_t data) override;

    // Title, rows and layout; tells the owner that the menu opened.
    void Setup(int32_t ownerId);
    // Tells the owner that it closed, closes the menu and its holder.
    void CloseSystemMenu();

    int32_t m_nOwnerId = 0;
};
