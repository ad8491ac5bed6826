// The movie decoder on small movies made at test time: pictures as bottom-up BGR bitmaps in time
// order, the newest due one taken, the soundtrack as PCM, the end, and files it cannot play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/movie_decoder.h"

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

    // Nothing is due before its time; the first picture is due at 0.
    MovieFrame frame;
    EXPECT_FALSE(decoder->TakeFrame(-1.0, &frame));
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->TakeFrame(0.0, &frame); }));
    EXPECT_DOUBLE_EQ(frame.time, 0.0);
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
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->DecodedFrames() >= 12; }));
    ASSERT_TRUE(decoder->TakeFrame(0.2, &frame));
    EXPECT_NEAR(frame.time, 0.2, 0.034);

    // Everything, read to the end: one second of sound and every picture.
    std::vector<uint8_t> pcm(4096);
    size_t sound = 0;
    ASSERT_TRUE(yf::test::WaitUntil([&] {
        sound += decoder->ReadAudio(pcm.data(), pcm.size());
        decoder->TakeFrame(100.0, &frame);
        return decoder->VideoFinished() && decoder->AudioFinished();
    }));
    EXPECT_NEAR(static_cast<double>(sound) / 176400.0, 1.0, 0.1);
    EXPECT_NEAR(decoder->DecodedAudioSeconds(), 1.0, 0.1);
    EXPECT_EQ(decoder->DecodedFrames(), 30);
    EXPECT_NEAR(frame.time, 29.0 / 30.0, 0.01);
}

// The worker waits while its queues are full, and a stop ends the wait at once.
TEST_F(MovieDecoderTest, StopsWhileWaitingForRoom) {
    yf::test::HangGuard guard(std::chrono::seconds(30), "stopping a waiting decoder");
    auto decoder = MovieDecoder::Open(Path("clip.mpg"), nullptr);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Start());
    ASSERT_TRUE(yf::test::WaitUntil([&] { return decoder->DecodedFrames() >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(decoder->DecodedFrames(), static_cast<int64_t>(MovieDecoder::kMaxQueuedFrames) + 2);
    EXPECT_FALSE(decoder->VideoFinished());
    decoder->Stop();
    decoder.reset(); // joined; nothing left running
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
