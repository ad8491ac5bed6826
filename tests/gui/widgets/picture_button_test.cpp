/*
 * Drives a picture button with simulated pointer input and checks what it shows and what it tells
 * its owner. A recording window under the whole screen is both parent and owner, so codes posted
 * by the button land in owner->events, while presses it lets through are counted in
 * owner->buttonDowns. Sprite visibility follows the button's state in Frame(), so each change of
 * look is checked after a frame; event codes can be read straight after the input.
 */
#include <gtest/gtest.h>

#include "gui/windows/picture_button.h"
#include "widget_fixture.h"

namespace {

using yf::test::RecordingWindow;

// A 100 x 40 button at (200, 100) owned by a recorder that lies under the whole screen, with
// one image and one caption for each look.
class PictureButtonTest : public yf::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        owner = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
        auto owned = std::make_unique<YFPictureButton>();
        // The raw pointer is taken before registration: the tests use it long after the local
        // unique_ptr is gone, so the window has to live on in the manager.
        button = owned.get();
        ASSERT_NE(wm.RegisterWindow(owned, "button"), 0);
        EXPECT_EQ(button->SetOwnerAndSize(owner->m_nId, 100.0f, 40.0f), 1);
        EXPECT_EQ(button->m_nFlags, WF_SHOWN | WF_SCALE_WITH_PARENT);
        owner->AddChild(button->m_nId, 200.0f, 100.0f);
        // The order of these four calls fixes the part indices the tests rely on: 0 idle image, 1
        // highlighted image, 2 idle caption, 3 highlighted caption.
        ASSERT_EQ(button->AddImage(true, "deco", "", 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0xFF000001), 1);
        ASSERT_EQ(button->AddImage(false, "deco", "", 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0xFF000002), 1);
        ASSERT_EQ(button->AddText(true, "OK", 4, 4, 16, 20, 0, 0, 0xFFFFFFFF, 0), 1);
        ASSERT_EQ(button->AddText(false, "OK", 4, 5, 16, 20, 0, 0, 0xFF808080, 0), 1);
        Frame();
    }
    // Visibility of the idle image, highlighted image, idle caption, highlighted caption.
    std::vector<bool> Looks() const {
        std::vector<bool> looks;
        for (const YFPicturePart& part : button->m_parts)
            looks.push_back(Sprite(part.m_nSpriteId)->m_bVisible);
        return looks;
    }
    // Events pile up over a whole test and are not cleared here, so each expected list also holds
    // the codes of earlier steps.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const YFWindowEvent& event : owner->events) {
            EXPECT_EQ(event.sender, button->m_nId);
            codes.push_back(event.code);
        }
        return codes;
    }

    RecordingWindow* owner = nullptr;
    YFPictureButton* button = nullptr;
};

