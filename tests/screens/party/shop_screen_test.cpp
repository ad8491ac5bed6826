// The shop on the whole shell: yfQmShopWait over the world map, the welcome, the category menu,
// a goods list, purchases with their scripts, money short, a full counter, paging, the way out,
// quit from a script and the calls that find no world map.
#include <filesystem>

#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/picture_button.h"
#include "screen_fixture.h"
#include "screens/party/shop_buy_window.h"
#include "screens/party/shop_main_window.h"
#include "screens/party/shop_money_window.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"
#include "world_map_reset.h"

namespace {

using yf::test::ScreenFixture;

// Screen points of the shop's buttons (the shop lies at (0, 0), unscaled, at 800 x 600).
constexpr float kMenuX = 716.0f; // the category rows, 116 wide from 658
float MenuRowY(int row) {
    return 84.0f + 28.0f * row;
} // rows 24 high from 72, 28 apart
constexpr float kBuyX = 728.0f; // "購入": 48 wide from 704
float BuyRowY(int row) {
    return 132.0f + 56.0f * row;
}
constexpr float kCancelX = 704.0f, kCancelY = 52.0f; // "キャンセル"

class ShopScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        yf::test::EmptyWorldMapData();
        YFQmShopStock::Instance().ClearAll();
        YFQmFlagStore::Instance().ClearGameInts();
        YFQmFlagStore::Instance().InitGameInt("money", 150);
        Field().ClearInventory();
        // Each shop script notes that it ran.
        for (const char* name : {"shop_welcome", "shop_bought", "shop_nomoney", "shop_exit"})
            Loose(std::string("evshop/") + name + ".lua",
                  std::string("return function(goods)\n ShopRan = (ShopRan or '') .. '") + name +
                      ";'\n if goods == nil then return 1 end\n return 0\nend\n");
        Exec("yfQmWorldMapAddPoint('port', 'port', 0, 0) yfQmWorldMapStart('port', '', 'camera_battle')");
        ASSERT_NE(dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow), nullptr);
    }
    void TearDown() override {
        if (auto* state = dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow)) {
            state->Teardown();
            YFWindowManager::Instance().SetStateWindow(nullptr);
            Frames(1);
        }
        yf::test::EmptyWorldMapData();
        YFQmShopStock::Instance().ClearAll();
        YFQmFlagStore::Instance().ClearGameInts();
        Field().ClearInventory();
        ScreenFixture::TearDown();
    }
    static YFQmBattleField& Field() { return *YFQmBattleState::Instance().BattleField(); }
    static int32_t Count(int32_t category, int32_t item) {
        int32_t count = -1;
        GetInventoryCount(YFQmBattleState::Instance(), category, item, &count);
        return count;
    }
    static int32_t Money() { return GetMoney(); }
    // Runs yfQmShopWait: its word.
    std::string Wait() {
        Exec("ShopWord = yfQmShopWait()");
        return Global("ShopWord");
    }
    static YFQmShopMainWindow* Shop() {
        return dynamic_cast<YFQmShopMainWindow*>(FindNamed("shop_main_win"));
    }
    static YFQmShopBuyWindow* List() {
        return dynamic_cast<YFQmShopBuyWindow*>(FindNamed("shop_buy_item_list"));
    }
    // Plays a click at each frame step of the list, `every` frames apart from `first`.
    void Clicks(std::initializer_list<std::pair<float, float>> points, int first = 4, int every = 4) {
        int at = first;
        for (const auto& [x, y] : points) {
            ClickAt(at, x, y);
            at += every;
        }
    }
};

