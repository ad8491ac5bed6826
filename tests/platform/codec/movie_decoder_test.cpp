// The movie decoder on small movies made at test time: pictures as bottom-up BGR bitmaps in time
// order, the newest due one taken, the soundtrack as PCM, the end, and files it cannot play.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/ffmpeg_audio.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/movie_times.h"
#include "platform/codec/music_decoder.h"

namespace {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;
using yf::codec::MovieOpenError;

class MovieDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new yf::test::TempDir();
        ASSERT_TRUE(yf::test::MakeMovie(s_dir->File("clip.mpg"), 1.0, true));
        ASSERT_TRUE(yf::test::MakeMovie(s_dir->File("silent.mpg"), 0.5, false));
        ASSERT_TRUE(yf::test::RunFfmpeg(
            {"-f", "lavfi", "-i", "sine=f=440:d=0.5", "-c:a", "mp2", s_dir->File("tone.mp2")}));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::string Path(const char* name) { return s_dir->File(name); }

    static yf::test::TempDir* s_dir;
};
yf::test::TempDir* MovieDecoderTest::s_dir = nullptr;

// The pixel (blue, green, red) at column x of bottom-up row y.
const uint8_t* Pixel(const MovieFrame& f, int x, int y) {
    return f.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(f.pitch) +
           static_cast<size_t>(x) * 3;
}

TEST_F(MovieDecoderTest, PicturesAndSoundtrack) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "decoding a movie");
    MovieOpenError error = MovieOpenError::Source;
    auto decoder = MovieDecoder::Open(Path("clip.mpg"), &error);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(error, MovieOpenError::None);
    EXPECT_EQ(decoder->Width(), 320);
    EXPECT_EQ(decoder->Height(), 240);
    EXPECT_TRUE(decoder->HasAudio());
    EXPECT_EQ(decoder->AudioFormat().channels, 2);
    EXPECT_EQ(decoder->AudioFormat().samplesPerSec, 44100u);
    ASSERT_TRUE(decoder->Start());

    // Nothing is due before its time; the first picture is due when the video starts on the
    // movie's clock, whose 0 is the sound's start (the MP2 sound's first stamp 0.522422 s, the
    // video's 0.533333 s, as ffmpeg writes the clip).
    MovieFrame frame;
    EXPECT_FALSE(decoder->TakeFrame(-1.0, &frame));
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->NextFrameTime().has_value(); }));
    EXPECT_FALSE(decoder->TakeFrame(0.0, &frame));
    ASSERT_TRUE(decoder->TakeFrame(0.011, &frame));
    EXPECT_NEAR(frame.time, 0.533333 - 0.522422, 0.0001);
    EXPECT_EQ(frame.pitch, 960);
    ASSERT_EQ(frame.pixels.size(), 960u * 240u);
    // Rows run bottom-up: blue at the bottom, red at the top, green right of column 255.
    const uint8_t* bottom = Pixel(frame, 100, 20);
    EXPECT_GT(bottom[0], 200);
    EXPECT_LT(bottom[2], 60);
    const uint8_t* top = Pixel(frame, 100, 220);
    EXPECT_GT(top[2], 200);
    EXPECT_LT(top[0], 60);
    const uint8_t* right = Pixel(frame, 300, 120);
    EXPECT_GT(right[1], 200);
    EXPECT_LT(right[2], 60);

    // Taking at a later time gives the newest due picture; the ones before it are dropped.
    ASSERT_TRUE(decoder->TakeFrameAt(0.2, &frame, std::chrono::milliseconds(5000)));
    EXPECT_NEAR(frame.time, 0.2, 0.034);
    // The next queued picture's time is told without taking it: the one after.
    const std::optional<double> next = decoder->NextFrameTime();
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(*next, frame.time + 1.0 / 30.0, 0.01);
    EXPECT_EQ(decoder->NextFrameTime(), next);

    // Everything, read to the end: one second of sound and every picture.
    size_t sound = 0;
    ASSERT_TRUE(yf::test::ReadMovieToItsEnd(*decoder, &frame, &sound));
    EXPECT_NEAR(static_cast<double>(sound) / 176400.0, 1.0, 0.1);
    EXPECT_NEAR(decoder->DecodedAudioSeconds(), 1.0, 0.1);
    EXPECT_EQ(decoder->DecodedFrames(), 30);
    EXPECT_NEAR(frame.time, 29.0 / 30.0 + 0.533333 - 0.522422, 0.01);
}

