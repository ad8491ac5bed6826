// The money window shows the party's money right-aligned in eight characters from its refresh.
#include "game/saves/flag_store.h"
#include "platform/text/sjis.h"
#include "screens/party/shop_money_window.h"
#include "widget_fixture.h"

namespace {

class MoneyWindowTest : public yf::test::WidgetTest {};

TEST_F(MoneyWindowTest, TheAmountFollowsEachRefresh) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    flags.ClearGameInts();
    flags.InitGameInt("money", 120);
    auto* window = Attach(std::make_unique<YFQmShopMoneyWindow>(), root, 32.0f, 32.0f, "worldmap_money_win");
    window->Build();
    EXPECT_EQ(Text(window->m_nAmountPart)->m_codes.size(), 8u); // the placeholder
    window->Refresh();
    std::u16string shown = Text(window->m_nAmountPart)->m_codes;
    EXPECT_EQ(shown, u"     120");
    // 16 pixels a character for the caption, 10 for the amount.
    EXPECT_EQ(Text(window->m_nAmountPart)->m_fSpacing, 10.0f - 17.0f);
    flags.SetGameInt("money", 98765);
    EXPECT_EQ(Text(window->m_nAmountPart)->m_codes, u"     120"); // until refreshed
    window->Refresh();
    EXPECT_EQ(Text(window->m_nAmountPart)->m_codes, u"   98765");
    EXPECT_TRUE(window->IsShown());
    ASSERT_EQ(window->m_hitRects.size(), 1u);
    EXPECT_EQ(window->m_hitRects[0].width, 256.0f);
    flags.ClearGameInts();
}

} // namespace
