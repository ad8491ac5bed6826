/*
 * Shows the goods of one shop category in pages and buys a piece when a row's button is clicked.
 * Init must run first: it makes the fixed buttons and the category's entry object, which draws the
 * rows and books the purchases. BuildList fills m_rowItems and m_buyButtons in step, so the index
 * of a clicked button finds its item. BuyRow passes the outcome to the owner window or to a notice
 * box, and a purchase or a page turn builds the list again.
 */
#include "screens/party/shop_buy_window.h"

#include <string>

#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"
#include "screens/party/shop_main_window.h"

using yf::platform::Sjis;

void YFQmShopBuyWindow::Init(int32_t owner, YFQmShopCategory category) {
    m_nOwner = owner;
    m_nCategory = category;
    // Single bits are cleared and set, so flags that the window already had stay as they were.
    m_nFlags &= ~WF_INPUT_TRANSPARENT;
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT | WF_KEEP_IN_ROOT;
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    AddWindowFrame(*this, 0.0f, 0.0f, m_fWidth, m_fHeight, 0xFFFFFFFF);
    yf::party::AddText(*this, ShopCategoryTitle(category) + Sjis("購入"), 16.0f, 8.0f,
                       yf::party::LargeText());
    m_nCloseButton = yf::party::AddTextButton(*this, "キャンセル", 96.0f, "weapon_sel_close_btn",
                                              m_fWidth - 96.0f - 16.0f, 8.0f);
    m_nNextButton = yf::party::AddTextButton(*this, "　≫", 60.0f, "status_weapon_next_btn", 324.0f, 516.0f);
    m_nPrevButton = yf::party::AddTextButton(*this, "　≪", 60.0f, "status_weapon_prev_btn", 260.0f, 516.0f);
    // The entry and both page buttons must exist before BuildList, which draws through the one and
    // shows or hides the others.
    m_pEntry = MakeShopListEntry(category);
    BuildList();
}

void YFQmShopBuyWindow::AddListPart(int32_t part) {
    if (part != 0)
        m_listParts.push_back(part);
}

void YFQmShopBuyWindow::AddListParts(const std::vector<int32_t>& parts) {
    for (const int32_t part : parts)
        AddListPart(part);
}

// Removes the drawn parts only. The buy buttons are windows of their own, and BuildList destroys
// them by id.
void YFQmShopBuyWindow::ClearListParts() {
    for (const int32_t part : m_listParts)
        RemovePart(part);
    m_listParts.clear();
}

// Looks the owner up by id at each use instead of keeping a pointer. A window of another type
// gives null, so callers test the result.
YFQmShopMainWindow* YFQmShopBuyWindow::GetOwner() const {
    return dynamic_cast<YFQmShopMainWindow*>(YFWindowManager::Instance().FindWindow(m_nOwner));
}

void YFQmShopBuyWindow::BuildList() {
    if (!yf::party::FieldWithItems())
        return;
    YFWindowManager& windows = YFWindowManager::Instance();
    ClearListParts();
    // Buttons and row items go together, ahead of the sprite check, so an early return leaves no
    // button tied to an old item.
    for (const int32_t id : m_buyButtons)
        windows.DestroyWindow(id);
    m_buyButtons.clear();
    m_rowItems.clear();
    if (!windows.m_pSprites)
        return;
    const YFTextMetrics large = yf::party::LargeText();
    const YFTextMetrics medium = yf::party::MediumText();
    const YFTextMetrics small = yf::party::SmallText();
    AddListPart(yf::party::AddText(*this, Sjis("商品リスト"), 16.0f, 32.0f, large));

    std::vector<int32_t> goods;
    if (YFQmShopStock::Instance().GetItems(m_nCategory, &goods) < 1)
        return;
    const auto n = static_cast<int32_t>(goods.size());
    if (n == 0) {
        AddListPart(yf::party::AddPlate(*this, 16.0f, 64.0f, 368.0f, 50.0f));
        AddListPart(yf::party::AddText(*this, Sjis("品物がありません"), 80.0f, 68.0f, large));
        return;
    }
    // Using n - 1 keeps a full last page from counting as one more: 16 goods give last page 1, 17
    // give 2. With 17 goods, a first index of 24 is pulled back to 16.
    const int32_t lastPage = (n - 1) / kRowsPerPage;
    if (m_nFirstIndex >= n)
        m_nFirstIndex = lastPage * kRowsPerPage;
    const int32_t page = m_nFirstIndex / kRowsPerPage;
    windows.ShowWindow(m_nPrevButton, page > 0);
    windows.ShowWindow(m_nNextButton, page < lastPage);
    // The second condition ends a short last page: with 17 goods and first index 16, one row is
    // drawn.
    for (int32_t k = 0; k < kRowsPerPage && m_nFirstIndex + k < n; ++k) {
        const int32_t item = goods[static_cast<size_t>(m_nFirstIndex + k)];
        m_rowItems.push_back(item);
        const float y = 64.0f + static_cast<float>(YFQmShopListEntry::kRowHeight * k);
        std::vector<int32_t> parts;
        if (m_pEntry)
            m_pEntry->DrawRow(*this, item, 1, 0.0f, y, m_fWidth, large, medium, small, &parts);
        AddListParts(parts);
        // The id is pushed even when it is 0, to keep the buttons in step with m_rowItems.
        m_buyButtons.push_back(
            yf::party::AddTextButton(*this, "購入", 48.0f, "item_buy_btn", 336.0f, y + 24.0f));
    }
}

void YFQmShopBuyWindow::BuyRow(size_t row) {
    if (row >= m_rowItems.size() || !m_pEntry)
        return;
    // Buy does the checking and the booking; the branches below only report its result.
    const int32_t result = m_pEntry->Buy(m_rowItems[row]);
    YFQmShopMainWindow* owner = GetOwner();
    if (result == kShopNoMoney) {
        if (owner)
            owner->PostShopEvent(kShopEventNoMoney);
    } else if (result > 0) {
        if (owner) {
            owner->RefreshMoney();
            owner->PostShopEvent(kShopEventBought);
        }
        // The rebuild redraws the owned counts, and it happens even when no owner was found.
        BuildList();
    } else if (result == kShopCounterFull) {
        yf::party::ShowNotice(Sjis("購入できませんでした。"), Sjis("これ以上は持てません。"));
    } else {
        yf::party::ShowNotice(Sjis("購入できませんでした。"));
    }
}

bool YFQmShopBuyWindow::OnNotify(const YFWindowEvent& event) {
    const int32_t sender = yf::party::ClickSender(event);
    if (sender == 0)
        return false;
    if (sender == m_nCloseButton) {
        // Destroys this window: nothing of it is touched afterwards.
        if (YFQmShopMainWindow* owner = GetOwner())
            owner->ShowBuyMenu();
        return true;
    }
    // TurnPage moves only the first index; BuildList limits it to the goods and draws the page.
    if (yf::party::TurnPage(sender, m_nNextButton, m_nPrevButton, kRowsPerPage, &m_nFirstIndex)) {
        BuildList();
        return true;
    }
    const int32_t row = yf::party::ClickedRow(sender, m_buyButtons, m_buyButtons.size());
    if (row < 0)
        return false;
    // A click on a buy button counts as handled whatever the purchase led to.
    BuyRow(static_cast<size_t>(row));
    return true;
}
