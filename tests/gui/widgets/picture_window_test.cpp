#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture_manager.h"
#include "game_folder.h"
#include "gui/sprites/font.h"
#include "gui/windows/picture_window.h"
#include "picture_files.h"
#include "platform/gfx/recording_device.h"
#include "widget_fixture.h"

namespace {

using PictureWindowTest = yf::test::WidgetTest;

TEST_F(PictureWindowTest, PartsFollowPlacementScaleAndDepth) {
    auto* window = Attach(std::make_unique<YFPictureWindow>(), root, 100.0f, 50.0f);
    window->m_fLocalScaleX = 2.0f;
    window->m_fLocalScaleY = 3.0f;
    const int32_t image = window->AddImagePart("deco", "", 10.0f, 20.0f, 30.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, 0.0f, 0xFF102030);
    const int32_t text = window->AddTextPart("AB", 5.0f, 6.0f, 16.0f, 20.0f, 2.0f, 0.0f, 0xFFFFFFFF, 0);
    ASSERT_NE(image, 0);
    ASSERT_NE(text, 0);
    ASSERT_EQ(window->m_parts.size(), 2u);
    EXPECT_EQ(window->m_parts[1].m_nKind, YFPicturePart::kText);
    // An empty file name is a plain quad in its colour; font 0 is the default font.
    EXPECT_EQ(Image(image)->m_nTextureId, 0);
    EXPECT_EQ(Image(image)->m_dwColor, 0xFF102030u);
    EXPECT_EQ(static_cast<YFTextSprite*>(Sprite(text))->m_nFontId, fontId);
    EXPECT_TRUE(window->m_textureIds.empty());
    // Hidden until the first Draw.
    EXPECT_FALSE(Sprite(image)->m_bVisible);
    EXPECT_FALSE(Sprite(text)->m_bVisible);

    Frame();
    // The root's half-pixel offset carries into every screen position.
    EXPECT_FLOAT_EQ(Image(image)->m_fX, 99.5f + 2.0f * 10.0f);
    EXPECT_FLOAT_EQ(Image(image)->m_fY, 49.5f + 3.0f * 20.0f);
    EXPECT_FLOAT_EQ(Image(image)->m_fWidth, 60.0f);
    EXPECT_FLOAT_EQ(Image(image)->m_fHeight, 120.0f);
    YFFontText* glyphs = Text(text);
    EXPECT_FLOAT_EQ(glyphs->m_fX, 99.5f + 10.0f);
    EXPECT_FLOAT_EQ(glyphs->m_fY, 49.5f + 18.0f);
    EXPECT_FLOAT_EQ(glyphs->m_fCharWidth, 32.0f);
    EXPECT_FLOAT_EQ(glyphs->m_fCharHeight, 60.0f);
    EXPECT_FLOAT_EQ(glyphs->m_fSpacing, 4.0f);
    // First child of the root: depth 11, range 1; parts step 0.005, text half a range further.
    EXPECT_DOUBLE_EQ(window->m_dDepth, 11.0);
    EXPECT_DOUBLE_EQ(Sprite(image)->m_dDepth, 11.005);
    EXPECT_DOUBLE_EQ(Sprite(text)->m_dDepth, 11.0 + 0.01 + 0.5);
    EXPECT_TRUE(Sprite(image)->m_bVisible);
    EXPECT_TRUE(glyphs->m_bVisible);

    // The part's own visibility, then the window's.
    EXPECT_EQ(window->SetPartVisible(image, false), 1);
    Frame();
    EXPECT_FALSE(Sprite(image)->m_bVisible);
    EXPECT_TRUE(Sprite(text)->m_bVisible);
    wm.ShowWindow(window->m_nId, false);
    Frame();
    EXPECT_FALSE(Sprite(text)->m_bVisible);
    EXPECT_TRUE(window->m_parts[1].m_bVisible);
}

TEST_F(PictureWindowTest, HiddenAncestorHidesPartsOfAShownWindow) {
    YFGuiWindow* parent = Recorder(root, 0.0f, 0.0f, 10.0f, 10.0f);
    auto* window = Attach(std::make_unique<YFPictureWindow>(), parent, 5.0f, 5.0f);
    const int32_t image = window->AddImagePart("deco", "", 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF);
    Frame();
    EXPECT_TRUE(Sprite(image)->m_bVisible);
    wm.ShowWindow(parent->m_nId, false);
    Frame();
    EXPECT_FALSE(Sprite(image)->m_bVisible);
    EXPECT_TRUE(window->m_parts[0].m_bVisible);
    EXPECT_TRUE(window->IsShown());

    // A window never attached under the root is not placed and shows nothing.
    auto ownedLoose = std::make_unique<YFPictureWindow>();
    YFPictureWindow* loose = ownedLoose.get();
    ASSERT_NE(wm.RegisterWindow(ownedLoose, "loose"), 0);
    loose->SetShown();
    const int32_t looseImage = loose->AddImagePart("deco", "", 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF);
    Frame();
    EXPECT_FALSE(Sprite(looseImage)->m_bVisible);
}

TEST_F(PictureWindowTest, RemovingAPartMovesTheLaterPartsOneDepthStepForward) {
    auto* window = Attach(std::make_unique<YFPictureWindow>(), root, 0.0f, 0.0f);
    int32_t ids[3];
    for (int32_t& id : ids)
        id = window->AddImagePart("deco", "", 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF);
    Frame();
    EXPECT_DOUBLE_EQ(Sprite(ids[2])->m_dDepth, 11.015);
    const int32_t before = sprites.GetSpriteCount();
    window->RemovePart(0);
    window->RemovePart(9999);
    EXPECT_EQ(sprites.GetSpriteCount(), before);
    window->RemovePart(ids[0]);
    EXPECT_EQ(sprites.GetSpriteCount(), before - 1);
    EXPECT_EQ(Sprite(ids[0]), nullptr);
    EXPECT_EQ(window->FindPart(ids[0]), nullptr);
    Frame();
    EXPECT_DOUBLE_EQ(Sprite(ids[1])->m_dDepth, 11.005);
    EXPECT_DOUBLE_EQ(Sprite(ids[2])->m_dDepth, 11.01);

    // Destroying the window deletes the sprites of its parts.
    wm.DestroyWindow(window->m_nId);
    EXPECT_EQ(sprites.GetSpriteCount(), before - 3);
}

TEST_F(PictureWindowTest, SettersCheckTheKindAndTheSpriteLayer) {
    auto* window = Attach(std::make_unique<YFPictureWindow>(), root, 0.0f, 0.0f);
    const int32_t image = window->AddImagePart("deco", "", 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF);
    const int32_t text = window->AddTextPart("ABCDEF", 0, 0, 16, 20, 0, 0, 0xFFFFFFFF, 0);

    // Text on an image part is refused and changes nothing.
    EXPECT_EQ(window->SetPartText(image, "X", 0), -1);
    EXPECT_EQ(window->SetPartText(text, "WXYZ", 2), 1);
    EXPECT_EQ(Text(text)->m_codes, u"WX");
    EXPECT_EQ(window->SetPartText16(text, u"\x8250\x8251", 0), 1);
    EXPECT_EQ(Text(text)->m_codes, u"\x8250\x8251");
    EXPECT_EQ(window->SetPartRotation(image, 45.0f), 1);
    EXPECT_FLOAT_EQ(Image(image)->m_fRotation, 45.0f);
    EXPECT_EQ(window->SetPartColor(image, 0x80FF0000), 1);
    EXPECT_EQ(Image(image)->m_dwColor, 0x80FF0000u);
    EXPECT_EQ(window->SetPartPosition(12345, 1, 1), -1);
    EXPECT_EQ(window->SetPartSize(12345, 1, 1), -1);
    EXPECT_EQ(window->SetPartRotation(12345, 1), -1);
    EXPECT_EQ(window->SetPartVisible(0, false), -1);

    // A text part of an unregistered font is not created.
    EXPECT_EQ(window->AddTextPart("A", 0, 0, 16, 20, 0, 0, 0xFFFFFFFF, 99), 0);

    // Without the sprite layer: nothing is created, sprite setters fail, records still change.
    wm.m_pSprites = nullptr;
    EXPECT_EQ(window->AddImagePart("deco", "", 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF), 0);
    EXPECT_EQ(window->AddTextPart("A", 0, 0, 16, 20, 0, 0, 0xFFFFFFFF, 0), 0);
    EXPECT_EQ(window->SetPartRotation(image, 10.0f), -1);
    EXPECT_EQ(window->SetPartText(text, "Q", 0), -1);
    EXPECT_EQ(window->SetPartColor(image, 0), -1);
    EXPECT_EQ(window->SetPartPosition(image, 3.0f, 4.0f), 1);
    EXPECT_FLOAT_EQ(window->FindPart(image)->m_fX, 3.0f);
    Frame();
    wm.m_pSprites = &sprites;
    EXPECT_EQ(window->m_parts.size(), 2u);
}

TEST_F(PictureWindowTest, SpacedTextAdvancesByFactorTimesCharacterSize) {
    auto* window = Attach(std::make_unique<YFPictureWindow>(), root, 0.0f, 0.0f);
    YFTextMetrics metrics;
    metrics.m_nFontId = fontId;
    metrics.SetCharSize(15.0f);
    ASSERT_FLOAT_EQ(metrics.m_fCellWidth, 17.0f);
    // 1.0 x 15 - 17 = -2; 0.5 x 15 - 17 = -9.5, cut toward zero to -9.
    const int32_t full = window->AddSpacedTextPart("A", 0, 0, metrics, 1.0f, 0xFFFFFFFF, 0.0f);
    const int32_t half = window->AddSpacedTextPart("A", 0, 0, metrics, 0.5f, 0xFFFFFFFF, 0.0f);
    ASSERT_NE(full, 0);
    EXPECT_FLOAT_EQ(window->FindPart(full)->m_fSpacing, -2.0f);
    EXPECT_FLOAT_EQ(window->FindPart(half)->m_fSpacing, -9.0f);
    EXPECT_FLOAT_EQ(window->FindPart(half)->m_fWidth, 17.0f);
    EXPECT_FLOAT_EQ(window->FindPart(half)->m_fHeight, 18.0f);
}

TEST_F(PictureWindowTest, TexturesStayAcquiredUntilThePartsAreCleared) {
    // A 2 x 2 picture as a loose file of the "deco" group, in a game folder of this test.
    yf::test::GameFolder folder;
    folder.Write("modelpic/deco/sys_icon.pic", yf::test::SolidPic(2, 2, 0x808080));
    yf::gfx::RecordingDevice device;
    YFTextureManager textures;
    textures.SetDevice(&device);
    sprites.SetTextureManager(&textures);
    // Undone before the texture manager goes, also when an assertion ends the test early.
    struct Restore {
        YFSpriteManager& sprites;
        ~Restore() { sprites.SetTextureManager(nullptr); }
    } restore{sprites};

    auto* window = Attach(std::make_unique<YFPictureWindow>(), root, 0.0f, 0.0f);
    const int32_t a =
        window->AddImagePart("deco", "sys_icon.pic", 0, 0, 24, 24, 0, 0, 0, 24, 24, 0, 0xFFFFFFFF);
    const int32_t b =
        window->AddImagePart("deco", "sys_icon.pic", 0, 0, 24, 24, 0, 0, 0, 24, 24, 0, 0xFFFFFFFF);
    // A picture that cannot be read still gives a part, without a texture.
    const int32_t missing =
        window->AddImagePart("deco", "none.pic", 0, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF);
    const int32_t texture = textures.FindByName("sys_icon.pic");
    ASSERT_NE(texture, 0);
    EXPECT_EQ(Image(a)->m_nTextureId, texture);
    EXPECT_EQ(Image(b)->m_nTextureId, texture);
    ASSERT_NE(missing, 0);
    EXPECT_EQ(Image(missing)->m_nTextureId, 0);
    EXPECT_EQ(window->m_textureIds, (std::vector<int32_t>{texture, texture}));

    // Removing the parts keeps the texture; clearing releases each acquisition.
    window->RemoveAllParts();
    EXPECT_TRUE(window->m_parts.empty());
    EXPECT_EQ(textures.FindByName("sys_icon.pic"), texture);
    window->ClearParts();
    EXPECT_TRUE(window->m_textureIds.empty());
    EXPECT_EQ(textures.FindByName("sys_icon.pic"), 0);
    EXPECT_TRUE(sprites.GetBoundTextures().empty());

    // A window destroyed with a textured part releases it too.
    window->AddImagePart("deco", "sys_icon.pic", 0, 0, 24, 24, 0, 0, 0, 24, 24, 0, 0xFFFFFFFF);
    EXPECT_NE(textures.FindByName("sys_icon.pic"), 0);
    wm.DestroyWindow(window->m_nId);
    EXPECT_EQ(textures.FindByName("sys_icon.pic"), 0);
}

} // namespace
