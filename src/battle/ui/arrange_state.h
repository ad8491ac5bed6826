#pragma once
#include <cstdint>
#include <vector>

#include "gui/windows/state_window.h"
#include "platform/math/vector.h"

// "arrange_state": the pre-battle screen on which the player reviews the allied groups and
// assigns soldiers to commanders. The battle map turns so that the focused group faces the
// camera, the battle characters of every allied group stand on a ring of trios around the map
// centre, one status panel per group runs along the lower edge, and the finish button
// "detail_button" stands in an upper corner. Run by YFQmBattleState::RunArrange.
class YFQmArrangeState : public YFStateWindow {
public:
    static constexpr int32_t kModeReturn = 0;
    static constexpr int32_t kModeStart = 1;
    // Posted to itself by a status menu that changed the groups: the rebuild then runs outside
    // the menu, which the rebuild destroys.
    static constexpr int32_t kEventRefresh = 1031;

    YFQmArrangeState() = default;
    // Hides the background picture and puts the map's turn back.
    ~YFQmArrangeState() override;

    // Turns the ring and the map towards the focused group.
    void Update(float time) override;
    // The finish button, the commander status window's return, and the deferred refresh.
    bool OnNotify(const YFWindowEvent& event) override;

    void Setup(int32_t mode);
    // New panels and a new ring from the current groups.
    void Refresh();
    // Queues a Refresh for the next event dispatch.
    void RequestRefresh();
    // Turns the ring towards the unit's group, with a sound when the focus changes.
    void SetFocusUnit(int32_t unit);

    // The group angle and the trio angle of a unit among n groups (the third value is 0).
    static void GetUnitAngles(int32_t unit, int32_t groupCount, float angles[3]);
    // The unit's place on the ring of radius R, its trio on a circle of radius r.
    static yf::math::Vector3 GetSlotPosition(int32_t unit, int32_t groupCount, float ringRadius,
                                             float trioRadius, float angleOffset);

    int32_t CreateStatusPanel(int32_t leader, int32_t member1, int32_t member2, float x, float y);
    void OpenCommanderStatus(int32_t unit);
    void RestoreArrangeView();
    void ShowCompactStatus(int32_t unit);
    void CloseCompactStatus();

    bool IsArrangeFinished() const { return m_bArrangeFinished; }

    bool m_bArrangeFinished = false;
    int32_t m_nFinishButtonId = 0;
    std::vector<int32_t> m_statusPanelIds;
    std::vector<int32_t> m_arrangedUnits;
    float m_fLastUpdateTime = 0.0f;
    float m_fCurrentAngle = 0.0f; // radians, accumulates
    int32_t m_nFocusedUnit = 0;
    int32_t m_nCommanderStatusId = 0;
    int32_t m_nCompactPanelId = 0;
};