TEST_F(PictureButtonTest, PressHighlightsAndReleaseClicks) {
    EXPECT_EQ(button->m_idleImages, std::vector<int32_t>{0});
    EXPECT_EQ(button->m_highlightedTexts, std::vector<int32_t>{3});
    EXPECT_EQ(Looks(), (std::vector<bool>{true, false, true, false}));

    Send(YFInputEvent::kLButtonDown, 250.0f, 120.0f);
    EXPECT_EQ(Codes(), std::vector<int32_t>{WE_PRESSED});
    Frame();
    EXPECT_EQ(Looks(), (std::vector<bool>{false, true, false, true}));

    Send(YFInputEvent::kLButtonUp, 250.0f, 120.0f);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{WE_PRESSED, WE_CLICKED}));
    // The press was used up by the button, although the owner lies under the same point.
    EXPECT_EQ(owner->buttonDowns, 0);
    Frame();
    EXPECT_EQ(Looks(), (std::vector<bool>{true, false, true, false}));

    // The highlight lock shows the highlighted look without a press.
    button->m_bHighlightLock = true;
    Frame();
    EXPECT_EQ(Looks(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(PictureButtonTest, LeavingTheButtonDropsThePress) {
    // Released elsewhere: the owner underneath takes the release, no click.
    Send(YFInputEvent::kLButtonDown, 250.0f, 120.0f);
    Send(YFInputEvent::kMouseMove, 500.0f, 400.0f);
    Frame();
    EXPECT_FALSE(button->m_bPressed);
    Send(YFInputEvent::kLButtonUp, 500.0f, 400.0f);
    EXPECT_EQ(Codes(), std::vector<int32_t>{WE_PRESSED});

    // Off and back on before the release: the press was dropped while off.
    Send(YFInputEvent::kLButtonDown, 250.0f, 120.0f);
    Send(YFInputEvent::kMouseMove, 500.0f, 400.0f);
    Frame();
    Send(YFInputEvent::kMouseMove, 250.0f, 120.0f);
    Frame();
    Send(YFInputEvent::kLButtonUp, 250.0f, 120.0f);
    // One press from each of the two rounds and no WE_CLICKED: returning before the release does
    // not revive a dropped press.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{WE_PRESSED, WE_PRESSED}));

    // Local x 99 is still on the 100-pixel button (edges shifted by half a pixel), 99.5 is off.
    Send(YFInputEvent::kLButtonDown, 250.0f, 120.0f);
    // Only the device position changes and no mouse event is sent, so Frame() itself has to
    // compare the pointer with the button, which spans 199.5 to 299.5 on screen, right edge
    // excluded.
    GetInputDevice().m_fPointerX = 299.0f;
    Frame();
    EXPECT_TRUE(button->m_bPressed);
    GetInputDevice().m_fPointerX = 299.5f;
    Frame();
    EXPECT_FALSE(button->m_bPressed);
}

TEST_F(PictureButtonTest, DisabledButtonSwallowsThePressAndHidesItsIdleCaption) {
    button->SetDisabled(true);
    Frame();
    EXPECT_EQ(Looks(), (std::vector<bool>{true, false, false, false}));
    Click(250.0f, 120.0f);
    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(owner->buttonDowns, 0);

    // Disabling drops a press that was under way.
    button->SetDisabled(false);
    Send(YFInputEvent::kLButtonDown, 250.0f, 120.0f);
    ASSERT_TRUE(button->m_bPressed);
    button->SetDisabled(true);
    // No frame is run before this check: SetDisabled() drops the press at once.
    EXPECT_FALSE(button->m_bPressed);
    Send(YFInputEvent::kLButtonUp, 250.0f, 120.0f);
    EXPECT_EQ(Codes(), std::vector<int32_t>{WE_PRESSED});
}

TEST_F(PictureButtonTest, OtherButtonsPassThroughAnInputTransparentButton) {
    Send(YFInputEvent::kRButtonDown, 250.0f, 120.0f);
    EXPECT_EQ(owner->buttonDowns, 0);
    // The flag lets the right button through to the window below; without it the button swallows
    // the press silently.
    button->m_nFlags |= WF_INPUT_TRANSPARENT;
    Send(YFInputEvent::kRButtonDown, 250.0f, 120.0f);
    EXPECT_EQ(owner->buttonDowns, 1);
    EXPECT_TRUE(owner->events.empty());
    // The left button is still the button's own.
    Click(250.0f, 120.0f);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{WE_PRESSED, WE_CLICKED}));
}

TEST_F(PictureButtonTest, ButtonWithoutOwnerPostsToNobody) {
    // The owner id only steers notifications. The button stays a child of the recorder and still
    // takes the click.
    button->m_nOwnerId = 0;
    Click(250.0f, 120.0f);
    EXPECT_TRUE(owner->events.empty());
    EXPECT_FALSE(button->m_bPressed);
}

TEST_F(PictureButtonTest, PartIndicesOutsideThePartListAreIgnored) {
    button->m_idleImages.push_back(17);
    button->m_highlightedTexts.push_back(-1);
    button->RemoveAllParts();
    Frame();
    EXPECT_TRUE(button->m_parts.empty());
    EXPECT_EQ(button->AddImage(true, "deco", "", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0), 1);
    wm.m_pSprites = nullptr;
    EXPECT_EQ(button->AddImage(true, "deco", "", 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(button->AddText(false, "A", 0, 0, 16, 20, 0, 0, 0, 0), -1);
    wm.m_pSprites = &sprites;
    // The first 0 is from SetUp(), 17 was pushed by hand and the last 0 is the image added after
    // RemoveAllParts(), which empties the parts but keeps the index lists. The failed add left no
    // index.
    EXPECT_EQ(button->m_idleImages, (std::vector<int32_t>{0, 17, 0}));
}

} // namespace
