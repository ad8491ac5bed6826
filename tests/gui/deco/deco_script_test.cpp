/*
 * Runs the decoration functions from script text and checks what each call leaves behind: the
 * root's image table, the window manager's windows, the sprites and the recorded error boxes. Most
 * tests first create 'title' with kCreateTitle, then change, delete or misuse it through further
 * script calls. Boxes() empties the sink as it reads, so a check sees only the boxes raised since
 * the previous one. Window fields are read straight after a call, while a sprite's place and size
 * are read only once Frame() has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deco_fixture.h"

namespace yf::test {
namespace {

// "アイテム<%s>がありません\n" and "imgname<%s> は登録済みです\n" (Shift-JIS).
std::string NoItem(const std::string& name) {
    // The literal is cut after \x83 because a hex escape takes in every hexadecimal digit that
    // follows: joined up, "\x83" and "A" would be read as the single escape \x83A. The same goes
    // for the C and the e.
    return "\x83"
           "A\x83"
           "C\x83"
           "e\x83\x80<" +
           name + ">\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";
}
// No cuts are needed here: the letters after \x93 and \x98 are 'o' and '^', which are not
// hexadecimal digits and so end the escape.
std::string NameTaken(const std::string& name) {
    return "imgname<" + name + "> \x82\xCD\x93o\x98^\x8D\xCF\x82\xDD\x82\xC5\x82\xB7\n";
}

// As the first test reads them back: name, folder, picture, position (100, 50), size 320 x 240,
// three zeros, source size 256 x 192, a zero, and depth offset 3.
const char kCreateTitle[] =
    "yfDecoCreateRectImage('title', 'deco', 'title.pic', 100, 50, 320, 240, 0, 0, 0, 256, 192, 0, 3)";

using DecoScript = DecoTest;

TEST_F(DecoScript, CreatesAnImageUnderTheRootAtItsPosition) {
    Run(kCreateTitle);
    EXPECT_TRUE(Boxes().empty());
    const int32_t id = decoRoot->FindImageId("title");
    // Id 0 stands for "no such image", as the deletion test relies on too.
    ASSERT_NE(id, 0);
    YFDecoImageWindow* image = ImageWindow("title");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_nParentId, decoRoot->m_nId);
    EXPECT_EQ(image->m_nFlags, WF_SHOWN | WF_SCALE_WITH_PARENT);
    EXPECT_EQ(image->m_nDepthOffset, 3);
    EXPECT_FLOAT_EQ(image->m_fLocalX, 100.0f);
    EXPECT_FLOAT_EQ(image->m_fLocalY, 50.0f);
    EXPECT_NE(image->m_strName.find("deco_img_win"), std::string::npos);
    // The picture in its own colours (opaque white).
    ASSERT_NE(image->m_nImageSpriteId, 0);
    YFImageSprite* sprite = Image(image->m_nImageSpriteId);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->m_nTextureId, 0);
    // The texture is found under the bare file name, without the 'deco' folder.
    EXPECT_EQ(sprite->m_nTextureId, textures.FindByName("title.pic"));
    EXPECT_EQ(sprite->m_dwColor, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(sprite->m_fSrcWidth, 256.0f);
    EXPECT_FLOAT_EQ(sprite->m_fSrcHeight, 192.0f);
    // Texture, colour and source size are expected before any frame; visibility, place and size
    // after one.
    Frame();
    EXPECT_TRUE(sprite->m_bVisible);
    // The desktop sits half a pixel up and left.
    EXPECT_FLOAT_EQ(sprite->m_fX, 99.5f);
    EXPECT_FLOAT_EQ(sprite->m_fY, 49.5f);
    EXPECT_FLOAT_EQ(sprite->m_fWidth, 320.0f);
    EXPECT_FLOAT_EQ(sprite->m_fHeight, 240.0f);
}

TEST_F(DecoScript, ATakenNameIsReportedAndLeavesTheImage) {
    Run(kCreateTitle);
    const int32_t id = decoRoot->FindImageId("title");
    const int32_t windows = wm.GetWindowCount();
    // Picture, position and size all differ from the first call, so an overwrite would show, for
    // example as x = 0 instead of 100. The folder has no other.pic, yet the box names the taken
    // name: that check comes before the picture is loaded.
    Run("yfDecoCreateRectImage('title', 'deco', 'other.pic', 0, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0)");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Script Err at deco_create_rectimage : " + NameTaken("title")});
    EXPECT_EQ(decoRoot->FindImageId("title"), id);
    EXPECT_EQ(wm.GetWindowCount(), windows);
    EXPECT_FLOAT_EQ(ImageWindow("title")->m_fLocalX, 100.0f);
    // Called directly, the root reports a taken name by the return value -8.
    EXPECT_EQ(decoRoot->CreateImage("title", "deco", "", 0, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0, 0xFFFFFFFF), -8);
}

TEST_F(DecoScript, ChangesColourPositionAndSize) {
    Run(kCreateTitle);
    YFDecoImageWindow* image = ImageWindow("title");
    YFImageSprite* sprite = Image(image->m_nImageSpriteId);
    // Each channel is the low 8 bits of its whole number: 300 gives 44, 16.9 gives 16.
    Run("yfDecoImageChangeColor('title', 300, 16.9, 2, 128)");
    // Script order is red, green, blue, alpha; the packed colour has alpha on top: 128 = 0x80, 300
    // & 255 = 44 = 0x2C, 16 = 0x10, 2 = 0x02.
    EXPECT_EQ(sprite->m_dwColor, 0x802C1002u);
    // The text form is already in packed order, alpha first, and lower-case digits are accepted.
    Run("yfDecoImageChangeColorS('title', '80ff0010')");
    EXPECT_EQ(sprite->m_dwColor, 0x80FF0010u);
    EXPECT_TRUE(Boxes().empty());

    Run("yfDecoImageChangePos('title', 400, 300)");
    Run("yfDecoImageChangeSize('title', 64, 32)");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FLOAT_EQ(image->m_fLocalX, 400.0f);
    EXPECT_FLOAT_EQ(image->m_fLocalY, 300.0f);
    Frame();
    EXPECT_FLOAT_EQ(sprite->m_fX, 399.5f);
    EXPECT_FLOAT_EQ(sprite->m_fY, 299.5f);
    EXPECT_FLOAT_EQ(sprite->m_fWidth, 64.0f);
    EXPECT_FLOAT_EQ(sprite->m_fHeight, 32.0f);
}

TEST_F(DecoScript, ImagesScaleWithTheScreen) {
    Run(kCreateTitle);
    wm.SetScreenSize(1600, 1200);
    Frame();
    YFImageSprite* sprite = Image(ImageWindow("title")->m_nImageSpriteId);
    // The screen doubles but the desktop's half pixel does not: 100 * 2 - 0.5 = 199.5, and 50 * 2
    // - 0.5 = 99.5 below.
    EXPECT_FLOAT_EQ(sprite->m_fX, 199.5f);
    EXPECT_FLOAT_EQ(sprite->m_fY, 99.5f);
    EXPECT_FLOAT_EQ(sprite->m_fWidth, 640.0f);
    EXPECT_FLOAT_EQ(sprite->m_fHeight, 480.0f);
}

TEST_F(DecoScript, DeletesOneOrAll) {
    Run(kCreateTitle);
    // An empty picture name is allowed: the image is made without an error box, unlike one whose
    // named file is missing.
    Run("yfDecoCreateRectImage('mask', 'deco', '', 0, 0, 800, 600, 0, 0, 0, 0, 0, 0, 0)");
    const int32_t titleId = decoRoot->FindImageId("title");
    const int32_t maskId = decoRoot->FindImageId("mask");
    Run("yfDecoDeleteImage('title')");
    EXPECT_EQ(decoRoot->FindImageId("title"), 0);
    // The window is gone as soon as the call returns, with no frame in between.
    EXPECT_EQ(wm.FindWindow(titleId), nullptr);
    EXPECT_EQ(decoRoot->GetChildCount(), 1);

    // One argument too many: nothing is deleted.
    Run("yfDecoDeleteAllItems(1)");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Script Err at decodeleteall : bad arguments num = 1"});
    EXPECT_NE(wm.FindWindow(maskId), nullptr);
    Run("yfDecoDeleteAllItems()");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(decoRoot->m_imageTable.empty());
    EXPECT_EQ(wm.FindWindow(maskId), nullptr);
    EXPECT_EQ(decoRoot->GetChildCount(), 0);
}

// Every function on an unknown name or with bad arguments, and the deprecated ones: the box's
// text, and the images untouched. A picture that cannot be loaded makes no image, and colour
// text must be eight hexadecimal digits.
TEST_F(DecoScript, ErrorTexts) {
    Run(kCreateTitle);
    const uint32_t colour = Image(ImageWindow("title")->m_nImageSpriteId)->m_dwColor;
    const int32_t windows = wm.GetWindowCount();
    const int32_t spriteCount = sprites.GetSpriteCount();
    // Arguments are counted from 1 with the name first, so three colour values leave arg(5)
    // missing, which is reported as "not number". '0x80FF00' and ' 80FF001' are eight characters
    // long, so a length check alone would let them through.
    const struct {
        const char* script;
        std::string box;
    } cases[] = {
        {"yfDecoDeleteImage('nothing')", "Script Err at decodeleteimage : " + NoItem("nothing")},
        {"yfDecoImageChangeColor('nothing', 1, 2, 3, 4)",
         "Script Err at decoimage_changecolor : " + NoItem("nothing")},
        {"yfDecoImageChangeColorS('nothing', 'FFFFFFFF')",
         "Script Err at decoimage_changecolor_s : " + NoItem("nothing")},
        {"yfDecoImageChangeColorS('title', 'FFF')",
         "Script Err at decoimage_changecolor_s : invalid color format<FFF>"},
        {"yfDecoImageChangeColorS('title', 'FFzzzzzz')",
         "Script Err at decoimage_changecolor_s : invalid color format<FFzzzzzz>"},
        {"yfDecoImageChangeColorS('title', '0x80FF00')",
         "Script Err at decoimage_changecolor_s : invalid color format<0x80FF00>"},
        {"yfDecoImageChangeColorS('title', ' 80FF001')",
         "Script Err at decoimage_changecolor_s : invalid color format< 80FF001>"},
        {"yfDecoCreateRectImage('gone', 'deco', 'missing.pic', 0, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0)",
         "Script Err at deco_create_rectimage : AddImage Error<imgname=gone texname=missing.pic>\n"},
        {"yfDecoImageChangePos('nothing', 1, 2)", "Script Err at decoitemchangepos : " + NoItem("nothing")},
        {"yfDecoImageChangeSize('nothing', 1, 2)",
         "Script Err at deco_item_change_size : " + NoItem("nothing")},
        {"yfDecoImageChangeSize('title', 'wide', 2)",
         "Script Err at deco_item_change_size : bad arg(2) type : not number"},
        {"yfDecoImageChangeColor('title', 1, 2, 3)",
         "Script Err at decoimage_changecolor : bad arg(5) type : not number"},
        {"yfDecoCreateRectImage('x', 'deco', 'a.pic', 0, 0, 1, 1)",
         "Script Err at deco_create_rectimage : bad arg(8) type : not number"},
        {"yfDecoDeleteImage()", "Script Err at decodeleteimage : bad arg(1) type : not string"},
        {"yfDecoAddTexture('a', 'b')", "Script Err : yfDecoAddTexture was deprecated."},
        {"yfDecoDeleteTexture()", "Script Err : yfDecoDeleteTexture was deprecated."},
        {"yfDecoNewRectImageEx(1)", "Script Err : yfDecoNewRectImageEx was deprecated."},
    };
    for (const auto& c : cases) {
        Run(c.script);
        // Exactly one box per case; the script text in the message tells which case failed.
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.script;
    }
    YFDecoImageWindow* image = ImageWindow("title");
    EXPECT_EQ(decoRoot->m_imageTable.size(), 1u);
    EXPECT_EQ(wm.GetWindowCount(), windows);
    // The failed creation of 'gone' must not leave a sprite behind either.
    EXPECT_EQ(sprites.GetSpriteCount(), spriteCount);
    EXPECT_EQ(textures.FindByName("missing.pic"), 0);
    EXPECT_FLOAT_EQ(image->m_fLocalX, 100.0f);
    EXPECT_EQ(Image(image->m_nImageSpriteId)->m_dwColor, colour);
    // Still 320: the call with 'wide' was refused before any size was set.
    EXPECT_FLOAT_EQ(image->FindPart(image->m_nImageSpriteId)->m_fWidth, 320.0f);
}

TEST_F(DecoScript, WithoutEngineOrRoot) {
    // Only the engine's pointer is cleared. The root window itself lives on, so its table can
    // still be read below.
    Get3DEngine()->m_pDecoRoot = nullptr;
    Run(kCreateTitle);
    Run("yfDecoImageChangePos('title', 1, 2)");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Script Err at deco_create_rectimage : null deco root window",
                                        "Script Err at decoitemchangepos : null deco root window"}));
    EXPECT_TRUE(decoRoot->m_imageTable.empty());
    Set3DEngine(nullptr); // every window goes with it
    // The root was destroyed with the engine, so the fixture's pointer would dangle.
    decoRoot = nullptr;
    Run("yfDecoDeleteAllItems()");
    // The argument check comes first, then the engine.
    Run("yfDecoImageChangeColorS('title', '1')");
    // Well-formed colour text passes the argument check and so reaches the engine check.
    Run("yfDecoImageChangeColorS('title', '11223344')");
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Script Err at decodeleteall : null 3d engine",
                                        "Script Err at decoimage_changecolor_s : invalid color format<1>",
                                        "Script Err at decoimage_changecolor_s : null 3d engine"}));
}

} // namespace
} // namespace yf::test
