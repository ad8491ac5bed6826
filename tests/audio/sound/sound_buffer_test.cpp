// The sound device and wave sounds on the null device (manual clock) and the loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "audio/sound_device.h"
#include "audio/wave_file.h"
#include "audio/wave_sound.h"
#include "hang_guard.h"
#include "media_fixtures.h"
#include "platform/window/clock.h"
#include "platform/window/headless.h"

using namespace yf::sound;
using yf::codec::WaveFormat;

namespace {

using yf::test::kMono16;
constexpr uint32_t kFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;

std::unique_ptr<YFWaveFile> ToneRecord(double seconds, int amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(44100 * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(amplitude * std::sin(static_cast<double>(i) * 0.05));
    auto record = std::make_unique<YFWaveFile>();
    record->SetData(kMono16, yf::test::SampleBytes(s));
    return record;
}

} // namespace

TEST(SoundDevice, NullDeviceKeepsPlayingInTime) {
    YFSoundDevice device;
    ASSERT_EQ(0, device.CreateOn(OpenNullDevice(true), 2, 44100, 16));
    ASSERT_NE(nullptr, device.GetListener());
    ASSERT_NE(nullptr, device.GetKeepAliveBuffer());
    uint32_t status = 0;
    ASSERT_EQ(0, device.GetKeepAliveBuffer()->GetStatus(&status));
    EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status);
    EXPECT_TRUE(device.IsNullDevice());

    // 3D with a virtualisation the device does not offer: made anyway, and said so.
    std::unique_ptr<YFWaveSound> sound;
    EXPECT_EQ(DS_NO_VIRTUALIZATION, device.CreateSound(&sound, 88200, &kMono16, nullptr,
                                                       kFlags | DSBCAPS_CTRL3D, Algorithm3D::HrtfFull));
    ASSERT_NE(nullptr, sound);
    EXPECT_NE(nullptr, sound->Get3DBuffer(0));
    EXPECT_EQ(nullptr, sound->GetBuffer(1));
    EXPECT_EQ(E_INVALIDARG,
              device.CreateSound(nullptr, 88200, &kMono16, nullptr, kFlags, Algorithm3D::Default));

    YFSoundDevice none;
    EXPECT_EQ(CO_E_NOTINITIALIZED,
              none.CreateSound(&sound, 88200, &kMono16, nullptr, kFlags, Algorithm3D::Default));
    EXPECT_EQ(CO_E_NOTINITIALIZED, none.SetPrimaryBufferFormat(2, 44100, 16));
}

TEST(SoundDevice, HeadlessDefaultIsTheNullDevice) {
    std::unique_ptr<Device> device = OpenDefaultDevice(true);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(DeviceKind::Null, device->Kind());
}

// On a manual clock a buffer played once plays for exactly its length of advanced time, however
// the advances are cut, then stops.
TEST(SoundDevice, ManualClockPlaysABufferForExactlyItsLength) {
    struct Case {
        WaveFormat format;
        uint32_t ms;
    };
    for (const Case& c : {Case{kMono16, 1000}, Case{WaveFormat::Pcm(2, 22050, 16), 740},
                          Case{WaveFormat::Pcm(1, 11025, 8), 240}}) {
        SCOPED_TRACE(c.ms);
        std::unique_ptr<Device> device = OpenNullDevice(true);
        ASSERT_TRUE(device->HasManualClock());
        BufferDesc desc;
        desc.format = c.format;
        desc.bytes = c.format.avgBytesPerSec * c.ms / 1000;
        std::unique_ptr<Buffer> buffer;
        ASSERT_EQ(S_OK, device->CreateBuffer(desc, &buffer));
        ASSERT_EQ(desc.bytes, buffer->Size());
        ASSERT_EQ(S_OK, buffer->Play(0));
        const uint32_t steps[] = {0, 1, 7, 90, 33};
        uint32_t advanced = 0;
        for (size_t i = 0; advanced + steps[i % 5] < c.ms - 1; ++i) {
            device->Advance(steps[i % 5]);
            advanced += steps[i % 5];
        }
        device->Advance(c.ms - 1 - advanced);
        uint32_t status = 0;
        buffer->GetStatus(&status);
        EXPECT_TRUE(status & DSBSTATUS_PLAYING);
        uint32_t play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        EXPECT_GT(play, desc.bytes - 2 * c.format.avgBytesPerSec / 1000); // in its last millisecond
        device->Advance(1);
        buffer->GetStatus(&status);
        EXPECT_FALSE(status & DSBSTATUS_PLAYING);
        buffer.reset();
    }
    // A null device on the steady clock keeps its own time: advances do nothing.
    EXPECT_FALSE(OpenNullDevice(false)->HasManualClock());
}