TEST_F(ShopScreenTest, BuyingUntilTheMoneyIsShortThenLeaving) {
    ASSERT_EQ(Field().Items()->GetWeaponField(3, 25), 100); // the copper axe
    Exec("yfShopAddItem('weapon', 3) yfShopAddItem('potion', 1)");
    int32_t moneyShown = -1;
    int32_t countAfterFirst = -1;
    std::string ranAfterFirst;
    std::string shopMoneyText, mapMoneyText;
    ClickAt(4, kMenuX, MenuRowY(1)); // 武器
    ClickAt(8, kBuyX, BuyRowY(0));   // one copper axe
    At(12, [&] {
        moneyShown = Money();
        countAfterFirst = Count(kInventoryWeapons, 3);
        ranAfterFirst = Global("ShopRan");
        shopMoneyText = SpriteText(Shop()->Money()->m_nAmountPart);
        // The world map's money window lies under the shop's, showing through its frame.
        if (auto* below = dynamic_cast<YFQmShopMoneyWindow*>(FindNamed("worldmap_money_win")))
            mapMoneyText = SpriteText(below->m_nAmountPart);
    });
    ClickAt(14, kBuyX, BuyRowY(0)); // another: 50 zt are not enough
    ClickAt(18, kCancelX, kCancelY);
    ClickAt(22, kMenuX, MenuRowY(6)); // 店を出る
    EXPECT_EQ(Wait(), "");
    EXPECT_EQ(moneyShown, 50);
    EXPECT_EQ(shopMoneyText, "      50");
    EXPECT_EQ(mapMoneyText, "      50"); // no old "1" beneath the new sum
    EXPECT_EQ(countAfterFirst, 1);
    EXPECT_EQ(ranAfterFirst, "shop_welcome;shop_bought;");
    EXPECT_EQ(Global("ShopRan"), "shop_welcome;shop_bought;shop_nomoney;shop_exit;");
    EXPECT_EQ(Money(), 50);
    EXPECT_EQ(Count(kInventoryWeapons, 3), 1);
    EXPECT_TRUE(Boxes().empty());
    // The shop closes with all its windows once the events are dispatched.
    ASSERT_NE(Shop(), nullptr);
    Frames(1);
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_EQ(FindNamed("shop_money_win"), nullptr);
}

TEST_F(ShopScreenTest, TheMenuListsStockedCategoriesAndTheMoneyFollowsPurchases) {
    Exec("yfShopAddItem('armor', 2) yfShopAddItem('stone', 1) yfShopAddItem('soldier', 1)");
    std::vector<bool> enabled;
    std::string moneyText;
    At(4, [&] {
        const YFQmShopBuyMenu* menu = Shop()->Menu();
        for (int row = 0; row <= YFQmShopBuyMenu::kExitRow; ++row)
            enabled.push_back(!menu->GetItemButton(row)->m_bDisabled);
        EXPECT_TRUE(menu->IsShown());
        EXPECT_FALSE(YFWindowManager::Instance().FindWindow(Shop()->m_nInputMask)->IsShown());
        EXPECT_FLOAT_EQ(Shop()->Interior()->m_fLocalX, 400.0f);
    });
    ClickAt(6, kMenuX, MenuRowY(2)); // 防具
    At(10, [&] {
        EXPECT_FALSE(Shop()->Menu()->IsShown());
        EXPECT_FLOAT_EQ(Shop()->Interior()->m_fLocalX, 160.0f);
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(List()->m_rowItems, std::vector<int32_t>{2});
    });
    ClickAt(12, kBuyX, BuyRowY(0)); // 140 of 150
    At(16, [&] { moneyText = SpriteText(Shop()->Money()->m_nAmountPart); });
    ClickAt(18, kCancelX, kCancelY);
    ClickAt(22, kMenuX, MenuRowY(6));
    EXPECT_EQ(Wait(), "");
    // Stones and soldiers are stocked but never offered.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, false, false, true}));
    EXPECT_EQ(moneyText, "      10");
    EXPECT_EQ(Count(kInventoryArmours, 2), 1);
}

TEST_F(ShopScreenTest, AFullCounterRefusesThePurchaseWithoutCharging) {
    Exec("yfShopAddItem('weapon', 3)");
    ASSERT_EQ(SetInventoryCount(YFQmBattleState::Instance(), kInventoryWeapons, 3, 99), 1);
    ClickAt(4, kMenuX, MenuRowY(1));
    ClickAt(8, kBuyX, BuyRowY(0));
    // The notice takes every click: its ＯＫ first, then キャンセル and the way out.
    std::vector<std::string> notice;
    At(12, [&] {
        auto* box = dynamic_cast<YFPictureWindow*>(FindNamed("messagebox"));
        ASSERT_NE(box, nullptr);
        for (const YFPicturePart& part : box->m_parts)
            if (part.m_nKind == YFPicturePart::kText)
                notice.push_back(SpriteText(part.m_nSpriteId));
        ClickWindow(FindNamed("mbox_button"));
    });
    ClickAt(16, kCancelX, kCancelY);
    ClickAt(20, kMenuX, MenuRowY(6));
    EXPECT_EQ(Wait(), "");
    EXPECT_EQ(Money(), 150);
    EXPECT_EQ(Count(kInventoryWeapons, 3), 99);
    EXPECT_EQ(Global("ShopRan"), "shop_welcome;shop_exit;");
    EXPECT_EQ(notice,
              (std::vector<std::string>{Sjis("購入できませんでした。"), Sjis("これ以上は持てません。")}));
}

