// The shop's row kinds: what a row shows of a weapon, an item, a book and a scroll, and what one
// purchase books and charges (money exactly enough, a free good, money short, a full counter, an
// item number without a counter).
#include <map>
#include <string>
#include <vector>

#include "battle/battle_icons.h"
#include "battle/battle_state.h"
#include "game/data/item_database.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "game/saves/flag_store.h"
#include "gui/windows/picture_window.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"
#include "screens/party/shop_list_entry.h"
#include "screens/party/shop_stock.h"
#include "widget_fixture.h"

namespace {

using yf::platform::Sjis;

// Drives the shop's row entries without the shop screen: a bare picture window receives the drawn
// rows, and purchases go straight to the entry objects. Draw turns the parts of one row into
// strings, so a test can compare layout and text together, while Count and GetMoney show what a
// purchase changed. Stock and money live in process-wide singletons, so they are cleared on both
// sides of each test; money must be set by the test that spends it.
class ShopRowsTest : public yf::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The battle state is a singleton that outlives the test, so its objects are created once
        // and reused; the inventory can be cleared after this point because the battle field is
        // then there.
        if (!State().IsCreated()) {
            ASSERT_EQ(State().CreateBattleObjects(), 1);
        }
        State().BattleField()->ClearInventory();
        YFQmFlagStore::Instance().ClearGameInts();
        window = Attach(std::make_unique<YFPictureWindow>(), root, 368.0f, 32.0f, "rows");
    }
    void TearDown() override {
        State().BattleField()->ClearInventory();
        YFQmFlagStore::Instance().ClearGameInts();
        WidgetTest::TearDown();
    }
    static YFQmBattleState& State() { return YFQmBattleState::Instance(); }

    // "x,y:text" of each text part and "x,y wxh" of each image part the row drew.
    std::vector<std::string> Draw(int32_t category, int32_t item, float y = 64.0f) {
        // The three text sizes go to DrawRow, which adds its parts to the window and returns their
        // ids in drawing order. Earlier rows are not removed here, so several calls pile up parts
        // in the same window.
        const YFTextMetrics large = yf::party::LargeText(), medium = yf::party::MediumText(),
                            small = yf::party::SmallText();
        std::vector<int32_t> parts;
        MakeShopListEntry(category)->DrawRow(*window, item, 1, 0.0f, y, 400.0f, large, medium, small, &parts);
        std::vector<std::string> shown;
        for (const int32_t id : parts) {
            const YFPicturePart* part = window->FindPart(id);
            if (!part)
                continue;
            // The casts drop any fraction, so a part at 64.5 would read as 64.
            std::string place = std::to_string(static_cast<int>(part->m_fX)) + "," +
                                std::to_string(static_cast<int>(part->m_fY));
            if (part->m_nKind == YFPicturePart::kText) {
                shown.push_back(place + ":" + Bytes(Text(id)->m_codes));
                // Spacing is kept under the whole "x,y:text" string, so a test looks it up with
                // the string it expects. The map is not emptied between calls, and an equal string
                // overwrites the earlier value.
                spacing[shown.back()] = part->m_fSpacing;
            } else {
                shown.push_back(place + " " + std::to_string(static_cast<int>(part->m_fWidth)) + "x" +
                                std::to_string(static_cast<int>(part->m_fHeight)));
            }
        }
        return shown;
    }
    static std::string Bytes(const std::u16string& codes) {
        std::string bytes;
        for (const char16_t code : codes) {
            // Three zeroed bytes hold a two-byte character and its terminator, which lets the
            // append below treat one-byte and two-byte codes alike as C strings.
            char out[3] = {};
            YFFont::CodeToBytes(code, out);
            bytes += out;
        }
        return bytes;
    }
    static int32_t Count(int32_t category, int32_t item) {
        // Starting at -1 keeps a lookup that writes nothing apart from a real count of zero.
        int32_t count = -1;
        GetInventoryCount(State(), category, item, &count);
        return count;
    }

    // Not owned here: the unique_ptr was handed to Attach.
    YFPictureWindow* window = nullptr;
    std::map<std::string, float> spacing;
};

