/*
 * Checks a menu bar without a window: the menus are plain data, and Choose turns a menu and item
 * position into a command number, with 0 for nothing to send. Check marks and enabling go by
 * command instead of position. The mnemonic helpers, which strip or read the & marks in labels,
 * are tested apart from the bar.
 */
#include "platform/dialog/menu_bar.h"
#include "platform/dialog/mnemonic.h"
#include "platform/text/sjis.h"

#include <gtest/gtest.h>

namespace yf::platform {
namespace {

std::vector<Menu> GameMenus() {
    return {
        {Sjis("ﾌｧｲﾙ(&F)"),
         {{Sjis("ﾃﾞﾊﾞｲｽの選択(D)..."), 32775}, {"", 0, true}, {Sjis("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), 57665}}},
        {Sjis("表示(&V)"), {{"Toolbar", 59392}}},
        {Sjis("モード(&M)"), {{Sjis("非ｱｸﾃｨﾌﾞの時ゆっくり動く(&W)"), 32777}}},
        {Sjis("ﾍﾙﾌﾟ(&H)"), {{Sjis("Quen Moor のﾊﾞｰｼﾞｮﾝ情報(&A)..."), 57664}}},
    };
}

TEST(MenuBar, ItemsGiveTheirCommands) {
    MenuBar bar;
    bar.SetMenus(GameMenus());
    // Removing a menu moves the later ones down, so the help menu, set at 3, is chosen at 2 below
    // and position 3 is past the end.
    EXPECT_TRUE(bar.RemoveMenuAt(1)); // the view menu goes
    EXPECT_FALSE(bar.RemoveMenuAt(7));
    ASSERT_EQ(bar.Menus().size(), 3u);
    EXPECT_EQ(bar.Menus()[1].label, Sjis("モード(&M)"));
    EXPECT_EQ(bar.Choose(0, 0), 32775);
    EXPECT_EQ(bar.Choose(0, 1), 0); // separator
    EXPECT_EQ(bar.Choose(0, 2), 57665);
    EXPECT_EQ(bar.Choose(2, 0), 57664);
    EXPECT_EQ(bar.Choose(3, 0), 0);
    EXPECT_EQ(bar.Choose(0, 3), 0);
    EXPECT_GT(bar.Height(), 14.0f);
}

TEST(MenuBar, CheckAndEnableByCommand) {
    MenuBar bar;
    bar.SetMenus(GameMenus());
    EXPECT_FALSE(bar.IsChecked(32777));
    bar.SetChecked(32777, true);
    EXPECT_TRUE(bar.IsChecked(32777));
    EXPECT_TRUE(bar.Menus()[2].items[0].checked);
    bar.SetEnabled(32775, false);
    EXPECT_FALSE(bar.IsEnabled(32775));
    EXPECT_EQ(bar.Choose(0, 0), 0); // a disabled item sends nothing
    // A command that is in no menu counts as disabled.
    EXPECT_FALSE(bar.IsEnabled(12345));
    // Without a window the bar draws nothing and chooses nothing.
    EXPECT_EQ(bar.Draw(), 0);
    bar.SetVisible(false);
    EXPECT_FALSE(bar.IsVisible());
}

TEST(Mnemonic, MarksAreStrippedFromShiftJisAndUtf8) {
    EXPECT_EQ(StripMnemonic(Sjis("ﾌｧｲﾙ(&F)")), Sjis("ﾌｧｲﾙ(F)"));
    // A doubled & stands for one real &, while a single one is dropped, even at the end.
    EXPECT_EQ(StripMnemonic("Save && Quit(&Q)"), "Save & Quit(Q)");
    EXPECT_EQ(StripMnemonic("end&"), "end");
    // The key comes back in upper case, whatever the label has.
    EXPECT_EQ(MnemonicKey(Sjis("ﾍﾙﾌﾟ(&h)")), 'H');
    EXPECT_EQ(MnemonicKey("A && B"), 0);
    // 0x26 never appears as a Shift-JIS trail byte, so two-byte characters survive.
    std::string sjis = Sjis("表示終了");
    EXPECT_EQ(StripMnemonic(sjis), sjis);
}

} // namespace
} // namespace yf::platform
