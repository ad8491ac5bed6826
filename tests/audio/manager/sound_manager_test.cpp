// The sound manager on a null device: volume rules, the channels' buffers, sound-effect buffer
// choice and cache, voices and loop sounds read from the sound pack or loose files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "audio/sound_manager.h"
#include "audio/streaming_sound.h"
#include "audio/wave_file.h"
#include "audio/wave_sound.h"
#include "audio/wma_reader_callback.h"
#include "io/debug_log.h"
#include "io/pack_or_loose.h"
#include "media_fixtures.h"
#include "platform/dialog/message_box.h"
#include "platform/sound/sound_system.h"
#include "sound_fixtures.h"

using yf::test::NullDeviceManager;
using yf::test::SoundGameFolder;
using yf::test::ToneRecord;

namespace {

int32_t VolumeOf(YFWaveSound* sound) {
    int32_t v = 1;
    EXPECT_NE(sound, nullptr);
    if (sound)
        sound->GetBuffer(0)->GetVolume(&v);
    return v;
}

} // namespace

TEST(SoundVolume, DecibelStepsOffsetsAndClamping) {
    struct Case {
        float volume, fade, master, adjust;
        int32_t expected;
    };
    const Case cases[] = {
        {100, 0, 0, 0, 0},           {50, 0, 0, 0, -5000},    {0, 0, 0, 0, -10000},
        {100, -100, 0, 0, -10000},   {100, 0, 0, 10, 0},      {99.5f, 0, 0, 0, -50},
        {80, -10, -5, 3, -3201}, // 80 x 0.01 in single precision is just below 0.8
        {100, -4.7619f, 0, 0, -476}, {10, -95, 0, 0, -10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, YFSoundManager::Attenuation(c.volume, c.fade, c.master, c.adjust))
            << c.volume << " " << c.fade << " " << c.master << " " << c.adjust;
}

TEST(SoundManager, InitializeMakesTheVoiceAndEffectBuffers) {
    auto m = NullDeviceManager(2);
    ASSERT_TRUE(m->HasDevice());
    ASSERT_NE(m->GetVoiceSound(), nullptr);
    EXPECT_EQ(YFSoundManager::kVoiceBytes, m->GetVoiceSound()->GetBufferSize());
    for (int i = 0; i < YFSoundManager::kSECount; ++i) {
        ASSERT_NE(m->GetSESound(i), nullptr);
        EXPECT_EQ(YFSoundManager::kSEBytes, m->GetSESound(i)->GetBufferSize());
    }
    const uint32_t flags = m->GetVoiceSound()->GetBuffer(0)->Flags();
    EXPECT_TRUE(flags & yf::sound::DSBCAPS_CTRL3D);
    EXPECT_FALSE(flags & yf::sound::DSBCAPS_LOCSOFTWARE);
    EXPECT_EQ(1, m->SetVoicePosition(1, 2, 3, false));

    // Algorithm 0 has no 3D control, and the hardware flag cleared forces software mixing.
    auto flat = std::make_unique<YFSoundManager>();
    ASSERT_EQ(1, flat->InitializeOn(yf::sound::OpenNullDevice(true), 0, false));
    const uint32_t flatFlags = flat->GetVoiceSound()->GetBuffer(0)->Flags();
    EXPECT_FALSE(flatFlags & yf::sound::DSBCAPS_CTRL3D);
    EXPECT_TRUE(flatFlags & yf::sound::DSBCAPS_LOCSOFTWARE);
    EXPECT_EQ(-1, flat->SetVoicePosition(1, 2, 3, false));
    EXPECT_FLOAT_EQ(3.0f, flat->m_fVoicePos[2]); // stored all the same
}

TEST(SoundManager, WithoutDeviceLoadsFailAndSettersStore) {
    YFSoundManager m;
    int32_t stamp = 0;
    EXPECT_EQ(-1, m.OpenBGM("bgm", "BGM01.wma", 0));
    EXPECT_EQ(-1, m.StartBGM());
    EXPECT_EQ(-1, m.StartVoice());
    EXPECT_EQ(-1, m.LoadSE("se", "a.wvc", &stamp));
    EXPECT_EQ(-1, m.LoadLoopSE("se", "a.wvc"));
    EXPECT_EQ(-1, m.StopVoice());
    EXPECT_FALSE(m.IsVoicePlaying());
    EXPECT_EQ(1, m.SetBGMVolume(150));
    EXPECT_FLOAT_EQ(100.0f, m.m_fBGMVolume);
    EXPECT_EQ(1, m.SetVoiceVolume(-5));
    EXPECT_FLOAT_EQ(0.0f, m.m_fVoiceVolume);
    EXPECT_EQ(1, m.AdjustLoopSEVolume(-7));
    EXPECT_FLOAT_EQ(-7.0f, m.m_fLoopSEAdjust);
    EXPECT_EQ(0, m.GetVoiceLevel(0.5f)); // an empty record is silent
    EXPECT_EQ(-1, m.GetVoiceLevel(100.0f));
    EXPECT_FLOAT_EQ(0.0f, m.GetVoiceLength());
}

TEST(SoundManager, ChannelVolumesReachTheBuffers) {
    auto m = NullDeviceManager();
    m->SetVoiceVolume(50);
    EXPECT_EQ(-5000, VolumeOf(m->GetVoiceSound()));
    m->SetVoiceVolume(100);
    m->SetVoiceFadeVolume(-100);
    EXPECT_EQ(-10000, VolumeOf(m->GetVoiceSound()));
    m->SetVoiceFadeVolume(0);
    m->AdjustVoiceVolume(10); // no amplification above full level
    EXPECT_EQ(0, VolumeOf(m->GetVoiceSound()));
    m->AdjustVoiceVolume(-10);
    EXPECT_EQ(-1000, VolumeOf(m->GetVoiceSound()));

    // The master offset reaches every channel, the SE buffers included.
    m->SetMasterVolume(-20);
    EXPECT_EQ(-3000, VolumeOf(m->GetVoiceSound()));
    for (int i = 0; i < YFSoundManager::kSECount; ++i)
        EXPECT_EQ(-2000, VolumeOf(m->GetSESound(i)));

    // SE volume 200 is kept as given; its product with the buffer volume is clamped to 100.
    m->SetMasterVolume(0);
    EXPECT_EQ(1, m->SetSEVolume(200));
    EXPECT_FLOAT_EQ(200.0f, m->m_fSEVolume);
    EXPECT_EQ(0, m->SEAttenuation(0));
    m->m_fSEBufferVolume[1] = 25; // 200 x 25 / 100 = 50
    EXPECT_EQ(-5000, m->SEAttenuation(1));
    m->AdjustSEVolume(-3);
    EXPECT_EQ(-5300, VolumeOf(m->GetSESound(1)));
}

TEST(SoundManager, FifthEffectTakesTheOldestBufferAndTheCacheFollows) {
    std::map<std::string, std::vector<uint8_t>> members;
    for (const char* name : {"se\\a.wvc", "se\\b.wvc", "se\\c.wvc", "se\\d.wvc", "se\\e.wvc", "other\\c.wvc"})
        members[name] = ToneRecord(0.2);
    SoundGameFolder folder(members);
    auto m = NullDeviceManager();

    int32_t stamps[5] = {};
    const char* files[] = {"a.wvc", "b.wvc", "c.wvc", "d.wvc", "e.wvc"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(1, m->LoadSE("se", files[i], &stamps[i])) << files[i];
        EXPECT_EQ(i + 1, stamps[i]);
        ASSERT_EQ(1, m->StartSE(stamps[i]));
    }
    // The fifth replaced the first (oldest) buffer, whose record left the cache.
    EXPECT_EQ(5, m->GetSEStamp(0));
    EXPECT_EQ(2, m->GetSEStamp(1));
    EXPECT_EQ(4u, m->GetSECacheSize());
    EXPECT_EQ(-1, m->StartSE(stamps[0]));
    EXPECT_EQ(-1, m->SetSEBufferVolume(stamps[0], 50));
    EXPECT_EQ(-4, m->SetSEPosition(stamps[0], 0, 0, 0, false));
    EXPECT_EQ(1, m->SetSEBufferVolume(stamps[1], 50));
    EXPECT_EQ(-5000, VolumeOf(m->GetSESound(1)));
    // The same file name from another folder is the cached record (the folder is no part of the
    // key): the oldest buffer (b) takes c's record, and b's record leaves the cache.
    int32_t again = 0;
    ASSERT_EQ(1, m->LoadSE("other", "c.wvc", &again));
    EXPECT_EQ(6, again);
    EXPECT_EQ(6, m->GetSEStamp(1));
    EXPECT_EQ(m->GetSESound(2)->GetSource(), m->GetSESound(1)->GetSource());
    EXPECT_EQ(3u, m->GetSECacheSize());
    EXPECT_EQ(1, m->StopAllSE());

    // A missing file fails, plays nothing and keeps no record.
    int32_t missing = 77;
    EXPECT_EQ(-1, m->LoadSE("se", "none.wvc", &missing));
    EXPECT_EQ(77, missing);
    EXPECT_EQ(-1, m->StartSE(0));
}

TEST(SoundManager, VoiceFromThePackAndLoose) {
    SoundGameFolder folder({{"voice\\hero\\v1.wvc", ToneRecord(1.0)}});
    folder.Dir().Write("data/voice/hero/Loose.wvc", ToneRecord(0.5));
    folder.Dir().Write("data/voice/hero/bad.wvc", std::string("YFWAVEFILE broken"));
    auto m = NullDeviceManager();

    ASSERT_EQ(1, m->LoadVoice("hero", "v1.wvc"));
    ASSERT_EQ(1, m->StartVoice());
    EXPECT_TRUE(m->IsVoicePlaying());
    // The length includes the 0.1 s of leading silence.
    EXPECT_NEAR(1.1f, m->GetVoiceLength(), 0.01f);
    EXPECT_GT(m->GetVoiceLevel(0.6f), 0);
    EXPECT_EQ(-1, m->GetVoiceLevel(100.0f));
    EXPECT_EQ(1, m->StopVoice());
    EXPECT_FALSE(m->IsVoicePlaying());

    // A loose file below data, found without regard to case.
    ASSERT_EQ(1, m->LoadVoice("hero", "loose.wvc"));
    ASSERT_EQ(1, m->StartVoice());
    EXPECT_NEAR(0.6f, m->GetVoiceLength(), 0.01f);

    // Missing, damaged or outside the game folder: -1.
    EXPECT_EQ(-1, m->LoadVoice("hero", "none.wvc"));
    EXPECT_EQ(-1, m->LoadVoice("hero", "bad.wvc"));
    EXPECT_EQ(-1, m->LoadVoice("..\\..\\..", "v1.wvc"));
}

TEST(SoundManager, LoopSoundSizedToItsRecordAndLooping) {
    SoundGameFolder folder({{"se\\loop.wvc", ToneRecord(0.5)}});
    auto m = NullDeviceManager();
    EXPECT_EQ(-1, m->StartLoopSE());
    EXPECT_EQ(-1, m->StopLoopSE());
    ASSERT_EQ(1, m->LoadLoopSE("se", "loop.wvc"));
    ASSERT_NE(m->GetLoopSESound(), nullptr);
    const uint32_t size = m->GetLoopSESound()->GetBufferSize();
    EXPECT_GT(size, 40000u);
    EXPECT_LE(size, 44100u);
    m->SetLoopSEFadeVolume(-30);
    ASSERT_EQ(1, m->StartLoopSE());
    EXPECT_TRUE(m->IsLoopSEPlaying());
    EXPECT_EQ(-3000, VolumeOf(m->GetLoopSESound()));
    EXPECT_EQ(1, m->StopLoopSE());
    EXPECT_FALSE(m->IsLoopSEPlaying());
    // A failed load leaves no loop sound.
    EXPECT_EQ(-1, m->LoadLoopSE("se", "none.wvc"));
    EXPECT_EQ(nullptr, m->GetLoopSESound());
}

TEST(SoundManager, MusicOpensReplacesAndStarts) {
    SoundGameFolder folder({});
    folder.Dir().Write("data/bgm/.keep", std::string());
    ASSERT_TRUE(yf::test::MakeMusic(folder.Dir().File("data/bgm/BGM01.wma"), 2.0, "#loop 0.5 1.5"));
    ASSERT_TRUE(yf::test::MakeMusic(folder.Dir().File("data/bgm/BGM02.wma"), 1.0, ""));
    auto m = NullDeviceManager();
    EXPECT_EQ(-1, m->StartBGM());

    m->SetBGMVolume(50);
    m->SetBGMFadeVolume(-20);
    ASSERT_EQ(1, m->OpenBGM("bgm\\", "bgm01.wma", 0)); // trailing backslashes and case do not matter
    YFStreamingSound* first = m->GetBGMSound();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(0.0f, m->m_fBGMFade); // a new piece starts without fade
    int32_t volume = 1;
    first->GetBuffer(0)->GetVolume(&volume);
    EXPECT_EQ(-5000, volume);
    // Six blocks of a third of a second of 44.1 kHz stereo 16-bit.
    EXPECT_EQ(6u * 58800u, first->GetBufferSize());
    EXPECT_EQ(1, m->StartBGM());
    EXPECT_TRUE(first->IsSoundPlaying());

    ASSERT_EQ(1, m->OpenBGM("bgm", "BGM02.wma", 1));
    EXPECT_NE(nullptr, m->GetBGMSound());
    EXPECT_EQ(1, m->StopBGM());

    // A piece that cannot be opened leaves no music at all.
    EXPECT_EQ(-1, m->OpenBGM("bgm", "BGM03.wma", 0));
    EXPECT_EQ(nullptr, m->GetBGMSound());
    EXPECT_EQ(1, m->StopBGM());
    EXPECT_EQ(-1, m->OpenBGM("..\\..", "BGM01.wma", 0));
}

// On a device that plays in real time the notification thread keeps the music refilled: the
// blocks move on past the first fill and the short piece comes round to its loop.
TEST(SoundManager, NotificationThreadRefillsTheMusic) {
    SoundGameFolder folder({});
    folder.Dir().Write("data/bgm/.keep", std::string());
    ASSERT_TRUE(yf::test::MakeMusic(folder.Dir().File("data/bgm/BGM01.wma"), 1.0, ""));
    YFSoundManager m;
    ASSERT_EQ(1, m.InitializeOn(yf::sound::OpenNullDevice(false), 2, true));
    ASSERT_EQ(1, m.OpenBGM("bgm", "BGM01.wma", 0));
    ASSERT_TRUE(
        yf::test::WaitUntil([&] { return m.GetBGMSound()->GetCurrentReader()->GetQueuedSampleCount() > 0; }));
    ASSERT_EQ(1, m.StartBGM());
    YFStreamingSound* music = m.GetBGMSound();
    EXPECT_TRUE(yf::test::WaitUntil([&] { return music->GetPassesCompleted() >= 1; }));
    EXPECT_TRUE(music->IsSoundPlaying());
}

// Before the music starts, the notification thread's time-outs take nothing from the reader:
// the first fill begins with the music's opening.
TEST(SoundManager, MusicKeepsItsOpeningUntilItStarts) {
    SoundGameFolder folder({});
    folder.Dir().Write("data/bgm/.keep", std::string());
    const std::string path = folder.Dir().File("data/bgm/BGM01.wma");
    ASSERT_TRUE(yf::test::MakeMusic(path, 2.0, ""));
    const std::vector<uint8_t> pcm = yf::test::DecodeWholeMusic(path);
    YFSoundManager m;
    ASSERT_EQ(1, m.InitializeOn(yf::sound::OpenNullDevice(true), 2, true)); // nothing plays by itself
    ASSERT_EQ(1, m.OpenBGM("bgm", "BGM01.wma", 0));
    YFStreamingSound* music = m.GetBGMSound();
    YFWmaReaderCallback* reader = music->GetCurrentReader();
    ASSERT_TRUE(yf::test::WaitUntil([&] {
        std::lock_guard lock(reader->m_lock);
        return reader->m_nQueuedBytes >= 2 * 58800;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1300)); // past the thread's one-second wait
    ASSERT_EQ(1, m.StartBGM());
    void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(0, music->GetBuffer(0)->Lock(0, 0, &data, &bytes, nullptr, nullptr, true));
    ASSERT_GE(pcm.size(), 58800u);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + 58800, static_cast<const uint8_t*>(data)));
    music->GetBuffer(0)->Unlock();
}

