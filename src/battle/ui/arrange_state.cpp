/*
 * Builds the pre-battle arrangement view and turns it towards the group in focus. Setup prepares
 * the units and the finish button, then calls Refresh, which recreates characters and panels from
 * the battle state's current groups. Panels report the group under the pointer through
 * SetFocusUnit; this merely stores a unit, and Update does the turning frame by frame, for the
 * ring of characters and the map node alike. Opening the commander status hides this view until
 * its return event restores it. The finish button just raises a flag that the waiting loop in
 * RunArrange polls.
 */
#include "battle/ui/arrange_state.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_controller.h"
#include "battle/battle_character_set.h"
#include "battle/battle_state.h"
#include "battle/ui/arrange_status_window.h"
#include "battle/ui/screen_windows.h"
#include "battle/ui/unit_detail_panel.h"
#include "engine/root/engine.h"
#include "engine/scene/scene_node.h"
#include "game/rules/battle_field.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// A third of a full turn, the spacing of the three units in a trio.
constexpr float kTrioStep = 2.0943952f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kThirdPi = 1.0471976f;
constexpr float kFacingCamera = 3.14159f;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Null without an engine or a landscape, so callers test the result before touching the matrix.
YFSceneNode* MapNode() {
    YF3DEngine* engine = Get3DEngine();
    return engine && engine->m_pLandscape ? engine->m_pLandscape->GetMapNode() : nullptr;
}

} // namespace

YFQmArrangeState::~YFQmArrangeState() {
    if (YF3DEngine* engine = Get3DEngine())
        engine->HideBGFixedPicture();
    // The node belongs to the landscape and not to this window, so a rotation left in it would
    // carry over into whatever uses the map next.
    if (YFSceneNode* node = MapNode())
        node->m_matLocal = yf::math::MatrixIdentity();
}

// The mode changes nothing but the art and the corner of the finish button. The window must
// already be registered, since m_nId becomes the button's owner and the target of its click event.
void YFQmArrangeState::Setup(int32_t mode) {
    SetShown();
    m_strStateName = "arrange_state";
    SetDesignSize(800.0f, 600.0f);
    if (YF3DEngine* engine = Get3DEngine())
        engine->SetBGFixedPicture("arrange_bg.pic", "deco");
    if (YFQmBattleField* field = YFQmBattleState::Instance().BattleField()) {
        field->ResetUnitsForBattle();
        for (int32_t unit = 0; unit < 36; ++unit) {
            // Parameters 26 and 27 are cleared just for allied units that have both flag 32 and
            // flag 33 set; the other units keep what ResetUnitsForBattle gave them.
            if (field->GetParamFlag(unit, 33) && field->GetParamFlag(unit, 32) && field->IsAlly(unit)) {
                field->SetParam(unit, 26, 0);
                field->SetParam(unit, 27, 0);
            }
        }
    }

    const bool start = mode == kModeStart;
    const float highlightedV = start ? 64.0f : 0.0f;
    const float idleV = start ? 96.0f : 32.0f;
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, 80.0f, 32.0f);
    button->m_nFlags |= WF_INPUT_TRANSPARENT;
    button->AddImage(false, "deco", "sys_hen_win.pic", 0.0f, 0.0f, 80.0f, 32.0f, 0.0f, 128.0f, highlightedV,
                     80.0f, 32.0f, 0.0f, kWhite);
    button->AddImage(true, "deco", "sys_hen_win.pic", 0.0f, 0.0f, 80.0f, 32.0f, 0.0f, 128.0f, idleV, 80.0f,
                     32.0f, 0.0f, kWhite);
    m_nFinishButtonId = YFWindowManager::Instance().RegisterWindow(button, "detail_button");
    // Both corners leave the same margin of 64: on the right, 656 + 80 = 736, which is 64 short of
    // the design width of 800.
    if (m_nFinishButtonId != 0)
        AddChild(m_nFinishButtonId, start ? 656.0f : 64.0f, 32.0f);
    Refresh();
}

// Unit numbers run in threes, one trio per group. Unit 7 among 4 groups has 7 / 3 = 2, so its
// group angle is 2 * 90 = 180 degrees, and 7 % 3 = 1 gives a trio angle of 120 degrees. A group
// count of 0 yields angle 0 instead of a division by zero.
void YFQmArrangeState::GetUnitAngles(int32_t unit, int32_t groupCount, float angles[3]) {
    angles[0] =
        groupCount > 0 ? kTwoPi / static_cast<float>(groupCount) * static_cast<float>(unit / 3) : 0.0f;
    angles[1] = static_cast<float>(unit % 3) * kTrioStep;
    angles[2] = 0.0f;
}

