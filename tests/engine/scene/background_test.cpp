#include <gtest/gtest.h>

#include "engine/scene/background.h"
#include "game_folder.h"
#include "picture_files.h"
#include "platform/gfx/pixel_convert.h"
#include "platform/gfx/recording_device.h"

namespace gfx = yf::gfx;
using yf::test::GameFolder;
using yf::test::SolidPic;

namespace {

uint32_t Pixel(gfx::Surface* surface, uint32_t x, uint32_t y) {
    gfx::LockedRect locked;
    EXPECT_EQ(surface->LockRect(locked, nullptr, gfx::kLockReadOnly), gfx::kOk);
    const uint32_t bytes = gfx::FormatBytes(surface->GetFormat());
    const uint32_t pixel = gfx::ReadArgb(static_cast<uint8_t*>(locked.bits) +
                                             y * static_cast<uint32_t>(locked.pitch) + x * bytes,
                                         surface->GetFormat());
    surface->UnlockRect();
    return pixel & 0x00FFFFFFu;
}

class BackgroundTest : public ::testing::Test {
protected:
    BackgroundTest() {
        m_folder.WritePack("data/pic.pak", {{"bg\\sea.pic", SolidPic(640, 480, 0x2040C0)},
                                            {"title.pic", SolidPic(4, 4, 0xC08020)}});
        m_folder.Write("modelpic/bg/hill.pic", SolidPic(2, 2, 0x20A040));
        m_folder.Write("modelpic/loose.pic", SolidPic(2, 2, 0x102030));
    }
    // What the engine does when its device objects are made.
    void MakeDeviceObjects() {
        m_background.SetDevice(&m_device);
        m_background.SetSize(800, 600);
        m_background.SetFormat(static_cast<int32_t>(gfx::Format::X8R8G8B8));
        m_background.RestoreDeviceObjects();
    }

    GameFolder m_folder;
    gfx::RecordingDevice m_device;
    YFFixedBackground m_background;
};

TEST_F(BackgroundTest, SetBeforeTheDeviceIsDrawnOnceItExists) {
    EXPECT_EQ(m_background.Draw(), -1);
    m_background.Set("sea.pic", "bg");
    EXPECT_TRUE(m_background.IsShown());
    EXPECT_FALSE(m_background.IsLoaded());
    EXPECT_EQ(m_device.CountInLog(gfx::Call::CreateImageSurface), 0u);

    MakeDeviceObjects();
    ASSERT_TRUE(m_background.IsLoaded());
    const auto created = m_device.Find(gfx::Call::CreateImageSurface);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->a, 800u);
    EXPECT_EQ(created[0]->b, 600u);
    EXPECT_EQ(created[0]->c, static_cast<uint32_t>(gfx::Format::X8R8G8B8));

    // One surface copy onto the back buffer, no texture or vertex work; the 640 x 480 picture
    // fills the 800 x 600 screen.
    m_device.ClearLog();
    EXPECT_EQ(m_background.Draw(), 1);
    EXPECT_EQ(m_device.Calls().size(), 1u);
    const auto copies = m_device.Find(gfx::Call::CopyRects);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->object, m_background.GetSurface());
    EXPECT_EQ(copies[0]->object2, m_device.GetBackBuffer());
    EXPECT_EQ(Pixel(m_device.GetBackBuffer(), 0, 0), 0x2040C0u);
    EXPECT_EQ(Pixel(m_device.GetBackBuffer(), 799, 599), 0x2040C0u);
}

TEST_F(BackgroundTest, APictureStandsUpright) {
    // Top row red, bottom row blue: the screen's top is red.
    m_folder.Write("modelpic/bg/two.pic", yf::test::PicFromRgb(1, 2, {0xFF, 0, 0, 0, 0, 0xFF}));
    MakeDeviceObjects();
    m_background.Set("two.pic", "bg");
    ASSERT_TRUE(m_background.IsLoaded());
    EXPECT_EQ(m_background.Draw(), 1);
    EXPECT_EQ(Pixel(m_device.GetBackBuffer(), 400, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(m_device.GetBackBuffer(), 400, 599), 0x0000FFu);
}

TEST_F(BackgroundTest, PackFirstAndTheLooseFileOnlyWithAFolder) {
    MakeDeviceObjects();
    m_background.Set("title.pic", "");
    EXPECT_TRUE(m_background.IsLoaded());
    // Not in the pack and no folder: the loose file is not tried.
    m_background.Set("loose.pic", "");
    EXPECT_TRUE(m_background.IsShown());
    EXPECT_FALSE(m_background.IsLoaded());
    EXPECT_EQ(m_background.Draw(), -1);
    // With a folder the loose file below "modelpic" is the fallback (".\" and a trailing "\" too).
    m_background.Set("hill.pic", ".\\bg\\");
    ASSERT_TRUE(m_background.IsLoaded());
    EXPECT_EQ(m_background.Draw(), 1);
    EXPECT_EQ(Pixel(m_device.GetBackBuffer(), 400, 300), 0x20A040u);
}

TEST_F(BackgroundTest, BadPicturesAreShownButNotLoaded) {
    m_folder.Write("modelpic/bg/broken.pic", std::vector<uint8_t>{'P', 'I', 'C', 0, 1, 2});
    MakeDeviceObjects();
    m_background.Set("broken.pic", "bg");
    EXPECT_FALSE(m_background.IsLoaded());
    EXPECT_EQ(m_background.GetSurface(), nullptr);
    EXPECT_EQ(m_device.LiveResourceCount(), 0u);
    m_background.Set("..\\..\\title.pic", "bg"); // never outside the game's folders
    EXPECT_FALSE(m_background.IsLoaded());
    // The next Set tries again.
    m_background.Set("sea.pic", "bg");
    EXPECT_TRUE(m_background.IsLoaded());
}

TEST_F(BackgroundTest, HideDeviceLossAndResize) {
    MakeDeviceObjects();
    m_background.Set("sea.pic", "bg");
    ASSERT_TRUE(m_background.IsLoaded());

    m_background.Hide();
    EXPECT_EQ(m_background.Draw(), -1);
    EXPECT_EQ(m_background.GetSurface(), nullptr);
    m_background.Set("sea.pic", "bg");
    EXPECT_EQ(m_background.Draw(), 1);

    // The device objects go: the picture with them; the restore reads it again.
    m_background.InvalidateDeviceObjects();
    EXPECT_EQ(m_background.GetSurface(), nullptr);
    EXPECT_EQ(m_background.Draw(), -1);
    m_background.RestoreDeviceObjects();
    EXPECT_EQ(m_background.Draw(), 1);

    m_background.Resize(400, 300);
    ASSERT_TRUE(m_background.IsLoaded());
    EXPECT_EQ(m_background.GetSurface()->Width(), 400u);
    EXPECT_EQ(m_background.GetSurface()->Height(), 300u);

    // A back buffer of another format cannot take the copy: nothing is drawn.
    m_background.SetFormat(static_cast<int32_t>(gfx::Format::R5G6B5));
    m_background.Resize(400, 300);
    EXPECT_EQ(m_background.Draw(), -1);
}

} // namespace
