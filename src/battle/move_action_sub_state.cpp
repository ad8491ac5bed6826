/*
 * Carries a battle unit along a path by walking, flying or warping. Begin turns the owner's path
 * into corners and a smooth curve, and one of the three schedule methods queues timed items on the
 * characters for the whole journey. Update follows the same timeline: it moves the unit's cell
 * step by step, fires the warp effects and posts a command when the end time has passed. The two
 * sides meet in m_fCellTime, m_fStartDelay and m_fEndTime, so a change of timing in a schedule
 * must be carried into them. End releases the animations and removes the helper character.
 */
#include "battle/move_action_sub_state.h"

#include <cmath>
#include <memory>

#include "audio/sound_controller.h"
#include "battle/battle_character_set.h"
#include "battle/battle_picking.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "engine/model/height_map.h"
#include "engine/root/engine.h"
#include "platform/text/sjis.h"
#include "world/characters/character_object.h"
#include "world/effects/particle_effect.h"
#include "world/effects/subdivide_curve.h"
#include "world/map/landscape.h"

using yf::math::Vector3;

namespace {

// Indexed by m_nMode, so the order has to follow the mode values, and a new mode needs an entry
// here.
constexpr const char* kLoopSounds[] = {"qmse26.wvc", "qmse32.wvc", "qmse29.wvc"};

YF3DEngine* Engine() {
    return Get3DEngine();
}

// Falls back to 0 when there is no engine or height map, or when the lookup fails for the point.
float Height(const Vector3& point) {
    YF3DEngine* engine = Engine();
    float h = 0.0f;
    if (engine && engine->m_pHeightMap && engine->m_pHeightMap->GetHeight(point.x, point.z, h))
        return h;
    return 0.0f;
}

Vector3 WithHeight(Vector3 point) {
    point.y = Height(point);
    return point;
}

// The move of the corner between two steps that turn, in world units.
bool CornerShift(int32_t first, int32_t second, float* dx, float* dz) {
    struct Shift {
        int32_t a, b;
        float x, z;
    };
    // Each shift pulls the corner 4 units on both axes towards the inside of the turn. For 6 then
    // 8 the unit arrives along +x and leaves along +z, so the corner moves by (-4, 4). Straight
    // runs and reversals are not listed and leave dx and dz untouched.
    static constexpr Shift kShifts[] = {{6, 8, -4, 4}, {6, 2, -4, -4}, {8, 4, -4, -4}, {8, 6, 4, -4},
                                        {4, 8, 4, 4},  {4, 2, 4, -4},  {2, 4, -4, 4},  {2, 6, 4, 4}};
    for (const Shift& s : kShifts)
        if (s.a == first && s.b == second) {
            *dx = s.x;
            *dz = s.z;
            return true;
        }
    return false;
}

// Heights of a flight or warp over m curve points: up by r for the first half, a flat top over
// the five middle points, then down to the destination.
class HeightProfile {
public:
    // The fall per point is chosen so that half the points would bring the height from the top to
    // the destination. With m = 40, rise 1, start 5 and end 10, it is (20 + 5 - 10) / 20 = 0.75.
    // The flat top takes steps out of both halves, so the last height is near the destination
    // height but need not equal it. With fewer than two points the half is 0, and the test avoids
    // a division by zero.
    HeightProfile(size_t m, float rise, float startHeight, float endHeight)
        : m_half(static_cast<int32_t>(m / 2)), m_rise(rise), m_height(startHeight) {
        m_fall = m_half > 0 ? (static_cast<float>(m_half) * rise + startHeight - endHeight) /
                                  static_cast<float>(m_half)
                            : 0.0f;
    }
    // The height before the goto of curve point i + 1.
    float Next(int32_t i) {
        // Accumulates, so it must be called once per point with i rising from 0. For a half of 20
        // the height stands still from i = 18 to 22.
        if (std::abs(i - m_half) > 2)
            m_height += i < m_half ? m_rise : -m_fall;
        return m_height;
    }
    float Current() const { return m_height; }

private:
    int32_t m_half;
    float m_rise;
    float m_fall = 0.0f;
    float m_height;
};

} // namespace

// Covers a sub-state destroyed without End, which would otherwise leave the helper registered in
// the engine.
YFQmMoveActionSubState::~YFQmMoveActionSubState() {
    DeleteWarpCharacter();
}

