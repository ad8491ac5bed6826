/*
 * Loads pictures through the texture manager onto a recording device and compares the pixels that
 * arrive. A load looks for a member of the picture pack, then for a loose file under modelpic, and
 * creates a device texture, registered under its name with an id. Two counts are kept apart:
 * references decide how long the record lives, device users how long its device texture does. The
 * reader that turns a picture into an in-memory TGA image is also tested alone, as are pixel
 * textures filled in code and devices with few formats.
 */
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/pic_texture_reader.h"
#include "engine/render/texture_manager.h"
#include "engine_fixtures.h"
#include "io/byte_source.h"
#include "platform/gfx/pixel_convert.h"
#include "platform/gfx/recording_device.h"

using namespace yf::test;
namespace gfx = yf::gfx;

namespace {

// The ARGB pixel at (x, y) of a device texture, y = 0 the top row.
uint32_t TexturePixel(gfx::Texture* texture, uint32_t x, uint32_t y) {
    gfx::LockedRect locked;
    // A null rectangle locks the whole of level 0. The check is EXPECT and not ASSERT because a
    // fatal assertion can only be used in a function returning void.
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, gfx::kLockReadOnly), gfx::kOk);
    // Rows are pitch bytes apart, which can be more than the width times the pixel size, so the
    // pitch and not the width steps from row to row.
    const uint32_t bytes = gfx::FormatBytes(texture->GetFormat());
    const uint32_t pixel = gfx::ReadArgb(static_cast<uint8_t*>(locked.bits) +
                                             y * static_cast<uint32_t>(locked.pitch) + x * bytes,
                                         texture->GetFormat());
    texture->UnlockRect(0);
    return pixel;
}

// m_textures is declared last and so destroyed first, while the device its textures were created
// on still exists.
class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_textures.SetDevice(&m_device); }

    GameFolder m_folder;
    gfx::RecordingDevice m_device;
    YFTextureManager m_textures;
};

TEST_F(TextureManagerTest, OneTexturePerNameWithItsReferences) {
    m_folder.WritePack("data/pic.pak", {{"face\\a.pic", SolidPicRgba(2, 2, 0xFF0000FFu)}});
    const int32_t id = m_textures.LoadTexture("a.pic", "face", 0);
    ASSERT_NE(id, 0);
    EXPECT_EQ(m_textures.LoadTexture("a.pic", "face", 0), id);
    EXPECT_EQ(m_textures.LoadTexture("a.pic", "elsewhere", 0), id); // the first folder wins
    // Three successful loads of one name give three references on one record, even the load naming
    // another folder, because the lookup goes by file name alone.
    EXPECT_EQ(m_textures.FindById(id)->m_references, 3);
    EXPECT_EQ(m_textures.GetCount(), 1);
    m_textures.ReleaseTexture(id);
    m_textures.ReleaseTexture(id);
    EXPECT_EQ(m_textures.FindByName("a.pic"), id);
    m_textures.ReleaseTexture(id);
    EXPECT_EQ(m_textures.FindByName("a.pic"), 0);
    EXPECT_EQ(m_textures.FindById(id), nullptr);
    const int32_t again = m_textures.LoadTexture("a.pic", "face", 0);
    // The new record gets a higher id than the released one, so an old id kept somewhere does not
    // come to mean the new texture.
    EXPECT_GT(again, id);
}

TEST_F(TextureManagerTest, FoldersAndLooseFiles) {
    // ".\face" is "face"; an empty folder names the bare member and the loose file in "modelpic".
    m_folder.WritePack("data/pic.pak", {{"face\\a.pic", SolidPicRgba(1, 1, 0xFF0000FFu)}});
    m_folder.Write("modelpic/b.pic", SolidPicRgba(1, 1, 0x00FF00FFu));
    m_folder.Write("modelpic/deco/c.pic", SolidPicRgba(1, 1, 0x0000FFFFu));
    EXPECT_NE(m_textures.LoadTexture("a.pic", ".\\face", 0), 0);
    EXPECT_NE(m_textures.LoadTexture("b.pic", "", 0), 0);
    EXPECT_NE(m_textures.LoadTexture("c.pic", "deco\\", 0), 0);
    EXPECT_EQ(m_textures.LoadTexture("missing.pic", "", 0), 0);
    EXPECT_EQ(m_textures.LoadTexture("..\\b.pic", "deco", 0), 0); // never outside the game folder
    EXPECT_EQ(m_textures.GetCount(), 3);
}

