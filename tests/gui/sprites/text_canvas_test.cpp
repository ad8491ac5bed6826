#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gui/sprites/gdi_text_canvas.h"
#include "platform/gfx/recording_device.h"
#include "platform/text/glyph_rasterizer.h"

namespace {

using namespace yf::gfx;

// Formats, strides and the 16-bit fallbacks of the canvas.
TEST(TextCanvasTest, FormatsAndFallbacks) {
    YFGdiTextCanvas canvas;
    EXPECT_FALSE(canvas.Destroy());
    struct Case {
        int32_t format, width, stride, bytes;
    };
    for (const Case& c : {Case{21, 3, 12, 4}, Case{22, 5, 20, 4}, Case{23, 3, 8, 2}, Case{24, 2, 4, 2},
                          Case{25, 7, 16, 2}, Case{26, 1, 4, 2}}) {
        ASSERT_TRUE(canvas.Create(c.width, 2, c.format)) << c.format;
        EXPECT_EQ(canvas.Format(), c.format);
        EXPECT_EQ(canvas.Stride(), c.stride) << c.format;
        EXPECT_EQ(canvas.BytesPerPixel(), c.bytes);
    }
    EXPECT_FALSE(canvas.Create(4, 4, 20)); // 24-bit: not a canvas format
    EXPECT_EQ(canvas.Format(), -1);
    EXPECT_FALSE(canvas.DrawText(0, 0, nullptr, nullptr, 0));
}

// Text is drawn one pixel in from the given corner, in the text colour over what is there.
TEST(TextCanvasTest, DrawTextOffsetsByOnePixel) {
    auto font = yf::platform::GlyphRasterizer::CreateJapanese(16, false);
    ASSERT_NE(font, nullptr);
    YFGdiTextCanvas canvas;
    ASSERT_TRUE(canvas.Create(20, 20, 21));
    canvas.Fill(0x00000000);
    ASSERT_TRUE(canvas.DrawText(0, 0, "\x81\xA1", font.get(), 0x0000FF)); // a filled square, red
    bool any = false;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const uint32_t p = canvas.GetPixel(x, y);
            if (x == 0 || y == 0) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
            EXPECT_EQ(p & 0xFFFF, 0u); // red only, alpha untouched
            any = any || (p >> 16) == 0xFF;
        }
    EXPECT_TRUE(any);
    canvas.FillRect(2, 2, 3, 3, 0x00FF0000); // GDI colour: blue
    EXPECT_EQ(canvas.GetPixel(3, 3), 0x000000FFu);
}

// CopyToTexture: equal formats as they are, the listed conversions, nothing for other pairs.
TEST(TextCanvasTest, CopyToTextureConverts) {
    RecordingDevice device;
    struct Case {
        int32_t canvasFormat;
        uint32_t pixel;
        Format texture;
        uint32_t expected;
    };
    const Case cases[] = {
        {21, 0x80FF8040, Format::A8R8G8B8, 0x80FF8040}, {21, 0x80FF8040, Format::A4R4G4B4, 0x8F84},
        {21, 0x01FF8040, Format::A1R5G5B5, 0xFE08},     {21, 0x00FF8040, Format::A1R5G5B5, 0x7E08},
        {22, 0x00FF8040, Format::R5G6B5, 0xFC08},       {26, 0xF0FF, Format::A8R8G8B8, 0xFF00FFFF},
        {26, 0x1234, Format::A4R4G4B4, 0x1234},         {22, 0x00FF8040, Format::A4R4G4B4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvasFormat);
        YFGdiTextCanvas canvas;
        ASSERT_TRUE(canvas.Create(2, 2, c.canvasFormat));
        canvas.SetPixel(1, 1, c.pixel);
        std::unique_ptr<Texture> t;
        ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, c.texture, Pool::Managed, t), kOk);
        ASSERT_TRUE(canvas.CopyToTexture(t.get()));
        uint32_t got = 0;
        std::memcpy(&got, t->Image().Row(1) + FormatBytes(c.texture), FormatBytes(c.texture));
        EXPECT_EQ(got, c.expected);
    }
    // A texture smaller than the canvas cannot be locked over it.
    YFGdiTextCanvas big;
    ASSERT_TRUE(big.Create(8, 8, 26));
    std::unique_ptr<Texture> small;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, Format::A4R4G4B4, Pool::Managed, small), kOk);
    EXPECT_FALSE(big.CopyToTexture(small.get()));
}

} // namespace
