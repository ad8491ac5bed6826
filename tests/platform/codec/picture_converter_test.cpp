// Decoded pictures converted into bottom-up BGR bitmaps of every width: nothing is written
// outside the bitmap (FFmpeg's scaler writes past a row's end for many widths, which the
// sanitizers do not see, as its code is not instrumented), and each row holds its own picture
// row, unharmed by the row converted after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/movie_decoder.h"
#include "platform/codec/picture_converter.h"

extern "C" {
#include <libavutil/common.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

// Named, as the suite's files build as one unit.
namespace picture_converter {

using yf::codec::MovieFrame;
using yf::codec::PictureConverter;

// Bytes before and after the bitmap, and their value.
constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xA5;

// Grey luma of row y of a picture `height` rows high (limited range, 16 to 235): a different
// grey on every row, a row converted onto its neighbour's bytes shows.
int RowLuma(int y, int height) {
    return height == 1 ? 128 : 16 + y * 219 / (height - 1);
}
// The grey BGR value of that luma.
int RowGrey(int y, int height) {
    return (RowLuma(y, height) - 16) * 255 / 219;
}

struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FreeFrame>;

// A picture of the format and size as a decoder leaves it, each row one grey.
FramePtr GreyRows(AVPixelFormat format, int width, int height) {
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    for (int y = 0; y < height; ++y)
        std::memset(frame->data[0] + static_cast<ptrdiff_t>(frame->linesize[0]) * y, RowLuma(y, height),
                    static_cast<size_t>(width));
    const int chromaWidth = AV_CEIL_RSHIFT(width, desc->log2_chroma_w);
    const int chromaHeight = AV_CEIL_RSHIFT(height, desc->log2_chroma_h);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < chromaHeight; ++y)
            std::memset(frame->data[plane] + static_cast<ptrdiff_t>(frame->linesize[plane]) * y, 128,
                        static_cast<size_t>(chromaWidth));
    return frame;
}

// Every width from 1 to 160 and the wider ones the scaler wrote past.
std::vector<int> Widths() {
    std::vector<int> widths;
    for (int w = 1; w <= 160; ++w)
        widths.push_back(w);
    for (int w : {200, 360, 424, 600, 1000, 1080})
        widths.push_back(w);
    return widths;
}

class PictureConverterFormats : public ::testing::TestWithParam<AVPixelFormat> {};

TEST_P(PictureConverterFormats, EveryWidthConvertsInsideItsBitmapRowByRow) {
    const AVPixelFormat format = GetParam();
    int failures = 0;
    for (int height : {1, 7, 16}) {
        for (int width : Widths()) {
            const std::string where = std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(width) +
                                      " x " + std::to_string(height);
            FramePtr picture = GreyRows(format, width, height);
            ASSERT_NE(picture, nullptr) << where;
            const int32_t pitch = MovieFrame::PitchFor(width);
            const size_t size = static_cast<size_t>(pitch) * static_cast<size_t>(height);
            std::vector<uint8_t> bytes(kGuard + size + kGuard, kGuardByte);
            uint8_t* bitmap = bytes.data() + kGuard;

            // Twice through one converter, as it is kept from picture to picture.
            PictureConverter converter(width, height);
            for (int pass = 0; pass < 2; ++pass) {
                ASSERT_TRUE(converter.Convert(*picture, bitmap, pitch)) << where;
                size_t outside = 0;
                for (size_t i = 0; i < kGuard; ++i)
                    outside += (bytes[i] != kGuardByte) + (bytes[kGuard + size + i] != kGuardByte);
                EXPECT_EQ(outside, 0u) << where << ": bytes written outside the bitmap";

                // Row y of the picture is bitmap row height - 1 - y, every pixel its grey.
                int wrong = 0;
                for (int y = 0; y < height; ++y) {
                    const uint8_t* row =
                        bitmap + static_cast<size_t>(pitch) * static_cast<size_t>(height - 1 - y);
                    for (int x = 0; x < width * 3; ++x)
                        wrong += std::abs(row[x] - RowGrey(y, height)) > 2;
                }
                EXPECT_EQ(wrong, 0) << where << ": bytes of the bitmap not their row's";
                if ((outside != 0 || wrong != 0) && ++failures >= 10)
                    FAIL() << "too many sizes fail";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PictureConverterFormats,
                         ::testing::Values(AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P),
                         [](const ::testing::TestParamInfo<AVPixelFormat>& info) {
                             return std::string(av_get_pix_fmt_name(info.param));
                         });

// A picture the bitmap cannot take is refused and the bitmap left as it was: no size, too large,
// no pixels; so is a bitmap of no size or one whose pitch is shorter than its rows.
TEST(PictureConverter, RefusesWhatItCannotConvertAndLeavesTheBitmap) {
    FramePtr picture = GreyRows(AV_PIX_FMT_YUV420P, 24, 16);
    ASSERT_NE(picture, nullptr);
    const int32_t pitch = MovieFrame::PitchFor(24);
    std::vector<uint8_t> bitmap(static_cast<size_t>(pitch) * 16, kGuardByte);
    const std::vector<uint8_t> before = bitmap;

    PictureConverter converter(24, 16);
    FramePtr empty(av_frame_alloc());
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(converter.Convert(*empty, bitmap.data(), pitch));
    AVFrame huge = *picture;
    huge.width = PictureConverter::kMaxDimension + 1;
    EXPECT_FALSE(converter.Convert(huge, bitmap.data(), pitch));
    AVFrame unknown = *picture;
    unknown.format = AV_PIX_FMT_NONE;
    EXPECT_FALSE(converter.Convert(unknown, bitmap.data(), pitch));
    EXPECT_FALSE(converter.Convert(*picture, bitmap.data(), 24 * 3 - 1));
    EXPECT_FALSE(PictureConverter(0, 16).Convert(*picture, bitmap.data(), pitch));
    EXPECT_EQ(bitmap, before);

    // It still converts the next usable picture.
    EXPECT_TRUE(converter.Convert(*picture, bitmap.data(), pitch));
    EXPECT_NE(bitmap, before);
}

} // namespace picture_converter