TEST_F(TextureManagerTest, PackIsUsedBeforeTheLooseFile) {
    m_folder.WritePack("data/pic.pak", {{"a.pic", SolidPicRgba(1, 1, 0xFF000000u)}});
    m_folder.Write("modelpic/a.pic", SolidPicRgba(1, 1, 0x0000FF00u));
    const int32_t id = m_textures.LoadTexture("a.pic", "", 0);
    // SolidPicRgba takes red, green, blue and alpha from the high byte down, while TexturePixel
    // returns ARGB: 0xFF000000 is red and reads back as 0xFFFF0000. The alpha is FF despite the 00
    // given, as this picture carries no alpha.
    EXPECT_EQ(TexturePixel(m_textures.GetD3DTexture(id), 0, 0), 0xFFFF0000u);
}

TEST_F(TextureManagerTest, FailedCheckOfThePackMemberFallsBackOrFailsCleanly) {
    m_folder.WritePack("data/pic.pak", {{"a.pic", SolidPicRgba(4, 4, 0xFF000000u)}});
    m_folder.DamageLastMemberCheck("data/pic.pak");
    // No loose copy: nothing is registered.
    EXPECT_EQ(m_textures.LoadTexture("a.pic", "", 0), 0);
    EXPECT_EQ(m_textures.GetCount(), 0);
    // With a loose copy the loose picture is taken.
    m_folder.Write("modelpic/a.pic", SolidPicRgba(4, 4, 0x0000FF00u));
    const int32_t id = m_textures.LoadTexture("a.pic", "", 0);
    ASSERT_NE(id, 0);
    EXPECT_EQ(TexturePixel(m_textures.GetD3DTexture(id), 0, 0), 0xFF0000FFu);
}

TEST_F(TextureManagerTest, NoDeviceNoTexture) {
    m_folder.WritePack("data/pic.pak", {{"a.pic", SolidPicRgba(1, 1, 0xFF0000FFu)}});
    YFTextureManager textures;
    EXPECT_EQ(textures.LoadTexture("a.pic", "", 0), 0);
    EXPECT_EQ(textures.GetCount(), 0);
    int32_t w = 0;
    EXPECT_FALSE(textures.GetTextureInfo(0, nullptr, nullptr, nullptr, nullptr, &w, nullptr));
}

TEST_F(TextureManagerTest, RowsAsTheDeviceReceivesThem) {
    // Two rows, red on top, blue below. The in-memory image keeps the scanline order and calls
    // its first row the bottom one, so texture row 0 holds the picture's last scanline.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    m_folder.WritePack("data/pic.pak", {{"rows.pic", PicFromRgba(1, 2, rgba, false)}});
    const int32_t id = m_textures.LoadTexture("rows.pic", "", 0);
    gfx::Texture* texture = m_textures.GetD3DTexture(id);
    ASSERT_TRUE(texture);
    EXPECT_EQ(TexturePixel(texture, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(TexturePixel(texture, 0, 1), 0xFFFF0000u);
    std::string name, folder;
    // The start values differ from the ones checked below, so an output left unwritten shows up.
    int32_t format = -1, width = 0, height = 0;
    bool alpha = true;
    ASSERT_TRUE(m_textures.GetTextureInfo(id, &name, &folder, &format, &alpha, &width, &height));
    EXPECT_EQ(name, "rows.pic");
    EXPECT_EQ(format, 0);
    EXPECT_FALSE(alpha);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
}

TEST(PicTextureReader, SeparateAlphaMakesA32BitImage) {
    // Red-green-blue plus an alpha packet: 32 bits, alpha kept.
    std::vector<uint8_t> withAlpha = PicFromRgba(1, 1, {10, 20, 30, 40}, true);
    MemoryFile in = MemoryFile::ForReading(withAlpha);
    YFFileByteSource source(in.Get());
    YFPicTextureReader reader(&source);
    ASSERT_TRUE(reader.Read());
    EXPECT_TRUE(reader.HasSeparateAlpha());
    const uint8_t* tga = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(reader.MakeTga(&tga, &size));
    // A TGA header has 18 bytes; one 32-bit pixel follows. Byte 2 is the image type, 2 for
    // uncompressed true colour, 12 and 14 are the low bytes of width and height, 16 the bits per
    // pixel. Pixels are stored blue first, so 10, 20, 30, 40 becomes 30, 20, 10, 40.
    ASSERT_EQ(size, 18 + 4);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12], 1);
    EXPECT_EQ(tga[14], 1);
    EXPECT_EQ(tga[16], 32);
    EXPECT_EQ(tga[17], 0);
    EXPECT_EQ(std::vector<uint8_t>(tga + 18, tga + 22), (std::vector<uint8_t>{30, 20, 10, 40}));
}

