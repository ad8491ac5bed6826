/*
 * Shows which usable consumables the party holds, as a plain list with a close button. Init sets
 * up the frame and the button, then RebuildList reads the inventory counters and draws one row per
 * held item through AddItemRow. The ids of what was drawn are kept in m_listParts, which the next
 * rebuild uses to remove the old rows. Frame, title and button are not in that list and stay.
 */
#include "screens/party/item_list_window.h"

#include <algorithm>
#include <string>

#include "battle/battle_state.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"

using yf::platform::Sjis;

void YFQmItemListWindow::Init(int32_t owner) {
    m_nOwner = owner;
    m_nFlags &= ~WF_INPUT_TRANSPARENT;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT | WF_KEEP_IN_ROOT;
    m_nDepthOffset = 2;
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    AddWindowFrame(*this, 0.0f, 0.0f, m_fWidth, m_fHeight, 0xC0FFFFFF);
    yf::party::AddText(*this, Sjis("アイテム一覧"), 16.0f, 8.0f, yf::party::LargeText());
    m_nCloseButton = CreateTextButton(m_nId, 60.0f, 24.0f, Sjis("閉じる"), "Accessory_sel_close_btn");
    // An id of 0 means that the button could not be made; the list is still built without it.
    if (m_nCloseButton != 0)
        AddChild(m_nCloseButton, m_fWidth - 60.0f - 16.0f, 8.0f);
    RebuildList();
}

void YFQmItemListWindow::RebuildList() {
    // Tested before the clearing, so without a battle field the old rows stay; missing sprites,
    // tested after it, leave the list empty.
    if (!yf::party::State().BattleField())
        return;
    for (const int32_t part : m_listParts)
        RemovePart(part);
    m_listParts.clear();
    m_rowItems.clear();
    if (!YFWindowManager::Instance().m_pSprites)
        return;
    std::vector<int32_t> counters;
    if (GetInventoryCounts(yf::party::State(), kInventoryConsumables, &counters) < 1)
        return;
    const YFTextMetrics main = yf::party::LargeText();
    const YFTextMetrics small = yf::party::SmallText();
    std::vector<int32_t> held;
    // Bounded by both the counters present and the usable range, so the loop neither reads past
    // the vector nor lists items beyond that range.
    const size_t usable = std::min(counters.size(), static_cast<size_t>(kUsableConsumables));
    // Counter 0 is included, unlike in the equipment windows, where number 0 means that nothing is
    // carried.
    for (size_t i = 0; i < usable; ++i)
        if (counters[i] > 0)
            held.push_back(static_cast<int32_t>(i));
    if (held.empty()) {
        m_listParts.push_back(yf::party::AddPlate(*this, 16.0f, 36.0f, 368.0f, 50.0f));
        m_listParts.push_back(yf::party::AddText(*this, Sjis("アイテムがありません"), 80.0f, 40.0f, main));
        return;
    }
    for (size_t k = 0; k < held.size(); ++k) {
        // There are no pages: every held item gets a row, at 36, 84, 132 and so on, with plates 44
        // high in steps of 48.
        const float y = 36.0f + 48.0f * static_cast<float>(k);
        m_rowItems.push_back(held[k]);
        AddItemRow(held[k], counters[static_cast<size_t>(held[k])], 0.0f, y, 400.0f, main, small,
                   &m_listParts);
    }
}

// The ids go to the caller's list, and the caller has to remove them. Positions on the right
// follow the width: at 400 the plate is 368 wide and the count stands at 336.
void YFQmItemListWindow::AddItemRow(int32_t item, int32_t count, float x, float y, float width,
                                    const YFTextMetrics& main, const YFTextMetrics& small,
                                    std::vector<int32_t>* parts) {
    if (!yf::party::FieldWithItems() || !yf::party::State().Characters())
        return;
    const auto keep = [parts](int32_t part) {
        if (part != 0)
            parts->push_back(part);
    };
    keep(yf::party::AddPlate(*this, x + 16.0f, y, width - 32.0f, 44.0f));
    keep(yf::party::AddText(
        *this, yf::party::ItemName(yf::party::ItemTable::kConsumable, item, yf::party::NoneText()), x + 80.0f,
        y + 2.0f, main));
    std::string text;
    keep(yf::party::AddText(*this, FormatText(text, 50, "x%2d", count), x + width - 64.0f, y + 2.0f, main,
                            0.625f));
    std::string effect;
    // An item without an effect text keeps its row, with the second line left blank.
    if (YFQmParamTexts::GetConsumableEffectText(item, &effect) > 0)
        keep(yf::party::AddText(*this, effect, x + 80.0f, y + 26.0f, small));
    keep(yf::party::AddKeyIcon(*this, "item", x + 24.0f, y + 2.0f));
}

bool YFQmItemListWindow::OnNotify(const YFWindowEvent& event) {
    // The test for sender 0 matters when the close button could not be made: its id is then 0, and
    // an event without a sender would close the window.
    if (event.code != WE_CLICKED || event.sender == 0 || event.sender != m_nCloseButton)
        return false;
    Close();
    return true;
}