// The worker waits while its queues are full, and a stop ends the wait at once.
TEST_F(MovieDecoderTest, StopsWhileWaitingForRoom) {
    yf::test::HangGuard guard(std::chrono::seconds(30), "stopping a waiting decoder");
    auto decoder = MovieDecoder::Open(Path("clip.mpg"), nullptr);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->DecodedFrames() >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Besides the queue, the last two pictures decoded wait for those after them, which tell
    // whether their times lie between their neighbours'.
    EXPECT_LE(decoder->DecodedFrames(), static_cast<int64_t>(MovieDecoder::kQueuedFrames + 2));
    EXPECT_FALSE(decoder->VideoFinished());
    decoder->Stop();
    decoder.reset(); // joined; nothing left running
}

// A WebM written as to a pipe gives no length, so the 0.2 s soundtrack's end is known only once
// the sound has ended; its pictures lie an hour later. On a clock stepped straight to each queued
// picture's time (as a player that skips ahead would), none is shown more than 10 s past the
// sound's end, and the sound is not delayed by them.
TEST_F(MovieDecoderTest, PicturesFarPastASoundtrackOfUnknownEndAreHeldToItsEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "playing pictures an hour past the sound");
    const std::string path = Path("far-pictures.webm");
    ASSERT_TRUE(yf::test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x32:rate=10:d=0.3", "-f", "lavfi",
                                     "-i", "sine=f=440:d=0.2", "-vf", "setpts=PTS+3600/TB", "-c:v", "libvpx",
                                     "-c:a", "libvorbis", "-live", "1", "-f", "webm", path}));
    auto decoder = MovieDecoder::Open(path, nullptr);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->HasAudio());
    ASSERT_TRUE(decoder->Start());
    MovieFrame frame;
    std::vector<uint8_t> pcm;
    std::vector<uint8_t> chunk(16384);
    std::vector<double> shown;
    double clock = 0.0;
    for (int step = 0; step < 1000; ++step) {
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            shown.push_back(clock);
        while (const size_t n = decoder->ReadAudio(chunk.data(), chunk.size()))
            pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (decoder->VideoFinished() && decoder->AudioFinished())
            break;
        if (const std::optional<double> next = decoder->NextFrameTime())
            clock = std::max(clock, *next);
    }
    ASSERT_TRUE(decoder->VideoFinished() && decoder->AudioFinished());
    const double soundEnd = static_cast<double>(pcm.size()) / 176400.0;
    EXPECT_NEAR(soundEnd, 0.2, 0.1);
    ASSERT_FALSE(shown.empty());
    for (double at : shown)
        EXPECT_LE(at, soundEnd + 10.0);
    // The tone is heard from the start: its first 0.1 s is not silence.
    const std::vector<int16_t> samples = yf::test::Samples(
        std::vector<uint8_t>(pcm.begin(), pcm.begin() + std::min<std::ptrdiff_t>(17640, std::ssize(pcm))));
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t v) { return std::abs(v) > 1000; }));
}

TEST_F(MovieDecoderTest, SilentMovieAndFilesThatAreNoMovie) {
    auto silent = MovieDecoder::Open(Path("silent.mpg"), nullptr);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->HasAudio());
    ASSERT_TRUE(silent->Start());
    MovieFrame frame;
    ASSERT_TRUE(yf::test::WaitUntil([&] {
        silent->TakeFrame(100.0, &frame);
        return silent->VideoFinished();
    }));
    EXPECT_TRUE(silent->AudioFinished());

    std::filesystem::copy_file(Path("clip.mpg"), Path("cut.mpg"));
    std::filesystem::resize_file(Path("cut.mpg"), 6000);
    {
        std::ofstream garbage(Path("garbage.mpg"), std::ios::binary);
        for (int i = 0; i < 5000; ++i)
            garbage.put(static_cast<char>((i * 7919) & 0xFF));
    }
    struct Case {
        const char* file;
        MovieOpenError error;
    };
    for (const Case& c :
         {Case{"missing.mpg", MovieOpenError::Source}, Case{"garbage.mpg", MovieOpenError::Source},
          Case{"tone.mp2", MovieOpenError::Video}}) {
        MovieOpenError error = MovieOpenError::None;
        EXPECT_EQ(MovieDecoder::Open(Path(c.file), &error), nullptr) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }

    // A cut file plays what it holds and ends.
    yf::test::HangGuard guard(std::chrono::seconds(30), "decoding a cut movie");
    auto cut = MovieDecoder::Open(Path("cut.mpg"), nullptr);
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->Start());
    std::vector<uint8_t> pcm(4096);
    ASSERT_TRUE(yf::test::WaitUntil([&] {
        cut->ReadAudio(pcm.data(), pcm.size());
        cut->TakeFrame(100.0, &frame);
        return cut->VideoFinished() && cut->AudioFinished();
    }));
    EXPECT_LT(cut->DecodedFrames(), 30);
}

} // namespace

