/*
 * Runs four battle sub-states that take their input from the screen's switch arguments and report
 * back by posting command 0. Opening and phase post it by the clock in Update, wait posts it on a
 * matching window event, and unit operation posts nothing itself. Boxes opened in Begin are kept
 * as window ids, with 0 for none, so End can run even when no box was opened.
 */
#include "battle/banner_sub_states.h"

#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "engine/root/engine.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "world/characters/character_object.h"

using yf::platform::Sjis;

namespace {

int32_t IdOf(const YFMessageBox* box) {
    return box ? box->m_nId : 0;
}

// Zeroing the id makes a second call do nothing, and a box that failed to open is skipped the same
// way.
void DestroyBox(int32_t* id) {
    if (*id != 0)
        GetWindowManager().DestroyWindow(*id);
    *id = 0;
}

void ShowGrid(bool shown) {
    if (YF3DEngine* engine = Get3DEngine())
        engine->EnableGrid(shown);
}

// Selection marks on the unit and, when it leads a group, on its members.
void MarkGroup(int32_t unit, bool shown) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleCharacterSet* characters = state.Characters();
    if (!characters)
        return;
    // The unit itself comes first, then two group members if it has a group. A negative number in
    // the list is passed over by the test below, so empty slots need no filtering here.
    std::vector<int32_t> units{unit};
    if (const YFQmUnitGroup* group = state.FindUnitGroup(unit))
        units.insert(units.end(), {group->m_members[0], group->m_members[1]});
    for (int32_t n : units)
        if (YFCharacterObject* character = n >= 0 ? characters->GetCharacter(n) : nullptr) {
            if (shown)
                character->ShowSelectionMark(1);
            else
                character->HideSelectionMark();
        }
}

} // namespace

int32_t ShowBannerCentered(const char* utf8Text) {
    return IdOf(YFMessageBox::Open(YFMessageBox::Centred(240.0f, 160.0f), {Sjis(utf8Text)},
                                   YFMessageBox::kKindNoButton));
}

int32_t ShowBannerAt(float x, float y, float width, float height, const char* utf8Text) {
    return IdOf(YFMessageBox::Open(YFMessageBox::At(x, y, width, height, 16, 12), {Sjis(utf8Text)},
                                   YFMessageBox::kKindNoButton));
}

// --- opening ---

void YFQmOpeningSubState::Begin(int32_t) {
    if (m_pOwner)
        m_nBoxId = ShowBannerCentered("戦闘オープニング");
}

void YFQmOpeningSubState::Update(float time) {
    // The test is strict, so at exactly 0.5 s nothing is posted yet. No flag records the post:
    // each later Update posts again until the sub-state is left.
    if (m_pOwner && time - m_fBeginTime > 0.5f)
        m_pOwner->PostCommand(0, -1, -1, -1);
}

void YFQmOpeningSubState::End(int32_t) {
    if (m_pOwner)
        DestroyBox(&m_nBoxId);
}

// --- phase ---

void YFQmPhaseSubState::Begin(int32_t) {
    ShowGrid(false);
    if (!m_pOwner)
        return;
    m_pOwner->SetHelpTarget(-1);
    m_pOwner->RefreshStatusWindows(true);
    m_nBoxId = ShowBannerCentered("フェイズ進行中・・・");
}

void YFQmPhaseSubState::Update(float time) {
    if (m_pOwner && time - m_fBeginTime > 0.1f)
        m_pOwner->PostCommand(0, -1, -1, -1);
}

void YFQmPhaseSubState::End(int32_t) {
    // Needs no owner test: without an owner Begin opened no box, and the id is still 0.
    DestroyBox(&m_nBoxId);
}

// --- unit operation ---

void YFQmUnitOperationSubState::Begin(int32_t) {
    ShowGrid(false);
    if (!m_pOwner)
        return;
    // Kept in a member so that End takes the marks off the same unit that Begin marked.
    m_nUnit = m_pOwner->m_switchArgs[0];
    m_pOwner->SetLowerLeftButtonShown(true);
    m_nBoxId = ShowBannerAt(200.0f, 16.0f, 240.0f, 40.0f, "部隊を操作してください。");
    m_pOwner->SetStatMenusEnabled(true);
    MarkGroup(m_nUnit, true);
}

void YFQmUnitOperationSubState::End(int32_t) {
    if (!m_pOwner)
        return;
    m_pOwner->SetLowerLeftButtonShown(false);
    DestroyBox(&m_nBoxId);
    m_pOwner->SetStatMenusEnabled(false);
    MarkGroup(m_nUnit, false);
}

// --- wait ---

void YFQmWaitSubState::Begin(int32_t) {
    if (!m_pOwner)
        return;
    m_nSender = m_pOwner->m_switchArgs[0];
    m_nCode = m_pOwner->m_switchArgs[1];
}

bool YFQmWaitSubState::OnNotify(const YFWindowEvent& event) {
    // Sender and code must both match. Another event from the same window returns false and the
    // wait goes on.
    if (!m_pOwner || event.sender != m_nSender || event.code != m_nCode)
        return false;
    m_pOwner->PostCommand(0, -1, -1, -1);
    return true;
}
