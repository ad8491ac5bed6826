// The lower-left menu and its system menu: what the owner is told when the menu opens, closes
// and confirms the return to the title, and the volume options opened over it.
#include "battle/ui/lower_left_menu.h"
#include "screen_fixture.h"
#include "screens/option_window.h"

namespace {

using yf::test::ScreenFixture;

class Owner : public YFGuiWindow {
public:
    bool OnNotify(const YFWindowEvent& event) override {
        codes.push_back(event.code);
        return true;
    }
    std::vector<int32_t> codes;
};

class LowerLeftMenuTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        YFWindowManager& wm = YFWindowManager::Instance();
        auto owner = std::make_unique<Owner>();
        m_owner = owner.get();
        const int32_t ownerId = wm.RegisterWindow(owner, "owner");
        wm.GetRootWindow()->AddChild(ownerId, 0.0f, 0.0f);
        auto menu = std::make_unique<YFQmLowerLeftMenuWindow>();
        m_menu = menu.get();
        const int32_t id = wm.RegisterWindow(menu, "deco_LD");
        m_menu->Build(ownerId);
        wm.GetRootWindow()->AddChild(id, 0.0f, 600.0f);
        Frames(1);
    }
    // The menu button, then row i of the opened system menu (rows 180 x 24 from (88, 432)).
    void OpenMenu() {
        PostClick(48.0f, 552.0f);
        Frames(3);
    }
    static void ClickRow(int row) { PostClick(178.0f, 444.0f + 28.0f * static_cast<float>(row)); }
    bool MenuOpen() const {
        return m_menu->m_nHolderId != 0 && YFWindowManager::Instance().FindWindow(m_menu->m_nHolderId);
    }

    Owner* m_owner = nullptr;
    YFQmLowerLeftMenuWindow* m_menu = nullptr;
};

TEST_F(LowerLeftMenuTest, OpeningAndClosingAreToldOnce) {
    ASSERT_NE(m_menu->m_nButtonId, 0);
    OpenMenu();
    EXPECT_TRUE(MenuOpen());
    EXPECT_EQ(m_owner->codes, std::vector<int32_t>{kEventSystemMenuOpened});
    auto* holder =
        dynamic_cast<YFQmSystemMenuHolder*>(YFWindowManager::Instance().FindWindow(m_menu->m_nHolderId));
    ASSERT_NE(holder, nullptr);
    auto* menu = dynamic_cast<YFQmSystemMenu*>(YFWindowManager::Instance().FindWindow(holder->m_nMenuId));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_fWidth, 196.0f);
    EXPECT_EQ(menu->m_fHeight, 124.0f);
    EXPECT_EQ(holder->m_nDepthOffset, 100);

    PostClick(600.0f, 100.0f); // a left click on the dimmed screen does nothing
    Frames(3);
    EXPECT_TRUE(MenuOpen());
    ClickRow(2); // "戻る"
    Frames(3);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(m_owner->codes, (std::vector<int32_t>{kEventSystemMenuOpened, kEventSystemMenuClosed}));

    OpenMenu();
    PostClick(600.0f, 100.0f, true); // a right click on the dimmed screen closes it
    Frames(3);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(m_owner->codes.size(), 4u);
    EXPECT_EQ(m_owner->codes.back(), kEventSystemMenuClosed);
}

TEST_F(LowerLeftMenuTest, TheTitleIsAskedFirstAndConfirmedOnce) {
    OpenMenu();
    ClickRow(1);
    Frames(3);
    // The question's buttons: "はい" first, "いいえ" second; "いいえ" keeps the menu.
    std::vector<YFGuiWindow*> buttons = AllNamed("mbox_button");
    ASSERT_EQ(buttons.size(), 2u);
    ClickWindow(buttons[1]);
    Frames(3);
    EXPECT_TRUE(MenuOpen());
    EXPECT_EQ(m_owner->codes, std::vector<int32_t>{kEventSystemMenuOpened});
    ClickRow(1);
    Frames(3);
    buttons = AllNamed("mbox_button");
    ASSERT_EQ(buttons.size(), 2u);
    ClickWindow(buttons[0]);
    Frames(3);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(m_owner->codes, (std::vector<int32_t>{kEventSystemMenuOpened, kEventReturnToTitle}));
}

TEST_F(LowerLeftMenuTest, ClosingTheVolumeOptionsClosesTheMenu) {
    OpenMenu();
    ClickRow(0);
    Frames(3);
    YFQmOptionWindow* options = FindOptionWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->m_nDepthOffset, 101);
    EXPECT_TRUE(MenuOpen());
    ClickWindow(YFWindowManager::Instance().FindWindow(options->m_nCloseButtonId));
    Frames(3);
    EXPECT_EQ(FindOptionWindow(), nullptr);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(m_owner->codes, (std::vector<int32_t>{kEventSystemMenuOpened, kEventSystemMenuClosed}));
}

} // namespace
