#include <cmath>
#include <string>

#include "platform/text/glyph_rasterizer.h"
#include "platform/text/sjis.h"
#include "sprite_fixture.h"

namespace {

using namespace spritetest;

// The character's bytes for CacheGlyph.
std::string Bytes(char16_t code) {
    char b[3];
    YFFont::CodeToBytes(code, b);
    return b;
}

// Coverage (alpha nibbles) of one cell of the staging canvas.
int CellCoverage(const YFFont& font, int cell) {
    const YFGdiTextCanvas& canvas = font.GetStagingCanvas();
    const int x0 = (cell % font.m_nCellsPerRow) * font.m_nCellWidth;
    const int y0 = (cell / font.m_nCellsPerRow) * font.m_nCellHeight;
    int sum = 0;
    for (int y = 0; y < font.m_nCellHeight; ++y)
        for (int x = 0; x < font.m_nCellWidth; ++x) {
            const uint32_t p = canvas.GetPixel(x0 + x, y0 + y);
            if (p != 0) {
                EXPECT_EQ(p & 0x0FFF, 0x0FFFu); // glyph pixels are white
            }
            sum += static_cast<int>(p >> 12);
        }
    return sum;
}

// A glyph is rasterised into its cell once, uploaded once, and reused in the next frames.
TEST_F(SpriteFixture, GlyphIsRenderedOnceAndReused) {
    const std::string text = yf::platform::Sjis("あA");
    const int32_t id = m_sprites.CreateTextSprite(m_fontId, 0, 0, 17, 18, 0, 0, 0xFFFFFFFF, text, 0, 1);
    m_sprites.Render(800, 600);
    ASSERT_EQ(m_font->GetGlyphCount(), 2);
    EXPECT_EQ(m_font->GetGlyphAt(0)->m_nCell, 0);
    EXPECT_EQ(m_font->GetGlyphAt(1)->m_nCell, 1);
    EXPECT_GT(CellCoverage(*m_font, 0), 100); // a kana fills much of its cell
    EXPECT_GT(CellCoverage(*m_font, 1), 20);
    EXPECT_EQ(CellCoverage(*m_font, 2), 0);
    EXPECT_FALSE(m_font->IsTextureDirty());
    const uint64_t uploaded = m_font->GetTexture()->Version();

    m_sprites.SetSpriteText(id, yf::platform::Sjis("Aあ"));
    m_sprites.Render(800, 600);
    EXPECT_EQ(m_font->GetGlyphCount(), 2);
    EXPECT_EQ(m_font->GetTexture()->Version(), uploaded); // nothing new to upload

    // The quads take the cells' texture coordinates.
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const auto v = Vertices(*draws[1]);
    ASSERT_EQ(v.size(), 12u);
    float uv[4];
    ASSERT_EQ(m_font->GetGlyphUV(Bytes(u'A').c_str(), uv), 1);
    EXPECT_FLOAT_EQ(v[0].u, uv[0]);
    EXPECT_FLOAT_EQ(v[0].v, uv[1]);
    EXPECT_FLOAT_EQ(v[4].u, uv[2]);
    EXPECT_FLOAT_EQ(v[4].v, uv[3]);
    EXPECT_FLOAT_EQ(uv[0], 17.5f / 256); // cell 1
    EXPECT_FLOAT_EQ(uv[1], 0.5f / 256);
    EXPECT_FLOAT_EQ(uv[3], 18.5f / 256);
}

// With every cell taken, the oldest glyph not used this frame makes room; when all are used, the
// oldest of all. The new glyph takes the freed cell.
TEST_F(SpriteFixture, FullCacheEvictsTheOldestUnusedGlyph) {
    struct Case {
        int unusedFrom; // glyphs [unusedFrom, unusedFrom + 10) are not used this frame; -1: all used
        int evicted;
    };
    for (const Case& c : {Case{50, 50}, Case{-1, 0}}) {
        SCOPED_TRACE(c.unusedFrom);
        YFFont font;
        font.Configure(16, 16, 17, 18, 256, 256, false, true);
        ASSERT_EQ(font.m_nCellCount, 210);
        for (int i = 0; i < 210; ++i)
            ASSERT_EQ(font.CacheGlyph(Bytes(static_cast<char16_t>(0x889F + i)).c_str()), 1);
        font.EndFrame();
        for (int i = 0; i < 210; ++i)
            if (c.unusedFrom < 0 || i < c.unusedFrom || i >= c.unusedFrom + 10)
                font.CacheGlyph(Bytes(static_cast<char16_t>(0x889F + i)).c_str());
        const std::string newcomer = Bytes(u'Z');
        ASSERT_EQ(font.CacheGlyph(newcomer.c_str()), 1);
        EXPECT_EQ(font.GetGlyphCount(), 210);
        EXPECT_EQ(font.FindGlyph(Bytes(static_cast<char16_t>(0x889F + c.evicted)).c_str()), nullptr);
        ASSERT_NE(font.FindGlyph(newcomer.c_str()), nullptr);
        EXPECT_EQ(font.FindGlyph(newcomer.c_str())->m_nCell, c.evicted);
        EXPECT_EQ(font.GetGlyphAt(209), font.FindGlyph(newcomer.c_str())); // the newest
        float uv[4];
        EXPECT_EQ(font.GetGlyphUV(Bytes(static_cast<char16_t>(0x889F + c.evicted)).c_str(), uv), -1);
    }
}

// A text with more distinct characters than cells loses its first glyph and is not drawn at all;
// a font without any cell caches nothing and draws nothing; an unconfigured font fails.
TEST_F(SpriteFixture, TextWithUncachedCharacterIsNotDrawn) {
    std::u16string many;
    for (int i = 0; i < 211; ++i)
        many.push_back(static_cast<char16_t>(0x889F + i));
    ASSERT_NE(m_sprites.CreateTextSpriteFromCodes(m_fontId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, many, 0, 1), 0);
    auto* tiny = new YFFont();
    tiny->Configure(16, 16, 17, 18, 16, 16, false, false); // no whole cell fits
    const int32_t tinyId = m_sprites.RegisterFont(tiny, "tiny");
    tiny->SetDevice(&m_device);
    ASSERT_NE(m_sprites.CreateTextSprite(tinyId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "A", 0, 2), 0);
    m_sprites.Render(800, 600);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(tiny->CacheGlyph("A"), -1);
    YFFont unconfigured;
    EXPECT_EQ(unconfigured.CacheGlyph("A"), -1);
    float uv[4];
    EXPECT_EQ(unconfigured.GetGlyphUV("A", uv), -1);
}

// Layout of a text: start point rounded to whole pixels, code 0 ends the text, 90 degrees runs
// upward, 455 characters at most.
TEST_F(SpriteFixture, TextLayout) {
    const std::u16string withZero{u'A', u'B', 0, u'C'};
    const int32_t id =
        m_sprites.CreateTextSpriteFromCodes(m_fontId, 10.5f, 3.4f, 16, 18, 2, 0, 0xFF00FF00, withZero, 0, 1);
    m_sprites.Render(800, 600);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->Draw()->primitiveCount, 4u);
    EXPECT_EQ(m_font->FindGlyph("C"), nullptr); // after the 0: not cached
    auto v = Vertices(*draws[0]);
    EXPECT_FLOAT_EQ(v[0].x, 11);
    EXPECT_FLOAT_EQ(v[0].y, -3);
    EXPECT_FLOAT_EQ(v[1].y, -21); // BL: one character height down
    EXPECT_FLOAT_EQ(v[6].x, 29);  // second character: advance = spacing + width
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);

    m_font->FindText(static_cast<YFTextSprite*>(m_sprites.FindSprite(id))->m_nTextId)->m_fRotation = 90;
    m_device.ClearLog();
    m_sprites.Render(800, 600);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    v = Vertices(*draws[0]);
    EXPECT_NEAR(v[6].x, 11, 1e-3);
    EXPECT_NEAR(v[6].y, -3 + 18, 1e-3); // the next character sits above (camera y is upward)

    m_sprites.SetSpriteCodes(id, std::u16string(500, u'A'));
    m_font->FindText(static_cast<YFTextSprite*>(m_sprites.FindSprite(id))->m_nTextId)->m_fRotation = 0;
    m_device.ClearLog();
    m_sprites.Render(800, 600);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->Draw()->primitiveCount, 910u);
}

