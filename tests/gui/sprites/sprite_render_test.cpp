#include <cmath>

#include "game_folder.h"
#include "picture_files.h"
#include "platform/gfx/pixel_convert.h"
#include "platform/math/matrix.h"
#include "sprite_fixture.h"

namespace {

using namespace spritetest;

// Sprites at one depth come in texture order, and consecutive images of one texture share a draw
// call that a visible text between them splits and a hidden one does not.
TEST_F(SpriteFixture, DrawsInDepthOrderAndBatchesByTexture) {
    struct Case {
        bool textVisible;
        std::vector<uint32_t> triangles; // per draw call
    };
    for (const Case& c : {Case{true, {2, 2, 4, 4, 2}}, Case{false, {2, 2, 6}}}) {
        SCOPED_TRACE(c.textVisible);
        m_sprites.ReleaseAll();
        m_sprites.RestoreDeviceObjects();
        const int32_t low = PixelTexture(4, 4), high = PixelTexture(4, 4), shared = PixelTexture(4, 4);
        Image(high, 0.5);
        Image(low, 0.5);
        Image(shared, 3);
        Image(shared, 1);
        Image(shared, 2);
        const int32_t text =
            m_sprites.CreateTextSprite(m_fontId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "AB", 0, 2.5);
        ASSERT_NE(text, 0);
        m_sprites.SetSpriteVisible(text, c.textVisible);
        m_device.ClearLog();
        m_sprites.Render(800, 600);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), c.triangles.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i]->Draw()->primitiveCount, c.triangles[i]) << i;
            EXPECT_EQ(draws[i]->Draw()->fvf, 0x142u);
            EXPECT_EQ(draws[i]->Draw()->stride, 24u);
            EXPECT_EQ(draws[i]->Draw()->type, PrimitiveType::TriangleList);
        }
        EXPECT_EQ(draws[0]->Draw()->texture0, D3D(low));
        EXPECT_EQ(draws[1]->Draw()->texture0, D3D(high));
        EXPECT_EQ(draws[2]->Draw()->texture0, D3D(shared));
        if (c.textVisible) {
            EXPECT_EQ(draws[3]->Draw()->texture0, m_font->GetTexture());
            EXPECT_EQ(draws[4]->Draw()->texture0, D3D(shared));
        }
    }
}

// A sprite whose texture has no device texture disappears alone; texture 0 draws untextured with
// all coordinates 0; hidden sprites are skipped.
TEST_F(SpriteFixture, MissingTexturesAndHiddenSprites) {
    const int32_t tex = PixelTexture(4, 4);
    Image(tex, 1);
    Image(999, 2); // no such texture
    const int32_t hidden = Image(tex, 3);
    m_sprites.SetSpriteVisible(hidden, false);
    Image(0, 4);
    m_sprites.Render(800, 600);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->Draw()->texture0, D3D(tex));
    EXPECT_EQ(draws[0]->Draw()->primitiveCount, 2u);
    EXPECT_EQ(draws[1]->Draw()->texture0, nullptr);
    for (const YFSpriteVertex& v : Vertices(*draws[1])) {
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
    // The states were set before the draws; stream source 0 was unbound for each.
    EXPECT_EQ(m_device.CountInLog(Call::SetStreamSource), 2u);
}

// A bound texture whose device texture cannot be made again hides only its own sprites: the
// textures after it and the fonts are restored all the same, so text stays on the screen.
TEST_F(SpriteFixture, RestoreGoesOnPastATextureThatCannotBeMade) {
    const int32_t broken = m_sprites.CreatePixelTexture(-1, 5, 0);
    ASSERT_NE(broken, 0);
    ASSERT_EQ(D3D(broken), nullptr);
    const int32_t good = PixelTexture(4, 4);
    ASSERT_GT(good, broken); // restored after the broken one
    Image(broken, 1);
    Image(good, 2);
    ASSERT_NE(m_sprites.CreateTextSprite(m_fontId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "AB", 0, 3), 0);

    m_sprites.InvalidateDeviceObjects();
    ASSERT_FALSE(m_font->HasTexture());
    ASSERT_EQ(D3D(good), nullptr);
    m_sprites.RestoreDeviceObjects();
    EXPECT_EQ(D3D(broken), nullptr);
    EXPECT_NE(D3D(good), nullptr);
    ASSERT_TRUE(m_font->HasTexture());

    m_device.ClearLog();
    m_sprites.Render(800, 600);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->Draw()->texture0, D3D(good));
    EXPECT_EQ(draws[1]->Draw()->texture0, m_font->GetTexture());
}

