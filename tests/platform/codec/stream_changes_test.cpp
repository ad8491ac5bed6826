// Streams whose audio or pictures change shape part-way (a spliced file, or a damaged frame that
// decodes as mono after stereo ones): the shared resampler converts every frame as what it is, the
// music and movie decoders play such files to their end, and FFmpeg's own lines about damaged
// frames show only when asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/ffmpeg_audio.h"
#include "platform/codec/library_messages.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/music_decoder.h"

namespace {

using yf::test::MediaPart;

// A frame of `samples` samples whose every channel holds one value (channel c: value × (1 − 2c),
// so that left and right differ in sign), in a packed or planar 16-bit or float format.
struct FrameShape {
    int channels;
    AVSampleFormat format;
    int rate;
    double value; // full scale 1.0
};

AVFrame* MakeFrame(const FrameShape& shape, int samples) {
    AVFrame* frame = av_frame_alloc();
    frame->format = shape.format;
    frame->sample_rate = shape.rate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, shape.channels);
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    const bool planar = av_sample_fmt_is_planar(shape.format);
    const bool isFloat = av_get_packed_sample_fmt(shape.format) == AV_SAMPLE_FMT_FLT;
    for (int c = 0; c < shape.channels; ++c) {
        const double v = shape.value * (c % 2 == 0 ? 1.0 : -1.0);
        for (int i = 0; i < samples; ++i) {
            const int plane = planar ? c : 0;
            const int index = planar ? i : i * shape.channels + c;
            if (isFloat)
                reinterpret_cast<float*>(frame->extended_data[plane])[index] = static_cast<float>(v);
            else
                reinterpret_cast<int16_t*>(frame->extended_data[plane])[index] =
                    static_cast<int16_t>(std::lround(v * 32768.0));
        }
    }
    return frame;
}

// Stereo 16-bit output samples as (left, right) pairs.
std::vector<std::pair<int, int>> Pairs(const std::vector<uint8_t>& pcm) {
    const std::vector<int16_t> s = yf::test::Samples(pcm);
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out.emplace_back(s[i], s[i + 1]);
    return out;
}

TEST(PcmResampler, AFrameOfAnotherShapeIsConvertedAsWhatItIs) {
    // 1024 stereo samples at 44.1 kHz, then 1024 of another shape; each part comes out at its own
    // length with its own values (a mono frame mixed into both channels at -3 dB).
    const FrameShape first{2, AV_SAMPLE_FMT_S16P, 44100, 0.25};
    struct Case {
        const char* what;
        FrameShape then;
        int left, right; // expected in the middle of the second part
    };
    const int mono = static_cast<int>(std::lround(0.5 * 32768.0 * M_SQRT1_2));
    const Case cases[] = {
        {"stereo to mono", {1, AV_SAMPLE_FMT_S16P, 44100, 0.5}, mono, mono},
        {"16-bit to float", {2, AV_SAMPLE_FMT_FLTP, 44100, 0.125}, 4096, -4096},
        {"planar to packed", {2, AV_SAMPLE_FMT_S16, 44100, 0.375}, 12288, -12288},
        {"44.1 kHz to 22.05 kHz", {2, AV_SAMPLE_FMT_S16P, 22050, 0.5}, 16384, -16384},
    };
    for (const Case& c : cases) {
        AVFrame* a = MakeFrame(first, 1024);
        AVFrame* b = MakeFrame(c.then, 1024);
        ASSERT_TRUE(a && b) << c.what;
        yf::codec::PcmResampler resampler(44100, 2, 16);
        std::vector<uint8_t> pcm;
        EXPECT_TRUE(resampler.Append(a, &pcm)) << c.what;
        EXPECT_TRUE(resampler.Append(b, &pcm)) << c.what;
        EXPECT_TRUE(resampler.Append(nullptr, &pcm)) << c.what;
        const std::vector<std::pair<int, int>> out = Pairs(pcm);
        const size_t secondLength = static_cast<size_t>(1024 * 44100 / c.then.rate);
        EXPECT_NEAR(static_cast<double>(out.size()), 1024.0 + static_cast<double>(secondLength), 2.0)
            << c.what;
        ASSERT_GT(out.size(), 1024u + secondLength / 2) << c.what;
        EXPECT_NEAR(out[512].first, 8192, 2) << c.what;
        EXPECT_NEAR(out[512].second, -8192, 2) << c.what;
        const auto& middle = out[1024 + secondLength / 2];
        EXPECT_NEAR(middle.first, c.left, 2) << c.what;
        EXPECT_NEAR(middle.second, c.right, 2) << c.what;
        av_frame_free(&a);
        av_frame_free(&b);
    }
}

