/*
 * Checks the PIC encoder by decoding its output again and by comparing chosen bytes with fixed
 * values. MakePicture supplies the pixels, Decode turns encoded bytes back into RGBA, and AsRgba
 * brings the source into that same layout so the two can be compared. Further tests cover empty
 * pictures, refused input and the way through a real file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/byte_source.h"
#include "io/pic_rgba_reader.h"
#include "io/pic_writer.h"
#include "memory_file.h"
#include "pic_fixtures.h"

namespace yf::test {
namespace {

// Rows follow one another without padding, so a picture to be encoded needs width * height *
// channels bytes in data. View hands out data's own pointer: keep the Picture alive and unresized
// while the view is in use.
struct Picture {
    int32_t width, height, channels;
    std::vector<uint8_t> data;
    PicPixels View() const { return {width, height, channels, data.data()}; }
};

// Flat areas, gradients, noise and single odd pixels, so that runs of every length, long runs and
// literals all occur.
Picture MakePicture(int32_t w, int32_t h, int32_t channels, uint32_t seed) {
    Picture p{w, h, channels, std::vector<uint8_t>(static_cast<size_t>(w) * h * channels)};
    uint32_t state = seed * 2654435761u + 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = &p.data[(static_cast<size_t>(y) * w + x) * channels];
            // Advances on every pixel, in the flat and short-run rows too; the unsigned
            // wrap-around is well defined, so a seed gives the same picture each time.
            state = state * 1664525u + 1013904223u;
            for (int32_t c = 0; c < channels; ++c) {
                // Row 2 changes value every three pixels: at x = 299, channel 3 gets 99 * 4 = 396,
                // which the cast wraps to 140.
                if (y % 3 == 0)
                    px[c] = static_cast<uint8_t>(c * 40); // flat rows: long runs
                else if (y % 3 == 1)
                    px[c] = static_cast<uint8_t>(state >> (8 * c)); // noise: literals
                else
                    px[c] = static_cast<uint8_t>((x / 3) * (c + 1)); // short runs
            }
        }
    return p;
}

// Decodes a PIC file with the RGBA collector; RGB pictures come back with alpha 0xFF.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& pic, int32_t* width, int32_t* height) {
    MemoryByteSource source(pic);
    YFPicRgbaReader reader(&source);
    // A failed read leaves the two size outputs untouched, so the caller's -1 values make its size
    // checks fail as well.
    if (!reader.Read())
        return {};
    EXPECT_EQ(source.Remaining(), 0) << "bytes left after the picture";
    *width = reader.ImageWidth();
    *height = reader.ImageHeight();
    size_t size = static_cast<size_t>(*width) * *height * 4;
    return std::vector<uint8_t>(reader.Pixels(), reader.Pixels() + size);
}

std::vector<uint8_t> AsRgba(const Picture& p) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < p.data.size(); i += p.channels) {
        rgba.insert(rgba.end(), &p.data[i], &p.data[i] + 3);
        rgba.push_back(p.channels == 4 ? p.data[i + 3] : 0xFF);
    }
    return rgba;
}

TEST(PicWriter, RoundTripsThroughTheReader) {
    // The 1x1 picture has only a flat row; the others have at least 4 rows and so contain all
    // three kinds. Width 300 is more than one byte can count.
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {13, 7}, {2, 9}, {129, 4}, {300, 5}, {64, 64}};
    for (int32_t channels : {3, 4})
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << "x" << channels);
            Picture p = MakePicture(w, h, channels, static_cast<uint32_t>(w * 31 + h));
            std::vector<uint8_t> pic;
            ASSERT_TRUE(EncodePic(p.View(), pic));
            int32_t rw = -1, rh = -1;
            EXPECT_EQ(Decode(pic, &rw, &rh), AsRgba(p));
            EXPECT_EQ(rw, w);
            EXPECT_EQ(rh, h);
        }
}

TEST(PicWriter, HeaderAndPackets) {
    // 258 is 0x0102, so swapped bytes would show in both the header width and the run length.
    Picture p = MakePicture(258, 3, 4, 1);
    std::vector<uint8_t> pic;
    ASSERT_TRUE(EncodePic(p.View(), pic));
    ASSERT_GT(pic.size(), 112u);
    EXPECT_EQ(std::vector<uint8_t>(pic.begin(), pic.begin() + 4),
              (std::vector<uint8_t>{0x53, 0x80, 0xF6, 0x34}));
    EXPECT_EQ(std::memcmp(&pic[88], "PICT", 4), 0);
    EXPECT_EQ(pic[92], 0x01); // width 258, big-endian
    EXPECT_EQ(pic[93], 0x02);
    EXPECT_EQ(pic[95], 3);
    EXPECT_EQ(std::vector<uint8_t>(pic.begin() + 104, pic.begin() + 112),
              (std::vector<uint8_t>{1, 8, 2, 0xE0, 0, 8, 2, 0x10}));
    // The flat first scanline of 258 pixels is one long run of colour, one of alpha.
    EXPECT_EQ(std::vector<uint8_t>(pic.begin() + 112, pic.begin() + 122),
              (std::vector<uint8_t>{0x80, 0x01, 0x02, 0, 40, 80, 0x80, 0x01, 0x02, 120}));
}

TEST(PicWriter, FlatPicturesAreSmall) {
    // Three channels need one four-byte packet instead of two, so pixel data starts at 108, and
    // the total is 108 + 200 * 6 = 1308 bytes.
    Picture p{200, 200, 3, std::vector<uint8_t>(200 * 200 * 3, 0x33)};
    std::vector<uint8_t> pic;
    ASSERT_TRUE(EncodePic(p.View(), pic));
    EXPECT_EQ(pic.size(), 108u + 200u * 6u); // one long run (0x80, length, value) per scanline
}

TEST(PicWriter, EmptyPicturesHaveOnlyTheHeader) {
    for (auto [w, h] : {std::pair<int32_t, int32_t>{0, 4}, {4, 0}}) {
        // The vector is empty, so its pointer may be null; this must still encode, unlike the 1x1
        // picture with null pixels.
        Picture p{w, h, 4, {}};
        std::vector<uint8_t> pic;
        ASSERT_TRUE(EncodePic(p.View(), pic));
        EXPECT_EQ(pic.size(), 112u);
        MemoryByteSource source(pic);
        RecordingReader reader(&source);
        EXPECT_TRUE(reader.Read());
        EXPECT_EQ(reader.beginWidth, w);
        EXPECT_EQ(reader.beginHeight, h);
        EXPECT_TRUE(reader.pixels.empty());
    }
}

TEST(PicWriter, RefusesWhatPicCannotHold) {
    // Starts non-empty so that the first refusal has old output to clear.
    std::vector<uint8_t> pixel(4, 0), pic{1, 2, 3};
    // The buffer holds four bytes, so the oversized and five-channel entries must be refused
    // before any pixel is read. 32768 is one past the largest signed 16-bit value.
    const PicPixels bad[] = {
        {1, 1, 2, pixel.data()},     {1, 1, 5, pixel.data()},     {-1, 1, 3, pixel.data()},
        {32768, 1, 3, pixel.data()}, {1, 40000, 3, pixel.data()}, {1, 1, 3, nullptr},
    };
    for (const PicPixels& p : bad) {
        EXPECT_FALSE(EncodePic(p, pic));
        EXPECT_TRUE(pic.empty());
    }
}

TEST(PicWriter, FileReadsBackThroughALooseFileSource) {
    TempDir dir;
    Picture p = MakePicture(37, 11, 4, 9);
    std::string error;
    ASSERT_TRUE(WritePicFile(dir.File("a.pic"), p.View(), error)) << error;

    FILE* file = std::fopen(dir.File("a.pic").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    YFFileByteSource source(file);
    YFPicRgbaReader reader(&source);
    // The result is kept and asserted after fclose, because a failing ASSERT_TRUE returns from the
    // test at once and would leave the file open.
    bool ok = reader.Read();
    std::fclose(file);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::vector<uint8_t>(reader.Pixels(), reader.Pixels() + 37 * 11 * 4), AsRgba(p));
}

TEST(PicWriter, UnwritablePathLeavesNoFile) {
    TempDir dir;
    Picture p = MakePicture(2, 2, 3, 1);
    std::string error;
    EXPECT_FALSE(WritePicFile(dir.File("missing/a.pic"), p.View(), error));
    EXPECT_NE(error.find("missing/a.pic"), std::string::npos);
    // Two channels cannot be encoded, while the folder itself exists, so it is the refusal that
    // must keep b.pic from appearing.
    Picture bad{1, 1, 2, {0, 0}};
    EXPECT_FALSE(WritePicFile(dir.File("b.pic"), bad.View(), error));
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.pic")));
}

} // namespace
} // namespace yf::test