// A picture another user loaded first: the sprite layer takes a reference of its own (one for
// all its holders), so the other user's release leaves the texture to the sprites, and the
// layer's last release frees it.
TEST_F(SpriteFixture, AcquiredPictureHoldsItsOwnReference) {
    const yf::test::GameFolder game;
    game.Write("modelpic/face/a.pic", yf::test::SolidPic(2, 2, 0x404040));

    const int32_t id = m_textures.LoadTexture("a.pic", "face", 0); // the other user
    ASSERT_NE(id, 0);
    EXPECT_EQ(m_sprites.AcquireTexture("a.pic", "face", "", 21), id);
    EXPECT_EQ(m_sprites.AcquireTexture("a.pic", "face", "", 21), id);
    EXPECT_EQ(m_textures.FindById(id)->m_references, 2);
    m_textures.ReleaseTexture(id);
    ASSERT_NE(m_textures.FindById(id), nullptr);
    EXPECT_NE(D3D(id), nullptr);
    m_sprites.ReleaseTexture(id);
    EXPECT_NE(m_textures.FindById(id), nullptr);
    m_sprites.ReleaseTexture(id);
    EXPECT_EQ(m_textures.FindById(id), nullptr);
}

// Corners, rotation and texture coordinates of an image quad (camera space: y upward).
TEST_F(SpriteFixture, ImageQuadGeometryAndSourceRectangle) {
    const int32_t tex = PixelTexture(32, 64);
    const int32_t id =
        m_sprites.CreateImageSprite(nullptr, 10, 20, 30, 40, 0, 2, 4, 8, 16, 0, 0x80FF0000, tex, 1);
    m_sprites.Render(800, 600);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    auto v = Vertices(*draws[0]);
    ASSERT_EQ(v.size(), 6u);
    // TL, BL, TR, BL, BR, TR
    const float expect[6][4] = {{10, -20, 2.0f / 32, 1 - 4.0f / 64},   {10, -60, 2.0f / 32, 1 - 20.0f / 64},
                                {40, -20, 10.0f / 32, 1 - 4.0f / 64},  {10, -60, 2.0f / 32, 1 - 20.0f / 64},
                                {40, -60, 10.0f / 32, 1 - 20.0f / 64}, {40, -20, 10.0f / 32, 1 - 4.0f / 64}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expect[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expect[i][1]) << i;
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].colour, 0x80FF0000u);
        EXPECT_NEAR(v[i].u, expect[i][2], 1e-6) << i;
        EXPECT_NEAR(v[i].v, expect[i][3], 1e-6) << i;
    }
    // 90 degrees turns about the top-left corner and lifts the right edge: TR goes straight up.
    m_sprites.SetSpriteRotation(id, 90);
    m_device.ClearLog();
    m_sprites.Render(800, 600);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    v = Vertices(*draws[0]);
    EXPECT_NEAR(v[2].x, 10, 1e-3);
    EXPECT_NEAR(v[2].y, 10, 1e-3); // -20 + 30
    EXPECT_NEAR(v[1].x, 50, 1e-3); // BL: 10 + 40
    EXPECT_NEAR(v[1].y, -20, 1e-3);
}