// Headless runs on the fixed-step clock get the null device on a manual clock; any other run
// keeps the device it had.
TEST(SoundDevice, OnlyHeadlessFixedStepRunsGetTheManualClock) {
    struct Restore {
        ~Restore() {
            yf::platform::SetHeadless(false);
            yf::platform::SetClock(nullptr);
        }
    } restore;
    yf::platform::FixedStepClock fixed(16, yf::platform::FixedStepClock::Mode::PerFrame);
    for (bool headless : {false, true}) {
        for (bool fixedStep : {false, true}) {
            SCOPED_TRACE(std::to_string(headless) + " " + std::to_string(fixedStep));
            yf::platform::SetHeadless(headless);
            yf::platform::SetClock(fixedStep ? &fixed : nullptr);
            EXPECT_EQ(fixedStep, yf::platform::IsFixedStepClockInUse());
            YFSoundDevice device;
            ASSERT_EQ(0, device.Create(nullptr, 0, 2, 44100, 16));
            EXPECT_EQ(headless && fixedStep, device.HasManualClock());
        }
    }
}

TEST(WaveSound, FinishesHalfASecondAfterItsAudio) {
    YFSoundDevice device;
    ASSERT_EQ(0, device.CreateOn(OpenNullDevice(true), 2, 44100, 16));
    std::unique_ptr<YFWaveFile> record = ToneRecord(1.0, 10000);
    std::unique_ptr<YFWaveSound> sound;
    ASSERT_EQ(0, device.CreateSound(&sound, 88200 * 3, &kMono16, nullptr, kFlags, Algorithm3D::Default));
    EXPECT_TRUE(sound->HasFinished()); // no source
    sound->SetSource(record.get());
    EXPECT_EQ(1, record->m_nUseCount);
    ASSERT_EQ(0, sound->FillFirstBuffer(false));
    EXPECT_EQ(88200u, sound->GetFilledBytes());
    ASSERT_EQ(0, sound->Play(0, 0));

    // Just started, the cursor still at 0: playing, not finished.
    EXPECT_FALSE(sound->HasFinished());
    EXPECT_TRUE(sound->IsSoundPlaying());
    device.GetDevice()->Advance(1200);
    EXPECT_TRUE(sound->IsSoundPlaying());
    device.GetDevice()->Advance(400); // 1.6 s: more than 44,100 bytes past the audio
    EXPECT_TRUE(sound->HasFinished());
    EXPECT_FALSE(sound->IsSoundPlaying());
    uint32_t status = 0;
    sound->GetBuffer(0)->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING); // the buffer itself still plays silence
    device.GetDevice()->Advance(1500);       // past its end: stopped and rewound
    sound->GetBuffer(0)->GetStatus(&status);
    EXPECT_FALSE(status & DSBSTATUS_PLAYING);
    EXPECT_TRUE(sound->HasFinished());

    // Looping never finishes.
    ASSERT_EQ(0, sound->Play(0, DSBPLAY_LOOPING));
    device.GetDevice()->Advance(4000);
    EXPECT_TRUE(sound->IsSoundPlaying());
    EXPECT_FALSE(sound->HasFinished());

    sound->SetSource(nullptr);
    EXPECT_EQ(0, record->m_nUseCount);
    EXPECT_FALSE(sound->IsSoundPlaying()); // detaching stopped it
}

