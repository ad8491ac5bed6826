#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_sub_state.h"
#include "game/data/unit_type_table.h"
#include "platform/math/vector.h"

class YF3DEngine;
class YFCharacterObject;

// Key 6: the acting unit (switch argument a) moves along the screen's move path, walking, flying
// (b = 1) or warping (b = 2): its figure follows a smoothed curve as timed character items, the
// path is marked on the map, a loop sound plays, the unit's cell follows the figure for the radar,
// and command 0 comes after the end time. An empty path travels nowhere.
class YFQmMoveActionSubState : public YFQmBattleSubState {
public:
    enum Mode : int32_t { kWalk = 0, kFly = 1, kWarp = 2 };

    using YFQmBattleSubState::YFQmBattleSubState;
    ~YFQmMoveActionSubState() override;
    void Begin(int32_t previousKey) override;
    void End(int32_t nextKey) override;
    void Update(float time) override;

    // The corner points of a path from the start cell, the step cells (footprint corners) and the
    // path mask; the turning corners moved 4 units back and 4 along.
    static std::vector<yf::math::Vector3> BuildCorners(int32_t startX, int32_t startY, int32_t offset,
                                                       const std::vector<int32_t>& path,
                                                       std::vector<std::pair<int32_t, int32_t>>* stepCells,
                                                       std::array<uint8_t, 32 * 32>* mask);

    // The warp's particle texts (Shift-JIS): the burning ball the warp character carries and
    // the column of light over the start and the destination.
    static const std::string& FireBallParticleText();
    static const std::string& LightColumnParticleText();

    std::vector<yf::math::Vector3> m_curve;
    std::vector<std::pair<int32_t, int32_t>> m_stepCells;
    std::array<uint8_t, 32 * 32> m_pathMask{};
    int32_t m_nMode = kWalk;
    yf::math::Vector3 m_vStart;
    yf::math::Vector3 m_vDestination;
    float m_fStartTime = 0.0f;
    float m_fStartDelay = 0.0f;
    float m_fEndTime = 0.0f;
    float m_fCellTime = 0.5f;
    float m_fPreviousElapsed = 0.0f;
    int32_t m_nLastStep = -1;
    int32_t m_nUnit = -1;
    int32_t m_nWarpCharacterId = 0;

private:
    void ScheduleWalk(YFCharacterObject* character, const YFQmUnitTypeActions* actions);
    void ScheduleFly(YFCharacterObject* character, const YFQmUnitTypeActions* actions);
    void ScheduleWarp(YFCharacterObject* character, const YFQmUnitTypeActions* actions);
    void DeleteWarpCharacter();
    // The fire-ball and the start's light column past 0.2 s, the destination's column past the
    // fire-ball's arrival (the end time less 1 s).
    void FireWarpEffects(YF3DEngine* engine, float t);
};
