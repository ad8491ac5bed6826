/*
 * Shows the groups of a battle as rows ordered by how soon each will act. AddEntry makes a row
 * window and grows the frame; RemoveFinishedEntries rereads charge and agility from the battle
 * state, drops the rows whose group has nobody left on the field and reorders the rest. m_entries
 * holds window ids, not pointers, so a row is looked up through the window manager each time.
 * SelectEntry only records the choice, which shows at the next LayoutEntries.
 */
#include "battle/ui/phase_window.h"

#include <algorithm>
#include <vector>

#include "battle/battle_state.h"
#include "battle/ui/stat_window.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"

// Badges lie eight to a row, 16 pixels apart, and numbers 8 to 15 take the row below: enemy 10
// gives x = 16 * 2 = 32 and y = 97 + 16 = 113.
void PhaseBadgeCell(bool enemy, int32_t n, float* x, float* y) {
    *x = 16.0f * static_cast<float>(n < 8 ? n : n - 8);
    *y = (enemy ? 97.0f : 65.0f) + (n >= 8 ? 16.0f : 0.0f);
}

bool PhaseOrderBefore(const YFQmPhaseChildWindow& a, const YFQmPhaseChildWindow& b) {
    // A row with agility 0 goes last, and testing for it first keeps the divisions below from
    // dividing by zero. Two such rows give false both ways, as the sort requires.
    if (a.m_nAgility == 0)
        return false;
    if (b.m_nAgility == 0)
        return true;
    // Whole steps until the charge reaches 1000, rounded down. Charge 400 with agility 50 gives
    // 600 / 50 = 12, and charge 700 with agility 24 gives 300 / 24 = 12, a tie that the higher
    // agility wins.
    const int32_t waitA = (1000 - a.m_nCharge) / a.m_nAgility;
    const int32_t waitB = (1000 - b.m_nCharge) / b.m_nAgility;
    if (waitA != waitB)
        return waitA < waitB;
    return a.m_nAgility > b.m_nAgility;
}

// --- one row ---

void YFQmPhaseChildWindow::Build(int32_t unit, bool enemy) {
    m_fWidth = 124.0f;
    m_fHeight = 13.0f;
    m_nUnit = unit;
    m_bEnemy = enemy ? 1 : 0;
    m_nFlags |= WF_SHOWN | WF_INPUT_TRANSPARENT;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 124.0f, 13.0f});
    AddImagePart("", "", 0.0f, 0.0f, 124.0f, 13.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x80000000);
    YFQmBattleState& state = YFQmBattleState::Instance();
    const std::string face = GetUnitTypeFace(state.GetUnitActionNames(unit));
    // An empty name, "enemy" and names beginning with "icon:" are not used as face pictures. An
    // enemy then gets the common strip of the effect sheet, while any other unit gets no face part
    // and m_nFacePart stays 0.
    if (!face.empty() && face != "enemy" && face.rfind("icon:", 0) != 0)
        m_nFacePart = AddImagePart("mface", face, 28.0f, 0.0f, 24.0f, 13.0f, 0.0f, 0.0f, 24.0f, 48.0f, 26.0f,
                                   0.0f, 0xFFFFFFFF);
    else if (enemy)
        m_nFacePart = AddImagePart("deco", "battle_effect.pic", 28.0f, 0.0f, 24.0f, 13.0f, 0.0f, 0.0f, 51.0f,
                                   24.0f, 13.0f, 0.0f, 0xFFFFFFFF);
    if (const YFQmUnitGroup* group = state.FindUnitGroup(unit)) {
        float bx = 0.0f, by = 0.0f;
        PhaseBadgeCell(enemy, group->m_groupNumber, &bx, &by);
        AddImagePart("deco", "battle_effect.pic", 6.0f, 0.0f, 15.0f, 15.0f, 0.0f, bx, by, 15.0f, 15.0f, 0.0f,
                     0xFFFFFFFF);
    }
    m_nCharge = 1000;
    m_nChargePart = AddImagePart("deco", "battle_effect.pic", 66.0f, 2.0f, 60.0f, 9.0f, 0.0f, 40.0f, 53.0f,
                                 2.0f, 9.0f, 0.0f, 0xFFFFFFFF);
}

void YFQmPhaseChildWindow::Refresh() {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmBattleField* field = state.BattleField();
    const YFQmUnitGroup* group = state.FindUnitGroup(m_nUnit);
    // Without a field or a group the old values stay, m_bLiving included, so RemoveFinishedEntries
    // keeps the row.
    if (!field || !group)
        return;
    bool living = field->IsActiveOnField(group->m_leader);
    for (int32_t member : group->m_members)
        living = living || (member >= 0 && field->IsActiveOnField(member));
    m_bLiving = living ? 1 : 0;
    SetCharge(field->GetParam(group->m_leader, 28));
    SetAgility(field->GetParam(group->m_leader, 11));
}