TEST(WaveSound, LostBufferIsRestoredAndRefilledOnPlay) {
    YFSoundDevice device;
    ASSERT_EQ(0, device.CreateOn(OpenNullDevice(true), 2, 44100, 16));
    std::unique_ptr<YFWaveFile> record = ToneRecord(0.5, 12000);
    std::unique_ptr<YFWaveSound> sound;
    ASSERT_EQ(0, device.CreateSound(&sound, 88200, &kMono16, record.get(), kFlags, Algorithm3D::Default));
    ASSERT_EQ(0, sound->FillFirstBuffer(false));
    Buffer* buffer = sound->GetBuffer(0);
    buffer->MarkLost();
    void* data = nullptr;
    uint32_t bytes = 0;
    EXPECT_EQ(DSERR_BUFFERLOST, buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, true));
    ASSERT_EQ(0, sound->Play(0, 0));
    ASSERT_EQ(0, buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, true));
    EXPECT_TRUE(
        std::equal(record->m_dataBlock.begin(), record->m_dataBlock.end(), static_cast<uint8_t*>(data)));
    buffer->Unlock();
    sound.reset();
    EXPECT_EQ(0, record->m_nUseCount);
}

// On the loopback device: a plain mono buffer at -20 dB renders at a tenth of full level.
TEST(WaveSound, VolumeIsInHundredthsOfADecibel) {
    auto render = [](int32_t volume) {
        YFSoundDevice device;
        EXPECT_EQ(0, device.CreateOn(OpenLoopbackDevice(44100, 2), 2, 44100, 16));
        std::unique_ptr<YFWaveFile> record = ToneRecord(0.5, 20000);
        std::unique_ptr<YFWaveSound> sound;
        EXPECT_EQ(0, device.CreateSound(&sound, 88200, &kMono16, record.get(), kFlags, Algorithm3D::Default));
        sound->FillFirstBuffer(false);
        sound->GetBuffer(0)->SetVolume(volume);
        sound->Play(0, 0);
        std::vector<float> out(2 * 8192);
        device.GetDevice()->Render(out.data(), 8192);
        sound.reset();
        return out;
    };
    std::vector<float> full = render(0), quiet = render(-2000), silent = render(DSBVOLUME_MIN);
    double peak = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        peak = std::max(peak, std::fabs(static_cast<double>(full[i])));
        ASSERT_NEAR(full[i] * 0.1, quiet[i], 1e-4) << i;
        ASSERT_EQ(0.0f, silent[i]) << i;
    }
    EXPECT_GT(peak, 0.3);
}