TEST_F(ShopRowsTest, AWeaponRowShowsNameBrandCountPriceStatsAndIcons) {
    SetInventoryCount(State(), kInventoryWeapons, 3, 7);
    std::string stats;
    ASSERT_EQ(State().BuildWeaponStatText(3, &stats), 1);
    const std::vector<std::string> row = Draw(kShopWeapon, 3);
    const std::string name = yf::party::ItemName(yf::party::ItemTable::kWeapon, 3);
    // The comparison fixes the drawing order as well as the places. The price is padded to six
    // characters before "zt", and the 7 is the count stored above.
    EXPECT_EQ(row, (std::vector<std::string>{"16,64 368x52", "168,66:" + name, "68,70:-----",
                                             "272,90:" + Sjis("所持数："), "320,90:7", "300,66:   100zt",
                                             "80,90:" + stats, "24,66 24x24", "48,74 16x16"}));
    // Prices at 10 pixels a character, counts at 7, stat lines at 6 (the cell is 17 wide).
    EXPECT_FLOAT_EQ(spacing["300,66:   100zt"], 10.0f - 17.0f);
    EXPECT_FLOAT_EQ(spacing["320,90:7"], 7.0f - 17.0f);
    EXPECT_FLOAT_EQ(spacing["80,90:" + stats], 6.0f - 17.0f);
    // The axe's icon cell.
    YFIconCell cell;
    ASSERT_EQ(IconCellFromName("axe", &cell), 1);
    // The row ends with its two icons, so the last but one part is the 24x24 one. This holds
    // because the test draws a single row.
    const YFPicturePart* icon = window->FindPart(window->m_parts[window->m_parts.size() - 2].m_nSpriteId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Image(icon->m_nSpriteId)->m_fSrcX, cell.m_rect[0]);
}

TEST_F(ShopRowsTest, WeaponZeroIsNothingButItemZeroIsAGood) {
    // Just the frame and the word for nothing are drawn: no price, count or icon.
    EXPECT_EQ(Draw(kShopWeapon, 0), (std::vector<std::string>{"16,64 368x52", "80,66:" + Sjis("なし")}));
    // Drawing at 120 instead of 64 shows that the texts move with the row: the name sits at y + 2
    // = 122 and the effect at y + 26 = 146.
    const std::vector<std::string> herb = Draw(kShopPotion, 0, 120.0f);
    ASSERT_EQ(herb.size(), 7u);
    EXPECT_EQ(herb[1], "80,122:" + yf::party::ItemName(yf::party::ItemTable::kConsumable, 0));
    std::string effect;
    ASSERT_EQ(YFQmParamTexts::GetConsumableEffectText(0, &effect), 1);
    EXPECT_EQ(herb[5], "80,146:" + effect);
    EXPECT_FLOAT_EQ(spacing[herb[5]], 12.0f - 17.0f);
}