// The font texture is made again after a device loss and receives every glyph at once.
TEST_F(SpriteFixture, FontTextureIsRefilledAfterRestore) {
    m_sprites.CreateTextSprite(m_fontId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, yf::platform::Sjis("漢"), 0, 1);
    m_sprites.Render(800, 600);
    m_sprites.InvalidateDeviceObjects();
    EXPECT_FALSE(m_font->HasTexture());
    m_sprites.RestoreDeviceObjects();
    ASSERT_TRUE(m_font->HasTexture());
    EXPECT_TRUE(m_font->IsTextureDirty());
    m_sprites.Render(800, 600);
    EXPECT_FALSE(m_font->IsTextureDirty());
    Texture* t = m_font->GetTexture();
    EXPECT_EQ(t->GetFormat(), Format::A4R4G4B4);
    // Cell 0 of the texture holds the glyph's alpha.
    int alpha = 0;
    for (uint32_t y = 0; y < 18; ++y)
        for (uint32_t x = 0; x < 17; ++x) {
            const uint8_t* p = t->Image().Row(y) + x * 2;
            alpha += p[1] >> 4;
        }
    EXPECT_GT(alpha, 100);
}

// With supersampling the glyph is drawn at twice the size and each 2 x 2 block averaged: a filled
// square is opaque inside and partly covered only along its edges.
TEST(GlyphCacheTest, SupersamplingAveragesTwoByTwoBlocks) {
    YFFont font;
    font.Configure(16, 16, 17, 18, 256, 256, true, false);
    EXPECT_EQ(font.GetGlyphCanvas().Width(), 34);
    EXPECT_EQ(font.GetGlyphCanvas().Height(), 36);
    ASSERT_EQ(font.CacheGlyph("\x81\xA1"), 1); // the filled square
    const YFGdiTextCanvas& staging = font.GetStagingCanvas();
    int opaque = 0, partial = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 17; ++x) {
            const uint32_t alpha = staging.GetPixel(x, y) >> 12;
            opaque += alpha == 15;
            partial += alpha > 0 && alpha < 15;
        }
    EXPECT_GT(opaque, 64);
    EXPECT_LT(partial, opaque);
    EXPECT_EQ(staging.GetPixel(8, 8), 0xFFFFu);
}

