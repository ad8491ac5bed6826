#pragma once
#include <cstdint>

#include "gui/windows/popup_menu.h"

// The unit command menu that a stat card ("statwin_menu") or an indicator ("indicator_menu")
// opens for its unit: move, attack and special submenus, items, status, defend, the switch
// between commander and subordinate, and the end of the group's action. Every choice ends in a
// command posted to the battle screen or a window event sent to it.
class YFQmUnitCommandMenu : public YFPopupMenu {
public:
    YFQmUnitCommandMenu() = default;
    ~YFQmUnitCommandMenu() override = default;

    bool OnPointerMove(float x, float y, int32_t keyState) override;
    void OnItemChosen(int32_t index, int32_t data) override;
    void BuildUnitMenu(int32_t hostId, int32_t targetId, int32_t unit);

    int32_t m_nTargetId = 0;
    int32_t m_nUnit = -1;
};

// "通常攻撃" and "一斉攻撃".
class YFQmAttackMenu : public YFPopupMenu {
public:
    YFQmAttackMenu() = default;
    ~YFQmAttackMenu() override = default;

    bool OnPointerMove(float x, float y, int32_t keyState) override;
    void OnItemChosen(int32_t index, int32_t data) override;
    void Build(int32_t hostId, int32_t unit);

    int32_t m_nUnit = -1;
};

// "魔法" and "特殊技": each opens the list of the unit's spells or techniques.
class YFQmSpecialMenu : public YFPopupMenu {
public:
    YFQmSpecialMenu() = default;
    ~YFQmSpecialMenu() override = default;

    bool OnPointerMove(float x, float y, int32_t keyState) override;
    void OnItemChosen(int32_t index, int32_t data) override;
    void Build(int32_t hostId, int32_t unit);

    int32_t m_nUnit = -1;
};

// "部隊行動終了": ends the action of the unit's group.
class YFQmEndActionMenu : public YFPopupMenu {
public:
    YFQmEndActionMenu() = default;
    ~YFQmEndActionMenu() override = default;

    bool OnPointerMove(float x, float y, int32_t keyState) override;
    void OnItemChosen(int32_t index, int32_t data) override;
    void Build(int32_t hostId, int32_t targetId, int32_t unit);

    int32_t m_nTargetId = 0;
    int32_t m_nUnit = -1;
};

// A list row's text: the name, full-width spaces up to ten characters and the value ("%s%sx%2d"
// for items, "%s%s %d" for spells and techniques).
std::string MenuListText(const char* name, const char* format, int32_t value);
