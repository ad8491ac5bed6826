// The battle screen's lower-left menu: opened on the screen as its owner with the button hidden,
// shown and hidden by id (a closed menu's id changes nothing), and the system menu's events
// reaching the screen: manual input off while it is open, the title only while a unit is operated.
#include "battle/battle_screen_state.h"
#include "battle/ui/battle_screen_hooks.h"
#include "battle/ui/lower_left_menu.h"
#include "screen_fixture.h"

namespace {

using yf::test::ScreenFixture;

class BattleScreenMenuTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        YFWindowManager& wm = YFWindowManager::Instance();
        auto screen = std::make_unique<YFQmBattleScreenState>();
        m_screen = screen.get();
        const int32_t id = wm.RegisterWindow(screen, "battle_state");
        ASSERT_NE(id, 0);
        wm.GetRootWindow()->AddChild(id, 0.0f, 0.0f);
        m_menuId = OpenLowerLeftMenu(*m_screen);
        m_menu = dynamic_cast<YFQmLowerLeftMenuWindow*>(wm.FindWindow(m_menuId));
        ASSERT_NE(m_menu, nullptr);
    }
    bool ButtonShown() const {
        const YFGuiWindow* button = YFWindowManager::Instance().FindWindow(m_menu->m_nButtonId);
        return button && (button->m_nFlags & WF_SHOWN) != 0;
    }
    // The menu button, "タイトルに戻る", then "はい".
    void AskForTheTitle() {
        PostClick(48.0f, 552.0f);
        Frames(3);
        PostClick(178.0f, 472.0f);
        Frames(3);
        const std::vector<YFGuiWindow*> buttons = AllNamed("mbox_button");
        ASSERT_EQ(buttons.size(), 2u);
        ClickWindow(buttons[0]);
        Frames(3);
    }

    YFQmBattleScreenState* m_screen = nullptr;
    YFQmLowerLeftMenuWindow* m_menu = nullptr;
    int32_t m_menuId = 0;
};

TEST_F(BattleScreenMenuTest, OpensOnTheScreenAndShowsItsButtonById) {
    EXPECT_EQ(m_menu->m_nOwnerId, m_screen->m_nId);
    EXPECT_EQ(m_menu->m_nParentId, m_screen->m_nId);
    ASSERT_NE(m_menu->m_nButtonId, 0);
    SetLowerLeftMenuButtonShown(m_menuId, false);
    EXPECT_FALSE(ButtonShown());
    SetLowerLeftMenuButtonShown(m_menuId, true);
    EXPECT_TRUE(ButtonShown());
    // An id that names no menu (none opened, the screen itself, a closed menu) changes nothing.
    SetLowerLeftMenuButtonShown(0, false);
    SetLowerLeftMenuButtonShown(m_screen->m_nId, false);
    EXPECT_TRUE(ButtonShown());
    const int32_t buttonId = m_menu->m_nButtonId;
    YFWindowManager::Instance().DestroyWindow(m_menuId);
    Frames(1);
    SetLowerLeftMenuButtonShown(m_menuId, false);
    EXPECT_EQ(YFWindowManager::Instance().FindWindow(buttonId), nullptr);
}

TEST_F(BattleScreenMenuTest, TheTitleIsACommandOnlyWhileAUnitIsOperated) {
    SetLowerLeftMenuButtonShown(m_menuId, true);
    Frames(1);

    // No unit operated (no sub-state, so nothing else posts): the title is refused, and the
    // closed menu gives the camera keys back.
    m_screen->m_nActiveKey = 0;
    AskForTheTitle();
    EXPECT_EQ(m_screen->m_nCommandCode, 0);
    EXPECT_EQ(m_screen->m_bManualInput, 1);

    m_screen->m_nActiveKey = kSubStateUnitOperation;
    PostClick(48.0f, 552.0f);
    Frames(3);
    EXPECT_EQ(m_screen->m_bManualInput, 0);
    PostClick(600.0f, 100.0f, true); // a right click closes the menu
    Frames(3);
    EXPECT_EQ(m_screen->m_bManualInput, 1);
    AskForTheTitle();
    EXPECT_EQ(m_screen->m_nCommandCode, 15);
}

} // namespace
