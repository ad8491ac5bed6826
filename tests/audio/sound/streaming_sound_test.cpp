// The streaming buffer on the loopback device: passes between loop points, refills, self-stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "audio/sound_device.h"
#include "audio/streaming_sound.h"
#include "audio/wma_reader_callback.h"
#include "media_fixtures.h"
#include "memory_file.h"

using namespace yf::sound;
using yf::test::WaitUntil;

namespace {

constexpr uint32_t kMusicFlags =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
constexpr uint32_t kSliceFrames = 1024;

// True when the handler has what it needs to write its next block, so that rendering faster
// than real time never outruns the decoders.
bool ReadyToRefill(YFStreamingSound& sound, uint32_t block) {
    YFWmaReaderCallback* current = sound.GetCurrentReader();
    if (!current || sound.IsSilent() || sound.HasEnded())
        return true;
    uint32_t queued;
    {
        std::lock_guard lock(current->m_lock);
        queued = current->m_nQueuedBytes;
    }
    if (current->GetState() != YFWmaReaderCallback::kEnded)
        return queued >= block;
    if (queued >= block)
        return true;
    // A pass change takes the rest of the block from the next reader.
    YFWmaReaderCallback* next = sound.GetNextReader();
    if (!next || next->GetState() == YFWmaReaderCallback::kOpened) // last pass: nothing follows
        return true;
    // The standby decodes slowly until the pass change resumes it; the test cannot wait for that.
    next->Resume();
    std::lock_guard lock(next->m_lock);
    return next->m_nQueuedBytes >= block || next->GetState() == YFWmaReaderCallback::kEnded;
}

// Plays the music on the loopback device until it stops itself or maxFrames are rendered; the
// rendered stereo samples.
std::vector<int16_t> PlayFor(const std::string& path, int32_t playCount, double loopStart, double loopEnd,
                             size_t maxFrames) {
    YFSoundDevice device;
    EXPECT_EQ(0, device.CreateOn(OpenLoopbackDevice(44100, 2), 2, 44100, 16));
    auto reader = std::make_unique<YFWmaReaderCallback>();
    EXPECT_EQ(0, reader->Open(path.c_str()));
    uint32_t notifySize = 44100 * 4 / 3;
    notifySize -= notifySize % 4;
    NotifyEvent event;
    std::unique_ptr<YFStreamingSound> sound;
    EXPECT_EQ(0, device.CreateStreamingSound(&sound, path.c_str(), playCount, loopStart, loopEnd, kMusicFlags,
                                             Algorithm3D::Default, 6, notifySize, &event, std::move(reader)));
    std::vector<int16_t> rendered;
    if (!sound)
        return rendered;
    YFWmaReaderCallback* first = sound->GetCurrentReader();
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard lock(first->m_lock);
        return first->m_nQueuedBytes >= sound->GetBufferSize() ||
               first->GetState() == YFWmaReaderCallback::kEnded;
    }));
    EXPECT_EQ(0, sound->Reset());
    EXPECT_EQ(0, sound->FillBuffer(sound->GetBuffer(0), false));
    EXPECT_EQ(0, sound->Play(0, DSBPLAY_LOOPING));

    std::vector<float> slice(kSliceFrames * 2);
    while (sound->IsSoundPlaying() && rendered.size() < maxFrames * 2) {
        device.GetDevice()->Render(slice.data(), kSliceFrames);
        for (float v : slice)
            rendered.push_back(
                static_cast<int16_t>(std::lround(std::clamp(v * 32768.0f, -32768.0f, 32767.0f))));
        if (event.Wait(0)) {
            bool ready = WaitUntil([&] { return ReadyToRefill(*sound, notifySize); });
            if (!ready) {
                auto* c = sound->GetCurrentReader();
                auto* n = sound->GetNextReader();
                ADD_FAILURE() << "decoders stalled: passes " << sound->GetPassesCompleted()
                              << ", current state " << (c ? c->GetState() : -1) << " queued "
                              << (c ? c->m_nQueuedBytes : 0) << " delivered "
                              << (c ? c->m_nDeliveredPosition : 0) << ", next state "
                              << (n ? n->GetState() : -1) << " queued " << (n ? n->m_nQueuedBytes : 0)
                              << " delivered " << (n ? n->m_nDeliveredPosition : 0);
                break;
            }
            EXPECT_EQ(0, sound->HandleNotification(0));
        }
    }
    EXPECT_FALSE(sound->IsSilent() && !sound->HasEnded()) << "a refill ran short";
    return rendered;
}