// Starting the music again while the notification thread refills it: the start and the refill
// take turns (the thread-sanitizer build checks it) and the refills go on.
TEST(SoundManager, MusicStartsAgainWhileItIsRefilled) {
    SoundGameFolder folder({});
    folder.Dir().Write("data/bgm/.keep", std::string());
    ASSERT_TRUE(yf::test::MakeMusic(folder.Dir().File("data/bgm/BGM01.wma"), 1.0, ""));
    YFSoundManager m;
    ASSERT_EQ(1, m.InitializeOn(yf::sound::OpenNullDevice(false), 2, true));
    ASSERT_EQ(1, m.OpenBGM("bgm", "BGM01.wma", 0));
    YFStreamingSound* music = m.GetBGMSound();
    ASSERT_TRUE(yf::test::WaitUntil([&] { return music->GetCurrentReader()->GetQueuedSampleCount() > 0; }));
    for (int start = 0; start < 4; ++start) {
        ASSERT_EQ(1, m.StartBGM());
        // A block plays every third of a second. A plain sleep, so that the test itself orders
        // nothing between the two threads.
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
    }
    const uint32_t offset = music->GetNextWriteOffset();
    EXPECT_TRUE(yf::test::WaitUntil([&] { return music->GetNextWriteOffset() != offset; }));
    EXPECT_TRUE(music->IsSoundPlaying());
}

