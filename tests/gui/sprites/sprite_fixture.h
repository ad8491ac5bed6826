#pragma once
// A sprite manager on the recording device with a texture manager and the "16dot" font, as the
// engine sets them up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/texture_manager.h"
#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "platform/gfx/recording_device.h"

namespace spritetest {

using namespace yf::gfx;

class SpriteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_device.SetCaptureGeometry(true);
        m_textures.SetDevice(&m_device);
        m_sprites.SetTextureManager(&m_textures);
        m_font = new YFFont();
        m_font->Configure(16, 16, 17, 18, 256, 256, false, true);
        m_fontId = m_sprites.RegisterFont(m_font, "16dot");
        ASSERT_EQ(m_fontId, 1);
        m_sprites.SetDevice(&m_device);
        // Draws name each picture's own texture here; the atlas has tests of its own.
        m_sprites.SetAtlasEnabled(false);
        m_font->SetDevice(&m_device);
        m_sprites.RestoreDeviceObjects();
        ASSERT_TRUE(m_font->HasTexture());
    }

    // A bound pixel texture of the size with its device texture.
    int32_t PixelTexture(int32_t w, int32_t h, uint32_t fill = 0xFFFFFFFF) {
        const int32_t id = m_sprites.CreatePixelTexture(w, h, fill);
        EXPECT_NE(id, 0);
        EXPECT_NE(m_textures.GetD3DTexture(id), nullptr);
        return id;
    }

    int32_t Image(int32_t texture, double depth, float x = 0, float y = 0) {
        return m_sprites.CreateImageSprite(nullptr, x, y, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF, texture, depth);
    }

    std::vector<const RecordedCall*> Draws() const { return m_device.Find(Call::DrawPrimitiveUP); }

    static std::vector<YFSpriteVertex> Vertices(const RecordedCall& draw) {
        std::vector<YFSpriteVertex> v(draw.vertices.size() / sizeof(YFSpriteVertex));
        std::memcpy(v.data(), draw.vertices.data(), v.size() * sizeof(YFSpriteVertex));
        return v;
    }

    Texture* D3D(int32_t id) const { return m_textures.GetD3DTexture(id); }

    RecordingDevice m_device;
    YFTextureManager m_textures;
    YFSpriteManager m_sprites;
    YFFont* m_font = nullptr;
    int32_t m_fontId = 0;
};

} // namespace spritetest
