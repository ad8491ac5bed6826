// The item list, the secret stone window and the technique detail, and the opening of every
// sub-window over the status window.
#include "screens/party/equip_window.h"
#include "screens/party/item_list_window.h"
#include "screens/party/learn_window.h"
#include "screens/party/secret_stone_window.h"
#include "screens/party/special_detail_window.h"
#include "status_sub_window_fixture.h"

namespace {

using partytest::StatusSubWindowTest;
using Texts = std::vector<std::string>;

// Adds nothing to the fixture but a suite name; every test starts with the hero in slot 0 carrying
// stone 2, and with inventory and stone stock empty.
class StatusSubWindowsTest : public StatusSubWindowTest {};

TEST_F(StatusSubWindowsTest, EachSubWindowOpensAsAChildOfTheStatusWindow) {
    const std::pair<YFQmStatusSubWindow, const char*> kinds[] = {
        {YFQmStatusSubWindow::kSecretStone, "status_secret_win"},
        {YFQmStatusSubWindow::kWeapon, "status_weapon_win"},
        {YFQmStatusSubWindow::kArmor, "status_armor_win"},
        {YFQmStatusSubWindow::kAccessory, "status_accessory_win"},
        {YFQmStatusSubWindow::kItemList, "status_item_list_win"},
        {YFQmStatusSubWindow::kLearnMagic, "status_learn_magic_win"},
        {YFQmStatusSubWindow::kLearnSkill, "status_learn_skill_win"},
    };
    for (const auto& [which, name] : kinds) {
        const int32_t id = OpenStatusSubWindow(owner->m_nId, which, kHero);
        ASSERT_NE(id, 0) << name;
        const YFGuiWindow* window = wm.FindWindow(id);
        // The kind's name is searched for inside the window's name, so other text around it does
        // not fail the test.
        EXPECT_NE(window->m_strName.find(name), std::string::npos) << window->m_strName;
        EXPECT_EQ(window->m_nParentId, owner->m_nId);
        EXPECT_TRUE(window->IsShown());
        wm.DestroyWindow(id);
    }
    // With no window under the given parent id, the opener reports 0 instead of an id.
    EXPECT_EQ(OpenStatusSubWindow(9999, YFQmStatusSubWindow::kWeapon, kHero), 0);
}

TEST_F(StatusSubWindowsTest, TheItemListShowsTheUsableItemsHeld) {
    auto* window = Open<YFQmItemListWindow>(YFQmStatusSubWindow::kItemList);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_fLocalX, 200.0f);
    EXPECT_EQ(TextsOf(*window, window->m_listParts), Texts{"80,40:アイテムがありません"});
    // The counts change while no list is open; a fresh window then has to pick them up.
    wm.DestroyWindow(window->m_nId);
    // A skill book does not count; counts below ten are padded.
    SetCount(kInventoryConsumables, 8, 1);
    SetCount(kInventoryConsumables, 0, 3);
    SetCount(kInventoryConsumables, 7, 12);
    window = Open<YFQmItemListWindow>(YFQmStatusSubWindow::kItemList);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_rowItems, (std::vector<int32_t>{0, 7}));
    const Texts rows = TextsOf(*window, window->m_listParts);
    EXPECT_EQ(rows[1], "336,38:x 3");
    // The second item's count lies 48 below the first one's (38 to 86). It is searched for because
    // its index depends on how many texts the first row makes.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "336,86:x12"), rows.end());
    // The id is saved first because the window pointer must not be used once the window has
    // closed.
    const int32_t id = window->m_nId;
    Press(*window, window->m_nCloseButton);
    // Press has already delivered the click; this further dispatch and the update let a queued
    // close finish before the lookup.
    wm.DispatchEvents();
    wm.UpdateWindows();
    EXPECT_EQ(wm.FindWindow(id), nullptr);
}

