// The equipment windows: equipping and unequipping move exactly one piece between the
// commander and the inventory and tell the status window; a full counter refuses the change;
// paging; which rows may be equipped; the detail panels' rows.
#include <algorithm>
#include <random>

#include "game/saves/flag_store.h"
#include "platform/text/sjis.h"
#include "screens/party/equip_window.h"
#include "screens/party/shop_list_entry.h"
#include "screens/party/shop_stock.h"
#include "status_sub_window_fixture.h"

namespace {

using partytest::StatusSubWindowTest;
using yf::platform::Sjis;
using Texts = std::vector<std::string>;

class EquipWindowTest : public StatusSubWindowTest {
protected:
    int32_t Weapon() const { return Field().GetParam(kHero, 60); }
    // The list's texts from the header to the rows, in order.
    Texts List(YFQmEquipWindow& window) const { return TextsOf(window, window.m_listParts); }
    Texts Detail(YFQmEquipWindow& window) const { return TextsOf(window, window.m_detailParts); }
    static std::string Name(int32_t weapon) {
        char name[64] = {};
        Items().GetWeaponName(weapon, name);
        return yf::platform::SjisToUtf8(name);
    }
};

TEST_F(EquipWindowTest, EquippingSwapsOnePieceEachWayAndTellsTheStatusWindow) {
    Field().SetParam(kHero, 60, 1); // the copper sword
    SetCount(kInventoryWeapons, 3, 2);
    auto* window = Open<YFQmWeaponEquipWindow>(YFQmStatusSubWindow::kWeapon);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(wm.FindWindow(window->m_nId)->m_strName.find("status_weapon_win") != std::string::npos, true);
    ASSERT_EQ(window->m_rowItems, std::vector<int32_t>{3});
    Press(*window, window->m_wearButtons[0]);
    EXPECT_EQ(Weapon(), 3);
    EXPECT_EQ(Count(kInventoryWeapons, 3), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 1), 1);
    EXPECT_EQ(TakeChanges(), 1);
    // The carried row names the axe; the list now holds the sword and the last axe.
    const Texts list = List(*window);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], "16,32:装備中武器：");
    EXPECT_EQ(list[1], "80,52:" + Name(3));
    EXPECT_EQ(window->m_rowItems, (std::vector<int32_t>{1, 3}));
    // Equipping shows the new piece's details.
    EXPECT_EQ(Detail(*window)[1], "512,48:" + Name(3));

    // Unequipping returns it and leaves the details as they were.
    const Texts before = Detail(*window);
    Press(*window, window->m_nUnequipButton);
    EXPECT_EQ(Weapon(), 0);
    EXPECT_EQ(Count(kInventoryWeapons, 3), 2);
    EXPECT_EQ(TakeChanges(), 1);
    EXPECT_EQ(Detail(*window), before);
    EXPECT_EQ(window->m_nUnequipButton, 0);
    EXPECT_EQ(window->m_nEquippedDetailButton, 0);
    EXPECT_EQ(List(*window)[1], "80,52:なし");
}