yf::math::Vector3 YFQmArrangeState::GetSlotPosition(int32_t unit, int32_t groupCount, float ringRadius,
                                                    float trioRadius, float angleOffset) {
    float angles[3];
    GetUnitAngles(unit, groupCount, angles);
    // The quarter turn puts angle 0 on the negative z side, where camera_arrange stands: unit 0
    // with radii 40 and 10 lands at z = -50. The offset goes into the group angle alone, so a trio
    // keeps its own orientation while it travels round the ring.
    const float group = angles[0] + angleOffset - kHalfPi;
    const float trio = angles[1] - kHalfPi;
    return yf::math::Vector3{ringRadius * std::cos(group) + trioRadius * std::cos(trio), 0.0f,
                             ringRadius * std::sin(group) + trioRadius * std::sin(trio)};
}

// Destroys the status panels and with them any menu open on one, so code running inside such a
// menu has to use RequestRefresh instead.
void YFQmArrangeState::Refresh() {
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleCharacterSet* characters = state.Characters();
    if (!characters)
        return;
    characters->RemoveAll(false);
    characters->CreateCharacters();
    YFWindowManager& windows = YFWindowManager::Instance();
    for (const int32_t id : m_statusPanelIds)
        windows.DestroyWindow(id);
    m_statusPanelIds.clear();
    m_arrangedUnits.clear();

    // The groups must be rebuilt before the count is read, because n sets both the loop and the
    // angle between groups on the ring.
    state.RebuildUnitGroups();
    const int32_t n = state.GetAllyGroupCount();
    for (int32_t i = 0; i < n; ++i) {
        const YFQmUnitGroup* group = state.GetAllyGroup(i);
        if (!group)
            continue;
        const YFQmBattleUnitInfo* info = state.GetUnitInfo(group->m_leader);
        if (!info || info->m_sourceKind != YFQmBattleUnitInfo::kFromParamsStock)
            continue;
        // A group left out still takes its place along the lower edge.
        const float x = 16.0f + 128.0f * static_cast<float>(i);
        // Panels are 128 wide and stand edge to edge: group 2 starts at x = 272, and a sixth group
        // would end at 784, still inside the design width of 800.
        if (const int32_t id =
                CreateStatusPanel(group->m_leader, group->m_members[0], group->m_members[1], x, 360.0f))
            m_statusPanelIds.push_back(id);
        for (const int32_t unit : {group->m_leader, group->m_members[0], group->m_members[1]}) {
            if (unit == -1)
                continue;
            m_arrangedUnits.push_back(unit);
            characters->SetUpCharacter(unit, 0, 0, false);
            if (YFCharacterObject* character = characters->GetCharacter(unit)) {
                // A first placement with no turn applied. The next Update places the characters
                // again with radii 50 and 12 and the current angle.
                character->m_vPosition = GetSlotPosition(unit, n, 40.0f, 10.0f, 0.0f);
                character->m_fDirection = kFacingCamera;
                character->HideShadow();
            }
        }
    }
    characters->LoadPendingModels();
}

void YFQmArrangeState::RequestRefresh() {
    PostEvent(m_nId, kEventRefresh, 0, 0, 0, 0);
}

// Returns 0 when the window cannot be registered. Registration comes before Build because Build
// creates child windows that need the panel's id.
int32_t YFQmArrangeState::CreateStatusPanel(int32_t leader, int32_t member1, int32_t member2, float x,
                                            float y) {
    auto ownedPanel = std::make_unique<YFQmArrangeStatusWindow>();
    YFQmArrangeStatusWindow* panel = ownedPanel.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedPanel, "arrange_stat_window");
    if (id == 0)
        return 0;
    panel->SetUnits(leader, member1, member2);
    panel->Build(true);
    AddChild(id, x, y);
    return id;
}

void YFQmArrangeState::SetFocusUnit(int32_t unit) {
    // Keeps the sound from repeating while the same unit stays in focus.
    if (unit == m_nFocusedUnit)
        return;
    m_nFocusedUnit = unit;
    YFSoundController::Instance().PlaySE(0.0f, "se", "qmse05.wvc", 95.0f, 0.0f, 0.0f, 1.0f, 1);
}

