/*
 * Exercises the sprite layer without a real graphics device: fonts, text and image sprites, their
 * draw order, and the conversion of Shift-JIS text to character codes. A text sprite only refers
 * to a text kept inside a registered font, so changes made through the sprite manager are checked
 * in the font, and deleting the sprite must clear the text there too. Fonts have to be configured
 * and registered before a text sprite can use them. Textures follow separate restore and
 * invalidate calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"
#include "platform/gfx/recording_device.h"

namespace {

// The three fonts as the engine configures them.
struct EngineFonts {
    // Registered fonts are not deleted here, because the manager has taken them over. The ids
    // follow the order of registration: 1, 2 and 3.
    EngineFonts() {
        auto* f16 = new YFFont();
        f16->Configure(16, 16, 17, 18, 256, 256, false, true);
        auto* f12 = new YFFont();
        f12->Configure(12, 12, 12, 14, 256, 128, false, false);
        auto* f14 = new YFFont();
        f14->Configure(14, 14, 14, 16, 128, 128, false, false);
        id16 = sprites.RegisterFont(f16, "16dot");
        id12 = sprites.RegisterFont(f12, "12dot");
        id14 = sprites.RegisterFont(f14, "14dot");
    }
    YFSpriteManager sprites;
    int32_t id16 = 0, id12 = 0, id14 = 0;
};

// Follows the sprite to its font and from there to the text. Nothing is checked on the way, so the
// id must belong to a living text sprite.
YFFontText* TextOf(YFSpriteManager& sprites, int32_t spriteId) {
    auto* sprite = static_cast<YFTextSprite*>(sprites.FindSprite(spriteId));
    return sprites.GetFont(sprite->m_nFontId)->FindText(sprite->m_nTextId);
}

TEST(SpriteManagerTest, FontsRegisterOnceUnderUniqueNames) {
    EngineFonts f;
    EXPECT_EQ(f.id16, 1);
    EXPECT_EQ(f.id12, 2);
    EXPECT_EQ(f.id14, 3);
    EXPECT_EQ(f.sprites.FindFont("14dot"), 3);
    EXPECT_EQ(f.sprites.FindFont("10dot"), 0);
    // The same font again gets its first id; another font under a taken name gets 0.
    EXPECT_EQ(f.sprites.RegisterFont(f.sprites.GetFont(f.id12), "other"), f.id12);
    YFFont* intruder = new YFFont();
    // A refused font stays with the caller, which is why the test deletes it itself.
    EXPECT_EQ(f.sprites.RegisterFont(intruder, "16dot"), 0);
    delete intruder;
    EXPECT_EQ(f.sprites.RegisterFont(nullptr, "none"), 0);

    // Cells per row and cell counts follow from the geometry.
    EXPECT_EQ(f.sprites.GetFont(f.id16)->m_nCellCount, 210);
    EXPECT_EQ(f.sprites.GetFont(f.id12)->m_nCellCount, 189);
    EXPECT_EQ(f.sprites.GetFont(f.id14)->m_nCellCount, 72);

    // The -1 values show that a failed query leaves both outputs alone.
    float w = -1.0f, h = -1.0f;
    EXPECT_EQ(f.sprites.GetFontCellSize(0, &w, &h), -1);
    EXPECT_EQ(f.sprites.GetFontCellSize(99, &w, &h), -1);
    EXPECT_FLOAT_EQ(w, -1.0f);
    EXPECT_EQ(f.sprites.GetFontCellSize(f.id16, &w, &h), 1);
    // The size reported is that of the cell, 17 x 18, not the 16 x 16 the font is configured with
    // first.
    EXPECT_FLOAT_EQ(w, 17.0f);
    EXPECT_FLOAT_EQ(h, 18.0f);
}

TEST(SpriteManagerTest, TextSpriteCanBeShownHiddenAndRewritten) {
    EngineFonts f;
    const int32_t id = f.sprites.CreateTextSprite(f.id16, 16.0f, 8.0f, 25.5f, 18.0f, 0.0f, 0.0f, 0xFF00FF00,
                                                  "   0.0 fps", 0, 0.0);
    ASSERT_NE(id, 0);
    // This pointer is used through all the changes below, since rewriting, hiding and recolouring
    // act on the same text object.
    YFFontText* text = TextOf(f.sprites, id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_codes, u"   0.0 fps");
    EXPECT_EQ(text->m_dwColor, 0xFF00FF00u);
    EXPECT_TRUE(text->m_bVisible);

    // Visibility is kept in two places, the sprite and its text, and both have to change together.
    f.sprites.SetSpriteVisible(id, false);
    EXPECT_FALSE(text->m_bVisible);
    EXPECT_FALSE(f.sprites.FindSprite(id)->m_bVisible);
    f.sprites.SetSpriteVisible(id, true);
    EXPECT_TRUE(text->m_bVisible);

    f.sprites.SetSpriteText(id, " 59.9 fps");
    EXPECT_EQ(text->m_codes, u" 59.9 fps");
    // The last argument limits the bytes taken from the string: three of "abcdef" leave "abc".
    f.sprites.SetSpriteText(id, "abcdef", 3);
    EXPECT_EQ(text->m_codes, u"abc");

    // The colour goes to the text; the sprite's own colour field stays.
    f.sprites.SetSpriteColor(id, 0x80FFFFFF);
    EXPECT_EQ(text->m_dwColor, 0x80FFFFFFu);
    EXPECT_EQ(f.sprites.FindSprite(id)->m_dwColor, 0xFFFFFFFFu);

    // Ids without a sprite are ignored.
    f.sprites.SetSpriteVisible(id + 100, false);
    f.sprites.SetSpriteText(id + 100, "x");

    // Deleting the sprite deletes its text in the font.
    YFFont* font = f.sprites.GetFont(f.id16);
    EXPECT_EQ(font->GetTextCount(), 1);
    f.sprites.DeleteSprite(id);
    EXPECT_EQ(font->GetTextCount(), 0);
    EXPECT_EQ(f.sprites.FindSprite(id), nullptr);
    EXPECT_TRUE(f.sprites.GetDrawList().empty());
}

TEST(SpriteManagerTest, FontTexturesFollowTheDeviceObjects) {
    EngineFonts f;
    yf::gfx::RecordingDevice device;
    f.sprites.SetDevice(&device);
    YFFont* font = f.sprites.GetFont(f.id16);
    EXPECT_FALSE(font->HasTexture());
    // Setting the device makes no texture yet; restoring does. The new texture starts out dirty,
    // so its contents still have to be filled in.
    f.sprites.RestoreDeviceObjects();
    EXPECT_TRUE(font->HasTexture());
    EXPECT_TRUE(font->IsTextureDirty());
    EXPECT_EQ(font->GetDevice(), &device);
    f.sprites.InvalidateDeviceObjects();
    EXPECT_FALSE(font->HasTexture());
    // Nothing is drawn yet; the draw list is kept in draw order.
    const int32_t late =
        f.sprites.CreateImageSprite(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFFFF, 0, 2.0);
    const int32_t early =
        f.sprites.CreateImageSprite(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFFFF, 0, 1.0);
    f.sprites.Render(800, 600);
    ASSERT_EQ(f.sprites.GetDrawList().size(), 2u);
    EXPECT_EQ(f.sprites.GetDrawList()[0]->m_nId, early);
    EXPECT_EQ(f.sprites.GetDrawList()[1]->m_nId, late);
    // The device is declared after the fonts and is therefore destroyed before them. Detaching it
    // keeps the sprite manager from holding a dangling pointer during its own destruction.
    f.sprites.SetDevice(nullptr);
}

TEST(SpriteManagerTest, TextSpritesNeedAConfiguredFont) {
    YFSpriteManager sprites;
    EXPECT_EQ(sprites.CreateTextSprite(1, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "a", 0, 0.0), 0);
    const int32_t raw = sprites.RegisterFont(new YFFont(), "raw");
    // A registered font without a configuration is refused just like the unknown id above, and
    // neither attempt leaves a sprite behind.
    EXPECT_EQ(sprites.CreateTextSprite(raw, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "a", 0, 0.0), 0);
    EXPECT_EQ(sprites.GetSpriteCount(), 0);
}

TEST(SpriteManagerTest, ImageSpritesAndTheDrawOrder) {
    YFSpriteManager sprites;
    const int32_t a = sprites.CreateImageSprite("pic", 0, 0, 10, 10, 0, 0, 0, 10, 10, 0, 0xFFFFFFFF, 7, 1.0);
    const int32_t b = sprites.CreateImageSprite("pic", 0, 0, 10, 10, 0, 0, 0, 10, 10, 0, 0xFFFFFFFF, 3, 1.0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    // Both keep the name they were given; only the first is registered under it.
    EXPECT_EQ(*sprites.FindSprite(b)->m_pName, "pic");

    // Both depths are 1.0, so the values 7 and 3 decide and the smaller one comes first, although
    // that sprite is the newer.
    EXPECT_TRUE(CompareSpriteDrawOrder(sprites.FindSprite(b), sprites.FindSprite(a)));
    EXPECT_FALSE(CompareSpriteDrawOrder(sprites.FindSprite(a), sprites.FindSprite(b)));
    // Depth outranks that value: 0.5 puts the first sprite in front of the list despite its 7.
    sprites.SetSpriteDepth(a, 0.5);
    EXPECT_TRUE(CompareSpriteDrawOrder(sprites.FindSprite(a), sprites.FindSprite(b)));

    sprites.SetSpriteRotation(a, 90.0f);
    sprites.SetSpriteSourceOrigin(a, 2.0f, 3.0f);
    auto* image = static_cast<YFImageSprite*>(sprites.FindSprite(a));
    EXPECT_FLOAT_EQ(image->m_fRotation, 90.0f);
    EXPECT_FLOAT_EQ(image->m_fSrcY, 3.0f);

    sprites.ReleaseAll();
    EXPECT_EQ(sprites.GetSpriteCount(), 0);
    EXPECT_TRUE(sprites.GetDrawList().empty());
}

TEST(SpriteManagerTest, TextureOperationsNeedATextureManager) {
    YFSpriteManager sprites;
    EXPECT_EQ(sprites.AcquireTexture("a.pic", "deco", "a", 21), 0);
    EXPECT_EQ(sprites.CreatePixelTexture(4, 4, 0), 0);
    EXPECT_EQ(sprites.GetPixelTexture(1), nullptr);
    // Releasing an id that was never handed out does nothing.
    sprites.ReleaseTexture(1);
    EXPECT_TRUE(sprites.GetBoundTextures().empty());
}

// A lead byte and its trail byte join into one code, as 82 A0 gives 0x82A0. A limit of 0 or below
// means the whole string, and one beyond the end does no harm. A limit that splits a pair, such as
// 1 on 82 A0, is treated like a string cut there and gives 0x8145.
TEST(SjisToCodesTest, LeadBytesPairWithTheirTrailBytes) {
    struct Case {
        std::string bytes;
        int32_t maxBytes;
        std::u16string codes;
    };
    const Case cases[] = {
        {"\x41\x82", 0, u"\x0041\x8145"}, // a cut character becomes a middle dot
        {"\x82\xA0", 0, u"\x82A0"},
        {"\xF0\x41", 0, u"\x00F0\x0041"}, // 0xF0 is no lead byte
        {"\x82\xA0", 1, u"\x8145"},
        {"\xFA\x40x", 0, u"\xFA40x"},
        {"abc", 5, u"abc"},
        {"abc", -1, u"abc"},
        {"", 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SjisToCodes(c.bytes, c.maxBytes), c.codes) << c.bytes;
}

TEST(TextMetricsTest, SpacingFollowsTheCellSize) {
    EngineFonts f;
    YFWindowManager& wm = YFWindowManager::Instance();
    YFTextMetrics metrics;
    metrics.m_nFontId = f.id16;
    // The metrics find the font through the one shared window manager, so its sprite pointer
    // decides whether they can work at all.
    wm.m_pSprites = nullptr;
    metrics.SetCharSize(16.0f);
    EXPECT_FLOAT_EQ(metrics.m_fCharSize, 0.0f); // nothing without a sprite layer

    wm.m_pSprites = &f.sprites;
    metrics.SetCharSize(16.0f);
    // Cleared at once because the sprite layer is local to this test and the window manager
    // outlives it.
    wm.m_pSprites = nullptr;
    EXPECT_FLOAT_EQ(metrics.m_fCellWidth, 17.0f);
    EXPECT_FLOAT_EQ(metrics.m_fCellHeight, 18.0f);
    // Full width: 16 - 17 = -1. Half width: 16 / 2 - 17 = -9. The spacing makes up for cells wider
    // than the wanted character size.
    EXPECT_FLOAT_EQ(metrics.m_fFullWidthSpacing, -1.0f);
    EXPECT_FLOAT_EQ(metrics.m_fHalfWidthSpacing, -9.0f);
    EXPECT_FLOAT_EQ(metrics.m_fCharSize, 16.0f);
}

} // namespace
