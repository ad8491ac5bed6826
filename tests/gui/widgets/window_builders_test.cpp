/*
 * Checks the helpers that assemble windows out of sprite parts (frames, text buttons, captions,
 * attribute icons) and the window that fades a colour over the screen. The builders append parts
 * to a window, and the tests follow each part's sprite id back to the sprite to compare its screen
 * and texture rectangles and its colour. The fade is driven by setting wm.m_fGuiTime by hand and
 * calling Frame, which is when its colour moves on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/color_fade_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "widget_fixture.h"

namespace {

using WindowBuildersTest = yf::test::WidgetTest;

// Where a sprite is drawn, followed by the part of the texture it takes its pixels from.
struct Quad {
    float x, y, width, height, srcX, srcY, srcWidth, srcHeight;
};

// A failed ASSERT_NE leaves only this helper, not the calling test; it keeps a null sprite from
// being dereferenced below.
void ExpectQuad(const YFImageSprite* sprite, const Quad& q) {
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->m_fX, q.x);
    EXPECT_FLOAT_EQ(sprite->m_fY, q.y);
    EXPECT_FLOAT_EQ(sprite->m_fWidth, q.width);
    EXPECT_FLOAT_EQ(sprite->m_fHeight, q.height);
    EXPECT_FLOAT_EQ(sprite->m_fSrcX, q.srcX);
    EXPECT_FLOAT_EQ(sprite->m_fSrcY, q.srcY);
    EXPECT_FLOAT_EQ(sprite->m_fSrcWidth, q.srcWidth);
    EXPECT_FLOAT_EQ(sprite->m_fSrcHeight, q.srcHeight);
}

TEST_F(WindowBuildersTest, FrameIsNinePartsFromTheFrameGrid) {
    YFPictureWindow window;
    // The list starts with a foreign id to show that BuildWindowFrame appends its nine ids and
    // keeps what was there.
    std::vector<int32_t> ids{-7};
    BuildWindowFrame(window, 10.0f, 20.0f, 100.0f, 60.0f, 0xA0FFFFFF, &ids);
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids[0], -7);
    // Corners stay 16 x 16 and the parts between them stretch: 100 - 32 = 68 wide and 60 - 32 = 28
    // high. The last column starts at 10 + 100 - 16 = 94 and the last row at 20 + 60 - 16 = 64.
    // The texture cells stay 16 x 16 whatever the frame's size.
    const Quad expected[9] = {
        {10, 20, 16, 16, 0, 0, 16, 16},  {26, 20, 68, 16, 16, 0, 16, 16},  {94, 20, 16, 16, 32, 0, 16, 16},
        {10, 36, 16, 28, 0, 16, 16, 16}, {26, 36, 68, 28, 16, 16, 16, 16}, {94, 36, 16, 28, 32, 16, 16, 16},
        {10, 64, 16, 16, 0, 32, 16, 16}, {26, 64, 68, 16, 16, 32, 16, 16}, {94, 64, 16, 16, 32, 32, 16, 16},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ExpectQuad(Image(ids[static_cast<size_t>(i) + 1]), expected[i]);
        EXPECT_EQ(Image(ids[static_cast<size_t>(i) + 1])->m_dwColor, 0xA0FFFFFFu);
    }
    // Nothing checks the size: a frame under 32 pixels has edges of negative size.
    AddWindowFrame(window, 0.0f, 0.0f, 20.0f, 20.0f, 0xFFFFFFFF);
    // Nine parts of the first frame plus nine of this one. Index 10 is the second frame's top
    // edge, 20 - 32 = -12 wide.
    ASSERT_EQ(window.m_parts.size(), 18u);
    EXPECT_FLOAT_EQ(window.m_parts[10].m_fWidth, -12.0f);
}

TEST_F(WindowBuildersTest, TextButtonHasTwoFacesAndTwoCaptionsAndClicks) {
    YFGuiWindow* owner = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
    const int32_t id = CreateTextButton(owner->m_nId, 120.0f, 24.0f, "Cancel", "mbox_button");
    ASSERT_NE(id, 0);
    auto* button = dynamic_cast<YFTextButton*>(wm.FindWindow(id));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->m_strName.find(":mbox_button"), std::string::npos);
    EXPECT_EQ(button->m_nOwnerId, owner->m_nId);
    // These lists hold indices into m_parts, so the order in which the parts are added matters:
    // three idle pieces, three highlighted ones, then the two captions.
    EXPECT_EQ(button->m_idleImages, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(button->m_highlightedImages, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(button->m_idleTexts, std::vector<int32_t>{6});
    EXPECT_EQ(button->m_highlightedTexts, std::vector<int32_t>{7});
    // The middle piece fills what the two 16-pixel ends leave, 120 - 32 = 88. The highlighted face
    // is taken 24 pixels further down the texture, at 48 + 24 = 72, and its right end sits at 120
    // - 16 = 104.
    ExpectQuad(Image(button->m_parts[1].m_nSpriteId), {16, 0, 88, 24, 16, 48, 16, 24});
    ExpectQuad(Image(button->m_parts[5].m_nSpriteId), {104, 0, 16, 24, 32, 72, 16, 24});
    EXPECT_EQ(Image(button->m_parts[0].m_nSpriteId)->m_dwColor, 0xC0FFFFFFu);
    // Captions in the default font's cell, advancing 16 pixels; the highlighted one a pixel lower.
    const YFPicturePart& idle = button->m_parts[6];
    const YFPicturePart& lit = button->m_parts[7];
    EXPECT_FLOAT_EQ(idle.m_fX, 6.0f);
    EXPECT_FLOAT_EQ(idle.m_fY, 2.0f);
    EXPECT_FLOAT_EQ(lit.m_fY, 3.0f);
    EXPECT_FLOAT_EQ(idle.m_fWidth, 17.0f);
    EXPECT_FLOAT_EQ(idle.m_fSpacing, -1.0f);
    EXPECT_EQ(Text(idle.m_nSpriteId)->m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(Text(lit.m_nSpriteId)->m_dwColor, 0xFF808080u);
    EXPECT_EQ(Text(idle.m_nSpriteId)->m_codes, u"Cancel");

    // Attached under its owner it clicks like any button.
    owner->AddChild(id, 300.0f, 200.0f);
    Frame();
    // The button covers 300 to 420 by 200 to 224, so this point is 10 pixels inside it on both
    // axes.
    Click(310.0f, 210.0f);
    auto* recorder = static_cast<yf::test::RecordingWindow*>(owner);
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[1].code, WE_CLICKED);
    EXPECT_EQ(recorder->events[1].sender, id);
}

TEST_F(WindowBuildersTest, CaptionCellFallsBackWithoutTheDefaultFont) {
    float w = 0.0f, h = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&w, &h, &spacing);
    EXPECT_FLOAT_EQ(w, 17.0f);
    EXPECT_FLOAT_EQ(h, 18.0f);
    // Without a default font the cell is 16 x 20 with no spacing. The variables still hold the
    // first call's results, so the second call has to write them anew.
    wm.m_nDefaultFontId = 0;
    yf::DefaultCaptionCell(&w, &h, &spacing);
    EXPECT_FLOAT_EQ(w, 16.0f);
    EXPECT_FLOAT_EQ(h, 20.0f);
    EXPECT_FLOAT_EQ(spacing, 0.0f);
}

TEST_F(WindowBuildersTest, AttributeIconsComeFromTheIconSheetOrAreGreySquares) {
    YFPictureWindow window;
    // No icon table: every attribute is the grey square.
    const int32_t none = AddAttributeIconPart(window, 1, 2, 24, 24, 2);
    EXPECT_EQ(Image(none)->m_dwColor, 0xFF808080u);
    EXPECT_EQ(Image(none)->m_nTextureId, 0);

    std::vector<std::string> asked;
    // Only x is filled in; the 24 x 24 size in the expected texture rectangle is not set by this
    // lookup. Returning -1 means there is no such icon and leads to the grey square.
    yf::SetIconCellLookup([&asked](const std::string& key, YFGuiRect* cell) {
        asked.push_back(key);
        if (key != "fire")
            return -1;
        cell->x = 48.0f;
        return 1;
    });
    const int32_t fire = AddAttributeIconPart(window, 1, 2, 16, 16, 2);
    const int32_t water = AddAttributeIconPart(window, 1, 2, 16, 16, 5);
    const int32_t unknown = AddAttributeIconPart(window, 1, 2, 16, 16, 7);
    // The lookup outlives this test unless it is removed, and it holds a reference to the local
    // vector asked.
    yf::SetIconCellLookup(nullptr);

    EXPECT_EQ(asked, (std::vector<std::string>{"fire", "water", ""}));
    ExpectQuad(Image(fire), {1, 2, 16, 16, 48, 0, 24, 24});
    EXPECT_EQ(Image(fire)->m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(Image(water)->m_dwColor, 0xFF808080u);
    EXPECT_EQ(Image(unknown)->m_dwColor, 0xFF808080u);
}

TEST_F(WindowBuildersTest, ColourBlendsInWholePercentSteps) {
    struct Case {
        uint32_t from, to, percent, expected;
    };
    // Channels are blended one by one and fractions are cut off. In the 25 percent row alpha is
    // 255 x 75 / 100 = 191.25, giving 0xBF, and red is (32 x 75 + 255 x 25) / 100 = 87.75, giving
    // 0x57.
    const Case cases[] = {
        {0x00000000, 0xFF000000, 50, 0x7F000000}, // 50 x 255 / 100 = 127, not 128
        {0xFF204060, 0x00FFFFFF, 25, 0xBF576F87},
        {0x12345678, 0x87654321, 0, 0x12345678},
        {0x12345678, 0x87654321, 100, 0x87654321},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YFColorFadeWindow::BlendColour(c.from, c.to, c.percent), c.expected) << c.percent;
}

TEST_F(WindowBuildersTest, ColourFadeRunsOnTheGuiClockAndLetsThePointerThrough) {
    auto* behind = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
    auto ownedFade = std::make_unique<YFColorFadeWindow>();
    YFColorFadeWindow* fade = ownedFade.get();
    // Registering comes first because AddChild needs the id it gives the window.
    ASSERT_NE(wm.RegisterWindow(ownedFade, "fade"), 0);
    root->AddChild(fade->m_nId, 0.0f, 0.0f);
    wm.m_fGuiTime = 10.0f;
    // The fade starts at the clock's present value, so it runs from 10 to 12 and is half done at
    // 11.
    fade->StartFade(0x00000000, 0xFF000000, 2.0f);
    EXPECT_EQ(fade->m_nFlags & 0xA2, 0xA2);
    ASSERT_EQ(fade->m_parts.size(), 1u);
    const int32_t quad = fade->m_parts[0].m_nSpriteId;
    EXPECT_FLOAT_EQ(Image(quad)->m_fWidth, 800.0f);
    EXPECT_EQ(Image(quad)->m_nTextureId, 0);

    // Before the start nothing happens, not even drawing.
    wm.m_fGuiTime = 9.0f;
    Frame();
    EXPECT_FALSE(Sprite(quad)->m_bVisible);
    wm.m_fGuiTime = 11.0f;
    Frame();
    EXPECT_TRUE(Sprite(quad)->m_bVisible);
    EXPECT_EQ(Image(quad)->m_dwColor, 0x7F000000u);
    EXPECT_FALSE(fade->IsDone());
    // 1.999 of 2 seconds is 99.95 percent, cut to 99; 255 x 99 / 100 = 252.45 then gives an alpha
    // of 0xFC. The full colour is reached only at the end time.
    wm.m_fGuiTime = 11.999f;
    Frame();
    EXPECT_EQ(Image(quad)->m_dwColor, 0xFC000000u);
    wm.m_fGuiTime = 12.0f;
    Frame();
    EXPECT_EQ(Image(quad)->m_dwColor, 0xFF000000u);
    EXPECT_TRUE(fade->IsDone());

    Click(400.0f, 300.0f);
    EXPECT_EQ(behind->buttonDowns, 1);

    // A second fade reuses the quad; a zero duration ends in its first frame.
    fade->StartFade(0xFF000000, 0x00FFFFFF, 0.0f);
    // StartFade itself clears the done state left by the first fade and puts the start colour on
    // the quad; the end colour waits for the next Frame.
    EXPECT_FALSE(fade->IsDone());
    EXPECT_EQ(fade->m_parts.size(), 1u);
    EXPECT_EQ(Image(quad)->m_dwColor, 0xFF000000u);
    Frame();
    EXPECT_EQ(Image(quad)->m_dwColor, 0x00FFFFFFu);
    EXPECT_TRUE(fade->IsDone());
}

} // namespace