TEST(PcmResampler, AFrameThatCannotBeConvertedIsRefusedAndTheNextStillIs) {
    AVFrame* good = MakeFrame({2, AV_SAMPLE_FMT_S16P, 44100, 0.25}, 256);
    AVFrame* noChannels = MakeFrame({1, AV_SAMPLE_FMT_S16P, 44100, 0.25}, 256);
    AVFrame* noFormat = MakeFrame({1, AV_SAMPLE_FMT_S16P, 44100, 0.25}, 256);
    ASSERT_TRUE(good && noChannels && noFormat);
    av_channel_layout_uninit(&noChannels->ch_layout);
    noFormat->format = AV_SAMPLE_FMT_NONE;
    yf::codec::PcmResampler resampler(44100, 2, 16);
    std::vector<uint8_t> pcm;
    ASSERT_TRUE(resampler.Append(good, &pcm));
    const size_t before = pcm.size();
    EXPECT_FALSE(resampler.Append(noChannels, &pcm));
    EXPECT_FALSE(resampler.Append(noFormat, &pcm));
    EXPECT_EQ(pcm.size(), before);
    EXPECT_TRUE(resampler.Append(good, &pcm));
    EXPECT_TRUE(resampler.Append(nullptr, &pcm));
    EXPECT_NEAR(static_cast<double>(pcm.size()), 512.0 * 4, 8.0);
    av_frame_free(&good);
    av_frame_free(&noChannels);
    av_frame_free(&noFormat);
}

class ChangingStreams : public ::testing::Test {
protected:
    yf::test::TempDir m_dir;
};

TEST_F(ChangingStreams, MusicWhoseSoundTurnsMonoAndSlowerPlaysToItsEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding music that changes part-way");
    const std::string path = m_dir.File("BGM01.wma");
    ASSERT_TRUE(yf::test::MakeChangingMusic(path, {MediaPart{2, 44100, 0.5}, MediaPart{1, 22050, 1.0}}));
    // The file does change: FFmpeg itself decodes stereo frames, then mono ones.
    const std::vector<int> channels = yf::test::DecodedAudioChannels(path);
    ASSERT_FALSE(channels.empty());
    EXPECT_EQ(channels.front(), 2);
    EXPECT_EQ(channels.back(), 1);

    auto decoder = yf::codec::MusicDecoder::Open(path, nullptr);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->OutputFormat().channels, 2);
    const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
    // 1.5 s of 44.1 kHz stereo, give or take the encoder's padding; the mono part is in both
    // channels.
    EXPECT_NEAR(static_cast<double>(pcm.size()) / 176400.0, 1.5, 0.1);
    const std::vector<std::pair<int, int>> out = Pairs(pcm);
    ASSERT_GT(out.size(), 44100u);
    const auto& late = out[out.size() - 22050];
    EXPECT_EQ(late.first, late.second);
}

TEST_F(ChangingStreams, MovieWhoseSoundTurnsMonoAndPictureSmallerPlaysToItsEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding a movie that changes part-way");
    const std::string path = m_dir.File("opening.mpg");
    ASSERT_TRUE(yf::test::MakeChangingMovie(
        path, {MediaPart{2, 44100, 0.5, 320, 240}, MediaPart{1, 22050, 0.5, 160, 128}}));
    const std::vector<int> channels = yf::test::DecodedAudioChannels(path);
    ASSERT_FALSE(channels.empty());
    EXPECT_EQ(channels.front(), 2);
    EXPECT_EQ(channels.back(), 1);

    auto decoder = yf::codec::MovieDecoder::Open(path, nullptr);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    yf::codec::MovieFrame frame;
    size_t sound = 0;
    ASSERT_TRUE(yf::test::ReadMovieToItsEnd(*decoder, &frame, &sound));
    EXPECT_NEAR(static_cast<double>(sound) / 176400.0, 1.0, 0.1);
    EXPECT_GE(decoder->DecodedFrames(), 28);
    // The last picture, of the smaller part, fills the movie's size: blue everywhere.
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(frame.pitch) * 240u);
    for (const auto& [x, y] : {std::pair{2, 2}, {160, 120}, {317, 237}}) {
        const uint8_t* p =
            frame.pixels.data() + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(x) * 3;
        EXPECT_GT(p[0], 200) << x << "," << y;
        EXPECT_LT(p[2], 60) << x << "," << y;
    }
}

// FFmpeg's own log ("[mp3 @ 0x...] ..." about a damaged MPEG audio stream) is off unless shown.
TEST_F(ChangingStreams, FfmpegsOwnLinesShowOnlyWhenAskedFor) {
    const std::string path = m_dir.File("damaged.mp2");
    ASSERT_TRUE(yf::test::MakeChangingMusic(path, {MediaPart{2, 44100, 1.0}}));
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
    ASSERT_GT(bytes.size(), 8000u);
    for (size_t i = 4000; i < 4400; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37);
    m_dir.Write("damaged.mp2", bytes);
    std::string said[2];
    for (bool show : {false, true}) {
        yf::codec::ShowCodecLibraryMessages(show);
        testing::internal::CaptureStderr();
        yf::test::DecodeWholeMusic(path);
        said[show] = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(said[0], "");
    EXPECT_NE(said[1].find(" @ 0x"), std::string::npos) << said[1];
}

} // namespace
