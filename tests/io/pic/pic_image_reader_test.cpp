/*
 * Feeds hand-built PIC files to the image reader and checks which callbacks it makes, in what
 * order and with which values. PicHeader supplies the header and channel packets, each test
 * appends the scanline data, and a RecordingReader keeps every call for comparison. The tests
 * cover the header checks, the three ways a scanline can be coded (plain values, pure runs, mixed
 * runs and literals), cut or throwing sources and refusals by the subclass. The last two decode
 * through YFPicRgbaReader and compare its finished RGBA bytes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "io/pic_rgba_reader.h"
#include "pic_fixtures.h"

namespace yf::test {
namespace {

using Pixel = RecordingReader::Pixel;

// Reads bytes with a recording reader; checks that exactly one of OnDone / OnFailed was called.
std::unique_ptr<RecordingReader> ReadAll(const std::vector<uint8_t>& bytes, bool* ok,
                                         int32_t failAtPixel = -1) {
    // The source is destroyed when this function returns, so callers may look at what the returned
    // reader recorded but must not call Read on it again.
    auto source = std::make_unique<MemoryByteSource>(bytes);
    auto reader = std::make_unique<RecordingReader>(source.get());
    // The default of -1 never equals a pixel count, so no pixel is refused unless a test asks for
    // it.
    reader->failAtPixel = failAtPixel;
    *ok = reader->Read();
    EXPECT_EQ(reader->done, *ok ? 1 : 0);
    EXPECT_EQ(reader->failed, *ok ? 0 : 1);
    return reader;
}

TEST(PicImageReader, WrongMagicFailsBeforeAnythingIsPassedOn) {
    auto bytes = PicHeader(1, 1, {{0, 8, 0, 0xE0}}).Fill(7, 3).Bytes();
    // Only the last byte of the magic is changed. Header and pixel data are otherwise complete, so
    // nothing else can cause the failure.
    bytes[3] = 0x35;
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reader->begun, 0);
    EXPECT_TRUE(reader->pixels.empty());
}

TEST(PicImageReader, HeaderFieldsAreBigEndian) {
    // Small numbers make a wrong byte order obvious: read the other way round, the width 2 would
    // be 512 and the field value 3 would be 768.
    auto bytes = PicHeader(2, 1, {{0, 8, 0, 0x10}}).U8(5).U8(6).Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(reader->Version(), 3.71f);
    EXPECT_FLOAT_EQ(reader->AspectRatio(), 1.0f);
    EXPECT_EQ(reader->Fields(), 3);
    EXPECT_EQ(reader->beginWidth, 2);
    EXPECT_EQ(reader->beginHeight, 1);
    EXPECT_EQ(reader->pixels, (std::vector<Pixel>{{0, 0x10, 5, 0, 0}, {0, 0x10, 6, 1, 0}}));
}

// Header and packet faults that must fail before the first scanline.
TEST(PicImageReader, DamagedHeadersFail) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto wrongId = PicHeader(1, 1, {{0, 8, 0, 0xE0}}).Fill(0, 3).Bytes();
    // The id follows 4 bytes of magic, 4 of version and 80 of filling, so it takes up bytes 88 to
    // 91 and this replaces its last letter.
    wrongId[91] = 'X';
    // The last packet ends the chain properly, so the number of packets is the only fault in this
    // case.
    std::vector<std::array<uint8_t, 4>> eleven(11, {1, 8, 0, 0x10});
    eleven.back()[0] = 0;
    // In the last two cases the header is well formed but the data is too short. 30000 coded rows
    // need at least 2 bytes each, 60000 in all, where 5 are present; the uncoded 4 x 2 picture
    // needs 8 bytes and has 7.
    std::vector<Case> cases = {
        {"wrong id", wrongId},
        {"negative width", PicHeader(-1, 1, {{0, 8, 0, 0xE0}}).Bytes()},
        {"negative height", PicHeader(1, -3, {{0, 8, 0, 0xE0}}).Bytes()},
        {"first packet not 8 bits", PicHeader(1, 1, {{0, 16, 0, 0xE0}}).Fill(0, 6).Bytes()},
        {"eleven packets", PicHeader(1, 1, eleven).Fill(0, 11).Bytes()},
        {"packets never end", PicHeader(1, 1, {{1, 8, 0, 0xE0}}).Bytes()},
        {"empty file", {}},
        // A damaged size must not reach OnBeginImage (whose subclass allocates for it) when the
        // data cannot hold its scanlines: at least a count and a value each.
        {"size beyond the data", PicHeader(30000, 30000, {{0, 8, 2, 0xF0}}).U8(0x83).Fill(1, 4).Bytes()},
        {"uncoded rows beyond the data", PicHeader(4, 2, {{0, 8, 0, 0x10}}).Fill(1, 7).Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok;
        auto reader = ReadAll(c.bytes, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(reader->begun, 0);
    }
}

TEST(PicImageReader, TenPacketsAreHeld) {
    // Ten is the largest number accepted, as the case with eleven above must fail. Each packet has
    // a single channel and gets its own index as its value, so a mixed-up order would show.
    std::vector<std::array<uint8_t, 4>> ten(10, {1, 8, 0, 0x10});
    ten.back()[0] = 0;
    ByteBuilder b = PicHeader(1, 1, ten);
    for (uint8_t i = 0; i < 10; ++i)
        b.U8(i);
    bool ok;
    auto reader = ReadAll(b.Bytes(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(reader->beginPackets, 10);
    ASSERT_EQ(reader->pixels.size(), 10u);
    EXPECT_EQ(reader->pixels[9], (Pixel{9, 0x10, 9, 0, 0}));
}

TEST(PicImageReader, UnsupportedMaskOrEncodingFails) {
    for (auto packet :
         std::vector<std::array<uint8_t, 4>>{{0, 8, 0, 0xC0}, {0, 8, 3, 0xE0}, {0, 8, 0, 0x80}}) {
        bool ok;
        auto reader = ReadAll(PicHeader(1, 1, {packet}).Fill(1, 4).Bytes(), &ok);
        EXPECT_FALSE(ok);
        // Unlike the damaged headers, these pass the header checks: the image has already begun
        // when the unknown mask or encoding makes the read fail. A subclass must therefore expect
        // OnFailed after OnBeginImage.
        EXPECT_EQ(reader->begun, 1);
    }
}

TEST(PicImageReader, UncompressedValuesKeepChannelOrder) {
    auto bytes = PicHeader(2, 1, {{1, 8, 0x10, 0xE0}, {0, 8, 0, 0xF0}}) // type's high bits are ignored
                     .U8(1)
                     .U8(2)
                     .U8(3)
                     .U8(4)
                     .U8(5)
                     .U8(6)
                     .U8(0x0A)
                     .U8(0x14)
                     .U8(0x1E)
                     .U8(0x28)
                     .U8(1)
                     .U8(2)
                     .U8(3)
                     .U8(4)
                     .Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    // The first byte read becomes the highest of the value: 1, 2, 3 gives 0x010203, and four
    // channels fill all 32 bits. Both pixels of packet 0 arrive before the first one of packet 1.
    EXPECT_EQ(reader->pixels, (std::vector<Pixel>{{0, 0xE0, 0x010203, 0, 0},
                                                  {0, 0xE0, 0x040506, 1, 0},
                                                  {1, 0xF0, 0x0A141E28, 0, 0},
                                                  {1, 0xF0, 0x01020304, 1, 0}}));
}

TEST(PicImageReader, MixedRunSetsEveryPixelOfTheRun) {
    // A count byte above 0x80 is a run of that byte less 127, so 0x83 (131) covers 4 pixels with
    // the one value that follows.
    auto bytes = PicHeader(4, 1, {{0, 8, 2, 0xF0}}).U8(0x83).U8(10).U8(20).U8(30).U8(40).Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(reader->pixels.size(), 4u);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(reader->pixels[x], (Pixel{0, 0xF0, 0x0A141E28, x, 0}));
}

TEST(PicImageReader, MixedLongRunAndLiterals) {
    // 0x80 0x00 0x05: a run of 5; then a literal of 2; then a short run of 2 (0x81).
    auto bytes =
        PicHeader(9, 1, {{0, 8, 2, 0x10}}).U8(0x80).U16BE(5).U8(9).U8(1).U8(7).U8(8).U8(0x81).U8(3).Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    // The three sequences fill the 9 pixels exactly: 5 + 2 + 2. A literal's count byte is one less
    // than its length, so the byte 1 announces two values.
    std::vector<uint32_t> values;
    for (const Pixel& p : reader->pixels)
        values.push_back(p.value);
    EXPECT_EQ(values, (std::vector<uint32_t>{9, 9, 9, 9, 9, 7, 8, 3, 3}));
}

TEST(PicImageReader, MixedSequencesPastTheScanlineFail) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The count bytes are picked to overshoot: 0x7F is a literal of 127 + 1 = 128, and 127 + 11 =
    // 138 is a run of 11. In the last case a literal of 2 fits, but the run of 2 after it would
    // make 4 pixels in a scanline of 3.
    std::vector<Case> cases = {
        {"literal of 128 in 10 pixels", PicHeader(10, 1, {{0, 8, 2, 0x10}}).U8(0x7F).Fill(1, 128).Bytes()},
        {"short run of 11 in 10 pixels", PicHeader(10, 1, {{0, 8, 2, 0x10}}).U8(127 + 11).U8(1).Bytes()},
        {"long run of 11 in 10 pixels", PicHeader(10, 1, {{0, 8, 2, 0x10}}).U8(0x80).U16BE(11).U8(1).Bytes()},
        {"run after a literal", PicHeader(3, 1, {{0, 8, 2, 0x10}}).U8(1).U8(1).U8(2).U8(0x81).U8(3).Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok;
        auto reader = ReadAll(c.bytes, &ok);
        EXPECT_FALSE(ok);
        // Two is the length of the literal that fits in the last case; no pixel of a sequence that
        // overshoots may be passed on.
        EXPECT_LE(reader->pixels.size(), 2u);
    }
}

TEST(PicImageReader, PureRunIsClippedToTheScanline) {
    // In this encoding the count byte is the run length itself. The first run covers pixels 0 to
    // 7, and the second, also 8 long, is cut to the 2 pixels left. In the mixed encoding such an
    // overshoot fails the read instead.
    auto bytes = PicHeader(10, 1, {{0, 8, 1, 0xE0}}).U8(8).U8(1).U8(2).U8(3).U8(8).U8(4).U8(5).U8(6).Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(reader->pixels.size(), 10u);
    EXPECT_EQ(reader->pixels[7], (Pixel{0, 0xE0, 0x010203, 7, 0}));
    EXPECT_EQ(reader->pixels[8], (Pixel{0, 0xE0, 0x040506, 8, 0}));
    EXPECT_EQ(reader->pixels[9], (Pixel{0, 0xE0, 0x040506, 9, 0}));
}

TEST(PicImageReader, PureRunOfZeroConsumesItsValue) {
    // The run of zero must still take its value 9 out of the data. If it did not, 9 would be read
    // as the next count and 1 as its value, and the pixel would be 1 instead of 4.
    auto bytes = PicHeader(1, 1, {{0, 8, 1, 0x10}}).U8(0).U8(9).U8(1).U8(4).Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(reader->pixels, (std::vector<Pixel>{{0, 0x10, 4, 0, 0}}));
}

TEST(PicImageReader, PacketsAlternatePerScanline) {
    // Colour in pure run-length, alpha in mixed run-length, two scanlines of two pixels.
    auto bytes = PicHeader(2, 2, {{1, 8, 1, 0xE0}, {0, 8, 2, 0x10}})
                     .U8(2)
                     .U8(1)
                     .U8(1)
                     .U8(1) // colour of scanline 0
                     .U8(0x81)
                     .U8(0xA0) // alpha of scanline 0
                     .U8(2)
                     .U8(2)
                     .U8(2)
                     .U8(2) // colour of scanline 1
                     .U8(1)
                     .U8(0xB0)
                     .U8(0xB1) // alpha of scanline 1
                     .Bytes();
    bool ok;
    auto reader = ReadAll(bytes, &ok);
    ASSERT_TRUE(ok);
    // Each scanline is finished for all packets before the next one starts, so the packet index
    // goes 0, 1, 0, 1 while y rises only once. The last alpha row is a literal of two, which is
    // why its values differ.
    EXPECT_EQ(reader->pixels, (std::vector<Pixel>{{0, 0xE0, 0x010101, 0, 0},
                                                  {0, 0xE0, 0x010101, 1, 0},
                                                  {1, 0x10, 0xA0, 0, 0},
                                                  {1, 0x10, 0xA0, 1, 0},
                                                  {0, 0xE0, 0x020202, 0, 1},
                                                  {0, 0xE0, 0x020202, 1, 1},
                                                  {1, 0x10, 0xB0, 0, 1},
                                                  {1, 0x10, 0xB1, 1, 1}}));
}

TEST(PicImageReader, EmptyPicturesBeginAndFinish) {
    // No scanline data follows these headers. The check of the size against the data must let them
    // pass: with width 0 and height 5 there are rows, but no bytes are needed for them.
    for (auto [w, h] : {std::pair<int16_t, int16_t>{0, 5}, {5, 0}, {0, 0}}) {
        bool ok;
        auto reader = ReadAll(PicHeader(w, h, {{0, 8, 2, 0xE0}}).Bytes(), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(reader->begun, 1);
        EXPECT_EQ(reader->beginWidth, w);
        EXPECT_EQ(reader->beginHeight, h);
        EXPECT_TRUE(reader->pixels.empty());
    }
}

// Every byte of a picture is needed: cutting it anywhere must fail, once, and never pass a
// value that was not in the file.
TEST(PicImageReader, TruncationAnywhereFails) {
    auto full = PicHeader(3, 2, {{1, 8, 1, 0xE0}, {0, 8, 2, 0x10}})
                    .U8(3)
                    .U8(1)
                    .U8(2)
                    .U8(3)
                    .U8(0x82)
                    .U8(0xFE)
                    .U8(1)
                    .U8(4)
                    .U8(5)
                    .U8(6)
                    .U8(2)
                    .U8(7)
                    .U8(8)
                    .U8(9)
                    .U8(2)
                    .U8(1)
                    .U8(2)
                    .U8(3)
                    .Bytes();
    bool ok;
    auto whole = ReadAll(full, &ok);
    ASSERT_TRUE(ok);
    // Two packets times 3 x 2 pixels make 12 calls.
    ASSERT_EQ(whole->pixels.size(), 12u);
    // The header and two packets take 104 + 8 = 112 bytes and the scanlines 18 more. The cuts
    // therefore run from 0 to 129 bytes, and those below 112 already end inside the header or the
    // packets.
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        auto cut = ReadAll(std::vector<uint8_t>(full.begin(), full.begin() + length), &ok);
        EXPECT_FALSE(ok);
        // This has to hold before the loop, which uses the same index in both lists. Pixels passed
        // on before the cut must be the same as in the whole picture.
        ASSERT_LT(cut->pixels.size(), whole->pixels.size());
        for (size_t i = 0; i < cut->pixels.size(); ++i)
            EXPECT_EQ(cut->pixels[i], whole->pixels[i]);
    }
}

TEST(PicImageReader, SubclassRefusalFailsTheRead) {
    auto bytes = PicHeader(2, 1, {{0, 8, 0, 0x10}}).U8(1).U8(2).Bytes();
    bool ok;
    // The first SetPixel call is refused, and the reader must stop there: one pixel is recorded
    // although the picture has two.
    auto refusedPixel = ReadAll(bytes, &ok, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(refusedPixel->pixels.size(), 1u);

    // ReadAll has no way to refuse the image, so this reader is built by hand and acceptImage is
    // cleared before Read. The read must then fail with OnFailed called once and no pixel passed
    // on.
    MemoryByteSource source(bytes);
    RecordingReader refusedImage(&source);
    refusedImage.acceptImage = false;
    EXPECT_FALSE(refusedImage.Read());
    EXPECT_EQ(refusedImage.failed, 1);
    EXPECT_EQ(refusedImage.done, 0);
    EXPECT_TRUE(refusedImage.pixels.empty());
}

TEST(PicImageReader, NoSourceFails) {
    // A null source is reported like any other failed read, through the return value and OnFailed.
    RecordingReader reader(nullptr);
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.failed, 1);
    EXPECT_EQ(reader.begun, 0);
}

// A pack member whose check fails throws out of its source; the reader reports a failed read.
TEST(PicImageReader, SourceExceptionBecomesAFailedRead) {
    auto bytes =
        PicHeader(4, 2, {{0, 8, 2, 0xE0}}).U8(0x83).U8(1).U8(2).U8(3).U8(0x83).U8(4).U8(5).U8(6).Bytes();
    // The three limits fall in different places of the 116 bytes: 2 is inside the magic, 100
    // inside the rest of the header, and 116 - 3 = 113 inside the second scanline, where the image
    // has begun.
    for (size_t throwAfter : {size_t{2}, size_t{100}, bytes.size() - 3}) {
        SCOPED_TRACE(throwAfter);
        MemoryByteSource source(bytes, throwAfter);
        RecordingReader reader(&source);
        // Starts as true so that the check below passes only if Read really returned false; an
        // escaping exception would leave it unchanged.
        bool ok = true;
        EXPECT_NO_THROW(ok = reader.Read());
        EXPECT_FALSE(ok);
        EXPECT_EQ(reader.failed, 1);
        EXPECT_EQ(reader.done, 0);
    }
}

TEST(PicRgbaReader, FillsMissingChannelsWithFF) {
    // Colour only: alpha stays 0xFF. Alpha only: colour stays 0xFF.
    auto rgb = PicHeader(2, 1, {{0, 8, 0, 0xE0}}).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).Bytes();
    MemoryByteSource rgbSource(rgb);
    YFPicRgbaReader rgbReader(&rgbSource);
    ASSERT_TRUE(rgbReader.Read());
    // Two pixels of four bytes each; the picture has only three channels, so the fourth byte of
    // both comes from the fill value.
    EXPECT_EQ(std::vector<uint8_t>(rgbReader.Pixels(), rgbReader.Pixels() + 8),
              (std::vector<uint8_t>{1, 2, 3, 0xFF, 4, 5, 6, 0xFF}));

    // Each row is a literal of one value, since count byte 0 means 0 + 1. The upper pixel gets
    // alpha 7 and the lower one 8.
    auto alpha = PicHeader(1, 2, {{0, 8, 2, 0x10}}).U8(0).U8(7).U8(0).U8(8).Bytes();
    MemoryByteSource alphaSource(alpha);
    YFPicRgbaReader alphaReader(&alphaSource);
    ASSERT_TRUE(alphaReader.Read());
    EXPECT_EQ(alphaReader.ImageWidth(), 1);
    EXPECT_EQ(alphaReader.ImageHeight(), 2);
    EXPECT_EQ(std::vector<uint8_t>(alphaReader.Pixels(), alphaReader.Pixels() + 8),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 7, 0xFF, 0xFF, 0xFF, 8}));
}

TEST(PicRgbaReader, RgbaValueAndRowsFromTheTop) {
    auto bytes = PicHeader(1, 2, {{0, 8, 2, 0xF0}})
                     .U8(0)
                     .U8(10)
                     .U8(20)
                     .U8(30)
                     .U8(40)
                     .U8(0)
                     .U8(50)
                     .U8(60)
                     .U8(70)
                     .U8(80)
                     .Bytes();
    MemoryByteSource source(bytes);
    YFPicRgbaReader reader(&source);
    ASSERT_TRUE(reader.Read());
    // The value 0x0A141E28 is stored highest byte first, as 10, 20, 30, 40, and the file's first
    // scanline lands at the start of the buffer. With the rows flipped, 50 would come first.
    EXPECT_EQ(std::vector<uint8_t>(reader.Pixels(), reader.Pixels() + 8),
              (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80}));
}

} // namespace
} // namespace yf::test