void YFQmPhaseChildWindow::SetCharge(int32_t value) {
    m_nCharge = value;
    UpdateChargeBar();
}

void YFQmPhaseChildWindow::SetAgility(int32_t value) {
    m_nAgility = value;
    UpdateChargeBar();
}

void YFQmPhaseChildWindow::UpdateChargeBar() {
    // A charge of 1000 is the full 60 pixels; the division rounds down, so 455 gives 27300 / 1000
    // = 27.
    SetPartSize(m_nChargePart, static_cast<float>(m_nCharge * 60 / 1000), 9.0f);
    SetPartVisible(m_nChargePart, m_nCharge > 0);
}

// --- the list ---

void YFQmBattlePhaseWindow::Init() {
    m_fWidth = 128.0f;
    m_fHeight = 1.0f;
    m_nFlags |= WF_SHOWN | WF_DRAGGABLE | WF_KEEP_IN_PARENT;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 128.0f, 1.0f});
}

YFQmPhaseChildWindow* YFQmBattlePhaseWindow::GetEntry(int32_t id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end()
               ? nullptr
               : dynamic_cast<YFQmPhaseChildWindow*>(GetWindowManager().FindWindow(it->second));
}

void YFQmBattlePhaseWindow::AddEntry(int32_t id, bool enemy) {
    if (m_entries.count(id))
        return;
    // Counted before the insertion, so the new row goes below the existing ones until
    // LayoutEntries sorts it in.
    const auto n = static_cast<float>(m_entries.size());
    auto entry = std::make_unique<YFQmPhaseChildWindow>();
    entry->Build(id, enemy);
    const int32_t windowId = GetWindowManager().RegisterWindow(entry, "phase_child");
    if (windowId != 0) {
        AddChild(windowId, 2.0f, 14.0f * n + 4.0f);
        m_entries[id] = windowId;
    }
    RebuildFrame();
}

void YFQmBattlePhaseWindow::SelectEntry(int32_t id) {
    m_nSelected = m_entries.count(id) ? id : -1;
}

void YFQmBattlePhaseWindow::RemoveEntry(int32_t id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    if (YFGuiWindow* entry = GetWindowManager().FindWindow(it->second))
        entry->Close();
    m_entries.erase(it);
    RebuildFrame();
}

void YFQmBattlePhaseWindow::RemoveFinishedEntries() {
    // Ids are gathered first because RemoveEntry erases from the map that this loop walks.
    std::vector<int32_t> finished;
    for (const auto& [id, windowId] : m_entries)
        if (YFQmPhaseChildWindow* entry = GetEntry(id)) {
            entry->Refresh();
            if (!entry->m_bLiving)
                finished.push_back(id);
        }
    for (int32_t id : finished)
        RemoveEntry(id);
    // Needed even when no row was removed, since Refresh may have changed the order.
    LayoutEntries();
}

void YFQmBattlePhaseWindow::LayoutEntries() {
    std::vector<YFQmPhaseChildWindow*> sorted;
    for (const auto& [id, windowId] : m_entries)
        if (YFQmPhaseChildWindow* entry = GetEntry(id); entry && id != m_nSelected)
            sorted.push_back(entry);
    // Full ties keep the order of the map, ascending by unit id, so equal rows do not swap places
    // between calls.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const YFQmPhaseChildWindow* a, const YFQmPhaseChildWindow* b) {
                         return PhaseOrderBefore(*a, *b);
                     });
    if (YFQmPhaseChildWindow* selected = GetEntry(m_nSelected))
        sorted.insert(sorted.begin(), selected);
    for (size_t k = 0; k < sorted.size(); ++k)
        sorted[k]->SetLocalPosition(2.0f, 14.0f * static_cast<float>(k) + 4.0f);
}

void YFQmBattlePhaseWindow::RebuildFrame() {
    // Each row takes 14 pixels and the margins 8, so three rows give 50. The two parts are made
    // anew because their size follows the height.
    m_fHeight = 14.0f * static_cast<float>(m_entries.size()) + 8.0f;
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    RemovePart(m_nBackgroundPart);
    RemovePart(m_nEdgePart);
    m_nBackgroundPart = AddImagePart("", "", 0.0f, 0.0f, m_fWidth + 4.0f, m_fHeight, 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, 0x60FFFFFF);
    m_nEdgePart = AddImagePart("", "", m_fWidth - 2.0f, 0.0f, 1.0f, m_fHeight, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               0.0f, 0xFFFF0000);
}
