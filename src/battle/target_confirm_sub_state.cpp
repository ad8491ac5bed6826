/*
 * Has the player choose or confirm the units that an attack, spell or technique will hit. Begin
 * takes the actor, the mode and the candidates from the owning screen, marks the figures and shows
 * a banner. In the single-target modes Update follows the pointer through PickAtPointer; in group
 * modes all candidates stand together and a click confirms them at once. After Confirm input is
 * ignored and the marks blink until Update posts command 13, while a right click before that posts
 * 14. Mode 7 only reports that there is no target and ends by itself or on a click.
 */
#include "battle/target_confirm_sub_state.h"

#include <cmath>
#include <set>
#include <string>

#include "battle/banner_sub_states.h"
#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/ui/attack_estimate_window.h"
#include "engine/root/engine.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "world/characters/character_object.h"
#include "world/map/landscape.h"

namespace {

constexpr float kPickDistance = 80.0f;
constexpr float kBlinkPeriod = 0.25f;
constexpr float kConfirmDelay = 0.75f;

YFLandscape* Map() {
    YF3DEngine* engine = Get3DEngine();
    return engine ? engine->m_pLandscape.get() : nullptr;
}

void ShowGrid(bool shown) {
    if (YF3DEngine* engine = Get3DEngine())
        engine->EnableGrid(shown);
}

// Null for a negative unit, which lets Mark be called with -1 without effect.
YFCharacterObject* Figure(int32_t unit) {
    YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters();
    return characters && unit >= 0 ? characters->GetCharacter(unit) : nullptr;
}

} // namespace

int32_t OpenAttackEstimate(YFQmBattleScreenState& screen, int32_t attacker) {
    auto ownedWindow = std::make_unique<YFQmAttackEstimateWindow>();
    YFQmAttackEstimateWindow* window = ownedWindow.get();
    const int32_t id = GetWindowManager().RegisterWindow(ownedWindow, "attack_estimate_win");
    if (id == 0)
        return 0;
    // Built only after registration has succeeded; with id 0 nothing is built or added to the
    // screen.
    window->Build(attacker);
    screen.AddChild(id, 300.0f, 64.0f);
    return id;
}

void SetAttackEstimateTarget(int32_t windowId, int32_t unit) {
    // The cast gives null for an id that finds no window or one of another kind, so modes without
    // an estimate window can call this with id 0.
    if (auto* window = dynamic_cast<YFQmAttackEstimateWindow*>(GetWindowManager().FindWindow(windowId)))
        window->SetTarget(unit);
}

// Modes 2, 4 and 5 ask for confirmation of units already settled, 7 says that there are none, and
// the rest, 0 among them, ask the player to choose.
YFQmTargetConfirmSubState::Banner YFQmTargetConfirmSubState::BannerOf(int32_t mode) {
    switch (mode) {
    case 2:
        return {"対象ユニットを確認してください。左クリックで魔法を唱えます。", 200, 16, 500, 40};
    case 4:
    case 5:
        return {"対象ユニットを確認してください。左クリックで特殊技を唱えます。", 200, 16, 500, 40};
    case 7:
        return {"対象ユニットがありません。", 260, 280, 280, 104};
    default:
        return {"対象ユニットを選択してください。", 200, 16, 280, 40};
    }
}

// A kind of 0 or less hides the mark, which Update uses for the dark half of the blink and End for
// clearing up.
void YFQmTargetConfirmSubState::Mark(int32_t unit, int32_t kind) {
    if (YFCharacterObject* figure = Figure(unit)) {
        if (kind > 0)
            figure->ShowSelectionMark(kind);
        else
            figure->HideSelectionMark();
    }
}

void YFQmTargetConfirmSubState::Begin(int32_t) {
    ShowGrid(true);
    // Reset before the owner check, so that End finds no window ids from an earlier visit.
    m_nCurrentTarget = -1;
    m_bConfirmed = 0;
    m_nBannerId = m_nEstimateId = 0;
    if (!m_pOwner)
        return;
    m_nActor = m_pOwner->m_switchArgs[0];
    m_nMode = m_pOwner->m_switchArgs[1];
    m_candidates.clear();
    const Banner banner = BannerOf(m_nMode);
    const YFMessageBoxLayout layout =
        YFMessageBox::At(banner.x, banner.y, banner.width, banner.height, 16, m_nMode == 7 ? 44 : 12);
    if (const YFMessageBox* box =
            YFMessageBox::Open(layout, {yf::platform::Sjis(banner.text)}, YFMessageBox::kKindNoButton))
        m_nBannerId = box->m_nId;
    if (m_nMode == 0)
        m_nEstimateId = OpenAttackEstimate(*m_pOwner, m_nActor);
    // An own copy, so that End unmarks the same figures that were marked here even if the screen's
    // list has changed by then.
    m_candidates = m_pOwner->m_candidates;
    // Mark 3 is the one a pointed unit gets in PickAtPointer. Modes 2 and 4 show it on all
    // candidates from the start; elsewhere they begin with 2.
    for (int32_t unit : m_candidates)
        Mark(unit, m_nMode == 2 || m_nMode == 4 ? 3 : 2);
    // Where the candidates stand on the screen, so that played input can be written from a run.
    if (yf::IsRunLogOpen()) {
        std::string line = "battle candidates";
        YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters();
        for (int32_t unit : m_candidates) {
            yf::math::Vector3 screen;
            // Uses the same offset of 5 in y as PickNearest below, so the logged point is the one
            // the pointer is measured against.
            if (characters && characters->GetScreenPos(unit, yf::math::Vector3(0, 5, 0), &screen) == 1)
                line += " " + std::to_string(unit) + " at " + std::to_string(static_cast<int>(screen.x)) +
                        " " + std::to_string(static_cast<int>(screen.y));
        }
        yf::WriteRunLog(line);
    }
    m_areaMask = m_pOwner->m_areaMarks;
    if (YFLandscape* map = Map()) {
        // A plain attack shows no cells. The other modes turn each marked cell into 4 in the local
        // copy, leaving the owner's table as it was.
        if (m_nMode == 0) {
            map->ShowSelection(false);
        } else {
            for (uint8_t& cell : m_areaMask)
                if (cell != 0)
                    cell = 4;
            map->SetSelectedCells(m_areaMask.data());
        }
    }
}