// Returns one corner for the start and one per step, so the result is never empty and Begin may
// take front and back. The step cells leave out the start, while the mask includes it. Both
// stepCells and mask must be non-null.
std::vector<Vector3> YFQmMoveActionSubState::BuildCorners(int32_t startX, int32_t startY, int32_t offset,
                                                          const std::vector<int32_t>& path,
                                                          std::vector<std::pair<int32_t, int32_t>>* stepCells,
                                                          std::array<uint8_t, 32 * 32>* mask) {
    const auto cellPosition = [](int32_t i, int32_t j) {
        // Cells are 15 units wide and the 32 by 32 map is centred on the origin, with z falling as
        // j grows. Cell (16, 16) has its centre at (7.5, -7.5), cell (0, 0) at (-232.5, 232.5).
        return Vector3(static_cast<float>(i - 16) * 15.0f + 7.5f, 0.0f,
                       -static_cast<float>(j - 16) * 15.0f - 7.5f);
    };
    const auto markCell = [mask](int32_t i, int32_t j) {
        // Cells off the map are not marked but still get a corner. The index runs by column: cell
        // (17, 3) is entry 547.
        if (i >= 0 && i < 32 && j >= 0 && j < 32)
            (*mask)[static_cast<size_t>(i * 32 + j)] = 1;
    };
    std::vector<Vector3> corners{cellPosition(startX, startY)};
    markCell(startX, startY);
    int32_t x = startX, y = startY;
    for (int32_t direction : path) {
        if (direction == 2)
            ++y;
        else if (direction == 4)
            --x;
        else if (direction == 6)
            ++x;
        else if (direction == 8)
            --y;
        corners.push_back(cellPosition(x, y));
        // The path runs through the unit's centre cell, while the stored cell is moved back by the
        // offset. A footprint of 3 has offset 1, so centre (10, 12) is stored as (9, 11).
        stepCells->emplace_back(x - offset, y - offset);
        markCell(x, y);
    }
    // Corner i + 1 lies between steps i and i + 1. The first and last corners are therefore never
    // shifted, and the unit starts and stops in the middle of a cell.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        float dx = 0.0f, dz = 0.0f;
        if (CornerShift(path[i], path[i + 1], &dx, &dz)) {
            corners[i + 1].x += dx;
            corners[i + 1].z += dz;
        }
    }
    return corners;
}

void YFQmMoveActionSubState::Begin(int32_t) {
    YF3DEngine* engine = Engine();
    if (engine)
        engine->EnableGrid(true);
    // The reset comes before the early return below, so a Begin that cannot start leaves no curve,
    // step cells or helper of the previous move behind.
    m_curve.clear();
    m_stepCells.clear();
    m_pathMask.fill(0);
    m_fEndTime = m_fStartDelay = m_fPreviousElapsed = 0.0f;
    DeleteWarpCharacter();
    m_nMode = kWalk;
    // Must differ from 0, or Update would take the first step as already done.
    m_nLastStep = -1;
    if (!m_pOwner || !engine || !engine->m_pLandscape)
        return;
    YFQmBattleState& state = YFQmBattleState::Instance();
    m_nUnit = m_pOwner->m_switchArgs[0];
    const int32_t modeArg = m_pOwner->m_switchArgs[1];
    // The second switch argument selects the mode: 1 flies, 2 warps, and other values walk.
    m_nMode = modeArg == 1 ? kFly : modeArg == 2 ? kWarp : kWalk;
    YFQmBattleUnitInfo info;
    const int32_t offset = state.CopyUnitInfo(m_nUnit, &info) == 1 ? (info.m_footprint - 1) / 2 : 0;
    int32_t startX = 16, startY = 16;
    // Both are set again because a failing call may already have written one of them.
    if (state.GetUnitCenterCell(m_nUnit, &startX, &startY) != 1)
        startX = startY = 16;
    const std::vector<Vector3> corners =
        BuildCorners(startX, startY, offset, m_pOwner->m_movePath, &m_stepCells, &m_pathMask);
    // Kept from the corners, still at height 0; the fly and warp schedules put them on the ground
    // height.
    m_vStart = corners.front();
    m_vDestination = corners.back();
    // The 10 goes with the cell times of the schedules, which are ten times the time per curve
    // point. Changing one alone would let the unit's cell drift from the visible character.
    SubdivideCurve(corners, &m_curve, 10);
    YFQmBattleCharacterSet* characters = state.Characters();
    // May stay null. The schedules then queue nothing on the unit but still set the times, so
    // Update can end the move.
    YFCharacterObject* character = characters ? characters->GetCharacter(m_nUnit) : nullptr;
    const YFQmUnitTypeActions* actions = state.GetUnitActionNames(m_nUnit);
    if (m_nMode == kFly)
        ScheduleFly(character, actions);
    else if (m_nMode == kWarp)
        ScheduleWarp(character, actions);
    else
        ScheduleWalk(character, actions);
    engine->m_pLandscape->SetSelectedCells(m_pathMask.data());
    YFSoundController::Instance().PlayLoopSE(0.0f, "se", kLoopSounds[m_nMode], 100.0f, 100.0f, 0.0f);
    m_fStartTime = static_cast<float>(engine->GetMotionTime());
}

