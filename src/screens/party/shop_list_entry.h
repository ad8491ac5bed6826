#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class YFPictureWindow;
struct YFTextMetrics;

// Results of YFQmShopListEntry::Buy.
constexpr int32_t kShopBought = 1;
constexpr int32_t kShopBuyFailed = -1;    // the inventory counter could not be written
constexpr int32_t kShopCounterFull = -10; // 99 owned already: refused, nothing charged
constexpr int32_t kShopNoMoney = -12;

// What one row of the shop's goods list shows and how a purchase books the good: one kind per
// shop category. Stateless; the goods list owns one for its category.
class YFQmShopListEntry {
public:
    static constexpr int32_t kRowHeight = 56;
    // Owned counts stop here (the inventory keeps each counter within 0..99).
    static constexpr int32_t kMaxOwned = 99;

    virtual ~YFQmShopListEntry() = default;

    // The row's parts at (x, y), width wide; every part added is appended to *parts. Nothing
    // without the battle field or its item database.
    virtual void DrawRow(YFPictureWindow& window, int32_t item, int32_t flag, float x, float y, float width,
                         const YFTextMetrics& large, const YFTextMetrics& medium, const YFTextMetrics& small,
                         std::vector<int32_t>* parts) = 0;
    // The inventory count of the good; 0 when it cannot be read.
    virtual int32_t OwnedCount(int32_t item) = 0;
    // Field 25 of the good's table; 9999 without the battle field or its item database.
    virtual int32_t Price(int32_t item) = 0;
    // One piece: kShopBought (money lowered by the price), kShopNoMoney, kShopCounterFull or
    // kShopBuyFailed; only kShopBought changes anything.
    virtual int32_t Buy(int32_t item) = 0;
    virtual int32_t RowHeight() const { return kRowHeight; }
};

// The row kind of a shop category: 1 item, 2 weapon, 3 armour, 4 accessory, 5 scroll, 6 book;
// any other category gets the weapon kind.
std::unique_ptr<YFQmShopListEntry> MakeShopListEntry(int32_t category);

// The shop's line about spell 1..18: "MP<cost> " and a short description whose full-width
// characters are each followed by a half-width space; empty for other numbers.
std::string ShopSpellDescription(int32_t spell);
