// The music reader: paced decoding into the queue, byte windows, states, loop points of a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/wma_reader_callback.h"
#include "hang_guard.h"
#include "io/game_path.h"
#include "media_fixtures.h"
#include "memory_file.h"

using yf::sound::E_FAIL;
using yf::test::WaitUntil;

namespace {

// The music files are made and decoded once for the whole suite, and the tests then only read
// them. s_pcm holds the full decode of s_music and is the reference that queued output is compared
// with byte for byte.
class MusicReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new yf::test::TempDir();
        s_music = s_dir->File("bgm01.wma");
        ASSERT_TRUE(yf::test::MakeMusic(s_music, 2.0, "Field theme\n#loop 0.5 1.5"));
        s_plain = s_dir->File("plain.wma");
        ASSERT_TRUE(yf::test::MakeMusic(s_plain, 0.5, ""));
        s_pcm = yf::test::DecodeWholeMusic(s_music);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    // Reads the whole queue once the reader has ended.
    static std::vector<uint8_t> Drain(YFWmaReaderCallback& reader) {
        // Waiting for kEnded first lets a single read collect everything, since no more data is
        // queued after that. The 8 MiB buffer is far larger than two seconds of this music, about
        // 352,800 bytes.
        EXPECT_TRUE(WaitUntil([&] { return reader.GetState() == YFWmaReaderCallback::kEnded; }));
        std::vector<uint8_t> out(8 * 1024 * 1024);
        uint32_t got = 0;
        EXPECT_EQ(0, reader.ReadQueued(out.data(), static_cast<uint32_t>(out.size()), &got));
        out.resize(got);
        return out;
    }

    static yf::test::TempDir* s_dir;
    static std::string s_music, s_plain;
    static std::vector<uint8_t> s_pcm;
};

yf::test::TempDir* MusicReader::s_dir = nullptr;
std::string MusicReader::s_music, MusicReader::s_plain;
std::vector<uint8_t> MusicReader::s_pcm;

} // namespace

TEST_F(MusicReader, LoopPointsComeFromTheDescription) {
    double start = -1, end = -1;
    ASSERT_EQ(0, ReadWmaLoopPoints(s_music.c_str(), &start, &end));
    EXPECT_DOUBLE_EQ(0.5, start);
    EXPECT_DOUBLE_EQ(1.5, end);
    // Both values go back to -1 so that the checks at the end can show that neither failing call
    // wrote to them.
    start = end = -1;
    EXPECT_EQ(E_FAIL, ReadWmaLoopPoints(s_plain.c_str(), &start, &end));
    EXPECT_EQ(E_FAIL, ReadWmaLoopPoints(s_dir->File("missing.wma").c_str(), &start, &end));
    EXPECT_EQ(-1, start);
    EXPECT_EQ(-1, end);
}

TEST_F(MusicReader, OpensWithItsPcmOutput) {
    YFWmaReaderCallback reader;
    ASSERT_EQ(0, reader.Open(s_music.c_str()));
    EXPECT_EQ(YFWmaReaderCallback::kOpened, reader.GetState());
    EXPECT_EQ(44100u, reader.m_outputFormat.samplesPerSec);
    EXPECT_EQ(16, reader.m_outputFormat.bitsPerSample);
    EXPECT_EQ(2, reader.m_outputFormat.channels);
    // 44100 samples times 2 channels times 2 bytes gives 176400 bytes per second, the rate behind
    // the byte windows used in the tests below.
    EXPECT_EQ(176400u, reader.m_outputFormat.avgBytesPerSec);
    EXPECT_EQ(E_FAIL, reader.Open(s_music.c_str())); // not closed
    EXPECT_EQ(0, reader.Close());
    EXPECT_EQ(YFWmaReaderCallback::kClosed, reader.GetState());
    // Guards the reference itself: an empty or badly cut decode would make the comparisons with
    // s_pcm meaningless. Two seconds come to about 352,800 bytes, so the limit leaves room for
    // codec padding or trimming.
    ASSERT_GT(s_pcm.size(), 300000u);
}

TEST_F(MusicReader, BadFilesAndStartsFailAndLeaveItClosed) {
    YFWmaReaderCallback reader;
    EXPECT_LT(reader.Open(s_dir->File("missing.wma").c_str()), 0);
    EXPECT_EQ(YFWmaReaderCallback::kClosed, reader.GetState());
    s_dir->Write("broken.wma", std::string("not a media file at all"));
    EXPECT_LT(reader.Open(s_dir->File("broken.wma").c_str()), 0);
    // Starting without an open file fails and moves the state to kStartFailed. Close then reports
    // E_FAIL too, yet still brings the reader back to kClosed.
    EXPECT_EQ(E_FAIL, reader.Start());
    EXPECT_EQ(YFWmaReaderCallback::kStartFailed, reader.GetState());
    EXPECT_EQ(E_FAIL, reader.Close());
    EXPECT_EQ(YFWmaReaderCallback::kClosed, reader.GetState());
}