TEST(PicTextureReader, CombinedAlphaPacketGivesA24BitImage) {
    // One packet of red, green, blue and alpha together (mask 0xF0), uncompressed.
    ByteBuilder b;
    b.U8(0x53).U8(0x80).U8(0xF6).U8(0x34).F32BE(3.71f).Fill(0, 80).Raw(std::string("PICT"));
    b.U16BE(1).U16BE(1).F32BE(1.0f).U16BE(3).U16BE(0);
    b.U8(0).U8(8).U8(0).U8(0xF0);
    b.U8(10).U8(20).U8(30).U8(40);
    MemoryFile in = MemoryFile::ForReading(b.Bytes());
    YFFileByteSource source(in.Get());
    YFPicTextureReader reader(&source);
    ASSERT_TRUE(reader.Read());
    EXPECT_FALSE(reader.HasSeparateAlpha());
    const uint8_t* tga = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(reader.MakeTga(&tga, &size));
    // Alpha is kept when it has its own packet. Here the 40 is read along with the colours and
    // dropped, which leaves 3 bytes after the header.
    ASSERT_EQ(size, 18 + 3);
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(std::vector<uint8_t>(tga + 18, tga + 21), (std::vector<uint8_t>{30, 20, 10}));

    YFPicTextureReader empty(nullptr);
    EXPECT_FALSE(empty.MakeTga(&tga, &size));
}

TEST_F(TextureManagerTest, DeviceUsersDecideTheDeviceTexture) {
    m_folder.WritePack("data/pic.pak", {{"a.pic", SolidPicRgba(2, 2, 0xFF0000FFu, true)}});
    const int32_t id = m_textures.LoadTexture("a.pic", "", 0);
    // Loading creates the device texture at once but counts no device user; that is why two
    // AddDeviceRef calls and two releases are enough to free it.
    ASSERT_TRUE(m_textures.GetD3DTexture(id));
    m_textures.AddDeviceRef(id);
    m_textures.AddDeviceRef(id);
    m_textures.ReleaseDeviceRef(id);
    EXPECT_TRUE(m_textures.GetD3DTexture(id));
    m_textures.ReleaseDeviceRef(id);
    EXPECT_FALSE(m_textures.GetD3DTexture(id));
    // A surplus release leaves the count at 0; from -1 the next AddDeviceRef would bring it only
    // to 0.
    m_textures.ReleaseDeviceRef(id);
    EXPECT_EQ(m_textures.FindById(id)->m_deviceUsers, 0);
    // The next user loads it again, with the picture's alpha.
    m_textures.AddDeviceRef(id);
    ASSERT_TRUE(m_textures.GetD3DTexture(id));
    EXPECT_EQ(m_textures.GetD3DTexture(id)->GetFormat(), gfx::Format::A8R8G8B8);
    bool alpha = false;
    m_textures.GetTextureInfo(id, nullptr, nullptr, nullptr, &alpha, nullptr, nullptr);
    EXPECT_TRUE(alpha);
    // Device loss: textures in use are freed, counts stay; the next first user restores.
    m_textures.ReleaseAllDeviceTextures();
    EXPECT_FALSE(m_textures.GetD3DTexture(id));
    EXPECT_EQ(m_textures.FindById(id)->m_deviceUsers, 1);
    m_textures.DestroyAll();
    EXPECT_EQ(m_textures.GetCount(), 0);
    EXPECT_EQ(m_device.LiveResourceCount(), 0u);
}

