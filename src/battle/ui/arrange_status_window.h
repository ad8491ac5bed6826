#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"
#include "gui/windows/popup_menu.h"

// One allied group's status panel on the arrangement: a full panel for the leader (face, badge,
// max HP, MP pips) with one member panel below it per member (icon, name, max HP, MP pips).
// Hovering a panel turns the ring to the group and opens the panel's small menu.
class YFQmArrangeStatusWindow : public YFPictureWindow {
public:
    YFQmArrangeStatusWindow() = default;
    ~YFQmArrangeStatusWindow() override = default;

    // Closes the menu once the pointer has left both panel and menu, then draws.
    void Update(float time) override;
    // Opens (or shows) the menu and turns the ring to the group.
    bool OnPointerMove(float x, float y, int32_t keyState) override;
    // Keeps the menu beside the panel, on its left near the right screen edge.
    void UpdateLayout() override;

    void SetUnits(int32_t unit, int32_t member1, int32_t member2);
    void Build(bool full);
    // Max HP text and MP pips read again; a full panel refreshes its member panels.
    void RefreshValues();
    // The panel itself when full, else its parent.
    YFQmArrangeStatusWindow* GetTopPanel();

    bool m_bFull = true;
    int32_t m_nUnit = -1;
    int32_t m_nMember1 = -1;
    int32_t m_nMember2 = -1;
    int32_t m_childPanelIds[2] = {0, 0};
    int32_t m_nFaceButtonId = 0;
    int32_t m_nMenuId = 0;
    int32_t m_nGaugeFramePart = 0;
    int32_t m_nPipBarPart = 0;
    int32_t m_nMaxHpTextPart = 0;

private:
    void AddFaceButton(float size, float x, float y, float height);
    void AddMemberPanel(int32_t slot, int32_t member);
    YFPopupMenu* Menu() const;
};

// The menu of a panel: "配備" and "ステータス" for a leader, "配備解除" and "ステータス" for a
// member.
class YFQmArrangeStatusMenu : public YFPopupMenu {
public:
    YFQmArrangeStatusMenu() = default;
    ~YFQmArrangeStatusMenu() override = default;

    void SetUnit(int32_t unit);
    void OnItemChosen(int32_t index, int32_t data) override;

    int32_t m_nUnit = -1;
    bool m_bLeader = true;
};

// The group badge cell of "battle_effect.pic" for an ally group number (16 x 15).
void AllyBadgeCell(int32_t number, float* x, float* y);