std::vector<int16_t> PlayToEnd(const std::string& path, int32_t playCount, double loopStart, double loopEnd,
                               size_t maxFrames) {
    std::vector<int16_t> rendered = PlayFor(path, playCount, loopStart, loopEnd, maxFrames);
    EXPECT_LT(rendered.size(), maxFrames * 2) << "the music did not stop itself";
    return rendered;
}

// Compares the rendered samples with the expected music, then silence to the end.
void ExpectMusic(const std::vector<int16_t>& rendered, const std::vector<int16_t>& expected) {
    ASSERT_GE(rendered.size(), expected.size());
    size_t bad = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::abs(rendered[i] - expected[i]) > 1 && bad++ < 5)
            ADD_FAILURE() << "sample " << i << ": " << rendered[i] << " != " << expected[i];
    for (size_t i = expected.size(); i < rendered.size(); ++i)
        if (rendered[i] != 0 && bad++ < 5)
            ADD_FAILURE() << "sample " << i << " after the music: " << rendered[i];
    // It stops a quarter second or so after the music, not much later.
    EXPECT_LT(rendered.size(), expected.size() + 2 * 44100);
}

class StreamingSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new yf::test::TempDir();
        s_music = s_dir->File("bgm02.wma");
        ASSERT_TRUE(yf::test::MakeMusic(s_music, 5.0, "#loop 2.2 4.0"));
        s_pcm = yf::test::Samples(yf::test::DecodeWholeMusic(s_music));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // Stereo samples [from, to) seconds of the music (to < 0: its end).
    static std::vector<int16_t> Part(double from, double to) {
        size_t a = static_cast<size_t>(from * 44100) * 2;
        size_t b = to < 0 ? s_pcm.size() : static_cast<size_t>(to * 44100) * 2;
        return std::vector<int16_t>(s_pcm.begin() + static_cast<std::ptrdiff_t>(a),
                                    s_pcm.begin() + static_cast<std::ptrdiff_t>(b));
    }
    static yf::test::TempDir* s_dir;
    static std::string s_music;
    static std::vector<int16_t> s_pcm;
};

yf::test::TempDir* StreamingSound::s_dir = nullptr;
std::string StreamingSound::s_music;
std::vector<int16_t> StreamingSound::s_pcm;

} // namespace

TEST_F(StreamingSound, ThreePassesLoopBetweenTheLoopPoints) {
    // Pass 0 runs longer than the ring buffer, so the standby reader is ready for pass 1.
    std::vector<int16_t> expected = Part(0.0, 4.0);
    for (auto part : {Part(2.2, 4.0), Part(2.2, -1)})
        expected.insert(expected.end(), part.begin(), part.end());
    ExpectMusic(PlayToEnd(s_music, 3, 2.2, 4.0, 44100 * 14), expected);
}

TEST_F(StreamingSound, PlayCountOnePlaysTheMusicOnce) {
    ExpectMusic(PlayToEnd(s_music, 1, 2.2, 4.0, 44100 * 9), s_pcm);
}

TEST_F(StreamingSound, LoopEndBeyondTheMusicRunsEveryPassToTheEnd) {
    std::vector<int16_t> expected = s_pcm;
    std::vector<int16_t> second = Part(2.2, -1);
    expected.insert(expected.end(), second.begin(), second.end());
    ExpectMusic(PlayToEnd(s_music, 2, 2.2, 9999.0, 44100 * 12), expected);
}

