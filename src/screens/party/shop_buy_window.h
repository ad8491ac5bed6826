#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/windows/picture_window.h"
#include "screens/party/shop_list_entry.h"
#include "screens/party/shop_stock.h"

class YFQmShopMainWindow;

// "shop_buy_item_list": the goods of one shop category, eight to a page, each with a "購入"
// button that buys one piece. Opened by the shop main window on a category; "キャンセル" brings
// the category menu back. After a purchase it refreshes the money and posts the shop event.
class YFQmShopBuyWindow : public YFPictureWindow {
public:
    static constexpr int32_t kRowsPerPage = 8;

    YFQmShopBuyWindow() = default;
    ~YFQmShopBuyWindow() override = default;

    // Clicks of its own buttons: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t owner, YFQmShopCategory category);
    // The page at the current first index (pulled back onto the last page).
    void BuildList();
    void AddListPart(int32_t part);
    void AddListParts(const std::vector<int32_t>& parts);
    void ClearListParts();
    YFQmShopMainWindow* GetOwner() const;

    int32_t m_nOwner = 0;
    float m_fWidth = 400.0f;
    float m_fHeight = 552.0f;
    int32_t m_nCloseButton = 0;
    int32_t m_nNextButton = 0;
    int32_t m_nPrevButton = 0;
    int32_t m_nFirstIndex = 0;
    std::vector<int32_t> m_rowItems;
    std::vector<int32_t> m_buyButtons;
    std::vector<int32_t> m_listParts;
    std::unique_ptr<YFQmShopListEntry> m_pEntry;
    YFQmShopCategory m_nCategory = 0;

private:
    void BuyRow(size_t row);
};