// The real device path over OpenAL's null output (what CI has): buffers play in real time.
TEST(SoundDevice, RealDeviceOnOpenAlsNullOutputPlays) {
    YFSoundDevice device;
    ASSERT_EQ(0, device.Create(nullptr, DSSCL_PRIORITY, 2, 44100, 16));
    ASSERT_NE(nullptr, device.GetDevice());
    EXPECT_EQ(DeviceKind::Real, device.GetDevice()->Kind());
    std::unique_ptr<YFWaveFile> record = ToneRecord(0.3, 10000);
    std::unique_ptr<YFWaveSound> sound;
    ASSERT_GE(device.CreateSound(&sound, 88200, &kMono16, record.get(), kFlags | DSBCAPS_CTRL3D,
                                 Algorithm3D::Default),
              0);
    ASSERT_EQ(0, sound->FillFirstBuffer(false));
    EXPECT_EQ(0, sound->Get3DBuffer(0)->Set3DPosition(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(0, device.GetListener()->SetOrientation(0, 0, 1, 0, 1, 0));
    EXPECT_EQ(0, device.GetListener()->SetRolloffFactor(2.0f));
    ASSERT_EQ(0, sound->Play(0, 0));
    EXPECT_TRUE(yf::test::WaitUntil([&] {
        uint32_t play = 0;
        sound->GetBuffer(0)->GetCurrentPosition(&play, nullptr);
        return play > 0;
    }));
    EXPECT_TRUE(yf::test::WaitUntil([&] { return !sound->IsSoundPlaying(); }));
}

// Every thread that made AL calls on the real device (one of the game's, the device's own pump)
// ends without holding the device's context: OpenAL would keep a reference to the context of
// such a thread that nothing ever drops (the context then outlives its device) and say so on
// stderr as the thread ends.
TEST(SoundDevice, ThreadsEndWithoutHoldingTheRealDevicesContext) {
    testing::internal::CaptureStderr();
    {
        YFSoundDevice device;
        ASSERT_EQ(0, device.Create(nullptr, DSSCL_PRIORITY, 2, 44100, 16));
        ASSERT_EQ(DeviceKind::Real, device.GetDevice()->Kind());
        std::unique_ptr<YFWaveFile> record = ToneRecord(0.2, 10000);
        std::unique_ptr<YFWaveSound> sound;
        ASSERT_EQ(0, device.CreateSound(&sound, 88200, &kMono16, record.get(), kFlags | DSBCAPS_CTRL3D,
                                        Algorithm3D::Default));
        ASSERT_EQ(0, sound->FillFirstBuffer(false));
        std::thread game([&] {
            EXPECT_EQ(0, sound->GetBuffer(0)->SetVolume(-600));
            EXPECT_EQ(0, sound->Get3DBuffer(0)->Set3DPosition(1.0f, 0.0f, 2.0f));
            EXPECT_EQ(0, device.GetListener()->SetPosition(0.0f, 1.0f, 0.0f));
            EXPECT_EQ(0, sound->Play(0, 0));
        });
        game.join();
        EXPECT_TRUE(yf::test::WaitUntil([&] {
            uint32_t play = 0;
            sound->GetBuffer(0)->GetCurrentPosition(&play, nullptr);
            return play > 0;
        }));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("current for thread being destroyed"), std::string::npos) << said;
}

// With its pump held off until a looping buffer has played everything it was fed (as on a busy
// machine), the real device feeds the buffer again, lets go of its lock and plays on.
TEST(SoundDevice, RealDevicePlaysOnAfterItsPumpWasHeldOff) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "the real device after a held-off pump");
    YFSoundDevice device;
    ASSERT_EQ(0, device.Create(nullptr, DSSCL_PRIORITY, 2, 44100, 16));
    ASSERT_EQ(DeviceKind::Real, device.GetDevice()->Kind());
    std::unique_ptr<YFWaveFile> record = ToneRecord(1.0, 10000);
    std::unique_ptr<YFWaveSound> sound;
    ASSERT_EQ(0, device.CreateSound(&sound, 88200, &kMono16, record.get(), kFlags, Algorithm3D::Default));
    ASSERT_EQ(0, sound->FillFirstBuffer(false));
    ASSERT_EQ(0, sound->Play(0, DSBPLAY_LOOPING));
    Buffer* buffer = sound->GetBuffer(0);
    for (int round = 0; round < 3; ++round) {
        {
            // The voice holds a tenth of a second at most: it runs dry meanwhile.
            std::lock_guard lock(device.GetDevice()->Mutex());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        uint32_t first = 0;
        ASSERT_EQ(0, buffer->GetCurrentPosition(&first, nullptr));
        EXPECT_TRUE(yf::test::WaitUntil([&] {
            uint32_t play = 0;
            buffer->GetCurrentPosition(&play, nullptr);
            return play != first;
        })) << "round "
            << round;
        EXPECT_TRUE(sound->IsSoundPlaying());
    }
}

// A buffer plays again after a stop and after running to its end: the voice starts over on the
// pieces it is fed rather than taking them for played ones.
TEST(WaveSound, PlaysAgainAfterAStopAndAfterItsEnd) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "a wave sound played again");
    YFSoundDevice device;
    ASSERT_EQ(0, device.CreateOn(OpenLoopbackDevice(44100, 2), 2, 44100, 16));
    std::unique_ptr<YFWaveFile> record = ToneRecord(0.2, 20000);
    std::unique_ptr<YFWaveSound> sound;
    ASSERT_EQ(0, device.CreateSound(&sound, 17640, &kMono16, record.get(), kFlags, Algorithm3D::Default));
    ASSERT_EQ(0, sound->FillFirstBuffer(false));
    std::vector<float> out(2 * 2048);
    auto peak = [&] {
        device.GetDevice()->Render(out.data(), 2048);
        float p = 0.0f;
        for (float v : out)
            p = std::max(p, std::fabs(v));
        return p;
    };
    ASSERT_EQ(0, sound->Play(0, 0));
    EXPECT_GT(peak(), 0.3f);
    ASSERT_EQ(0, sound->Stop());
    EXPECT_EQ(0.0f, peak());
    ASSERT_EQ(0, sound->Play(0, 0)); // on from where it stopped
    EXPECT_GT(peak(), 0.3f);
    for (int i = 0; i < 20 && sound->IsSoundPlaying(); ++i)
        peak();
    ASSERT_FALSE(sound->IsSoundPlaying());
    ASSERT_EQ(0, sound->Play(0, 0)); // from the start again
    EXPECT_GT(peak(), 0.3f);
}