TEST(StreamingSoundDevice, RefusesMissingArguments) {
    YFSoundDevice device;
    NotifyEvent event;
    std::unique_ptr<YFStreamingSound> sound;
    EXPECT_EQ(CO_E_NOTINITIALIZED,
              device.CreateStreamingSound(&sound, "x.wma", 1, 0, 9999, kMusicFlags, Algorithm3D::Default, 6,
                                          58800, &event, nullptr));
    ASSERT_EQ(0, device.CreateOn(OpenNullDevice(true), 2, 44100, 16));
    EXPECT_EQ(E_INVALIDARG, device.CreateStreamingSound(&sound, nullptr, 1, 0, 9999, kMusicFlags,
                                                        Algorithm3D::Default, 6, 58800, &event, nullptr));
    EXPECT_EQ(E_INVALIDARG, device.CreateStreamingSound(&sound, "x.wma", 1, 0, 9999, kMusicFlags,
                                                        Algorithm3D::Default, 6, 58800, nullptr, nullptr));
    yf::test::TempDir dir;
    EXPECT_EQ(E_FAIL,
              device.CreateStreamingSound(&sound, dir.File("missing.wma").c_str(), 1, 0, 9999, kMusicFlags,
                                          Algorithm3D::Default, 6, 58800, &event, nullptr));
    EXPECT_EQ(nullptr, sound);
}

TEST_F(StreamingSound, PlayCountZeroLoopsWithoutEnd) {
    // Render a fixed stretch: pass 0 and three loop passes, the readers alternating.
    std::vector<int16_t> expected = Part(0.0, 4.0);
    for (int i = 0; i < 3; ++i) {
        std::vector<int16_t> loop = Part(2.2, 4.0);
        expected.insert(expected.end(), loop.begin(), loop.end());
    }
    size_t frames = expected.size() / 2;
    std::vector<int16_t> rendered = PlayFor(s_music, 0, 2.2, 4.0, frames + kSliceFrames);
    ASSERT_GE(rendered.size(), expected.size());
    rendered.resize(expected.size());
    size_t bad = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::abs(rendered[i] - expected[i]) > 1 && bad++ < 5)
            ADD_FAILURE() << "sample " << i << ": " << rendered[i] << " != " << expected[i];
}

TEST_F(StreamingSound, StarvedNotificationLeavesTheBlockUnwritten) {
    YFSoundDevice device;
    ASSERT_EQ(0, device.CreateOn(OpenLoopbackDevice(44100, 2), 2, 44100, 16));
    auto reader = std::make_unique<YFWmaReaderCallback>();
    ASSERT_EQ(0, reader->Open(s_music.c_str()));
    NotifyEvent event;
    std::unique_ptr<YFStreamingSound> sound;
    ASSERT_EQ(0, device.CreateStreamingSound(&sound, s_music.c_str(), 1, 0.0, 9999.0, kMusicFlags,
                                             Algorithm3D::Default, 6, 58800, &event, std::move(reader)));
    YFWmaReaderCallback* current = sound->GetCurrentReader();
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(current->m_lock);
        return current->m_nQueuedBytes >= 6 * 58800;
    }));
    ASSERT_EQ(0, sound->Reset());
    ASSERT_EQ(0, sound->FillBuffer(sound->GetBuffer(0), false));
    EXPECT_EQ(0u, sound->GetNextWriteOffset()); // a full ring
    ASSERT_EQ(0, sound->Play(0, DSBPLAY_LOOPING));
    std::vector<float> slice(kSliceFrames * 2);
    while (!event.Wait(0))
        device.GetDevice()->Render(slice.data(), kSliceFrames);
    current->ClearQueue(); // less than a block queued
    if (current->GetState() != YFWmaReaderCallback::kEnded) {
        EXPECT_EQ(0, sound->HandleNotification(0));
        EXPECT_EQ(0u, sound->GetNextWriteOffset());
    }
}

