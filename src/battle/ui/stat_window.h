#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/unit_type_table.h"
#include "gui/windows/picture_window.h"

// The status card of one ally group on the battle screen: the commander's face, the group's badge,
// HP as text and bar, MP as pips, conditions over the face and, for the first subordinate, a small
// figure with mini bars. Its detail button opens a second card of the same class for the
// subordinate below it; the face turns the camera to the unit; the pointer over an enabled card
// opens the unit command menu. The tab pulses while the group acts and while its unit is the help
// target. Values of a unit marked by an action stay as they were until it is unmarked.
class YFQmStatWindow : public YFPictureWindow {
public:
    YFQmStatWindow() = default;
    ~YFQmStatWindow() override = default;

    void Update(float time) override;
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    bool OnPointerMove(float x, float y, int32_t keyState) override;
    void UpdateLayout() override;
    bool OnNotify(const YFWindowEvent& event) override;

    void SetUnit(int32_t unit, int32_t subordinate, int32_t secondSubordinate);
    void Build(bool main);
    void Refresh();
    void RefreshConditionIcons();
    void SetMenuEnabled(bool enabled);
    void CloseMenu();
    void ShowChild();
    void HideChild();
    YFQmStatWindow* GetOwner();
    YFQmStatWindow* GetChild() const;

    std::vector<std::pair<int32_t, int32_t>> m_conditionIcons; // condition index, sprite id
    int32_t m_nTabPart = 0;
    int32_t m_nDetailButtonId = 0;
    int32_t m_nFaceButtonId = 0;
    int32_t m_nHpBarPart = 0;
    int32_t m_nHpRestPart = 0;
    int32_t m_nHpTextPart = 0;
    int32_t m_nMpPart = 0;
    int32_t m_nMenuId = 0;
    uint8_t m_bMenuEnabled = 0;
    uint8_t m_bMain = 1;
    uint8_t m_bPointed = 0;
    uint8_t m_bActing = 0;
    int32_t m_nUnit = -1;
    int32_t m_nSubordinate = -1;
    int32_t m_nChildId = 0;
    int32_t m_nMiniHpPart = 0;
    int32_t m_nMiniMpPart = 0;
    int32_t m_nFigurePart = 0;
    int32_t m_nCachedHp = 0;
    int32_t m_nCachedMaxHp = 0;
    int32_t m_nCachedMp = 0;
    int32_t m_nCachedMaxMp = 0;

private:
    bool MenuAlive() const;
    bool PointerOnCardOrMenu() const;
};

// A group badge cell of "battle_effect.pic" for group number n (16 x 15).
void BadgeCell(bool enemy, int32_t n, float* x, float* y);
// The "face" entry of a unit type's action map, and the icon name after "icon:" (else empty).
std::string GetUnitTypeFace(const YFQmUnitTypeActions* actions);
std::string GetUnitTypeFaceIcon(const YFQmUnitTypeActions* actions);
// HP bar width for a bar of full pixels; 0 for a unit without max HP.
int32_t BarWidth(int32_t hp, int32_t maxHp, int32_t full);
// Sets the source rectangle of a picture part's sprite.
void SetPartSource(int32_t spriteId, float x, float y, float width, float height);
// The font id of "12dot" (the default font when missing) and its cell, 12 x 14 without sprites.
int32_t SmallFont(float* cellWidth, float* cellHeight);
// The input device's pointer, held inside the root window's rectangle.
void ClampedPointer(float* x, float* y);
// The screen point lies on the window's hit rectangles or on any of its descendants.
bool PointOnWindowTree(const YFGuiWindow* window, float sx, float sy);
