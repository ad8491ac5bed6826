#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Shop categories 1..8; 0 is no category.
using YFQmShopCategory = int32_t;
constexpr YFQmShopCategory kShopPotion = 1;
constexpr YFQmShopCategory kShopWeapon = 2;
constexpr YFQmShopCategory kShopArmor = 3;
constexpr YFQmShopCategory kShopAccessory = 4;
constexpr YFQmShopCategory kShopScroll = 5;
constexpr YFQmShopCategory kShopBook = 6;
constexpr YFQmShopCategory kShopStone = 7;
constexpr YFQmShopCategory kShopSoldier = 8;

// The script word of a category ("potion" ... "soldier"), matched exactly; 0 for any other word.
YFQmShopCategory ShopCategoryFromWord(const std::string& word);
// The category's title in the shop (Shift-JIS); empty outside 1..8.
std::string ShopCategoryTitle(int32_t category);

// What the shop sells: per category, the item numbers on the shelf, ascending. The scripts fill
// it before each visit; it is not saved. One table, reached through Instance(). Main thread only.
class YFQmShopStock {
public:
    static YFQmShopStock& Instance();

    void ClearAll();
    // Value 0 takes the item off the shelf, any other puts it on (once). 1; -1 (nothing changed)
    // for a category outside 1..8 or a negative value. The item number is not checked.
    int32_t SetItem(int32_t category, int32_t item, int32_t value);
    // Replaces *items with the category's item numbers, ascending: 1; -1 (untouched) outside 1..8.
    int32_t GetItems(int32_t category, std::vector<int32_t>* items) const;

private:
    std::array<std::map<int32_t, int32_t>, 9> m_goods;
};

// The party's money: the game int flag "money" (saved with the game flags). 0 while the flag
// does not exist; setting it then changes nothing.
int32_t GetMoney();
void SetMoney(int32_t amount);