// In real time on OpenAL's null output, with a notification thread as the manager runs one: the
// music plays once and stops itself; deleting a sound while the thread refills is safe.
TEST_F(StreamingSound, RefillsFromANotificationThreadInRealTime) {
    yf::test::TempDir dir;
    std::string shortMusic = dir.File("short.wma");
    ASSERT_TRUE(yf::test::MakeMusic(shortMusic, 0.8, ""));
    YFSoundDevice device;
    ASSERT_EQ(0, device.Create(nullptr, DSSCL_PRIORITY, 2, 44100, 16));
    NotifyEvent event;
    std::unique_ptr<YFStreamingSound> sound;
    std::mutex pointerLock;
    YFStreamingSound* shared = nullptr;
    std::atomic<bool> quit{false};
    std::atomic<int> failures{0};
    std::thread notifier([&] {
        while (!quit) {
            if (!event.Wait(20))
                continue;
            std::lock_guard lock(pointerLock);
            if (shared && shared->HandleNotification(0) < 0)
                ++failures;
        }
    });
    for (int round = 0; round < 2; ++round) {
        auto reader = std::make_unique<YFWmaReaderCallback>();
        ASSERT_EQ(0, reader->Open(shortMusic.c_str()));
        ASSERT_EQ(0, device.CreateStreamingSound(&sound, shortMusic.c_str(), 1, 0.0, 9999.0, kMusicFlags,
                                                 Algorithm3D::Default, 6, 58800, &event, std::move(reader)));
        YFWmaReaderCallback* first = sound->GetCurrentReader();
        ASSERT_TRUE(WaitUntil([&] { return first->GetState() == YFWmaReaderCallback::kEnded; }));
        ASSERT_EQ(0, sound->Reset());
        ASSERT_EQ(0, sound->FillBuffer(sound->GetBuffer(0), false));
        ASSERT_EQ(0, sound->Play(0, DSBPLAY_LOOPING));
        {
            std::lock_guard lock(pointerLock);
            shared = sound.get();
        }
        if (round == 0) {
            EXPECT_TRUE(WaitUntil([&] { return !sound->IsSoundPlaying(); }));
            EXPECT_TRUE(sound->HasEnded());
        }
        {
            std::lock_guard lock(pointerLock);
            shared = nullptr;
        }
        sound->Stop();
        sound.reset();
    }
    quit = true;
    notifier.join();
    EXPECT_EQ(0, failures.load());
}

// The demo's looping music damaged part-way plays past its damage to the end of its first pass,
// and only there goes back to its loop start; a refused packet plays as silence of its length, so
// the pass is as long as the undamaged piece's and the loop starts at the same sample.
class DamagedMusicStreaming : public ::testing::TestWithParam<yf::test::DamagedMusic> {};

TEST_P(DamagedMusicStreaming, LoopsOnlyAtItsEnd) {
    const yf::test::DamagedMusic& damage = GetParam();
    yf::test::TempDir dir;
    const std::string path = yf::test::WriteDamagedMusic(damage, dir);
    ASSERT_FALSE(path.empty()) << "the demo's " << damage.name << " is not built";
    const std::vector<uint8_t> bytes = yf::test::DecodeWholeMusic(path);
    ASSERT_TRUE(yf::test::KeepsItsTime(
        bytes, yf::test::DecodeWholeMusic(yf::test::BuiltDemoMusicFolder() + "/" + damage.name),
        damage.loopStart, damage.loopEnd));
    const std::vector<int16_t> pcm = yf::test::Samples(bytes);
    // Two passes: the whole piece (its loop end lies at its end), then from the loop start on.
    std::vector<int16_t> expected = pcm;
    expected.insert(expected.end(), pcm.begin() + static_cast<std::ptrdiff_t>(damage.loopStart * 44100) * 2,
                    pcm.end());
    ExpectMusic(PlayToEnd(path, 2, damage.loopStart, damage.loopEnd, expected.size() / 2 + 44100 * 3),
                expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, DamagedMusicStreaming, ::testing::ValuesIn(yf::test::DamagedDemoMusic()),
                         yf::test::DamagedMusicName());