// Prefers "run" at 0.03 s per curve point and otherwise takes "walk" at 0.05. With 41 points a
// running unit arrives at 1.23 s and the move ends at 1.73.
void YFQmMoveActionSubState::ScheduleWalk(YFCharacterObject* character, const YFQmUnitTypeActions* actions) {
    const std::string run = GetUnitTypeAction(actions, "run");
    const bool running = !run.empty();
    const std::string travel = running ? run : GetUnitTypeAction(actions, "walk");
    const float d = running ? 0.03f : 0.05f;
    m_fCellTime = running ? 0.3f : 0.5f;
    if (actions && !travel.empty()) {
        // The names gathered here are what End releases, so the list must stay unchanged until
        // then.
        m_animations.push_back(travel);
        if (character) {
            character->SetBaseAnimation(travel, 0.0);
            character->PlayAnimation("", 0.0, 0.0);
        }
    }
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->LoadAnimations(m_animations, true);
    const size_t m = m_curve.size();
    const float arrival = static_cast<float>(m) * d;
    if (m > 0 && character) {
        character->AddPositionItem(0.0f, m_curve.front());
        // The movement item that closes one goto has the same time as the next goto and is queued
        // before it; keep the two calls in this order. The bound i + 1 < m leaves the last point
        // without a goto of its own.
        for (size_t i = 0; i + 1 < m; ++i) {
            character->AddGotoItem(static_cast<float>(i) * d, m_curve[i + 1], d);
            character->AddMovementItem(static_cast<float>(i + 1) * d, Vector3());
        }
        // Puts the unit exactly on the last point, one point's time after the last goto has ended,
        // and then returns it to its "fight" stance.
        character->AddPositionItem(arrival, m_curve.back());
        character->AddMovementItem(arrival, Vector3());
        character->AddBaseAnimItem(arrival, GetUnitTypeAction(actions, "fight"), 0.0f);
    }
    m_fStartDelay = 0.0f;
    m_fEndTime = arrival + 0.5f;
}

// Takes "walk" when the type has no "fly". The unit turns first and leaves at 0.4 s: with 41
// points the last goto ends at 1.6 s, the arrival is at 2.03 and the move ends at 2.13.
void YFQmMoveActionSubState::ScheduleFly(YFCharacterObject* character, const YFQmUnitTypeActions* actions) {
    std::string travel = GetUnitTypeAction(actions, "fly");
    if (travel.empty())
        travel = GetUnitTypeAction(actions, "walk");
    m_vStart = WithHeight(m_vStart);
    m_vDestination = WithHeight(m_vDestination);
    if (character) {
        if (!travel.empty()) {
            m_animations.push_back(travel);
            character->PlayAnimation("", 0.0, 0.0);
        }
        // The heights come from HeightProfile during the flight, so following the map is switched
        // off here. End switches it on again for this mode.
        character->m_bFollowMapHeight = false;
        character->m_vPosition = m_vStart;
    }
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->LoadAnimations(m_animations, true);
    const size_t m = m_curve.size();
    const float arrival = static_cast<float>(m) * 0.03f + 0.8f;
    if (m > 0 && character) {
        character->AddPositionItem(0.0f, m_vStart);
        // Looking ahead needs a second curve point. The turn takes the first 0.3 s, and the turn
        // speed is then set to 0 before the flight begins.
        if (m >= 2) {
            character->AddLookAtItem(0.0f, m_curve[1], 0.3f);
            character->AddTurnSpeedItem(0.3f, 0.0f);
        }
        character->AddBaseAnimItem(0.3f, travel, 0.0f);
        HeightProfile height(m, 1.0f, m_vStart.y, m_vDestination.y);
        for (size_t i = 0; i + 1 < m; ++i) {
            // Works on a copy, so the curve itself keeps its flat points.
            Vector3 point = m_curve[i + 1];
            point.y = height.Next(static_cast<int32_t>(i));
            character->AddGotoItem(0.4f + static_cast<float>(i) * 0.03f, point, 0.03f);
            character->AddMovementItem(0.43f + static_cast<float>(i) * 0.03f, Vector3());
        }
        // Corrects what the height profile leaves over, since its last height can differ from the
        // ground at the destination.
        character->AddPositionItem(arrival, m_vDestination);
        character->AddMovementItem(arrival, Vector3());
        character->AddBaseAnimItem(arrival, GetUnitTypeAction(actions, "fight"), 0.0f);
    }
    m_fCellTime = 0.3f;
    // Equals the time of the first goto, so the cell steps in Update are counted from the
    // take-off.
    m_fStartDelay = 0.4f;
    m_fEndTime = static_cast<float>(m) * 0.03f + 0.9f;
}