namespace sample_rate_test {

// A PCM WAV file of 16-bit mono silence whose header claims `rate`; 100 data bytes make it 144.
std::vector<uint8_t> ClaimedRateWav(uint32_t rate) {
    std::vector<uint8_t> out;
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put32(136);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);        // PCM
    put16(1);        // mono
    put32(rate);     // samples per second
    put32(rate * 2); // bytes per second (wraps for absurd rates, as a damaged header may)
    put16(2);
    put16(16);
    tag("data");
    put32(100);
    out.resize(out.size() + 100, 0);
    return out;
}

} // namespace sample_rate_test

TEST(MusicSampleRate, RatesOutsideTheRangeAreRefusedNamingTheRate) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "opening music with a damaged rate");
    yf::test::TempDir dir;
    struct Case {
        uint32_t rate;
        bool taken;
    };
    for (const Case& c : {Case{1140000000u, false}, Case{175000000u, false}, Case{200001u, false},
                          Case{999u, false}, Case{1000u, true}, Case{44100u, true}, Case{200000u, true}}) {
        const std::string path = dir.File("rate" + std::to_string(c.rate) + ".wav");
        dir.Write("rate" + std::to_string(c.rate) + ".wav", sample_rate_test::ClaimedRateWav(c.rate));
        std::string error;
        testing::internal::CaptureStderr();
        auto decoder = yf::codec::MusicDecoder::Open(path, &error);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(decoder != nullptr, c.taken) << c.rate;
        if (c.taken) {
            std::vector<uint8_t> pcm;
            int rc = 1;
            for (int i = 0; i < 100 && rc == 1; ++i)
                rc = decoder->ReadPiece(&pcm);
            EXPECT_EQ(rc, 0) << c.rate;
            EXPECT_TRUE(said.empty()) << said;
        } else {
            const std::string why =
                "the sample rate " + std::to_string(c.rate) + " Hz lies outside 1000..200000 Hz";
            EXPECT_EQ(error, why);
            EXPECT_EQ(said, "music " + path + " is refused: " + why + "\n");
        }
    }
}

TEST(MusicSampleRate, TheSharedResamplerRefusesAFrameOfARateOutsideTheRange) {
    AVFrame* frame = av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    frame->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&frame->ch_layout, 1);
    frame->nb_samples = 64;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, 1, AV_SAMPLE_FMT_S16);
    yf::codec::PcmResampler resampler(44100, 2, 16);
    std::vector<uint8_t> out;
    frame->sample_rate = 1140000000;
    EXPECT_FALSE(resampler.Append(frame, &out));
    EXPECT_TRUE(out.empty());
    frame->sample_rate = 22050;
    EXPECT_TRUE(resampler.Append(frame, &out));
    frame->sample_rate = 500; // a later frame that changes to a rate outside the range
    const size_t before = out.size();
    EXPECT_FALSE(resampler.Append(frame, &out));
    EXPECT_EQ(out.size(), before);
    av_frame_free(&frame);
}

// A soundtrack that cannot be decoded at any rate its stamps tell plays as silence beside the
// pictures, and says why.
TEST_F(MovieDecoderTest, SoundtrackOfARateOutsideTheRangePlaysTheMovieSilent) {
    const std::string path = Path("fast_audio.mkv");
    ASSERT_TRUE(yf::test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.3", "-f",
                                     "lavfi", "-i", "sine=sample_rate=300000:duration=0.3", "-c:v",
                                     "mpeg1video", "-c:a", "pcm_s16le", path}));
    MovieOpenError error = MovieOpenError::Source;
    testing::internal::CaptureStderr();
    auto decoder = MovieDecoder::Open(path, &error);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(error, MovieOpenError::None);
    EXPECT_TRUE(decoder->HasAudio());
    ASSERT_TRUE(decoder->Start());
    MovieFrame frame;
    std::vector<uint8_t> pcm(4096);
    size_t soundBytes = 0;
    bool quiet = true;
    ASSERT_TRUE(yf::test::WaitUntil([&] {
        const size_t got = decoder->ReadAudio(pcm.data(), pcm.size());
        soundBytes += got;
        quiet = quiet && std::all_of(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(got),
                                     [](uint8_t b) { return b == 0; });
        decoder->TakeFrame(100.0, &frame);
        return decoder->VideoFinished() && decoder->AudioFinished();
    }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "movie " + path +
                        " plays without its soundtrack: the sample rate 300000 Hz lies outside "
                        "1000..200000 Hz\n");
    EXPECT_EQ(decoder->DecodedFrames(), 8);
    EXPECT_TRUE(quiet);
    // The silence lasts as long as the pictures (0.3 s at 44.1 kHz, 16-bit stereo).
    EXPECT_NEAR(static_cast<double>(soundBytes) / (44100.0 * 4.0), 0.3, 0.05);
}