TEST_F(MusicReader, WithoutWindowQueuesTheWholeMusic) {
    YFWmaReaderCallback reader;
    ASSERT_EQ(0, reader.Open(s_music.c_str()));
    ASSERT_EQ(0, reader.Start());
    std::vector<uint8_t> got = Drain(reader);
    EXPECT_EQ(s_pcm, got);
    // The total is checked after Drain has emptied the queue, so it counts the bytes kept over the
    // run and not those still waiting.
    EXPECT_EQ(static_cast<int32_t>(s_pcm.size()), reader.m_nKeptTotal);
    // The 99 is there to be overwritten: reading an empty queue succeeds and must set the count to
    // 0.
    uint32_t count = 99;
    uint8_t byte = 0;
    EXPECT_EQ(0, reader.ReadQueued(&byte, 1, &count)); // nothing left
    EXPECT_EQ(0u, count);
}

TEST_F(MusicReader, WindowCutsTheLoopRegion) {
    YFWmaReaderCallback reader;
    ASSERT_EQ(0, reader.Open(s_music.c_str()));
    // The window is in bytes of PCM output: 0.5 * 176400 = 88200 and 1.5 * 176400 = 264600. It is
    // set before Start and leaves 264600 - 88200 = 176400 bytes, one second.
    reader.m_nWindowStart = 88200; // 0.5 s
    reader.m_nWindowEnd = 264600;  // 1.5 s: the reader ends there although the file goes on
    ASSERT_EQ(0, reader.Start());
    std::vector<uint8_t> got = Drain(reader);
    ASSERT_EQ(176400u, got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), s_pcm.begin() + 88200));
    // The delivered position stays short of the full decode, which shows that decoding ended at
    // the window and did not run on with its output dropped.
    EXPECT_LT(reader.m_nDeliveredPosition, s_pcm.size());

    // Stopped, it starts again from the beginning.
    EXPECT_EQ(0, reader.Stop());
    // Stop leads back to kOpened, not kClosed, so the next Start needs no new Open.
    EXPECT_EQ(YFWmaReaderCallback::kOpened, reader.GetState());
    reader.ClearQueue();
    reader.m_nWindowStart = 0;
    reader.m_nWindowEnd = YFWmaReaderCallback::kNoWindowEnd;
    ASSERT_EQ(0, reader.Start());
    EXPECT_EQ(s_pcm, Drain(reader));
}

TEST_F(MusicReader, ReadsInPiecesFromTheFront) {
    YFWmaReaderCallback reader;
    ASSERT_EQ(0, reader.Open(s_music.c_str()));
    ASSERT_EQ(0, reader.Start());
    // The reader must have ended before the loop below, because a short read is taken there as the
    // end of the data. During decoding it could just mean that the queue had run low.
    ASSERT_TRUE(WaitUntil([&] { return reader.GetState() == YFWmaReaderCallback::kEnded; }));
    std::vector<uint8_t> all;
    std::vector<uint8_t> piece(1000);
    for (;;) {
        uint32_t got = 0;
        ASSERT_EQ(0, reader.ReadQueued(piece.data(), 1000, &got));
        all.insert(all.end(), piece.begin(), piece.begin() + got);
        if (got < 1000)
            break;
    }
    EXPECT_EQ(s_pcm, all);
    EXPECT_EQ(0, reader.GetQueuedSampleCount());
}

// The sound manager names music by the current folder and a game path with backslashes.
TEST_F(MusicReader, GamePathsResolveInsideTheGameFolder) {
    yf::test::TempDir game;
    game.Write("Data/BGM/BGM01.wma", yf::test::ReadWholeFile(s_music));
    yf::SetGameRoot(game.Path());
    // This path names the current folder, not the game folder, and differs in case from the file
    // written above. It opens only if the current folder's prefix is mapped to the game root and
    // case is ignored.
    std::string cwdPath = std::filesystem::current_path().string() + "\\data\\bgm\\bgm01.WMA";
    for (const std::string& path : {std::string("data\\bgm\\BGM01.wma"), cwdPath}) {
        YFWmaReaderCallback reader;
        EXPECT_EQ(0, reader.Open(path.c_str())) << path;
        double start = -1, end = -1;
        EXPECT_EQ(0, ReadWmaLoopPoints(path.c_str(), &start, &end)) << path;
        EXPECT_DOUBLE_EQ(1.5, end);
    }
    // One step down into data and two steps up end above the game root, so the open must fail.
    YFWmaReaderCallback outside;
    EXPECT_LT(outside.Open("data\\..\\..\\bgm01.wma"), 0);
    // The root is set through a free function and would outlast this test, so it is cleared for
    // the ones that follow.
    yf::SetGameRoot("");
}

namespace {

// A runtime that never reports the file opened.
class SilentRuntimeReader : public YFWmaReaderCallback {
public:
    // Only Opened is swallowed. Every other status still reaches the base class, so Open is left
    // waiting for the one answer that never comes.
    void OnStatus(yf::codec::MediaStatus status, int32_t result) override {
        if (status != yf::codec::MediaStatus::Opened)
            YFWmaReaderCallback::OnStatus(status, result);
    }
};

} // namespace

TEST_F(MusicReader, OpenGivesUpOnARuntimeThatNeverAnswers) {
    yf::test::HangGuard guard(std::chrono::seconds(30), "an open without an answer");
    SilentRuntimeReader reader;
    // A wait of 100 ms keeps the test short and well inside the guard's 30 seconds.
    reader.m_nOpenTimeoutMs = 100;
    EXPECT_EQ(E_FAIL, reader.Open(s_music.c_str()));
    EXPECT_EQ(YFWmaReaderCallback::kClosed, reader.GetState());
    EXPECT_EQ(0, reader.GetQueuedSampleCount()); // the lock is free
    EXPECT_EQ(E_FAIL, reader.Start());
}