// The unit stays at its start playing "magic" while a helper character travels the curve in its
// place. The engine is used without a test, so this may only be called once Begin has made sure
// there is one.
void YFQmMoveActionSubState::ScheduleWarp(YFCharacterObject* character, const YFQmUnitTypeActions* actions) {
    m_vStart = WithHeight(m_vStart);
    m_vDestination = WithHeight(m_vDestination);
    YF3DEngine* engine = Engine();
    auto warp = std::make_unique<YFCharacterObject>();
    warp->SetName("warp_char");
    warp->m_pAnimData = &engine->m_gameData;
    warp->m_bFollowMapHeight = false;
    warp->m_vPosition = m_vStart;
    warp->m_fClock = static_cast<float>(engine->GetMotionTime());
    YFCharacterObject* warpCharacter = warp.get();
    m_nWarpCharacterId = engine->m_characters.Register(warp, "warp_char");
    // On a failed registration the raw pointer must not be used further. The helper's items are
    // then skipped, but the unit still warps.
    if (m_nWarpCharacterId == 0)
        warpCharacter = nullptr;
    const std::string magic = GetUnitTypeAction(actions, "magic");
    if (character && !magic.empty()) {
        m_animations.push_back(magic);
        character->PlayAnimation(magic, 1.0, 0.0);
    }
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->LoadAnimations(m_animations, true);
    const size_t m = m_curve.size();
    // With 41 points the helper arrives at 1.8125 s, is hidden 0.2 s later, and the unit appears
    // at the destination at 2.3125. The move ends at 2.8125, one second after the arrival.
    const float arrival = static_cast<float>(m) * 0.0125f + 1.3f;
    if (m > 0) {
        if (character) {
            character->AddPlayAnimItem(1.3f, "", 0.0f, 0.0f);
            character->AddBaseAnimItem(1.3f, "", 0.0f);
        }
        if (warpCharacter) {
            warpCharacter->AddBaseAnimItem(1.3f, "", 0.0f);
            warpCharacter->AddPositionItem(1.3f, m_curve.front());
            // Climbs 0.8 per point, where the flight climbs 1.
            HeightProfile height(m, 0.8f, m_vStart.y, m_vDestination.y);
            for (size_t i = 0; i + 1 < m; ++i) {
                Vector3 point = m_curve[i + 1];
                point.y = height.Next(static_cast<int32_t>(i));
                const float at = 1.3f + static_cast<float>(i) * 0.0125f;
                warpCharacter->AddGotoItem(at, point, 0.0125f);
                warpCharacter->AddMovementItem(at + 0.0125f, Vector3());
            }
            Vector3 last = m_curve.back();
            // Uses the height the profile has reached, not the ground height, so the helper does
            // not jump at its last point.
            last.y = height.Current();
            warpCharacter->AddPositionItem(arrival, last);
            warpCharacter->AddMovementItem(arrival, Vector3());
            warpCharacter->AddShowHideItem(arrival + 0.2f, false);
        }
        if (character) {
            // Height 0 is given because this mode does not switch off the unit's following of the
            // map, unlike the flight.
            character->AddPositionItem(arrival + 0.5f, Vector3(m_vDestination.x, 0.0f, m_vDestination.z));
            character->AddMovementItem(arrival + 0.5f, Vector3());
            character->AddBaseAnimItem(arrival + 0.5f, GetUnitTypeAction(actions, "fight"), 0.0f);
        }
    }
    m_fCellTime = 0.125f;
    m_fStartDelay = 1.3f;
    m_fEndTime = static_cast<float>(m) * 0.0125f + 2.3f;
}