TEST_F(StatusSubWindowsTest, SecretStonesComeFromTheStockOrAreSwapped) {
    // The hero carries stone 2; a second commander carries stone 7; the stock holds stone 5.
    YFQmUnitParam second;
    std::memset(&second, 0, sizeof(second));
    std::strncpy(second.m_name, "kai", sizeof(second.m_name) - 1);
    second.m_side = 1;
    second.m_alive = 1;
    second.m_onField = 1;
    second.m_jewel = 7;
    // The entry must be in the params stock before the join, which finds the commander by name.
    ASSERT_EQ(State().StoreParamsStockEntry("kai", &second), 1);
    ASSERT_GT(State().JoinAllyCommander("kai", 3, false, false, true), 0);
    State().RebuildUnitGroups();
    // The index is the stone's number and the value is how many are in stock, so stone 5 is the
    // only one there.
    int stock[20] = {};
    stock[5] = 1;
    Field().SetJewels(stock);
    // The result is the carrier's unit slot, or -1 when nobody carries the stone.
    EXPECT_EQ(FindStoneHolder(7), 3);
    EXPECT_EQ(FindStoneHolder(9), -1);

    auto* window = Open<YFQmSecretStoneWindow>(YFQmStatusSubWindow::kSecretStone);
    ASSERT_NE(window, nullptr);
    // m_stones, m_holders and m_rowButtons are parallel, one entry per row in order of stone
    // number. Holder -1 means the stone is in the stock, and button 0 means the row has none.
    EXPECT_EQ(window->m_stones, (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(window->m_holders, (std::vector<int32_t>{0, -1, 3}));
    EXPECT_EQ(window->m_rowButtons[0], 0); // the hero's own stone
    const Texts texts = TextsOf(*window, window->m_listParts);
    char name[64] = {};
    Items().GetJewelName(5, name);
    std::string padded = name;
    // Short names are filled to 10 bytes with full-width spaces of two bytes each: a 6-byte name
    // gets 5 - 3 = 2. The size check also keeps the unsigned subtraction from wrapping for names
    // of 12 bytes or more.
    if (padded.size() < 10)
        for (size_t pad = 5 - padded.size() / 2; pad > 0; --pad)
            padded += yf::platform::Sjis("　");
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), "80,92:" + yf::platform::SjisToUtf8(padded) + "　装備者：なし"),
        texts.end());

    Press(*window, window->m_rowButtons[1]); // "装備" stone 5
    EXPECT_EQ(Field().GetParam(kHero, 63), 5);
    Field().GetJewels(stock);
    // Equipping from the stock is an exchange: stone 5 leaves it and the hero's old stone 2 goes
    // back in.
    EXPECT_EQ(stock[5], 0);
    EXPECT_EQ(stock[2], 1);
    // The open window has rebuilt its list. The stones keep their rows and only the holders move,
    // so row 2 is still kai's stone 7.
    EXPECT_EQ(window->m_stones, (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(window->m_holders, (std::vector<int32_t>{-1, 0, 3}));
    // TakeChanges also empties the record, so the next count covers the swap alone.
    EXPECT_EQ(TakeChanges(), 1);

    Press(*window, window->m_rowButtons[2]); // "交換" with kai
    EXPECT_EQ(Field().GetParam(kHero, 63), 7);
    // Between two commanders the stones trade places directly: kai receives the 5 the hero has
    // just equipped.
    EXPECT_EQ(Field().GetParam(3, 63), 5);
    EXPECT_EQ(TakeChanges(), 1);
}

TEST_F(StatusSubWindowsTest, TheTechniqueDetailShowsItsLinesAndAttribute) {
    const int32_t id = OpenSpecialDetailWindow(owner->m_nId, 1, 6);
    auto* window = dynamic_cast<YFQmSpecialDetailWindow*>(wm.FindWindow(id));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_fLocalX, 75.0f);
    EXPECT_EQ(window->m_fLocalY, 150.0f);
    const Texts texts = AllTexts(*window);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "16,8:特殊技詳細");
    EXPECT_EQ(texts[1], "16,48:名称：吸血斬");
    // The attribute label is the last of the eight texts, so no attribute name follows it as text.
    EXPECT_EQ(texts[7], "16,72:属性：");
    wm.DestroyWindow(id);
    // Numbers 19 and above: only the title and the close button.
    const int32_t other = OpenSpecialDetailWindow(owner->m_nId, 19, 6);
    window = dynamic_cast<YFQmSpecialDetailWindow*>(wm.FindWindow(other));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(AllTexts(*window), Texts{"16,8:特殊技詳細"});
    // A number without details still opens a window, so the button to close it has to be there.
    EXPECT_NE(window->m_nCloseButton, 0);
}

} // namespace
