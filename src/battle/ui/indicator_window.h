#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"

// The balloon beside a unit's figure on the battle screen: the unit's badge, "HP %3d/%3d", an HP
// bar and MP pips, joined to the figure by a thin line. It opens the unit command menu beside its
// box, makes its unit the help target while the pointer is over it, and hides itself a short time
// after the pointer has left (unless auto hide is off). Pointer moves pass through it.
class YFQmIndicatorWindow : public YFPictureWindow {
public:
    YFQmIndicatorWindow() = default;
    ~YFQmIndicatorWindow() override = default;

    void Update(float time) override;
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    bool OnPointerMove(float x, float y, int32_t keyState) override;

    void SetUnit(int32_t unit, bool autoHide);
    void Redraw();
    void SetAutoHide(bool on);
    void SetMenuEnabled(bool enabled);
    void OpenMenuIfClosed();
    void OpenMenu();
    void BuildGauges();
    void DrawHpText();

    int32_t m_nLinePart = 0;
    int32_t m_nUnderlinePart = 0;
    int32_t m_nHpBarPart = 0;
    int32_t m_nHpRestPart = 0;
    int32_t m_nHpTextPart = 0;
    int32_t m_nMpPart = 0;
    int32_t m_nUnit = -1;
    float m_fTimerStart = 0.0f;
    float m_fMenuCloseDelay = 0.5f;
    float m_fHideDelay = 0.7f;
    uint8_t m_bMenuEnabled = 0;
    int32_t m_nMenuId = 0;
    float m_fAnchorX = 0.0f;
    float m_fAnchorY = 0.0f;
    float m_fBoxLeft = 0.0f;
    float m_fBoxBottom = 0.0f;
    int32_t m_nCachedHp = 0;
    int32_t m_nCachedMaxHp = 0;
    int32_t m_nCachedMp = 0;
    int32_t m_nCachedMaxMp = 0;

private:
    void StartTimer();
    bool MenuAlive() const;
};

// "battle menu NAME at X Y" in the run log: where a menu of the battle screen opened (its top-left
// corner in screen pixels), so that played input can find its rows.
void LogMenuPlace(const char* name, const YFGuiWindow& menu);