// Ignores its argument and reads the engine's motion time, the clock from which Begin took the
// start time.
void YFQmMoveActionSubState::Update(float) {
    YF3DEngine* engine = Engine();
    if (!m_pOwner || !engine)
        return;
    const float t = static_cast<float>(engine->GetMotionTime()) - m_fStartTime;
    // Posts only while no command is pending, so one that is already waiting is not replaced and
    // the end is not posted again on each frame.
    if (t > m_fEndTime && !m_pOwner->m_bCommandPending)
        m_pOwner->PostCommand(0, -1, -1, -1);
    // A walk has no delay and a cell time of 0.5, so t = 1.2 gives step 2, the third stored cell.
    // The cell is written once per change of step, and steps beyond the path are ignored.
    const auto k = static_cast<int32_t>((t - m_fStartDelay) / m_fCellTime);
    if (k != m_nLastStep) {
        m_nLastStep = k;
        if (k >= 0 && k < static_cast<int32_t>(m_stepCells.size())) {
            YFQmBattleState::Instance().SetUnitCell(m_nUnit, m_stepCells[static_cast<size_t>(k)].first,
                                                    m_stepCells[static_cast<size_t>(k)].second);
            m_pOwner->UpdateRadar();
        }
    }
    if (m_nMode == kWarp)
        FireWarpEffects(engine, t);
    // Must come after the effects, which compare the previous time with the current one.
    m_fPreviousElapsed = t;
}

// Each moment fires once: at the first frame past it, however far that frame jumps.
void YFQmMoveActionSubState::FireWarpEffects(YF3DEngine* engine, float t) {
    // For the moment 0.2, a frame going from 0.18 to 0.25 fires. In the next frame the previous
    // time is 0.25, already past the moment, so nothing happens.
    const auto passed = [this, t](float moment) { return t > moment && !(m_fPreviousElapsed > moment); };
    if (passed(0.2f)) {
        // Looked up by id at each use instead of keeping a pointer. If the helper is gone, the
        // fire ball is left out but the light column at the start still appears.
        if (YFCharacterObject* warp = engine->m_characters.FindById(m_nWarpCharacterId)) {
            std::unique_ptr<YFFixedStepParticleEffect> fireBall =
                CreateParticleEffect(FireBallParticleText(), 0.0f, 10.0f, 0.0f, 0.0f);
            if (fireBall)
                warp->AddEffect(fireBall, "");
        }
        CreateMapParticleEffect(m_vStart, 0.0f, LightColumnParticleText());
    }
    // The end time of a warp is its arrival plus one second, so this is the moment the helper
    // reaches the destination. Changing the 2.3 in ScheduleWarp would shift this effect too.
    if (passed(m_fEndTime - 1.0f))
        CreateMapParticleEffect(m_vDestination, 0.0f, LightColumnParticleText());
}

const std::string& YFQmMoveActionSubState::FireBallParticleText() {
    // Converted on the first call and kept for the rest of the run, so callers may hold the
    // reference. By its interval figures it emits 20 particles, one each 0.1 s, over about two
    // seconds.
    static const std::string sjis = yf::platform::Sjis("\n"
                                                       "テクスチャパス effect\n"
                                                       "テクスチャファイル名 ef_flash1_fire.pic\n"
                                                       "# << パーティクル射出パラメータ >>\n"
                                                       "基本位置 0.000 0.000 0.000\n"
                                                       "位置乱数 0.000\n"
                                                       "射出円方向 0.000 1.000 0.000\n"
                                                       "円上整列射出 false\n"
                                                       "円周分割数 0\n"
                                                       "射出円半径 0.000\n"
                                                       "半径乱数比 0.000\n"
                                                       "基本速度 0.000 0.000 0.000\n"
                                                       "速度乱数 0.000\n"
                                                       "半径方向加算速度 0.000\n"
                                                       "円周方向加算速度 0.000\n"
                                                       "タイミングタイプ interval\n"
                                                       "総パーティクル数 20\n"
                                                       "射出時間間隔 0.100\n"
                                                       "時間間隔あたり射出数 1\n"
                                                       "時間あたり射出数 30\n"
                                                       "# << パーティクル移動パラメータ >>\n"
                                                       "寿命 2.000\n"
                                                       "開始時サイズ 0.000\n"
                                                       "終了時サイズ 14.000\n"
                                                       "開始時明るさ 1.000\n"
                                                       "終了時明るさ 0.000\n"
                                                       "開始時角度 0.000\n"
                                                       "角速度 3.142\n"
                                                       "速度保存 false\n"
                                                       "重力 0.000 0.000 0.000\n"
                                                       "引力位置 0.000 0.000 0.000\n"
                                                       "引力位置速度 0.000 0.000 0.000\n"
                                                       "引力強度 0.000\n"
                                                       "開始時カラー 00800000\n"
                                                       "終了時カラー 00ffffff\n");
    return sjis;
}