// 3D positions are in the game's left-handed space: +x is to the listener's right.
TEST(WaveSound, ThreeDimensionalPositionPansLeftAndRight) {
    auto render = [](float x, float z) {
        YFSoundDevice device;
        EXPECT_EQ(0, device.CreateOn(OpenLoopbackDevice(44100, 2), 2, 44100, 16));
        std::unique_ptr<YFWaveFile> record = ToneRecord(0.5, 20000);
        std::unique_ptr<YFWaveSound> sound;
        EXPECT_GE(device.CreateSound(&sound, 88200, &kMono16, record.get(), kFlags | DSBCAPS_CTRL3D,
                                     Algorithm3D::Default),
                  0);
        sound->FillFirstBuffer(false);
        sound->Get3DBuffer(0)->Set3DPosition(x, 0.0f, z);
        sound->Play(0, 0);
        std::vector<float> out(2 * 8192);
        device.GetDevice()->Render(out.data(), 8192);
        double left = 0, right = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            left += std::fabs(out[i]);
            right += std::fabs(out[i + 1]);
        }
        sound.reset();
        return std::make_pair(left, right);
    };
    auto [l1, r1] = render(3.0f, 1.0f);
    EXPECT_GT(r1, 1.5 * l1);
    auto [l2, r2] = render(-3.0f, 1.0f);
    EXPECT_GT(l2, 1.5 * r2);
    auto [l3, r3] = render(0.0f, 2.0f); // straight ahead
    EXPECT_NEAR(l3, r3, 0.01 * (l3 + r3));
}

namespace {

// A voice that runs dry the moment it is fed, as an OpenAL source does when the mixer takes
// every queued piece at once under load: its slots are free again after each piece.
class DryVoice : public Voice {
public:
    explicit DryVoice(uint32_t* feeds) : m_feeds(feeds) {}
    void Start() override {}
    void Halt() override {}
    uint32_t TakeConsumed() override { return 0; }
    uint32_t FreeSlots() override { return 4; }
    uint32_t PieceBytes() override { return 2048; }
    void Feed(const uint8_t*, uint32_t) override { ++*m_feeds; }
    void SetGain(float) override {}
    void SetPosition(float, float, float) override {}
    void SetHeadRelative(bool) override {}
    void SetRolloff(float) override {}

private:
    uint32_t* m_feeds;
};

class DryDevice : public Device {
public:
    DryDevice() : Device(DeviceKind::Null) {}
    Listener* GetListener() override { return nullptr; }
    uint32_t feeds = 0;

protected:
    std::unique_ptr<Voice> NewVoice(const BufferDesc&) override { return std::make_unique<DryVoice>(&feeds); }
};

} // namespace