// Keeps one candidate at most on mark 3 and puts the one left behind back to 2. False means that
// no candidate could be picked at all; true also covers a nearest one that is too far away, so
// callers look at m_nCurrentTarget for the result.
bool YFQmTargetConfirmSubState::PickAtPointer(bool updateEstimate) {
    YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters();
    const YFInputDevice& input = GetInputDevice();
    int32_t chosen = -1;
    float distance = 0.0f;
    if (!characters || characters->PickNearest(input.m_fPointerX, input.m_fPointerY, m_candidates,
                                               yf::math::Vector3(0, 5, 0), &chosen, &distance) != 1) {
        if (m_nCurrentTarget >= 0)
            Mark(m_nCurrentTarget, 2);
        m_nCurrentTarget = -1;
        return false;
    }
    // A distance of exactly 80 already counts as too far: the current target is dropped, and the
    // estimate window, if it is to follow, gets -1.
    if (distance >= kPickDistance) {
        if (m_nCurrentTarget >= 0) {
            Mark(m_nCurrentTarget, 2);
            if (updateEstimate)
                SetAttackEstimateTarget(m_nEstimateId, -1);
        }
        m_nCurrentTarget = -1;
    } else if (chosen != m_nCurrentTarget) {
        // Reached only when the target changes, so resting the pointer on one unit neither repeats
        // the log line nor sets the marks again.
        if (yf::IsRunLogOpen())
            yf::WriteRunLog("battle pointed " + std::to_string(chosen));
        Mark(chosen, 3);
        if (m_nCurrentTarget >= 0)
            Mark(m_nCurrentTarget, 2);
        m_nCurrentTarget = chosen;
        if (updateEstimate && m_nMode == 0)
            SetAttackEstimateTarget(m_nEstimateId, chosen);
    }
    return true;
}

void YFQmTargetConfirmSubState::Confirm() {
    m_bConfirmed = 1;
    m_fConfirmTime = GetWindowManager().m_fGuiTime;
    if (yf::IsRunLogOpen())
        yf::WriteRunLog("battle target confirmed " + std::to_string(m_nCurrentTarget));
}

void YFQmTargetConfirmSubState::Update(float time) {
    if (!m_pOwner)
        return;
    if (m_nMode == 7) {
        // The notice goes away after 2 seconds; a left click posts the same command earlier.
        if (time - m_fBeginTime > 2.0f)
            m_pOwner->PostCommand(0, -1, -1, -1);
        return;
    }
    if (!m_bConfirmed) {
        if (!IsGroupMode(m_nMode))
            PickAtPointer(true);
        return;
    }
    // Dark for the first half of each period and lit for the second: 0.2 seconds after the click
    // the mark shows, at 0.3 it is hidden. The delay of 0.75 covers three full periods.
    const bool lit = std::fmod(time - m_fConfirmTime, kBlinkPeriod) > kBlinkPeriod / 2.0f;
    if (IsGroupMode(m_nMode)) {
        for (int32_t unit : m_candidates)
            Mark(unit, lit ? 3 : 0);
    } else {
        Mark(m_nCurrentTarget, lit ? 3 : 0);
    }
    // In group modes no unit is ever picked, so the command carries -1 as its target.
    if (time > m_fConfirmTime + kConfirmDelay)
        m_pOwner->PostCommand(13, m_nCurrentTarget, -1, -1);
}

bool YFQmTargetConfirmSubState::OnPointer(float, float, int32_t button, int32_t) {
    if (!m_pOwner || m_bConfirmed)
        return false;
    // Tested before the mode, so a right click backs out of every mode, the notice of mode 7
    // included.
    if (button == 2) {
        m_pOwner->PostCommand(14, -1, -1, -1);
        return false;
    }
    if (button != 0)
        return false;
    if (m_nMode == 7) {
        m_pOwner->PostCommand(0, -1, -1, -1);
    } else if (IsGroupMode(m_nMode)) {
        Confirm();
    } else {
        // Picks again at the place of the click; the estimate is left alone, as Confirm follows at
        // once. With no candidate near enough the target is -1 and the choice goes on.
        PickAtPointer(false);
        if (m_nCurrentTarget >= 0)
            Confirm();
    }
    return false;
}

void YFQmTargetConfirmSubState::End(int32_t) {
    ShowGrid(false);
    YFWindowManager& windows = GetWindowManager();
    if (m_nBannerId != 0)
        windows.DestroyWindow(m_nBannerId);
    if (m_nEstimateId != 0)
        windows.DestroyWindow(m_nEstimateId);
    m_nBannerId = m_nEstimateId = 0;
    // Covers all candidates, because the blink may have left any of them with or without a mark.
    for (int32_t unit : m_candidates)
        Mark(unit, 0);
    if (YFLandscape* map = Map())
        map->ShowSelection(false);
}