// 500 quads of one texture: a draw call holds 455 of them, the rest follow in a second.
TEST_F(SpriteFixture, BatchHoldsAtMost455Quads) {
    const int32_t tex = PixelTexture(4, 4);
    for (int i = 0; i < 500; ++i)
        Image(tex, i);
    m_sprites.Render(800, 600);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->Draw()->primitiveCount, 910u);
    EXPECT_EQ(draws[1]->Draw()->primitiveCount, 90u);
}

// A sprite joins the last draw of its texture when no sprite drawn between them overlaps it on
// the screen; one that another texture's sprite overlaps waits for its own draw, so each pixel
// is still painted in depth order.
TEST_F(SpriteFixture, SpritesJoinTheirTexturesDrawPastSpritesTheyDoNotOverlap) {
    const int32_t a = PixelTexture(4, 4), b = PixelTexture(4, 4);
    Image(a, 1, 0, 0);
    Image(b, 2, 100, 0);
    Image(a, 3, 200, 0); // clear of b's first sprite: joins a's draw
    Image(b, 4, 0, 0);   // over a's first sprite, drawn after it with b's draw
    Image(a, 5, 4, 4);   // over b's second sprite: a draw of its own after it
    m_sprites.Render(800, 600);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->Draw()->texture0, D3D(a));
    EXPECT_EQ(draws[0]->Draw()->primitiveCount, 4u);
    EXPECT_EQ(draws[1]->Draw()->texture0, D3D(b));
    EXPECT_EQ(draws[1]->Draw()->primitiveCount, 4u);
    EXPECT_EQ(draws[2]->Draw()->texture0, D3D(a));
    EXPECT_EQ(draws[2]->Draw()->primitiveCount, 2u);
    // Within a draw the sprites keep their order.
    EXPECT_EQ(Vertices(*draws[0])[0].x, 0.0f);
    EXPECT_EQ(Vertices(*draws[0])[6].x, 200.0f);
    EXPECT_EQ(Vertices(*draws[1])[0].x, 100.0f);
    EXPECT_EQ(Vertices(*draws[1])[6].x, 0.0f);
    EXPECT_EQ(Vertices(*draws[2])[0].x, 4.0f);
}

// The texts of one font share a draw past a picture between them that neither overlaps; a
// picture over the second text keeps the three draws apart.
TEST_F(SpriteFixture, TextsOfOneFontShareADrawUnlessAPictureBetweenOverlaps) {
    for (const float pictureY : {200.0f, 40.0f}) {
        SCOPED_TRACE(pictureY);
        m_sprites.ReleaseAll();
        m_sprites.RestoreDeviceObjects();
        const int32_t tex = PixelTexture(4, 4);
        ASSERT_NE(m_sprites.CreateTextSprite(m_fontId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "AB", 0, 1), 0);
        Image(tex, 2, 0, pictureY);
        ASSERT_NE(m_sprites.CreateTextSprite(m_fontId, 0, 40, 16, 16, 0, 0, 0xFFFFFFFF, "C", 0, 3), 0);
        m_device.ClearLog();
        m_sprites.Render(800, 600);
        const auto draws = Draws();
        if (pictureY == 200.0f) {
            ASSERT_EQ(draws.size(), 2u);
            EXPECT_EQ(draws[0]->Draw()->texture0, m_font->GetTexture());
            EXPECT_EQ(draws[0]->Draw()->primitiveCount, 6u);
            EXPECT_EQ(draws[1]->Draw()->texture0, D3D(tex));
        } else {
            ASSERT_EQ(draws.size(), 3u);
            EXPECT_EQ(draws[0]->Draw()->primitiveCount, 4u);
            EXPECT_EQ(draws[1]->Draw()->texture0, D3D(tex));
            EXPECT_EQ(draws[2]->Draw()->texture0, m_font->GetTexture());
            EXPECT_EQ(draws[2]->Draw()->primitiveCount, 2u);
        }
    }
}

