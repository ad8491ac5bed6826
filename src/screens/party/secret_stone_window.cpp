/*
 * Lists the secret stones that are in stock or carried by an ally group's leader, and moves one to
 * the shown unit on a click. BuildList fills m_stones, m_holders and m_rowButtons in step, so one
 * index means the same row in all three. OnNotify turns the clicked button into such an index, and
 * Choose uses it to change the stock and the units' stone parameter. Choose then builds the list
 * anew, so a row index holds only until the next BuildList.
 */
#include "screens/party/secret_stone_window.h"

#include <limits>

#include "battle/battle_icons.h"
#include "battle/battle_state.h"
#include "game/data/item_database.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"
#include "screens/party/status_sub_windows.h"

using yf::platform::Sjis;

namespace {

// The unit parameter that holds the number of the carried stone; FindStoneHolder searches by it
// and Choose writes it.
constexpr int32_t kStoneParam = 63;
constexpr int32_t kLastCommander = 35;

} // namespace

int32_t FindStoneHolder(int32_t stone) {
    YFQmBattleState& state = yf::party::State();
    const YFQmBattleField* field = state.BattleField();
    if (!field)
        return -1;
    // Groups are tried in index order and the first match wins. A missing group or one with a
    // negative leader is passed over, so GetParam gets no negative unit here.
    for (int32_t g = 0; g < state.GetAllyGroupCount(); ++g) {
        const YFQmUnitGroup* group = state.GetAllyGroup(g);
        if (group && group->m_leader >= 0 && field->GetParam(group->m_leader, kStoneParam) == stone)
            return group->m_leader;
    }
    return -1;
}

// The unit must be stored before BuildList runs, because the list compares each holder with it.
// The close button is not recorded in the list's vectors, so it survives every rebuild.
void YFQmSecretStoneWindow::Init(int32_t owner, int32_t unit) {
    m_nOwner = owner;
    m_nUnit = unit;
    yf::party::OpenPartyWindow(*this, m_fWidth, m_fHeight, Sjis("秘石変更　－　"), unit, &m_strUnitName);
    BuildList();
    m_nCloseButton =
        yf::party::AddTextButton(*this, "閉じる", 60.0f, "deploy_close_btn", m_fWidth - 60.0f - 16.0f, 8.0f);
}

void YFQmSecretStoneWindow::BuildList() {
    YFQmBattleField* field = yf::party::FieldWithItems();
    if (!field)
        return;
    // ClearList needs the old ids to remove parts and buttons, and empties those two vectors
    // itself. The stone and holder vectors hold plain numbers and are cleared here.
    yf::party::ClearList(*this, m_listParts, {&m_rowButtons});
    m_stones.clear();
    m_holders.clear();
    // Remembers a part for the next ClearList; id 0 means that nothing was added.
    const auto keep = [this](int32_t part) {
        if (part != 0)
            m_listParts.push_back(part);
    };
    const YFTextMetrics main = yf::party::LargeText();
    const YFTextMetrics small = yf::party::SmallText();

    int stock[kStones] = {};
    field->GetJewels(stock);
    for (int32_t s = 0; s < kStones; ++s) {
        // The stock is asked first, so a stone that is both in stock and carried gets a single row
        // with holder -1. A stone that is neither gets no row, which is why the row number and the
        // stone number can differ.
        if (stock[s] >= 1) {
            m_stones.push_back(s);
            m_holders.push_back(-1);
        } else if (const int32_t holder = FindStoneHolder(s); holder >= 0) {
            m_stones.push_back(s);
            m_holders.push_back(holder);
        }
    }
    if (m_stones.empty()) {
        keep(yf::party::AddPlate(*this, 16.0f, 32.0f, 568.0f, 50.0f));
        keep(yf::party::AddText(*this, Sjis("他の秘石がありません"), 80.0f, 36.0f, main));
        return;
    }
    const YFQmItemDatabase* items = field->Items();
    for (size_t k = 0; k < m_stones.size(); ++k) {
        const int32_t s = m_stones[k];
        const int32_t holder = m_holders[k];
        const float y = 32.0f + 56.0f * static_cast<float>(k);
        keep(yf::party::AddPlate(*this, 16.0f, y, 568.0f, 52.0f));
        YFIconCell cell;
        if (SecretIconCell(s, &cell) > 0)
            keep(AddImagePart(cell.m_group, cell.m_picture, 24.0f, y + 2.0f, 40.0f, 40.0f, 0.0f,
                              cell.m_rect[0], cell.m_rect[1], cell.m_rect[2], cell.m_rect[3], 0.0f,
                              0xFFFFFFFF));
        // Names shorter than ten bytes are padded with full-width spaces.
        std::string name = yf::party::ItemName(yf::party::ItemTable::kJewel, s);
        // The padding counts in two-byte characters: a name of 6 bytes gets 5 - 3 = 2 spaces and
        // ends at 10 bytes, so the carrier column lines up.
        if (name.size() < 10)
            for (size_t pad = 5 - name.size() / 2; pad > 0; --pad)
                name += Sjis("　");
        const std::string carrier = holder < 0 ? yf::party::NoneText() : yf::party::UnitName(holder);
        std::string text;
        keep(yf::party::AddText(
            *this, FormatText(text, 200, Sjis("%s　装備者：%s").c_str(), name.c_str(), carrier.c_str()),
            80.0f, y + 4.0f, main));
        keep(yf::party::AddText(
            *this, FormatText(text, 50, "Exp %3d/%3d", field->GetJewelExp(s), items->GetJewelField(s, 27)),
            80.0f, y + 22.0f, small, 0.5f));
        std::string growth;
        static const std::pair<const char*, int32_t> kGrowth[] = {{"HPmax", 0}, {"STR", 2}, {"DEF", 3},
                                                                  {"AGL", 4},   {"MAG", 5}, {"COMLV", 7}};
        // Each label is padded to five places, so STR with a value of 2 adds "STR   +2 " to the
        // line.
        for (const auto& [label, n] : kGrowth)
            growth += FormatText(text, 20, "%-5s +%d ", label, items->GetJewelField(s, n));
        keep(yf::party::AddText(*this, growth, 80.0f, y + 36.0f, small, 0.5f));
        int32_t button = 0;
        // The unit's own stone gets no button. The 0 is still pushed, as skipping it would shift
        // the later buttons against m_stones and m_holders.
        if (holder != m_nUnit) {
            button = yf::party::AddTextButton(*this, holder < 0 ? "装備" : "交換", 48.0f, "secret_wear_btn",
                                              m_fWidth - 48.0f - 16.0f, y + 24.0f);
        }
        m_rowButtons.push_back(button);
    }
}

