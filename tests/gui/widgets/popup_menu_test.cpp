/*
 * Takes a popup menu through layout, choosing, disabling, closing and sub windows, with a
 * recording window as the target of its answers. Each row is a picture button owned by the menu: a
 * click on it notifies the menu, which then posts its own event to the target with the code and
 * parameter given at opening plus the value of the row. Close() only queues the destruction, so
 * windows disappear at the next dispatch, and the tests keep ids rather than pointers to ask
 * whether a window still exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/windows/picture_button.h"
#include "gui/windows/popup_menu.h"
#include "widget_fixture.h"

namespace {

using yf::test::RecordingWindow;

constexpr int32_t kChosenCode = 1234;

// A target menu of three rows at (100, 100), answering a recorder with code 1234 and parameter 77.
class PopupMenuTest : public yf::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Must exist before OpenMenu() runs, which reads its id as the target and attaches the
        // menu to it.
        target = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
        menu = OpenMenu(0, 100.0f, 100.0f, "Menu");
    }
    // Registers, opens, fills, lays out and attaches a menu, in that order. Items are added after
    // opening, so Relayout() is needed to size the menu for them. Row i carries the value 100 + i,
    // which the target later gets back.
    YFTargetPopupMenu* OpenMenu(int32_t hostId, float x, float y, const std::string& title) {
        auto ownedM = std::make_unique<YFTargetPopupMenu>();
        YFTargetPopupMenu* m = ownedM.get();
        m->m_strTitle = title;
        EXPECT_NE(wm.RegisterWindow(ownedM, "menu"), 0);
        m->OpenWithTarget(hostId, 77, target->m_nId, kChosenCode);
        for (int32_t i = 0; i < 3; ++i)
            m->AddItem("Item" + std::to_string(i), 100 + i, 0xFFFFFFFF, 0xFF808080);
        m->Relayout();
        target->AddChild(m->m_nId, x, y);
        Frame();
        return m;
    }
    // Screen point of the middle of row i of the menu at (100, 100).
    static float RowX() { return 100.0f + 8.0f + 50.0f; }
    // Rows start 20 below the menu's top and follow each other every 28 pixels; 12 more reaches
    // into the row. Row 1 gives 100 + 20 + 28 + 12 = 160.
    static float RowY(int32_t i) { return 100.0f + 20.0f + 28.0f * static_cast<float>(i) + 12.0f; }

    RecordingWindow* target = nullptr;
    YFTargetPopupMenu* menu = nullptr;
};

TEST_F(PopupMenuTest, RelayoutSizesTheMenuFromItsRows) {
    EXPECT_FLOAT_EQ(menu->m_fWidth, 116.0f);
    // 20 above the rows, three rows at 28 each and 8 below: 20 + 84 + 8 = 112.
    EXPECT_FLOAT_EQ(menu->m_fHeight, 112.0f);
    ASSERT_EQ(menu->m_hitRects.size(), 1u);
    EXPECT_FLOAT_EQ(menu->m_hitRects[0].width, 116.0f);
    EXPECT_FLOAT_EQ(menu->m_hitRects[0].height, 112.0f);
    ASSERT_EQ(menu->m_items.size(), 3u);
    const float rows[] = {20.0f, 48.0f, 76.0f};
    for (int32_t i = 0; i < 3; ++i) {
        YFPictureButton* row = menu->GetItemButton(i);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->m_fLocalX, 8.0f);
        EXPECT_FLOAT_EQ(row->m_fLocalY, rows[i]);
        EXPECT_EQ(row->m_nOwnerId, menu->m_nId);
        EXPECT_TRUE(row->m_nFlags & WF_INPUT_TRANSPARENT);
        EXPECT_FLOAT_EQ(row->m_parts[6].m_fX, 10.5f);
        EXPECT_FLOAT_EQ(row->m_parts[7].m_fX, 11.0f);
    }
    EXPECT_EQ(menu->GetItemButton(3), nullptr);
    EXPECT_EQ(menu->GetItemButton(-1), nullptr);

    // One frame of nine parts, the last at the bottom right; one title part.
    ASSERT_EQ(menu->m_frameParts.size(), 9u);
    const YFPicturePart* corner = menu->FindPart(menu->m_frameParts[8]);
    ASSERT_NE(corner, nullptr);
    // The corner starts 16 pixels before the right and bottom edges: 116 - 16 = 100 and 112 - 16 =
    // 96.
    EXPECT_FLOAT_EQ(corner->m_fX, 100.0f);
    EXPECT_FLOAT_EQ(corner->m_fY, 96.0f);
    EXPECT_EQ(Image(menu->m_frameParts[0])->m_dwColor, 0xA0FFFFFFu);
    // Nine frame parts and the title. Parts left over from an earlier layout would raise this
    // count.
    EXPECT_EQ(menu->m_parts.size(), 10u);
    const YFPicturePart* title = menu->FindPart(menu->m_nTitlePart);
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->m_fX, 8.0f);
    EXPECT_FLOAT_EQ(title->m_fWidth, 17.0f);
    EXPECT_FLOAT_EQ(title->m_fSpacing, -1.0f);
    EXPECT_EQ(Text(menu->m_nTitlePart)->m_codes, u"Menu");
}

TEST_F(PopupMenuTest, LongTitleIsSqueezedBetweenTheMargins) {
    std::string wide;
    for (int i = 0; i < 20; ++i)
        wide += "\x82\xa0";
    YFTargetPopupMenu* squeezed = OpenMenu(0, 300.0f, 300.0f, wide);
    const YFPicturePart* title = squeezed->FindPart(squeezed->m_nTitlePart);
    ASSERT_NE(title, nullptr);
    // Twenty two-byte characters share the width between the margins: 116 - 2 * 8 = 100, and 100 /
    // 20 = 5 for each. Only the width and spacing shrink; the height stays at 18.
    EXPECT_FLOAT_EQ(title->m_fWidth, 5.0f);
    EXPECT_FLOAT_EQ(title->m_fSpacing, 0.0f);
    EXPECT_FLOAT_EQ(title->m_fHeight, 18.0f);
    // The constructor's one-space title has no whole character and keeps the cell.
    auto ownedBlank = std::make_unique<YFTargetPopupMenu>();
    YFTargetPopupMenu* blank = ownedBlank.get();
    ASSERT_NE(wm.RegisterWindow(ownedBlank, "menu"), 0);
    // Open() alone creates the title part; no Relayout() is called here.
    blank->Open(0, 40.0f, 40.0f);
    EXPECT_FLOAT_EQ(blank->FindPart(blank->m_nTitlePart)->m_fWidth, 17.0f);
}

TEST_F(PopupMenuTest, ClickingARowSendsTheChoiceAndLeavesTheMenuOpen) {
    Click(RowX(), RowY(1));
    ASSERT_EQ(target->events.size(), 1u);
    const YFWindowEvent& event = target->events[0];
    // The menu signs the event, not the clicked row, so a target can tell menus apart by sender.
    EXPECT_EQ(event.sender, menu->m_nId);
    EXPECT_EQ(event.code, kChosenCode);
    EXPECT_EQ(event.param1, 0);
    EXPECT_EQ(event.param2, 0);
    EXPECT_EQ(event.param3, 77);
    // The value of row 1, 100 + 1; param3 above is the parameter handed over at opening.
    EXPECT_EQ(event.param4, 101);
    EXPECT_EQ(wm.FindWindow(menu->m_nId), menu);
    EXPECT_FALSE(menu->m_bClosing);

    // Clicks from other senders choose nothing; without a target nothing is posted.
    EXPECT_FALSE(menu->OnNotify(YFWindowEvent{target->m_nId, menu->m_nId, WE_CLICKED, 0, 0, 0, 0}));
    // The sender is a real row this time, but a mere press is no choice.
    EXPECT_FALSE(menu->OnNotify(YFWindowEvent{menu->GetItemButton(0)->m_nId, menu->m_nId, WE_PRESSED}));
    menu->m_nTargetId = 0;
    Click(RowX(), RowY(2));
    EXPECT_EQ(target->events.size(), 1u);
}

TEST_F(PopupMenuTest, DisabledRowShowsNoCaptionAndChoosesNothing) {
    EXPECT_EQ(menu->EnableItem(1, false), 1);
    EXPECT_EQ(menu->EnableItem(5, false), -1);
    Frame();
    YFPictureButton* row = menu->GetItemButton(1);
    EXPECT_TRUE(Sprite(row->m_parts[0].m_nSpriteId)->m_bVisible);
    // Part 6 is the row's idle caption. Its image, part 0, stays visible, so the row keeps its
    // place.
    EXPECT_FALSE(Sprite(row->m_parts[6].m_nSpriteId)->m_bVisible);
    Click(RowX(), RowY(1));
    EXPECT_TRUE(target->events.empty());
    EXPECT_EQ(menu->EnableItem(1, true), 1);
    Click(RowX(), RowY(1));
    EXPECT_EQ(target->events.size(), 1u);
}

TEST_F(PopupMenuTest, RightClickOnARowClosesTheMenuButNotItsHost) {
    YFGuiWindow* host = Recorder(root, 0.0f, 0.0f, 1.0f, 1.0f);
    YFTargetPopupMenu* hosted = OpenMenu(host->m_nId, 400.0f, 100.0f, "Hosted");
    const int32_t hostedId = hosted->m_nId;
    const int32_t rowId = hosted->GetItemButton(0)->m_nId;
    // 58 is the same 8 + 50 offset as in RowX(), for a menu at x 400. RowY() still fits because
    // this menu is also at y 100.
    Send(YFInputEvent::kRButtonDown, 400.0f + 58.0f, RowY(0));
    EXPECT_EQ(wm.FindWindow(hostedId), nullptr);
    EXPECT_EQ(wm.FindWindow(rowId), nullptr);
    // Unlike Close(), which takes the host along, a right click destroys just the menu and its
    // rows.
    EXPECT_EQ(wm.FindWindow(host->m_nId), host);
    EXPECT_EQ(target->buttonDowns, 0);

    // A menu that does not close on the right button lets the click go to the target behind it.
    menu->m_bCloseOnRightButton = false;
    // The rows already carry this flag; with it on the menu too, the press passes through both and
    // reaches the target.
    menu->m_nFlags |= WF_INPUT_TRANSPARENT;
    Send(YFInputEvent::kRButtonDown, RowX(), RowY(0));
    EXPECT_EQ(wm.FindWindow(menu->m_nId), menu);
    EXPECT_EQ(target->buttonDowns, 1);
}

TEST_F(PopupMenuTest, CloseDestroysTheHostWithTheMenuInside) {
    YFGuiWindow* host = Recorder(root, 0.0f, 0.0f, 1.0f, 1.0f);
    const int32_t hostId = host->m_nId;
    auto ownedHosted = std::make_unique<YFTargetPopupMenu>();
    YFTargetPopupMenu* hosted = ownedHosted.get();
    ASSERT_NE(wm.RegisterWindow(ownedHosted, "menu"), 0);
    hosted->OpenWithTarget(hostId, 0, target->m_nId, kChosenCode);
    const int32_t hostedId = hosted->m_nId;
    // Here the menu is a child of its host, whereas OpenMenu() hangs it under the target, so
    // destroying the host takes the menu with it.
    host->AddChild(hostedId, 0.0f, 0.0f);
    hosted->Close();
    // Queued: both still exist until the next dispatch.
    EXPECT_EQ(wm.FindWindow(hostId), host);
    wm.DispatchEvents();
    EXPECT_EQ(wm.FindWindow(hostId), nullptr);
    EXPECT_EQ(wm.FindWindow(hostedId), nullptr);

    // Without a host the menu closes itself.
    const int32_t menuId = menu->m_nId;
    menu->Close();
    // The flag is set at once, while the window itself lives on until the dispatch.
    EXPECT_TRUE(menu->m_bClosing);
    wm.DispatchEvents();
    EXPECT_EQ(wm.FindWindow(menuId), nullptr);
}

TEST_F(PopupMenuTest, SubWindowSitsBesideItsRowAndGoesWithALeftClickOnTheMenu) {
    auto* sub = Recorder(root, 0.0f, 0.0f, 150.0f, 100.0f);
    const int32_t subId = sub->m_nId;
    // Recorder() has already attached the window to the root, so it is detached before the menu
    // becomes its parent.
    root->RemoveChild(subId);
    menu->AttachSubWindow(1, subId);
    EXPECT_EQ(menu->m_nSubWindowId, subId);
    EXPECT_EQ(sub->GetParent(), menu);
    // Flush with the menu's right edge (its width is 116) and level with the top of row 1.
    EXPECT_FLOAT_EQ(sub->m_fLocalX, 116.0f);
    EXPECT_FLOAT_EQ(sub->m_fLocalY, 48.0f);
    Frame();

    // A left click on a row is the row's: the sub window stays.
    Click(RowX(), RowY(0));
    EXPECT_EQ(wm.FindWindow(subId), sub);
    // On the menu's background it goes.
    Click(100.0f + 112.0f, 100.0f + 50.0f);
    // That click was at local (112, 50), in the margin right of the rows but still inside the
    // menu, so no row took it.
    EXPECT_EQ(wm.FindWindow(subId), nullptr);
    EXPECT_EQ(menu->m_nSubWindowId, 0);

    // Near the right edge of the screen it goes to the menu's left; a new one replaces the old.
    YFTargetPopupMenu* edge = OpenMenu(0, 700.0f, 100.0f, "Edge");
    auto* first = Recorder(root, 0.0f, 0.0f, 150.0f, 100.0f);
    root->RemoveChild(first->m_nId);
    const int32_t firstId = first->m_nId;
    edge->AttachSubWindow(0, firstId);
    // On the right it would reach 700 + 116 + 150 = 966, past the 800-pixel screen, so it is
    // placed at minus its own width.
    EXPECT_FLOAT_EQ(first->m_fLocalX, -150.0f);
    EXPECT_FLOAT_EQ(first->m_fLocalY, 20.0f);
    // Attached again, the same window moves to the other row.
    edge->AttachSubWindow(1, firstId);
    EXPECT_EQ(wm.FindWindow(firstId), first);
    EXPECT_EQ(edge->m_nSubWindowId, firstId);
    // Three rows and one sub window: attaching the same window again neither destroys it nor adds
    // it twice.
    EXPECT_EQ(edge->GetChildCount(), 4);
    EXPECT_FLOAT_EQ(first->m_fLocalY, 48.0f);
    auto* second = Recorder(root, 0.0f, 0.0f, 50.0f, 50.0f);
    root->RemoveChild(second->m_nId);
    edge->AttachSubWindow(2, second->m_nId);
    // The replaced window is destroyed, not just detached, so its pointer must not be used from
    // here on.
    EXPECT_EQ(wm.FindWindow(firstId), nullptr);
    EXPECT_FLOAT_EQ(second->m_fLocalX, -50.0f);
    EXPECT_FLOAT_EQ(second->m_fLocalY, 76.0f);
}

} // namespace