TEST_F(ShopScreenTest, MissingScriptsAreReportedAndTheVisitGoesOn) {
    for (const char* name : {"shop_welcome", "shop_exit"})
        std::filesystem::remove(m_dir.File(std::string("data/evshop/") + name + ".lua"));
    ClickAt(4, kMenuX, MenuRowY(6));
    EXPECT_EQ(Wait(), "");
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Sjis("Error: スクリプト< evshop / shop_welcome >が実行できません。"),
                                        Sjis("Error: スクリプト< evshop / shop_exit >が実行できません。")}));
}

TEST_F(ShopScreenTest, QuitFromTheWelcomeEndsTheVisitAtOnce) {
    Loose("evshop/shop_welcome.lua", "return function() ShopRan = 'welcome' return -1 end");
    EXPECT_EQ(Wait(), "quit");
    EXPECT_EQ(Global("ShopRan"), "welcome");
    // The windows are left to the shut-down.
    EXPECT_NE(Shop(), nullptr);
}

TEST_F(ShopScreenTest, WithoutTheWorldMapTheCallIsRefused) {
    Exec("yfQmWorldMapEnd()");
    EXPECT_EQ(Wait(), "error");
    Exec("ShopWord = yfQmShopWait(1)");
    EXPECT_EQ(Global("ShopWord"), "error");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Script Err at qm_shop_wait : not world-map state",
                                                 "Script Err at qm_shop_wait : bad arguments num = 1"}));
    EXPECT_EQ(Shop(), nullptr);
}

TEST_F(ShopScreenTest, PagingShowsEveryGoodAndFallsBackWhenGoodsGo) {
    // Nine weapons: eight on the first page, one on the second.
    for (int item = 1; item <= 9; ++item)
        YFQmShopStock::Instance().SetItem(kShopWeapon, item, 1);
    std::vector<std::vector<int32_t>> pages;
    std::vector<std::pair<bool, bool>> buttons; // previous, next shown
    const auto note = [&] {
        YFQmShopBuyWindow* list = List();
        ASSERT_NE(list, nullptr);
        pages.push_back(list->m_rowItems);
        buttons.emplace_back(YFWindowManager::Instance().FindWindow(list->m_nPrevButton)->IsShown(),
                             YFWindowManager::Instance().FindWindow(list->m_nNextButton)->IsShown());
    };
    ClickAt(4, kMenuX, MenuRowY(1));
    At(8, note);
    ClickAt(10, 368.0f + 354.0f, 32.0f + 528.0f); // "　≫"
    At(14, [&] {
        note();
        // A script takes the ninth good away: the next build shows the last page there is.
        YFQmShopStock::Instance().SetItem(kShopWeapon, 9, 0);
        List()->BuildList();
        note();
    });
    ClickAt(18, kCancelX, kCancelY);
    ClickAt(22, kMenuX, MenuRowY(6));
    EXPECT_EQ(Wait(), "");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(pages[1], (std::vector<int32_t>{9}));
    EXPECT_EQ(pages[2], (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(buttons[0], std::make_pair(false, true));
    EXPECT_EQ(buttons[1], std::make_pair(true, false));
    EXPECT_EQ(buttons[2], std::make_pair(false, false));
}

TEST_F(ShopScreenTest, TheFirstPendingEventWins) {
    auto ownedShop = std::make_unique<YFQmShopMainWindow>();
    YFQmShopMainWindow* shop = ownedShop.get();
    ASSERT_NE(YFWindowManager::Instance().RegisterWindow(ownedShop, "shop_main_win"), 0);
    shop->PostShopEvent(kShopEventNoMoney);
    shop->PostShopEvent(kShopEventExit);
    EXPECT_TRUE(shop->m_bEventPending);
    EXPECT_EQ(shop->m_nEventCode, kShopEventNoMoney);
    YFWindowManager::Instance().DestroyWindow(shop->m_nId);
}

} // namespace