void YFQmArrangeState::Update(float time) {
    const float dt = time - m_fLastUpdateTime;
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleCharacterSet* characters = state.Characters();
    if (!characters)
        return;
    const int32_t n = state.GetAllyGroupCount();
    // Without a group there is no angle to turn to: the ring and the map stay.
    if (n > 0) {
        float angles[3];
        GetUnitAngles(m_nFocusedUnit, n, angles);
        // Brings the difference into the range from 0 to one full turn; 0.15915494 is 1 / (2 pi).
        // For delta = -7, the product truncates to -1, so two turns are added and the result is
        // 5.566. The wrap is needed because m_fCurrentAngle accumulates without limit.
        float delta = angles[0] - m_fCurrentAngle;
        if (delta < 0.0f)
            delta += (1.0f - std::trunc(delta * 0.15915494f)) * kTwoPi;
        const float h = std::fmod(delta, kTwoPi);
        // The turn eases in: twice the remaining angle plus a sixth of a turn per second.
        if (h > kPi) {
            const float rest = kTwoPi - h;
            m_fCurrentAngle -= std::min(rest, (2.0f * rest + kThirdPi) * dt);
        } else {
            m_fCurrentAngle += std::min(h, (2.0f * h + kThirdPi) * dt);
        }
        for (const int32_t unit : m_arrangedUnits) {
            if (YFCharacterObject* character = characters->GetCharacter(unit)) {
                // The negative offset cancels the focused group's own angle once the turn is
                // complete, which leaves that group nearest the camera.
                character->m_vPosition = GetSlotPosition(unit, n, 50.0f, 12.0f, -m_fCurrentAngle);
                character->m_fDirection = kFacingCamera;
            }
        }
    }
    if (YFSceneNode* node = MapNode())
        node->m_matLocal = yf::math::MatrixRotationY(m_fCurrentAngle);
    m_fLastUpdateTime = time;
    YFStateWindow::Update(time);
}

bool YFQmArrangeState::OnNotify(const YFWindowEvent& event) {
    // The test for 0 keeps an event with sender 0 from ending the arrangement when the button was
    // never registered.
    if (event.code == WE_CLICKED && m_nFinishButtonId != 0 && event.sender == m_nFinishButtonId) {
        m_bArrangeFinished = true;
    } else if (event.code == kEventStatusReturned) {
        // Undoes the clearing of WF_SHOWN in OpenCommanderStatus.
        SetShown();
        RestoreArrangeView();
    } else if (event.code == kEventRefresh) {
        Refresh();
    }
    return false;
}

void YFQmArrangeState::OpenCommanderStatus(int32_t unit) {
    YF3DEngine* engine = Get3DEngine();
    if (engine)
        engine->EnableGrid(false);
    m_nCommanderStatusId = OpenCommanderStatusWindow(m_nId, unit, 0, 0);
    // If the status window could not be opened, the map, the sky and the characters stay visible
    // and this window remains shown.
    if (m_nCommanderStatusId == 0)
        return;
    if (!engine)
        return;
    engine->SetBGFixedPicture("status_bg.pic", "deco");
    if (!engine->m_pLandscape)
        return;
    engine->m_pLandscape->SetVisible(false);
    engine->SetSkyVisible(false);
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->ShowCharacters(false);
    m_nFlags &= ~WF_SHOWN;
    PlaceStatusCamera(false);
}

// The counterpart of OpenCommanderStatus. The status background is taken down before the
// arrangement's own picture is set.
void YFQmArrangeState::RestoreArrangeView() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    engine->SetCurrentCamera("camera_arrange");
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->ShowCharacters(true);
    engine->HideBGFixedPicture();
    if (!engine->m_pLandscape)
        return;
    engine->m_pLandscape->SetVisible(true);
    engine->SetSkyVisible(true);
    engine->SetBGFixedPicture("arrange_bg.pic", "deco");
}

// At most one compact panel is kept: the previous one goes first, and the id stays 0 if the new
// one cannot be registered.
void YFQmArrangeState::ShowCompactStatus(int32_t unit) {
    CloseCompactStatus();
    auto ownedPanel = std::make_unique<YFQmUnitDetailPanel>();
    YFQmUnitDetailPanel* panel = ownedPanel.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedPanel, "arrange_status_compact");
    if (id == 0)
        return;
    panel->SetUnit(unit);
    AddChild(id, 160.0f, 100.0f);
    m_nCompactPanelId = id;
}

void YFQmArrangeState::CloseCompactStatus() {
    if (m_nCompactPanelId != 0)
        YFWindowManager::Instance().DestroyWindow(m_nCompactPanelId);
    m_nCompactPanelId = 0;
}