// The atlas texel that a quad corner's texture coordinates name.
uint32_t AtlasTexel(const Texture& atlas, float u, float v, int dx = 0, int dy = 0) {
    const auto x = static_cast<int>(std::lround(u * YFSpriteAtlas::kSize)) + dx;
    const auto y = static_cast<int>(std::lround(v * YFSpriteAtlas::kSize)) + dy;
    return ReadArgb(atlas.Image().Row(static_cast<uint32_t>(y)) + static_cast<size_t>(x) * 4,
                    Format::A8R8G8B8);
}

// Small pictures and untextured sprites draw from one atlas texture: the quads name the copied
// texels (bordered by copies of the edges), untextured ones the white block, and a picture whose
// contents change is copied again.
TEST_F(SpriteFixture, PicturesAndPlainSpritesShareTheAtlas) {
    m_sprites.SetAtlasEnabled(true);
    const int32_t red = PixelTexture(4, 4, 0xFFFF0000), green = PixelTexture(2, 3, 0xFF00FF00);
    m_sprites.CreateImageSprite(nullptr, 0, 0, 8, 8, 0, 0, 0, 4, 4, 0, 0xFFFFFFFF, red, 1);
    m_sprites.CreateImageSprite(nullptr, 2, 2, 8, 8, 0, 0, 0, 2, 3, 0, 0xFFFFFFFF, green, 2);
    Image(0, 3, 1, 1);
    m_sprites.Render(800, 600);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const Texture* atlas = m_sprites.GetAtlas().GetTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(draws[0]->Draw()->texture0, atlas);
    EXPECT_EQ(draws[0]->Draw()->primitiveCount, 6u);
    EXPECT_EQ(m_sprites.GetAtlas().GetPictureCount(), 2);
    auto v = Vertices(*draws[0]);
    // Red's top-left corner is its texel (0, 4): picture rows are stored bottom first. Its
    // texels and the border around them are red, green's are green.
    for (int dy = -1; dy <= 4; ++dy)
        for (int dx = -1; dx <= 4; ++dx)
            EXPECT_EQ(AtlasTexel(*atlas, v[0].u, v[0].v, dx, dy - 4), 0xFFFF0000u) << dx << "," << dy;
    EXPECT_EQ(AtlasTexel(*atlas, v[4].u, v[4].v), 0xFFFF0000u); // bottom-right: texel (4, 0)
    EXPECT_EQ(AtlasTexel(*atlas, v[6].u, v[6].v), 0xFF00FF00u);
    EXPECT_EQ(AtlasTexel(*atlas, v[10].u, v[10].v, -1, 2), 0xFF00FF00u);
    for (int i = 12; i < 18; ++i) {
        EXPECT_EQ(AtlasTexel(*atlas, v[i].u, v[i].v, -1, -1), 0xFFFFFFFFu);
        EXPECT_EQ(AtlasTexel(*atlas, v[i].u, v[i].v, 1, 1), 0xFFFFFFFFu);
    }

    // New contents: copied again at the next frame.
    LockedRect locked;
    ASSERT_EQ(D3D(red)->LockRect(0, locked), kOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, "\xFF\x00\x00\xFF", 4);
    ASSERT_EQ(D3D(red)->UnlockRect(0), kOk);
    m_device.ClearLog();
    m_sprites.Render(800, 600);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    v = Vertices(*draws[0]);
    EXPECT_EQ(AtlasTexel(*atlas, v[0].u, v[0].v, 0, -1), 0xFF0000FFu);
    EXPECT_EQ(AtlasTexel(*atlas, v[0].u, v[0].v, -1, 0), 0xFF0000FFu);
}

