/*
 * Opens message boxes as windows under the fixture's window manager, then checks their layout, the
 * events their buttons post and the ways they close. A test opens a box, sets its events or notify
 * target if it needs any, runs a frame, and then sends clicks at screen points worked out from the
 * layout. Recording windows stand by as event targets or as windows behind the box. Since a closed
 * box is deleted, tests keep its id and ask the manager for that id instead of using the old
 * pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_button.h"
#include "widget_fixture.h"

namespace yf::test {
namespace {

// The captions expected on a yes/no box, given as escaped Shift-JIS bytes so that the comparison
// does not depend on this source file's encoding. Both use two bytes per character.
const char kYes[] = "\x82\xCD\x82\xA2";
const char kNo[] = "\x82\xA2\x82\xA2\x82\xA6";

class MessageBoxTest : public WidgetTest {
protected:
    // Goes from the box's slot to the window by id, so the result is null once the button is gone.
    // The cast is unchecked: the slot must hold the id of a picture button.
    YFPictureButton* Button(const YFMessageBox* box, int index) const {
        return static_cast<YFPictureButton*>(wm.FindWindow(box->m_buttonIds[index]));
    }
    // The idle caption of a button as Shift-JIS bytes (one byte per single-byte code).
    std::string Caption(const YFPictureButton* button) const {
        // The first idle text is an index into the button's parts, and that part names the text
        // sprite. at() throws for a button without a caption instead of reading past the end.
        const YFPicturePart& part = button->m_parts[button->m_idleTexts.at(0)];
        std::string bytes;
        for (char16_t code : Text(part.m_nSpriteId)->m_codes) {
            // A code above 0xFF carries its lead byte in the high half: 0x82CD gives the bytes 82
            // CD, while 'F' (0x46) gives 46 alone.
            if (code > 0xFF)
                bytes.push_back(static_cast<char>(code >> 8));
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
        return bytes;
    }
};

TEST_F(MessageBoxTest, CentredYesNoBoxLayout) {
    YFMessageBox* box =
        YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), {"Save?"}, YFMessageBox::kKindYesNo);
    ASSERT_NE(box, nullptr);
    // The layout names no parent, so the box hangs under the root.
    EXPECT_EQ(box->m_nParentId, root->m_nId);
    EXPECT_EQ(box->m_nDepthOffset, 50);
    EXPECT_TRUE(box->m_bBlocker);
    EXPECT_EQ(box->m_nButtonCount, 2);
    EXPECT_EQ(box->m_eventCodes[0], 7);
    EXPECT_EQ(box->m_eventCodes[1], 8);
    // Nine frame parts from (200, 200), then the one line of text.
    ASSERT_EQ(box->m_parts.size(), 10u);
    // On an 800 x 600 screen a 400 x 200 box starts at (800 - 400) / 2 = 200 and (600 - 200) / 2 =
    // 200.
    EXPECT_FLOAT_EQ(box->m_parts[0].m_fX, 200.0f);
    EXPECT_FLOAT_EQ(box->m_parts[0].m_fY, 200.0f);
    EXPECT_EQ(Image(box->m_parts[0].m_nSpriteId)->m_dwColor, 0xA0FFFFFFu);
    EXPECT_FLOAT_EQ(box->m_parts[9].m_fX, 231.5f);
    EXPECT_FLOAT_EQ(box->m_parts[9].m_fY, 263.5f);
    YFPictureButton* yes = Button(box, 0);
    YFPictureButton* no = Button(box, 1);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    // Buttons are placed from the right and bottom edges, here 600 and 400: the last starts at 600
    // - 100 = 500, the one before it 96 further left at 404, and both at 400 - 60 = 340.
    EXPECT_FLOAT_EQ(yes->m_fLocalX, 404.0f);
    EXPECT_FLOAT_EQ(yes->m_fLocalY, 340.0f);
    EXPECT_FLOAT_EQ(no->m_fLocalX, 500.0f);
    EXPECT_FLOAT_EQ(no->m_fLocalY, 340.0f);
    EXPECT_EQ(yes->m_nOwnerId, box->m_nId);
    EXPECT_EQ(Caption(yes), kYes);
    EXPECT_EQ(Caption(no), kNo);
}

TEST_F(MessageBoxTest, ClickingAButtonDestroysTheBoxAndPostsItsEvent) {
    RecordingWindow* target = Recorder(root, 0.0f, 0.0f, 10.0f, 10.0f);
    YFMessageBox* box =
        YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), {"Save?"}, YFMessageBox::kKindYesNo);
    ASSERT_NE(box, nullptr);
    box->SetButtonEvent(0, target->m_nId, 70, 1);
    box->SetButtonEvent(1, target->m_nId, 80, 2);
    // With two buttons the valid indexes are 0 and 1.
    box->SetButtonEvent(2, target->m_nId, 90, 3); // ignored
    // The show set the codes; the events set afterwards replace them.
    const int32_t boxId = box->m_nId;
    Frame();
    // This point lies inside the second button, which starts at (500, 340), so code 80 must arrive
    // and not 70.
    Click(510.0f, 350.0f);
    EXPECT_EQ(wm.FindWindow(boxId), nullptr);
    ASSERT_EQ(target->events.size(), 1u);
    // The event still carries the box's id as sender although that window no longer exists when
    // the test reads it.
    EXPECT_EQ(target->events[0].sender, boxId);
    EXPECT_EQ(target->events[0].code, 80);
    EXPECT_EQ(target->events[0].param3, 2);
    EXPECT_EQ(target->events[0].param1, 0);
}

TEST_F(MessageBoxTest, AKindTwoBoxPostsItsOwnCodes) {
    RecordingWindow* target = Recorder(root, 0.0f, 0.0f, 10.0f, 10.0f);
    YFMessageBox* box =
        YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), {"Save?"}, YFMessageBox::kKindYesNo);
    ASSERT_NE(box, nullptr);
    // Only the target is set here; the codes stay those of the kind, so the first button posts 7.
    box->SetNotifyTarget(target->m_nId);
    Frame();
    Click(410.0f, 350.0f);
    ASSERT_EQ(target->events.size(), 1u);
    EXPECT_EQ(target->events[0].code, 7);
}

TEST_F(MessageBoxTest, ACloseBoxWithoutTargetOnlyCloses) {
    RecordingWindow* behind = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
    YFMessageBox* box = YFMessageBox::Open(YFMessageBox::At(100.0f, 100.0f, 300.0f, 150.0f, 32, 64), {"Done"},
                                           YFMessageBox::kKindClose, "Fine");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_nButtonCount, 1);
    EXPECT_EQ(Caption(Button(box, 0)), "Fine");
    // The box spans 100 to 400 across and 100 to 250 down, so its single button starts at 400 -
    // 100 = 300 and 250 - 60 = 190.
    EXPECT_FLOAT_EQ(Button(box, 0)->m_fLocalX, 300.0f);
    EXPECT_FLOAT_EQ(Button(box, 0)->m_fLocalY, 190.0f);
    const int32_t boxId = box->m_nId;
    const int32_t buttonId = box->m_buttonIds[0];
    Frame();
    // Without the blocker only the box's own rectangle takes the pointer.
    Click(50.0f, 50.0f);
    EXPECT_EQ(behind->buttonDowns, 1);
    // Inside the box but off its button: the box swallows the click and the count behind it stays
    // at 1.
    Click(150.0f, 150.0f);
    EXPECT_EQ(behind->buttonDowns, 1);
    Click(310.0f, 200.0f);
    EXPECT_EQ(wm.FindWindow(boxId), nullptr);
    EXPECT_EQ(wm.FindWindow(buttonId), nullptr);
    EXPECT_TRUE(behind->events.empty());
}

TEST_F(MessageBoxTest, TheBlockerTakesThePointerEverywhereAndFollowsTheScreen) {
    RecordingWindow* behind = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
    YFMessageBox* box =
        YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), {"Wait"}, YFMessageBox::kKindNoButton);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_nButtonCount, 0);
    Frame();
    Click(10.0f, 10.0f);
    EXPECT_EQ(behind->buttonDowns, 0);
    // The blocker's rectangle is fitted to the new size by the next frame, and it replaces the old
    // one, so there is still a single rectangle.
    wm.SetScreenSize(1024, 768);
    Frame();
    ASSERT_EQ(box->m_hitRects.size(), 1u);
    EXPECT_FLOAT_EQ(box->m_hitRects[0].width, 1024.0f);
    EXPECT_FLOAT_EQ(box->m_hitRects[0].height, 768.0f);
    Click(1000.0f, 700.0f);
    EXPECT_EQ(behind->buttonDowns, 0);
}

TEST_F(MessageBoxTest, AutoCloseAfterItsTimeWithoutEvent) {
    RecordingWindow* target = Recorder(root, 0.0f, 0.0f, 10.0f, 10.0f);
    YFMessageBox* box =
        YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), {"Saved"}, YFMessageBox::kKindOk);
    ASSERT_NE(box, nullptr);
    box->SetNotifyTarget(target->m_nId);
    // The closing time counts from the GUI time at the call, so the clock is set first: 10 + 2 =
    // 12.
    wm.m_fGuiTime = 10.0f;
    box->SetAutoClose(2.0f);
    const int32_t boxId = box->m_nId;
    // At exactly 12.0 the box must still stand. Two frames run per time because a close takes one
    // frame to be posted and another to be delivered; with one, a close that came too early would
    // go unnoticed at its own time.
    for (float t : {10.5f, 12.0f}) {
        wm.m_fGuiTime = t;
        Frame();
        Frame();
        ASSERT_NE(wm.FindWindow(boxId), nullptr) << t;
    }
    wm.m_fGuiTime = 12.05f;
    Frame(); // closes
    Frame(); // the destroy is delivered
    EXPECT_EQ(wm.FindWindow(boxId), nullptr);
    // Running out of time is not a button press, so even the notify target hears nothing.
    EXPECT_TRUE(target->events.empty());
}

TEST_F(MessageBoxTest, UnderAParentWindowAndWithoutRoot) {
    RecordingWindow* parent = Recorder(root, 50.0f, 40.0f, 10.0f, 10.0f);
    YFMessageBoxLayout layout = YFMessageBox::At(0.0f, 0.0f, 300.0f, 150.0f, 32, 64);
    layout.parentId = parent->m_nId;
    YFMessageBox* box = YFMessageBox::Open(layout, {"one", "two"}, YFMessageBox::kKindOkCancel);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_nParentId, parent->m_nId);
    EXPECT_EQ(box->m_eventCodes[0], 5);
    EXPECT_EQ(box->m_eventCodes[1], 6);
    // Nine frame parts and one part per line: 9 + 2 = 11.
    ASSERT_EQ(box->m_parts.size(), 11u);
    EXPECT_FLOAT_EQ(box->m_parts[10].m_fY, 87.5f);

    // Without a root no box is made: nothing registered, nothing left behind.
    Reset();
    // Reset() has destroyed the earlier windows, so box and parent must not be used from here on.
    EXPECT_EQ(YFMessageBox::Open(YFMessageBox::Centred(400.0f, 200.0f), {"x"}, YFMessageBox::kKindOk),
              nullptr);
    EXPECT_EQ(wm.GetWindowCount(), 0);
}

} // namespace
} // namespace yf::test
