/*
 * Keeps the goods of each category in a sorted map and reads and writes the party's money through
 * the flag store. Goods enter through SetItem and leave as item numbers through GetItems; both
 * check the category before using it as an index.
 */
#include "screens/party/shop_stock.h"

#include "game/saves/flag_store.h"
#include "platform/text/sjis.h"

namespace {

// Both tables are indexed by category number, so their order must match the category constants;
// entry 0 fills the place of no category.
constexpr const char* kWords[] = {"",       "potion", "weapon", "armor",  "accessory",
                                  "scroll", "book",   "stone",  "soldier"};
constexpr const char* kTitles[] = {"",           "ポーション", "武器", "防具", "アクセサリー",
                                   "スクロール", "書物",       "秘石", "傭兵"};

bool ValidCategory(int32_t category) {
    return category >= kShopPotion && category <= kShopSoldier;
}

} // namespace

YFQmShopCategory ShopCategoryFromWord(const std::string& word) {
    for (int32_t i = kShopPotion; i <= kShopSoldier; ++i) {
        if (word == kWords[i])
            return i;
    }
    return 0;
}

std::string ShopCategoryTitle(int32_t category) {
    return ValidCategory(category) ? yf::platform::Sjis(kTitles[category]) : std::string();
}

YFQmShopStock& YFQmShopStock::Instance() {
    static YFQmShopStock stock;
    return stock;
}

void YFQmShopStock::ClearAll() {
    for (auto& goods : m_goods)
        goods.clear();
}

int32_t YFQmShopStock::SetItem(int32_t category, int32_t item, int32_t value) {
    if (!ValidCategory(category) || value < 0)
        return -1;
    // The array has nine slots, so category 8 is the last valid index and slot 0 stays unused.
    auto& goods = m_goods[static_cast<size_t>(category)];
    if (value == 0)
        goods.erase(item);
    else
        goods[item] = value;
    return 1;
}

int32_t YFQmShopStock::GetItems(int32_t category, std::vector<int32_t>* items) const {
    if (!ValidCategory(category))
        return -1;
    items->clear();
    // Only the keys are handed out, ascending by the map's order; the stored values do not reach
    // the caller.
    for (const auto& entry : m_goods[static_cast<size_t>(category)])
        items->push_back(entry.first);
    return 1;
}

int32_t GetMoney() {
    int32_t money = 0;
    if (YFQmFlagStore::Instance().GetGameInt("money", &money) < 1)
        return 0;
    return money;
}

void SetMoney(int32_t amount) {
    YFQmFlagStore::Instance().SetGameInt("money", amount);
}