TEST(SoundManager, DeviceThatCannotBeMadeShowsTheBoxAndLeavesNoChannel) {
    yf::platform::RecordingMessageBoxSink boxes;
    yf::platform::SetMessageBoxSink(&boxes);
    YFSoundManager m;
    EXPECT_EQ(-1, m.InitializeOn(nullptr, 2, true));
    yf::platform::SetMessageBoxSink(nullptr);
    ASSERT_EQ(1u, boxes.Records().size());
    EXPECT_EQ("Error initializing DirectSound.  Sample will now exit.", boxes.Records()[0].text);
    EXPECT_EQ("DirectSound Sample", boxes.Records()[0].caption);
    EXPECT_EQ(yf::platform::MessageBoxIcon::Error, boxes.Records()[0].icon);
    EXPECT_FALSE(m.HasDevice());
    EXPECT_EQ(nullptr, m.GetVoiceSound());
    int32_t stamp = 0;
    EXPECT_EQ(-1, m.LoadSE("se", "a.wvc", &stamp));
    EXPECT_EQ(1, m.SetSEVolume(40)); // stored all the same
    EXPECT_FLOAT_EQ(40.0f, m.m_fSEVolume);
}

TEST(SoundManager, RecordMissingFromThePackIsLoggedThenReadLoose) {
    SoundGameFolder folder({{"se\\other.wvc", ToneRecord(0.1)}});
    folder.Dir().Write("data/se/loose.wvc", ToneRecord(0.2));
    yf::EnableDebugLog();
    YFWaveFile record;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, LoadWave(&record, "", "se", "loose.wvc"));
    EXPECT_EQ(-1, LoadWave(&record, "", "se", "none.wvc"));
    EXPECT_EQ(-1, LoadWave(nullptr, "", "se", "other.wvc"));
    const std::string log = testing::internal::GetCapturedStderr();
    char expected[256];
    std::snprintf(expected, sizeof expected, yf::kLogPakOpenFailed, "data\\snd.pak", "se\\loose.wvc");
    EXPECT_NE(std::string::npos, log.find(expected)) << log;
    std::snprintf(expected, sizeof expected, yf::kLogPakOpenFailed, "data\\snd.pak", "se\\none.wvc");
    EXPECT_NE(std::string::npos, log.find(expected)) << log;
    EXPECT_FALSE(record.m_dataBlock.empty()); // the failed read kept the loose record
}
