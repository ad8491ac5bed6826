// Image and text sprites drawn by the OpenGL device (SDL's offscreen driver, Mesa's software
// rasteriser) over a cleared screen, against a golden image (YF_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/texture_manager.h"
#include "golden_image.h"
#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "offscreen_gl.h"
#include "platform/text/sjis.h"

namespace {

using namespace yf::gfx;

// The sprites are laid out for this size: the panel from (42, 2) with 116 x 60 pixels ends at
// (158, 62), two pixels short of the right and bottom edges.
constexpr uint32_t kWidth = 160, kHeight = 64;

TEST(SpriteGoldenTest, ImageAndJapaneseTextOverTheScene) {
    std::unique_ptr<System> system;
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Device> device;
    // A fatal assertion inside the helper returns only from the helper, so the macro is needed to
    // stop this test as well.
    ASSERT_NO_FATAL_FAILURE(yf::test::OpenOffscreenGl(kWidth, kHeight, {system, window, device}));

    {
        // The inner block destroys the sprite manager, then the texture manager, while the device
        // they draw with still exists.
        YFTextureManager textures;
        textures.SetDevice(device.get());
        YFSpriteManager sprites;
        sprites.SetTextureManager(&textures);
        auto* big = new YFFont();
        big->Configure(16, 16, 17, 18, 256, 256, false, true);
        auto* small = new YFFont();
        small->Configure(12, 12, 12, 14, 256, 128, false, false);
        const int32_t bigId = sprites.RegisterFont(big, "16dot");
        const int32_t smallId = sprites.RegisterFont(small, "12dot");
        sprites.SetDevice(device.get());
        big->SetDevice(device.get());
        small->SetDevice(device.get());

        // A 16 x 16 picture: four quadrants, red, green, blue, and half-transparent white, drawn
        // twice as large (texels on pixels) and once turned by 30 degrees.
        const int32_t tex = sprites.CreatePixelTexture(16, 16, 0);
        // Id 0 would not fail later: an image sprite with texture 0 is drawn as plain vertex
        // colour.
        ASSERT_NE(tex, 0);
        YFPixelTexture* pixels = sprites.GetPixelTexture(tex);
        ASSERT_NE(pixels, nullptr);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                pixels->Row(y)[x] =
                    y < 8 ? (x < 8 ? 0xFFFF0000 : 0xFF00FF00) : (x < 8 ? 0xFF0000FF : 0x80FFFFFF);
        sprites.RestoreDeviceObjects();
        ASSERT_EQ(pixels->Upload(), kOk);
        sprites.CreateImageSprite("picture", 4, 4, 32, 32, 0, 0, 0, 16, 16, 0, 0xFFFFFFFF, tex, 1.0);
        // The turn is about the top-left corner (12, 40) and lifts the right edge: the top-right
        // corner lands near (25.9, 32).
        sprites.CreateImageSprite(nullptr, 12, 40, 16, 16, 30, 0, 0, 16, 16, 0, 0xFFFFFFFF, tex, 1.0);
        // Text over a dark panel (texture 0: the vertex colour alone).
        sprites.CreateImageSprite(nullptr, 42, 2, 116, 60, 0, 0, 0, 0, 0, 0, 0xC0203040, 0, 0.5);
        // The greater depth paints the text after the panel at 0.5. Characters advance by width
        // plus spacing, here 17 - 1 = 16 pixels.
        ASSERT_NE(sprites.CreateTextSprite(bigId, 44, 4, 17, 18, -1, 0, 0xFFFFFFFF,
                                           yf::platform::Sjis("日本語の字"), 0, 2.0),
                  0);
        // Spacing -9 gives an advance of 8 pixels, suited to narrow Latin letters, though each
        // quad stays 17 wide and overlaps the next.
        ASSERT_NE(sprites.CreateTextSprite(bigId, 44, 24, 17, 18, -9, 0, 0xFFFFE040,
                                           yf::platform::Sjis("Text 123"), 0, 2.0),
                  0);
        ASSERT_NE(sprites.CreateTextSprite(smallId, 44, 45, 12, 14, 0, 0, 0xFF80FF80,
                                           yf::platform::Sjis("かな・カナ漢字"), 0, 2.0),
                  0);

        ASSERT_EQ(device->BeginScene(), kOk);
        ASSERT_EQ(device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF406080, 1.0f, 0), kOk);
        sprites.Render(static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
        ASSERT_EQ(device->EndScene(), kOk);
    }

    Surface* back = device->GetBackBuffer();
    LockedRect lr;
    ASSERT_EQ(back->LockRect(lr, nullptr, kLockReadOnly), kOk);
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            // Rows are stepped by the locked pitch, which need not equal width * 4.
            const uint8_t* px = static_cast<const uint8_t*>(lr.bits) + y * lr.pitch + x * 4;
            // The locked pixels lie in memory as blue, green, red, so the bytes are swapped and
            // the fourth dropped.
            rgb[(y * kWidth + x) * 3 + 0] = px[2];
            rgb[(y * kWidth + x) * 3 + 1] = px[1];
            rgb[(y * kWidth + x) * 3 + 2] = px[0];
        }
    back->UnlockRect();
    // The device goes before the window it renders to; the comparison below needs only the copied
    // bytes.
    device.reset();
    window.reset();

    yf::test::ExpectMatchesGolden("gui/sprites", "sprites_and_text", kWidth, kHeight, rgb);
}

} // namespace