bool YFQmSecretStoneWindow::Choose(size_t row) {
    YFQmBattleField* field = yf::party::State().BattleField();
    if (!field || row >= m_stones.size())
        return false;
    const int32_t s = m_stones[row];
    const int32_t holder = m_holders[row];
    const int32_t own = field->GetParam(m_nUnit, kStoneParam);
    // A stone from the stock changes places with the unit's own. With stone 3 carried and 7
    // chosen, stock[3] goes up by one, stock[7] goes down by one and the parameter becomes 7. The
    // range tests on the own stone must stay ahead of stock[own], which they guard.
    if (holder < 0) {
        int stock[kStones] = {};
        field->GetJewels(stock);
        // A stock at the top of its counter (only a save can hold one) takes no stone back: none
        // is lost.
        if (own == s || own < 0 || own >= kStones || stock[s] < 1 ||
            stock[own] == std::numeric_limits<int>::max())
            return false;
        ++stock[own];
        --stock[s];
        field->SetParam(m_nUnit, kStoneParam, s);
        field->SetJewels(stock);
    } else {
        // A holder numbered 36 or higher is refused before anything is written.
        if (holder > kLastCommander)
            return false;
        // The holder's stone is read before it is overwritten, and the unit's own was saved above,
        // so the swap loses neither.
        field->SetParam(m_nUnit, kStoneParam, field->GetParam(holder, kStoneParam));
        field->SetParam(holder, kStoneParam, own);
    }
    // Only a completed change gets here; each refusal returned earlier, without rebuild, event or
    // sound.
    BuildList();
    YFWindowManager::Instance().PostEvent(m_nOwner, m_nId, kEventSubWindowChanged, 0, 0, 0, 0);
    yf::party::PlayChangeSound();
    return true;
}

bool YFQmSecretStoneWindow::OnNotify(const YFWindowEvent& event) {
    const int32_t sender = yf::party::ClickSender(event);
    // Zero must be turned away first: it would match a row without a button, or a close button
    // that could not be made.
    if (sender == 0)
        return false;
    if (sender == m_nCloseButton) {
        Close();
        return true;
    }
    const int32_t row = yf::party::ClickedRow(sender, m_rowButtons, m_rowButtons.size());
    if (row < 0)
        return false;
    // The result is not needed: the click belonged to this window even when Choose refused it.
    Choose(static_cast<size_t>(row));
    return true;
}
