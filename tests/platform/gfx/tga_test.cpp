/*
 * Builds small TGA images in memory and checks what the decoder, the pixel conversions and the
 * texture and surface loaders make of them. The decoder tests look at the ARGB pixels directly and
 * also feed the encoder's output back in. The loader tests send the same kind of bytes through a
 * RecordingDevice and read the result back under a read-only lock, so each lock is paired with an
 * unlock before the object is used again. Failures are checked too, by message or result code and
 * by what is left in the output arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/pixel_convert.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/texture_loader.h"
#include "platform/gfx/tga_image.h"

using namespace yf::gfx;

namespace {

// A TGA as the texture loader's writer makes it: 18-byte header, pixels as blue, green, red
// (and alpha), rows in the order given.
std::vector<uint8_t> Tga(uint32_t w, uint32_t h, uint32_t bits, uint8_t descriptor,
                         const std::vector<uint32_t>& stored, uint8_t imageType = 2) {
    // Only the low bytes of width and height are filled (12 and 14), so sizes up to 255 can be
    // given; the high bytes 13 and 15 stay 0. The pixel count comes from the list and not from w *
    // h, which lets a test describe an image whose data is missing.
    std::vector<uint8_t> out(18, 0);
    out[2] = imageType;
    out[12] = static_cast<uint8_t>(w);
    out[14] = static_cast<uint8_t>(h);
    out[16] = static_cast<uint8_t>(bits);
    out[17] = descriptor;
    // Colours are 0xAARRGGBB, so taking the low byte first gives blue, green, red: 0x80FF0000 is
    // written as 00 00 FF and then 80 when the image has 32 bits. With 24 bits the top byte is
    // dropped.
    for (uint32_t c : stored) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        if (bits == 32)
            out.push_back(static_cast<uint8_t>(c >> 24));
    }
    return out;
}

} // namespace

TEST(TgaDecoder, RowAndColumnOrders) {
    // 2 x 2: A B on the top row, C D below. Stored bottom row first (descriptor 0).
    const uint32_t A = 0xFF110000, B = 0xFF002200, C = 0xFF000033, D = 0xFF444444;
    // Bit 0x20 of the descriptor means the top row comes first, bit 0x10 that each row runs right
    // to left. With 0x10 the stored D C B A is the lower row backwards and then the upper row
    // backwards, which must decode to A B C D.
    struct Case {
        const char* name;
        uint8_t descriptor;
        std::vector<uint32_t> stored;
    } cases[] = {{"bottom first", 0x00, {C, D, A, B}},
                 {"top first", 0x20, {A, B, C, D}},
                 {"bottom first, right to left", 0x10, {D, C, B, A}},
                 {"top first, right to left", 0x30, {B, A, D, C}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArgbImage img;
        // The two Tga() calls make separate but equal vectors. Both live until the whole
        // expression ends, so the pointer is still valid while DecodeTga runs.
        ASSERT_TRUE(DecodeTga(Tga(2, 2, 24, c.descriptor, c.stored).data(),
                              Tga(2, 2, 24, c.descriptor, c.stored).size(), img));
        // No alpha is stored at 24 bits; the decoder has to supply 0xFF, which is why the four
        // colours above are written with that top byte.
        EXPECT_EQ(img.pixels, (std::vector<uint32_t>{A, B, C, D}));
        EXPECT_EQ(img.bitsPerPixel, 24u);
    }
}

TEST(TgaDecoder, ThirtyTwoBitsKeepAlphaAndAnIdFieldIsSkipped) {
    std::vector<uint8_t> tga = Tga(1, 2, 32, 0, {0x80FF0000, 0x0000FF00});
    tga[0] = 3; // three bytes of image identifier after the header
    // The identifier sits between header and pixels, so pixel data now starts at 18 + 3 = 21. A
    // decoder that ignored byte 0 would take the letters for colours.
    tga.insert(tga.begin() + 18, {'a', 'b', 'c'});
    ArgbImage img;
    std::string error;
    ASSERT_TRUE(DecodeTga(tga.data(), tga.size(), img, &error)) << error;
    // Descriptor 0 stores the bottom row first, so the two pixels come out swapped. The alpha of 0
    // must stay 0 and not be turned into opaque.
    EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0x0000FF00, 0x80FF0000}));
    // Header plus two pixels of four bytes: the encoder writes no identifier of its own.
    EXPECT_EQ(EncodeTga(img, true).size(), 18u + 8u);
    ArgbImage again;
    const std::vector<uint8_t> encoded = EncodeTga(img, true);
    ASSERT_TRUE(DecodeTga(encoded.data(), encoded.size(), again));
    EXPECT_EQ(again.pixels, img.pixels);
}

TEST(TgaDecoder, RefusesWhatItCannotRead) {
    // 18 header bytes and 4 pixels of 3 bytes make 30, so dropping a single byte below is enough
    // to be truncated.
    const std::vector<uint8_t> good = Tga(2, 2, 24, 0, {1, 2, 3, 4});
    // The message is only a fragment to look for in the error text. The last three cases carry no
    // pixel data at all, yet the error has to name the type, depth or size and not just the
    // missing bytes.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10), "header"},
        {"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"},
        {"run-length", Tga(2, 2, 24, 0, {1, 2, 3, 4}, 10), "run-length"},
        {"colour-mapped", Tga(2, 2, 8, 0, {}, 1), "true-colour"},
        {"16 bits", Tga(2, 2, 16, 0, {}), "24 and 32"},
        {"size 0", Tga(0, 2, 24, 0, {}), "size 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArgbImage img;
        std::string error;
        EXPECT_FALSE(DecodeTga(c.bytes.data(), c.bytes.size(), img, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A header claiming a huge image with little data is refused before anything is allocated.
    std::vector<uint8_t> huge = Tga(2, 2, 32, 0, {1, 2, 3, 4});
    // This claims 65535 x 65535 pixels. The pixel count still fits in 32 bits, but at four bytes
    // each the size is about 17 GB and does not, so the size check must be done in a wider type.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    ArgbImage img;
    EXPECT_FALSE(DecodeTga(huge.data(), huge.size(), img));
    EXPECT_TRUE(img.pixels.empty());
}

TEST(PixelConvert, FormatsRoundTrip) {
    // Values are 0xAARRGGBB before and after the trip. In R5G6B5 green 0x80 keeps six bits, 32,
    // and widens to 0x82. One alpha bit turns 0x80 into 0xFF and 0x7F into 0. Formats without
    // alpha read back opaque, and A8 loses its colour.
    struct Case {
        Format format;
        uint32_t in, out;
    } cases[] = {
        {Format::A8R8G8B8, 0x80402010, 0x80402010}, {Format::X8R8G8B8, 0x80402010, 0xFF402010},
        {Format::R5G6B5, 0xFFFF8000, 0xFFFF8200},   {Format::A1R5G5B5, 0x80FF0000, 0xFFFF0000},
        {Format::A1R5G5B5, 0x7F00FF00, 0x0000FF00}, {Format::A4R4G4B4, 0x8844CCFF, 0x8844CCFF},
        {Format::X1R5G5B5, 0x00F80000, 0xFFFF0000}, {Format::A8, 0x7F123456, 0x7F000000},
        {Format::L8, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatName(c.format));
        // Four bytes hold the widest format tested; the narrower ones use only the first one or
        // two.
        uint8_t px[4] = {};
        WriteArgb(px, c.format, c.in);
        EXPECT_EQ(ReadArgb(px, c.format), c.out);
    }
}

TEST(TextureLoader, TexturesFromTgaBytes) {
    RecordingDevice d;
    const uint32_t A = 0x80FF0000, B = 0xFF00FF00, C = 0x000000FF, D = 0xFFFFFFFF;
    const std::vector<uint8_t> tga = Tga(2, 2, 32, 0, {C, D, A, B});
    std::unique_ptr<Texture> t;
    ImageInfo info;
    // Size 0 x 0 and Format::Unknown leave the choice to the picture: 2 x 2, and A8R8G8B8 because
    // it has 32 bits.
    ASSERT_EQ(CreateTextureFromTga(d, tga.data(), tga.size(), 0, 0, Format::Unknown, Pool::Managed, t, &info),
              kOk);
    EXPECT_EQ(info.width, 2u);
    EXPECT_EQ(info.format, Format::A8R8G8B8);
    ASSERT_EQ(t->GetFormat(), Format::A8R8G8B8);
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, lr, nullptr, kLockReadOnly), kOk);
    // The pitch is in bytes and may be more than the width needs, so the row step is made on a
    // byte pointer before the cast to pixels.
    auto at = [&](uint32_t x, uint32_t y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + y * lr.pitch)[x];
    };
    // Row 0 of the texture is the top of the picture.
    EXPECT_EQ(at(0, 0), A);
    EXPECT_EQ(at(1, 0), B);
    EXPECT_EQ(at(0, 1), C);
    EXPECT_EQ(at(1, 1), D);
    t->UnlockRect(0);

    // Another format converts; another size stretches (corners keep their colours).
    ASSERT_EQ(CreateTextureFromTga(d, tga.data(), tga.size(), 4, 4, Format::A4R4G4B4, Pool::Managed, t), kOk);
    ASSERT_EQ(t->LockRect(0, lr, nullptr, kLockReadOnly), kOk);
    EXPECT_EQ(t->Width(), 4u);
    // Alpha 0x80 becomes the four-bit value 8, which widens to 0x88; the full red is unchanged.
    EXPECT_EQ(ReadArgb(static_cast<const uint8_t*>(lr.bits), Format::A4R4G4B4), 0x88FF0000u);
    // Last pixel of the 4 x 4 texture: three rows down, then column 3 at two bytes per pixel.
    EXPECT_EQ(ReadArgb(static_cast<const uint8_t*>(lr.bits) + 3 * lr.pitch + 6, Format::A4R4G4B4),
              0xFFFFFFFFu);
    t->UnlockRect(0);

    // 24 bits: a texture without alpha.
    const std::vector<uint8_t> rgb = Tga(1, 1, 24, 0, {0x123456});
    ASSERT_EQ(CreateTextureFromTga(d, rgb.data(), rgb.size(), 0, 0, Format::Unknown, Pool::Managed, t, &info),
              kOk);
    EXPECT_EQ(t->GetFormat(), Format::X8R8G8B8);

    // Twenty bytes are enough for a header, so this is refused for what the header says. The
    // pointer still held the previous texture, and the failure must clear it.
    const uint8_t junk[20] = {};
    EXPECT_EQ(CreateTextureFromTga(d, junk, sizeof junk, 0, 0, Format::Unknown, Pool::Managed, t),
              kInvalidData);
    EXPECT_EQ(t, nullptr);
}

TEST(TextureLoader, SurfacesAreStretchedToTheirSize) {
    RecordingDevice d;
    std::unique_ptr<Surface> s;
    ASSERT_EQ(d.CreateImageSurface(8, 6, Format::X8R8G8B8, s), kOk);
    // 2 x 1: red on the left, blue on the right.
    const std::vector<uint8_t> tga = Tga(2, 1, 24, 0, {0xFF0000, 0x0000FF});
    ImageInfo info;
    // With a null rectangle the picture fills the surface, as the checks at columns 0 and 7 and
    // rows 0 and 5 show. The info reports the picture's width, 2, not the surface's 8.
    ASSERT_EQ(LoadSurfaceFromTga(*s, nullptr, tga.data(), tga.size(), &info), kOk);
    EXPECT_EQ(info.width, 2u);
    LockedRect lr;
    ASSERT_EQ(s->LockRect(lr, nullptr, kLockReadOnly), kOk);
    auto at = [&](uint32_t x, uint32_t y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + y * lr.pitch)[x];
    };
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(0, 5), 0xFFFF0000u);
    EXPECT_EQ(at(7, 3), 0xFF0000FFu);
    // The exact mix depends on the filter, so only some red and some blue are asked for; copying
    // the nearest pixel would fail here.
    const uint32_t middle = at(4, 2); // between the two: a blend of both
    EXPECT_GT((middle >> 16) & 0xFF, 0u);
    EXPECT_GT(middle & 0xFF, 0u);
    s->UnlockRect();

    // Shorter than the 18-byte header, so the loader must stop before reading any header field
    // past the end.
    const uint8_t junk[5] = {};
    EXPECT_EQ(LoadSurfaceFromTga(*s, nullptr, junk, sizeof junk), kInvalidData);
}