TEST_F(ShopRowsTest, BooksNameTheirSkillAndScrollsDescribeTheirSpell) {
    // Book 8 teaches skill 1; without its skill it names none.
    const std::vector<std::string> book = Draw(kShopBook, 8);
    ASSERT_EQ(book.size(), 7u);
    EXPECT_EQ(book[5], "80,90:" + Sjis("（スキル：") + yf::party::SkillName(1) + Sjis("）"));
    EXPECT_FLOAT_EQ(spacing[book[5]], 14.0f - 17.0f);
    YFQmItemDatabase* items = State().BattleField()->Items();
    // The row reads the skill from the database when drawn, so changing the field is enough. SetUp
    // does not reset the database, so the 1 must be put back before later tests use book 8.
    items->SetField(YFQmItemDatabase::kConsumable, 8, 28, 0);
    const std::vector<std::string> nothing = Draw(kShopBook, 8);
    items->SetField(YFQmItemDatabase::kConsumable, 8, 28, 1);
    EXPECT_EQ(nothing[5], "80,90:" + Sjis("（スキル：なし）"));

    const std::vector<std::string> scroll = Draw(kShopScroll, 1);
    // One part more than the seven of a scroll without a description, which is the difference the
    // last checks rely on.
    ASSERT_EQ(scroll.size(), 8u);
    EXPECT_EQ(scroll[1], "80,66:" + yf::party::SpellName(1));
    EXPECT_EQ(scroll[5], "72,90:" + ShopSpellDescription(1));
    EXPECT_EQ(ShopSpellDescription(1).substr(0, 4), "MP1 ");
    // Every full-width character is followed by a half-width space.
    EXPECT_EQ(ShopSpellDescription(1).substr(4, 3), Sjis("敵") + " ");
    // Spells 0 and 19 have no line: their rows show none.
    EXPECT_EQ(Draw(kShopScroll, 0).size(), 7u);
    EXPECT_EQ(Draw(kShopScroll, 19).size(), 7u);
    EXPECT_EQ(ShopSpellDescription(19), "");
}

TEST_F(ShopRowsTest, APurchaseBooksOnePieceAndChargesItsPrice) {
    YFQmFlagStore::Instance().InitGameInt("money", 100);
    auto weapons = MakeShopListEntry(kShopWeapon);
    EXPECT_EQ(weapons->Price(3), 100);
    EXPECT_EQ(weapons->Buy(3), kShopBought); // exactly enough
    EXPECT_EQ(GetMoney(), 0);
    EXPECT_EQ(weapons->OwnedCount(3), 1);
    // The first purchase took 100 - 100 = 0, so the second is refused and the count stays at 1.
    EXPECT_EQ(weapons->Buy(3), kShopNoMoney);
    EXPECT_EQ(weapons->OwnedCount(3), 1);
    // A good without a price costs nothing.
    auto items = MakeShopListEntry(kShopPotion);
    ASSERT_EQ(items->Price(24), 0);
    // Money is still 0 here, so a price of 0 must pass the same test that just refused the axe.
    EXPECT_EQ(items->Buy(24), kShopBought);
    EXPECT_EQ(Count(kInventoryConsumables, 24), 1);
    EXPECT_EQ(GetMoney(), 0);
}

TEST_F(ShopRowsTest, AFullCounterOrNoCounterRefusesWithoutCharging) {
    // Ample money, so that neither refusal below can come from a lack of it.
    YFQmFlagStore::Instance().InitGameInt("money", 5000);
    SetInventoryCount(State(), kInventoryArmours, 2, 99);
    auto armour = MakeShopListEntry(kShopArmor);
    EXPECT_EQ(armour->Buy(2), kShopCounterFull);
    EXPECT_EQ(Count(kInventoryArmours, 2), 99);
    EXPECT_EQ(GetMoney(), 5000);
    // Armour 30 has no counter (and no price): nothing is booked, nothing charged.
    EXPECT_EQ(armour->Buy(30), kShopBuyFailed);
    EXPECT_EQ(GetMoney(), 5000);
    // Scrolls count in their own category, books among the consumables.
    EXPECT_EQ(MakeShopListEntry(kShopScroll)->Buy(4), kShopBought);
    EXPECT_EQ(MakeShopListEntry(kShopBook)->Buy(8), kShopBought);
    EXPECT_EQ(Count(kInventoryScrolls, 4), 1);
    EXPECT_EQ(Count(kInventoryConsumables, 8), 1);
    // Both purchases are charged, 900 together, leaving 4100; the two refusals before them took
    // nothing.
    EXPECT_EQ(GetMoney(), 5000 - 600 - 300);
}

} // namespace