// A picture larger than the atlas takes, and a quad that reaches past its picture's edges (where
// its own texture's clamping shows), keep their own textures.
TEST_F(SpriteFixture, LargePicturesAndClampedSourcesKeepTheirTextures) {
    m_sprites.SetAtlasEnabled(true);
    const int32_t large = PixelTexture(YFSpriteAtlas::kMaxPicture + 1, 4), small = PixelTexture(4, 4);
    m_sprites.CreateImageSprite(nullptr, 0, 0, 8, 8, 0, 0, 0, 4, 4, 0, 0xFFFFFFFF, large, 1);
    m_sprites.CreateImageSprite(nullptr, 100, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF, small, 2);
    m_sprites.CreateImageSprite(nullptr, 200, 0, 8, 8, 0, 0, 0, 4, 4, 0, 0xFFFFFFFF, small, 3);
    m_sprites.Render(800, 600);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->Draw()->texture0, D3D(large));
    EXPECT_EQ(draws[1]->Draw()->texture0, D3D(small));
    EXPECT_EQ(draws[2]->Draw()->texture0, m_sprites.GetAtlas().GetTexture());
    EXPECT_EQ(m_sprites.GetAtlas().GetPictureCount(), 1);
}

// The 2D states, and a camera that puts camera-space (x, -y, 0) on screen pixel (x, y).
TEST_F(SpriteFixture, RenderStatesAndCamera) {
    Image(0, 1);
    m_sprites.Render(800, 600);
    const DeviceState& s = m_device.State();
    auto rs = [&](RenderState r) { return s.renderStates[static_cast<uint32_t>(r)]; };
    auto ts = [&](uint32_t stage, TextureStageState t) {
        return s.stageStates[stage][static_cast<uint32_t>(t)];
    };
    EXPECT_EQ(rs(RenderState::Lighting), 0u);
    EXPECT_EQ(rs(RenderState::ZEnable), 0u);
    EXPECT_EQ(rs(RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(rs(RenderState::FogEnable), 0u);
    EXPECT_EQ(rs(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(rs(RenderState::AlphaFunc), kCmpGreaterEqual);
    EXPECT_EQ(rs(RenderState::AlphaRef), 8u);
    EXPECT_EQ(rs(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(rs(RenderState::SrcBlend), kBlendSrcAlpha);
    EXPECT_EQ(rs(RenderState::DestBlend), kBlendInvSrcAlpha);
    EXPECT_EQ(rs(RenderState::CullMode), kCullNone);
    EXPECT_EQ(rs(RenderState::DiffuseMaterialSource), kMaterialSourceColor1);
    EXPECT_EQ(ts(0, TextureStageState::ColorOp), kTopModulate);
    EXPECT_EQ(ts(0, TextureStageState::AlphaOp), kTopModulate);
    EXPECT_EQ(ts(0, TextureStageState::AddressU), kAddressClamp);
    EXPECT_EQ(ts(0, TextureStageState::MinFilter), kFilterLinear);
    EXPECT_EQ(ts(0, TextureStageState::TextureTransformFlags), kTtffCount2);
    EXPECT_EQ(ts(1, TextureStageState::ColorOp), kTopDisable);
    EXPECT_EQ(ts(1, TextureStageState::AlphaOp), kTopDisable);

    const auto& view = m_device.GetTransform(TransformType::View);
    const auto& proj = m_device.GetTransform(TransformType::Projection);
    EXPECT_TRUE(yf::math::IsIdentity(m_device.GetTransform(TransformType::World)));
    struct P {
        float x, y;
    };
    for (const P p : {P{0, 0}, P{800, 600}, P{123, 456}}) {
        const auto c = yf::math::Transform({p.x, -p.y, 0}, view * proj);
        const float sx = (c.x / c.w + 1) * 400, sy = (1 - c.y / c.w) * 300;
        EXPECT_NEAR(sx, p.x, 1e-2);
        EXPECT_NEAR(sy, p.y, 1e-2);
    }
}

// Without a device nothing is drawn and the fonts cache nothing.
TEST_F(SpriteFixture, NothingWithoutDevice) {
    m_sprites.CreateTextSprite(m_fontId, 0, 0, 16, 16, 0, 0, 0xFFFFFFFF, "A", 0, 1);
    m_sprites.SetDevice(nullptr);
    m_sprites.Render(800, 600);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(m_font->GetGlyphCount(), 0);
}

} // namespace
