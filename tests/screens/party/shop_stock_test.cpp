// The shop's goods table, its category words and the party's money held in the game flag.
#include <gtest/gtest.h>

#include "game/saves/flag_store.h"
#include "platform/text/sjis.h"
#include "screens/party/shop_stock.h"

namespace {

// The table holds an item at most once per category: SetItem with 1 puts it in and with 0 takes it
// out, and both return 1 even when nothing changes.
TEST(ShopStockTest, GoodsGoOnAndOffTheShelvesByCategory) {
    YFQmShopStock stock;
    EXPECT_EQ(stock.SetItem(kShopPotion, 12, 1), 1);
    EXPECT_EQ(stock.SetItem(kShopPotion, 3, 1), 1);
    EXPECT_EQ(stock.SetItem(kShopPotion, 12, 1), 1); // once only
    EXPECT_EQ(stock.SetItem(kShopPotion, 7, 0), 1);  // not there: nothing
    EXPECT_EQ(stock.SetItem(kShopSoldier, 1, 1), 1); // stocked, never offered by the screen
    // Each row breaks one rule: categories 0 and 9 lie just outside 1 to 8, and -1 is neither 0
    // nor 1.
    const struct { int32_t category, item, value; } refused[] = {{0, 1, 1}, {9, 1, 1}, {kShopWeapon, 1, -1}};
    for (const auto& r : refused)
        EXPECT_EQ(stock.SetItem(r.category, r.item, r.value), -1) << r.category;

    // The stale 99 shows that GetItems replaces the vector's content. Item 12 went in before 3, so
    // {3, 12} means ascending order, not order of arrival.
    std::vector<int32_t> items = {99};
    EXPECT_EQ(stock.GetItems(kShopPotion, &items), 1);
    EXPECT_EQ(items, (std::vector<int32_t>{3, 12}));
    EXPECT_EQ(stock.GetItems(kShopWeapon, &items), 1);
    EXPECT_TRUE(items.empty());
    // A refused category leaves the vector untouched, so a caller that ignores the -1 would read
    // old items.
    items = {5};
    EXPECT_EQ(stock.GetItems(9, &items), -1);
    EXPECT_EQ(items, std::vector<int32_t>{5});
    EXPECT_EQ(stock.SetItem(kShopPotion, 12, 0), 1);
    stock.GetItems(kShopPotion, &items);
    EXPECT_EQ(items, std::vector<int32_t>{3});
    stock.ClearAll();
    stock.GetItems(kShopSoldier, &items);
    EXPECT_TRUE(items.empty());
}

TEST(ShopStockTest, CategoryWordsAndTitles) {
    const char* words[] = {"potion", "weapon", "armor", "accessory", "scroll", "book", "stone", "soldier"};
    // Categories count from 1, which leaves 0 free to mean an unknown word.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(ShopCategoryFromWord(words[i]), i + 1);
    EXPECT_EQ(ShopCategoryFromWord("potions"), 0);
    EXPECT_EQ(ShopCategoryFromWord("Potion"), 0);
    EXPECT_EQ(ShopCategoryTitle(4), yf::platform::Sjis("アクセサリー"));
    EXPECT_EQ(ShopCategoryTitle(0), "");
    EXPECT_EQ(ShopCategoryTitle(9), "");
}

TEST(ShopStockTest, MoneyIsTheGameFlagOnceItExists) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    // The store is a single shared instance, so the int flags are emptied both before and after.
    flags.ClearGameInts();
    EXPECT_EQ(GetMoney(), 0);
    SetMoney(500); // no flag yet: nothing is made
    EXPECT_FALSE(flags.IsGameIntExist("money"));
    flags.InitGameInt("money", 120);
    EXPECT_EQ(GetMoney(), 120);
    SetMoney(80);
    EXPECT_EQ(GetMoney(), 80);
    flags.ClearGameInts();
}

} // namespace