TEST_F(TextureManagerTest, PixelTextureUploadsBottomRowFirst) {
    const int32_t id = m_textures.CreatePixelTexture(4, 2, 0xFF000000u);
    YFPixelTexture* pixels = m_textures.GetPixelTexture(id);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(m_textures.FindByName(""), 0);
    pixels->Row(1)[0] = 0xFFFF0000u; // buffer row 1 is the top row of the picture
    // Unlike a loaded picture, a pixel texture has no device texture until its first device user
    // arrives, which creates it and fills it from the buffer.
    EXPECT_FALSE(m_textures.GetD3DTexture(id));
    m_textures.AddDeviceRef(id);
    gfx::Texture* texture = m_textures.GetD3DTexture(id);
    ASSERT_TRUE(texture);
    EXPECT_EQ(TexturePixel(texture, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(TexturePixel(texture, 0, 1), 0xFF000000u);
    // Later writes stay in the buffer until Upload copies them. Buffer row 0 is the bottom row, so
    // in this texture of two rows the pixel arrives at (3, 1).
    pixels->Row(0)[3] = 0xFF00FF00u;
    pixels->Upload();
    EXPECT_EQ(TexturePixel(texture, 3, 1), 0xFF00FF00u);
    int32_t format = 0, width = 0;
    bool alpha = false;
    m_textures.GetTextureInfo(id, nullptr, nullptr, &format, &alpha, &width, nullptr);
    // 21 is the Direct3D number of the A8R8G8B8 format; the loaded picture tested above reports 0
    // here.
    EXPECT_EQ(format, 21);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(width, 4);
    m_textures.ReleaseDeviceRef(id);
    EXPECT_FALSE(m_textures.GetD3DTexture(id));
    EXPECT_EQ(m_textures.GetPixelTexture(m_textures.LoadTexture("none.pic", "", 0)), nullptr);
}

TEST_F(TextureManagerTest, PixelTextureThatCannotBeHadKeepsARecordOfNoSize) {
    const int32_t id = m_textures.CreatePixelTexture(-1, 5, 0);
    int32_t width = -1, height = -1;
    // The id stays valid although the size was refused, and both sides become 0, even the height,
    // which was given as 5.
    ASSERT_TRUE(m_textures.GetTextureInfo(id, nullptr, nullptr, nullptr, nullptr, &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace

namespace {

// A device without 32-bit textures: pictures fall back to 16-bit formats; with none of the
// three formats, nothing is loaded.
TEST(TextureFormats, FallBackToSixteenBitsOrFail) {
    GameFolder folder;
    folder.WritePack("data/pic.pak", {{"rgb.pic", SolidPicRgba(2, 2, 0x10203040u)},
                                      {"rgba.pic", SolidPicRgba(2, 2, 0x10203040u, true)}});
    gfx::RecordingOptions options;
    // R5G6B5 has no room for alpha, so rgba.pic has to end up in A4R4G4B4 while rgb.pic can take
    // the format with more colour bits.
    options.textureFormats = {gfx::Format::R5G6B5, gfx::Format::A4R4G4B4};
    gfx::RecordingDevice small(gfx::RecordingDevice::DefaultParameters(), options);
    YFTextureManager textures;
    textures.SetDevice(&small);
    EXPECT_EQ(textures.GetD3DTexture(textures.LoadTexture("rgb.pic", "", 0))->GetFormat(),
              gfx::Format::R5G6B5);
    EXPECT_EQ(textures.GetD3DTexture(textures.LoadTexture("rgba.pic", "", 0))->GetFormat(),
              gfx::Format::A4R4G4B4);

    options.textureFormats = {gfx::Format::L8};
    gfx::RecordingDevice none(gfx::RecordingDevice::DefaultParameters(), options);
    // Each manager is declared after its device and so is destroyed before it.
    YFTextureManager other;
    other.SetDevice(&none);
    EXPECT_EQ(other.LoadTexture("rgb.pic", "", 0), 0);
    EXPECT_EQ(other.GetCount(), 0);
}

} // namespace