const std::string& YFQmMoveActionSubState::LightColumnParticleText() {
    // Unlike the fire ball, this one sets the operation type to add and spreads its particles on a
    // circle of radius 5. By the interval figures, 100 particles at 10 per 0.2 s last about two
    // seconds.
    static const std::string sjis = yf::platform::Sjis("\n"
                                                       "テクスチャパス effect\n"
                                                       "テクスチャファイル名 ef_light1.pic\n"
                                                       "演算タイプ add\n"
                                                       "\n"
                                                       "# << パーティクル射出パラメータ >>\n"
                                                       "基本位置 0.000 -3.000 0.000\n"
                                                       "位置乱数 1.000\n"
                                                       "射出円方向 0.000 1.000 0.000\n"
                                                       "円上整列射出 true\n"
                                                       "円周分割数 0\n"
                                                       "射出円半径 5.000\n"
                                                       "半径乱数比 0.000\n"
                                                       "基本速度 0.000 0.000 0.000\n"
                                                       "速度乱数 0.000\n"
                                                       "半径方向加算速度 0.000\n"
                                                       "円周方向加算速度 0.100\n"
                                                       "タイミングタイプ interval\n"
                                                       "総パーティクル数 100\n"
                                                       "射出時間間隔 0.200\n"
                                                       "時間間隔あたり射出数 10\n"
                                                       "時間あたり射出数 30\n"
                                                       "# << パーティクル移動パラメータ >>\n"
                                                       "寿命 2.000\n"
                                                       "開始時サイズ 10.000\n"
                                                       "終了時サイズ 5.000\n"
                                                       "開始時明るさ 1.000\n"
                                                       "終了時明るさ 0.000\n"
                                                       "開始時角度 0.000\n"
                                                       "角速度 0.000\n"
                                                       "速度保存 false\n"
                                                       "重力 0.000 30.000 0.000\n"
                                                       "引力位置 0.000 0.000 0.000\n"
                                                       "引力位置速度 0.000 0.000 0.000\n"
                                                       "引力強度 0.000\n"
                                                       "開始時カラー 00808000\n"
                                                       "終了時カラー 002222ff\n");
    return sjis;
}

void YFQmMoveActionSubState::End(int32_t) {
    YF3DEngine* engine = Engine();
    if (engine)
        engine->EnableGrid(false);
    YFSoundController::Instance().HaltLoopSE(0.0f);
    if (engine && engine->m_pLandscape)
        engine->m_pLandscape->ShowSelection(false);
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleCharacterSet* characters = state.Characters();
    // The release needs the names, so it comes before the clear. The emptied list keeps a second
    // End from releasing them again.
    if (characters && !m_animations.empty())
        characters->ReleaseAnimations(m_animations, true);
    m_animations.clear();
    // Only the flight switched off map following for the unit. The position is set as well, so a
    // flight cut short still leaves the unit at its destination; height 0 is enough once following
    // is on again.
    if (m_nMode == kFly && characters)
        if (YFCharacterObject* character = characters->GetCharacter(m_nUnit)) {
            character->m_bFollowMapHeight = true;
            character->m_vPosition = Vector3(m_vDestination.x, 0.0f, m_vDestination.z);
        }
    m_curve.clear();
    DeleteWarpCharacter();
}

// Id 0 means there is no helper, so Begin, End and the destructor may all call this in any order.
// The id is cleared even when the engine is already gone.
void YFQmMoveActionSubState::DeleteWarpCharacter() {
    if (m_nWarpCharacterId == 0)
        return;
    if (YF3DEngine* engine = Engine())
        UnregisterRenderObject(engine->m_characters, m_nWarpCharacterId);
    m_nWarpCharacterId = 0;
}