// The rasteriser: the Japanese face draws kana inside the line, bold covers more, and a
// character the face lacks draws nothing.
TEST(GlyphRasterizerTest, DrawsCoverage) {
    std::string error;
    auto regular = yf::platform::GlyphRasterizer::CreateJapanese(16, false, &error);
    ASSERT_NE(regular, nullptr) << error;
    auto bold = yf::platform::GlyphRasterizer::CreateJapanese(16, true, &error);
    ASSERT_NE(bold, nullptr) << error;
    EXPECT_GT(regular->Baseline(), 8);
    EXPECT_LE(regular->Baseline(), 16);
    auto sum = [](yf::platform::GlyphRasterizer& r, char32_t c, int* advance) {
        std::vector<uint8_t> buf(20 * 20, 0);
        *advance = r.DrawChar(c, 0, 0, buf.data(), 20, 20, 20);
        int s = 0;
        for (uint8_t b : buf)
            s += b;
        return s;
    };
    int adv = 0;
    const int thin = sum(*regular, U'あ', &adv);
    EXPECT_EQ(adv, 16);
    EXPECT_GT(thin, 255 * 20);
    EXPECT_GT(sum(*bold, U'あ', &adv), thin);
    EXPECT_EQ(sum(*regular, U'\U0010FFFD', &adv), 0);
    EXPECT_EQ(adv, 0);
    EXPECT_EQ(yf::platform::GlyphRasterizer::Create("", 16, false, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(yf::platform::GlyphRasterizer::CreateJapanese(0, false), nullptr);
}

} // namespace