TEST_F(EquipWindowTest, AFullCounterRefusesTheChangeAndChangesNothing) {
    Field().SetParam(kHero, 60, 1);
    SetCount(kInventoryWeapons, 1, 99);
    SetCount(kInventoryWeapons, 3, 1);
    auto* window = Open<YFQmWeaponEquipWindow>(YFQmStatusSubWindow::kWeapon);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->m_rowItems, (std::vector<int32_t>{1, 3}));
    Press(*window, window->m_nUnequipButton);
    EXPECT_EQ(TakeNotices(), (Texts{"装備を外せませんでした。", "これ以上は持てません。"}));
    Press(*window, window->m_wearButtons[1]);
    EXPECT_EQ(TakeNotices(), (Texts{"装備を変更できませんでした。", "これ以上は持てません。"}));
    EXPECT_EQ(Weapon(), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 1), 99);
    EXPECT_EQ(Count(kInventoryWeapons, 3), 1);
    EXPECT_EQ(TakeChanges(), 0);
    // The same piece as the one carried goes through: its counter stays at 99.
    Press(*window, window->m_wearButtons[0]);
    EXPECT_EQ(Weapon(), 1);
    EXPECT_EQ(Count(kInventoryWeapons, 1), 99);
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(EquipWindowTest, PagingShowsEveryPieceAndFallsBackWhenTheLastPageEmpties) {
    for (int32_t weapon = 1; weapon <= 9; ++weapon)
        SetCount(kInventoryWeapons, weapon * 2, 1); // kinds vary; paging does not care
    auto* window = Open<YFQmWeaponEquipWindow>(YFQmStatusSubWindow::kWeapon);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_rowItems.size(), 8u);
    EXPECT_FALSE(Shown(window->m_nPrevButton));
    EXPECT_TRUE(Shown(window->m_nNextButton));
    Press(*window, window->m_nNextButton);
    EXPECT_EQ(window->m_rowItems, std::vector<int32_t>{18});
    EXPECT_TRUE(Shown(window->m_nPrevButton));
    EXPECT_FALSE(Shown(window->m_nNextButton));
    // The only row of the last page goes: the first page is shown again, with all eight.
    SetCount(kInventoryWeapons, 18, 0);
    window->RebuildList();
    EXPECT_EQ(window->m_nFirstRow, 0);
    EXPECT_EQ(window->m_rowItems, (std::vector<int32_t>{2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_FALSE(Shown(window->m_nPrevButton));
    EXPECT_FALSE(Shown(window->m_nNextButton));
}

TEST_F(EquipWindowTest, KindsAndOpposedAttributesDecideWhatMayBeEquipped) {
    // Weapon 3 (axe) is accepted; weapon 2 (katana) is not; an axe of darkness is opposed to the
    // hero's light; an axe of fire is not.
    SetItemField(YFQmItemDatabase::kWeapon, 40, 29, 3);
    SetItemField(YFQmItemDatabase::kWeapon, 40, 8, 6);
    SetItemField(YFQmItemDatabase::kWeapon, 41, 29, 3);
    SetItemField(YFQmItemDatabase::kWeapon, 41, 8, 2);
    for (const int32_t weapon : {2, 3, 40, 41})
        SetCount(kInventoryWeapons, weapon, 1);
    auto* weapons = Open<YFQmWeaponEquipWindow>(YFQmStatusSubWindow::kWeapon);
    ASSERT_NE(weapons, nullptr);
    ASSERT_EQ(weapons->m_rowItems, (std::vector<int32_t>{2, 3, 40, 41}));
    std::vector<bool> wear;
    for (const int32_t id : weapons->m_wearButtons)
        wear.push_back(id != 0);
    EXPECT_EQ(wear, (std::vector<bool>{false, true, false, true}));
    const Texts list = List(*weapons);
    EXPECT_EQ(std::count(list.begin(), list.end(), "336,142:装備×"), 1);

    // Every accessory may be worn; a commander without a params-stock entry may wear no weapon.
    SetCount(kInventoryAccessories, 1, 1);
    auto* accessories = Open<YFQmAccessoryEquipWindow>(YFQmStatusSubWindow::kAccessory);
    ASSERT_NE(accessories, nullptr);
    ASSERT_EQ(accessories->m_wearButtons.size(), 1u);
    EXPECT_NE(accessories->m_wearButtons[0], 0);
    State().ParamsStock().Clear();
    weapons->RebuildList();
    EXPECT_EQ(std::count(weapons->m_wearButtons.begin(), weapons->m_wearButtons.end(), 0), 4);
}

TEST_F(EquipWindowTest, NothingCarriedAndNothingHeld) {
    auto* window = Open<YFQmArmorEquipWindow>(YFQmStatusSubWindow::kArmor);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(AllTexts(*window)[0], "16,8:防具装備　－　hero");
    EXPECT_EQ(List(*window), (Texts{"16,32:装備中防具：", "80,52:なし", "80,120:防具がありません"}));
    EXPECT_EQ(window->m_nUnequipButton, 0);
    EXPECT_TRUE(window->m_detailParts.empty());
}

// A carried number outside its table, as a parameter file or a save may hold it: a row without
// name whose fields read 0, with its buttons. Putting a piece on over it takes the piece from the
// inventory and gives nothing back (the number names no counter); taking it off writes 0 and ends
// where the inventory refuses the number, the list as it was. Kinds outside the kind tables accept
// nothing.
TEST_F(EquipWindowTest, ACarriedNumberOutsideItsTableShowsNoNameAndGivesNothingBack) {
    Field().SetParam(kHero, 60, 150);
    Field().Unit(kHero)->m_armor = -1;
    SetCount(kInventoryWeapons, 3, 1);
    auto* weapons = Open<YFQmWeaponEquipWindow>(YFQmStatusSubWindow::kWeapon);
    ASSERT_NE(weapons, nullptr);
    const Texts list = List(*weapons);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[1], "80,52:");
    EXPECT_EQ(list[2], "80,76:STR0/R0/H0%/C0%");
    ASSERT_NE(weapons->m_nEquippedDetailButton, 0);
    Press(*weapons, weapons->m_nEquippedDetailButton);
    const Texts detail = Detail(*weapons);
    ASSERT_GE(detail.size(), 4u);
    EXPECT_EQ(detail[1], "512,48:"); // the name
    EXPECT_EQ(detail[3], "512,72:"); // the brand
    Press(*weapons, weapons->m_wearButtons[0]);
    EXPECT_EQ(Weapon(), 3);
    EXPECT_EQ(Count(kInventoryWeapons, 3), 0);
    EXPECT_EQ(TakeChanges(), 1);

    auto* armour = Open<YFQmArmorEquipWindow>(YFQmStatusSubWindow::kArmor);
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(List(*armour)[1], "80,52:");
    const int32_t unequip = armour->m_nUnequipButton;
    ASSERT_NE(unequip, 0);
    const Texts before = List(*armour);
    Press(*armour, unequip);
    EXPECT_EQ(Field().GetParam(kHero, 61), 0);
    EXPECT_EQ(TakeChanges(), 0);
    EXPECT_EQ(armour->m_nUnequipButton, unequip);
    EXPECT_EQ(List(*armour), before);
    EXPECT_TRUE(TakeNotices().empty());

    YFQmParamsStockEntry* entry = State().ParamsStock().Find("hero");
    ASSERT_NE(entry, nullptr);
    entry->m_weaponKinds = {YFArchiveInt(0), YFArchiveInt(6), YFArchiveInt(-1), YFArchiveInt(150)};
    SetCount(kInventoryWeapons, 1, 1);
    weapons->RebuildList();
    ASSERT_EQ(weapons->m_rowItems, std::vector<int32_t>{1});
    EXPECT_EQ(weapons->m_wearButtons, std::vector<int32_t>{0});
}

// The detail panels: rows by the item's fields.
TEST_F(EquipWindowTest, DetailPanelsListTheFieldsThatAreSet) {
    struct Case {
        YFQmStatusSubWindow which;
        YFQmItemDatabase::Category category;
        std::vector<std::pair<int, int>> fields;
        std::vector<std::string> expected; // texts from index `from` on
        size_t from;
        bool toTheEnd = true; // else the texts after them are not compared
    };
    const int32_t item = 28; // an unused number in each table
    const Case cases[] = {
        // A weapon with MAG, COMLV and sleep: MAG at 264, COMLV at 288, その他 at 336, the line at 360.
        {YFQmStatusSubWindow::kWeapon,
         YFQmItemDatabase::kWeapon,
         {{29, 1}, {15, 1}, {2, 7}, {14, 90}, {13, 5}, {5, 2}, {7, 1}, {19, 30}},
         {"416,168:射程", "512,168:近接", "416,192:ＳＴＲ", "512,192:7", "416,216:命中率", "512,216:90 ％",
          "416,240:必殺率", "512,240:5 ％", "416,264:ＭＡＧ", "512,264:+ 2", "416,288:ＣＯＭＬＶ",
          "512,288:+ 1", "432,360:  30", "464,360:％の確率で敵を眠らせる", "416,336:その他"},
         8},
        // Kind outside 0..5 reads 不明; range 2 is a number.
        {YFQmStatusSubWindow::kWeapon,
         YFQmItemDatabase::kWeapon,
         {{29, 9}, {15, 2}},
         {"416,104:種別", "544,104:（不明）", "416,136:属性", "544,136:（無）", "416,168:射程", "512,168:2"},
         4,
         false},
        // Armour with only the reflect flag.
        {YFQmStatusSubWindow::kArmor,
         YFQmItemDatabase::kArmor,
         {{22, 1}, {24, 1}},
         {"416,104:種別", "544,104:（重装）", "416,136:属性", "544,136:（無）", "416,168:ＤＥＦ",
          "512,168:+ 0", "416,192:ＡＧＬ", "512,192:+ 0", "464,264:「反射」状態になる", "416,240:その他"},
         4},
        // An accessory whose only bonus is MOV, with a poison ward.
        {YFQmStatusSubWindow::kAccessory,
         YFQmItemDatabase::kAccessory,
         {{6, 1}, {17, 1}},
         {"416,72:ＭＯＶ", "512,72:+ 1", "416,96:「毒」への耐性"},
         2},
    };
    for (const Case& c : cases) {
        for (int field = 0; field < 40; ++field)
            SetItemField(c.category, item, field, 0);
        for (const auto& [field, value] : c.fields)
            SetItemField(c.category, item, field, value);
        auto* window = Open<YFQmEquipWindow>(c.which);
        ASSERT_NE(window, nullptr);
        window->ShowDetail(item);
        const Texts detail = Detail(*window);
        ASSERT_GE(detail.size(), c.from + c.expected.size());
        const auto first = detail.begin() + static_cast<long>(c.from);
        EXPECT_EQ(Texts(first, c.toTheEnd ? detail.end() : first + static_cast<long>(c.expected.size())),
                  c.expected)
            << window->Kind().windowName;
        window->ShowDetail(0);
        EXPECT_TRUE(window->m_detailParts.empty());
        wm.DestroyWindow(window->m_nId);
    }
}

// Random equips, unequips, purchases at the shop and pieces used up: the party's pieces
// (carried plus counted) change only by what was bought and used.
TEST_F(EquipWindowTest, EquipmentNeverLosesOrMakesPieces) {
    std::mt19937 random(18);
    const int32_t items[] = {1, 3, 6};
    const auto total = [&] {
        int32_t sum = 0;
        for (const int32_t item : items)
            sum += Count(kInventoryWeapons, item) + (Weapon() == item ? 1 : 0);
        return sum;
    };
    SetCount(kInventoryWeapons, 1, 97);
    YFQmFlagStore::Instance().InitGameInt("money", 1000000);
    const std::unique_ptr<YFQmShopListEntry> shop = MakeShopListEntry(kShopWeapon);
    auto* window = Open<YFQmWeaponEquipWindow>(YFQmStatusSubWindow::kWeapon);
    ASSERT_NE(window, nullptr);
    int32_t expected = total();
    for (int step = 0; step < 400; ++step) {
        const int32_t item = items[random() % 3];
        switch (random() % 4) {
        case 0: // equip from the list when the row is there
            for (size_t row = 0; row < window->m_rowItems.size(); ++row)
                if (window->m_rowItems[row] == item && window->m_wearButtons[row] != 0)
                    Press(*window, window->m_wearButtons[row]);
            break;
        case 1:
            if (window->m_nUnequipButton != 0)
                Press(*window, window->m_nUnequipButton);
            break;
        case 2: // bought at the shop: one more unless the counter is full
            if (shop->Buy(item) == kShopBought)
                ++expected;
            window->RebuildList();
            break;
        default: { // used up or sold
            const int32_t before = Count(kInventoryWeapons, item);
            RemoveInventoryCount(State(), kInventoryWeapons, item, 1);
            expected -= before - Count(kInventoryWeapons, item);
            window->RebuildList();
            break;
        }
        }
        TakeNotices();
        ASSERT_EQ(total(), expected) << "step " << step;
    }
    YFQmFlagStore::Instance().ClearGameInts();
}

} // namespace