// A short looping buffer on a voice that frees its slots while it is fed: one pump feeds at most
// the slots that were free, and returns.
TEST(SoundDevice, OnePumpFeedsAtMostTheFreeSlots) {
    DryDevice device;
    BufferDesc desc;
    desc.flags = kFlags;
    desc.bytes = 1024;
    desc.format = kMono16;
    std::unique_ptr<Buffer> buffer;
    ASSERT_EQ(S_OK, device.CreateBuffer(desc, &buffer));
    ASSERT_EQ(S_OK, buffer->Play(DSBPLAY_LOOPING));
    const uint32_t afterPlay = device.feeds;
    device.Pump();
    EXPECT_EQ(device.feeds, afterPlay + 4);
    device.Pump();
    EXPECT_EQ(device.feeds, afterPlay + 8);
    buffer.reset();
}

// What a buffer has played, counted to the sample of the piece playing now and over every pass of
// a looping buffer, with the latency its device reports: the manual-clock null device (as told
// when opened) and the loopback device (whose samples go straight to its caller: none).
TEST(SoundDevice, PlayedPositionCountsEveryPassToTheSampleWithTheLatency) {
    struct Case {
        const char* name;
        std::unique_ptr<Device> device;
        double latency;
    };
    Case cases[] = {{"null", OpenNullDevice(true, 0.03), 0.03},
                    {"loopback", OpenLoopbackDevice(44100, 2), 0.0}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.device, nullptr);
        // Moves the device on by frames of its output.
        auto run = [&](uint32_t frames) {
            if (c.device->HasManualClock()) {
                c.device->Advance(frames * 1000 / 44100);
                return;
            }
            std::vector<float> out(2 * frames);
            c.device->Render(out.data(), frames);
        };
        BufferDesc desc;
        desc.flags = kFlags;
        desc.format = kMono16;
        desc.bytes = 8820; // a tenth of a second
        std::unique_ptr<Buffer> buffer;
        ASSERT_EQ(S_OK, c.device->CreateBuffer(desc, &buffer));
        uint64_t played = 1;
        double latency = -1.0;
        ASSERT_EQ(S_OK, buffer->GetPlayedPosition(&played, &latency));
        EXPECT_EQ(played, 0u);
        EXPECT_NEAR(latency, c.latency, 1e-9);
        ASSERT_EQ(S_OK, buffer->Play(DSBPLAY_LOOPING));
        // Within the first piece the device is fed (1024 frames): to the sample.
        run(441);
        ASSERT_EQ(S_OK, buffer->GetPlayedPosition(&played, &latency));
        EXPECT_EQ(played, 441u * 2);
        EXPECT_NEAR(latency, c.latency, 1e-9);
        // Past two and a half passes of the ring.
        run(44100 / 4 - 441);
        ASSERT_EQ(S_OK, buffer->GetPlayedPosition(&played, &latency));
        EXPECT_EQ(played, 44100u / 4 * 2);
        // Stopped mid-piece: what was played stays counted; nothing more is.
        run(441);
        ASSERT_EQ(S_OK, buffer->Stop());
        run(4410);
        ASSERT_EQ(S_OK, buffer->GetPlayedPosition(&played, &latency));
        EXPECT_EQ(played, (44100u / 4 + 441) * 2);
        EXPECT_EQ(E_INVALIDARG, buffer->GetPlayedPosition(nullptr, &latency));
        buffer.reset();
    }
}
