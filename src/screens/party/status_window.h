#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/ui/screen_windows.h"
#include "gui/windows/picture_window.h"

// kEventStatusReturned, OpenCommanderStatusWindow and PlaceStatusCamera: battle/ui/screen_windows.h.
// Posted by a status sub-window to the status window after each change it made.
constexpr int32_t kEventStatusChanged = 1020;

// "commander_status_win": the full-screen status screen of one ally commander over the fixed
// background picture, with the commander's 3D figure in its fight motion before "camera_etc",
// the status page, the soldier panels, arrows that cycle through the commanders, buttons for
// the sub-windows and a return button. Opened by the status state, the battle's commander status
// sub-state and the arrangement; each owner restores its own scene on kEventStatusReturned.
class YFQmStatusWindow : public YFPictureWindow {
public:
    YFQmStatusWindow() = default;
    // Removes the figure and gives its preloaded animations back.
    ~YFQmStatusWindow() override;

    void UpdateLayout() override;
    // Buttons, the sub-windows' changes; always handled.
    bool OnNotify(const YFWindowEvent& event) override;

    // restricted: opened from a battle, where only the commander whose group has the turn
    // (turnCommander) may change equipment or learn.
    void Build(int32_t owner, int32_t unit, int32_t restricted, int32_t turnCommander);
    // The status page of the unit (status_page.cpp); the figure and soldier panels first.
    void BuildPage();
    void ShowFigure();
    void BuildSoldierWindows();
    void AddPagePart(int32_t part);
    void ClearPageParts();
    // A stat gauge: length points from start, 2 pixels a point, in pieces of 64 pixels.
    void DrawStatBar(int32_t x, int32_t y, int32_t length, int32_t start, uint32_t colour);
    void CloseSubWindows();
    void OpenSpecialDetail(int32_t technique, int32_t attribute);

    int32_t m_nOwner = 0;
    int32_t m_nUnit = 0;
    int32_t m_nTurnCommander = 0;
    int32_t m_nRestricted = 0;
    int32_t m_nReturnButton = 0;
    int32_t m_nRightButton = 0;
    int32_t m_nLeftButton = 0;
    int32_t m_nSecretButton = 0;
    int32_t m_nWeaponButton = 0;
    int32_t m_nArmorButton = 0;
    int32_t m_nAccessoryButton = 0;
    int32_t m_nLearnMagicButton = 0;
    int32_t m_nLearnSkillButton = 0;
    int32_t m_nItemListButton = 0;
    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
    std::vector<int32_t> m_pageParts;
    std::vector<int32_t> m_soldierWindows;
    std::vector<int32_t> m_specialButtons;
    std::vector<int32_t> m_subWindows;
    std::vector<std::string> m_figureAnimations;
    int32_t m_nMaskId = 0; // "status_mask_win", a child window
    int32_t m_nFigure = 0; // id of "status_char" in the engine's character registry

private:
    int32_t AddPictureButton(const char* name, float width, float height, float srcX, float srcY,
                             float srcWidth, float srcHeight, uint32_t idleColour, uint32_t highlightedColour,
                             float x, float y);
    int32_t AddChangeButton(const char* name, float width, const char* caption, float x, float y);
    void CycleCommander(int32_t step);
    // A sub-window button: closes the open sub-window and opens the button's one.
    void OpenSubWindow(int32_t button);
    // Page helpers (status_page.cpp).
    void AddPageText(const std::string& text, float x, float y, int32_t style, float factor);
    void AddPageIcon(const std::string& key, float x, float y);
    void AddItemIconPart(int32_t attribute, float x, float y);
    void AddEquipmentRows(const struct YFQmUnitParam& record);
};
