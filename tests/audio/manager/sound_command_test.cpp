// Sound commands on the controller's timeline, driven pass by pass on a fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "audio/sound_command.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"
#include "audio/streaming_sound.h"
#include "audio/wave_sound.h"
#include "fake_time_source.h"
#include "hang_guard.h"
#include "media_fixtures.h"
#include "platform/sound/sound_system.h"
#include "sound_fixtures.h"

using yf::test::NullDeviceManager;
using yf::test::SoundGameFolder;
using yf::test::ToneRecord;

namespace {

// A controller over a manager of its own on a null device, its passes run by the test.
class SoundCommands : public testing::Test {
protected:
    SoundCommands() : m_manager(NullDeviceManager()), m_controller(m_manager.get(), &m_time) {
        m_controller.StartClock();
    }

    // Moves the clock to t seconds and runs one pass; the pass's next wait.
    int32_t At(double t) {
        m_time.SetMilliseconds(static_cast<uint32_t>(t * 1000.0 + 0.5));
        return m_controller.RunPass();
    }
    // Runs a pass every 50 ms from the clock's time up to t.
    void RunUntil(double t) {
        for (double s = m_time.ms / 1000.0; s <= t + 1e-9; s += 0.05)
            At(s);
    }
    void Post(double due, int32_t channel, int32_t op, float value = 0) {
        YFSoundCommand* c = m_controller.NewCommand(due, channel, op);
        ASSERT_NE(c, nullptr);
        c->m_fValue = value;
        m_controller.Post(c);
    }
    int32_t VolumeOf(YFWaveSound* sound) {
        int32_t v = 1;
        sound->GetBuffer(0)->GetVolume(&v);
        return v;
    }

    yf::test::FakeTimeSource m_time;
    std::unique_ptr<YFSoundManager> m_manager;
    YFSoundController m_controller;
};

} // namespace

TEST_F(SoundCommands, NextWaitFollowsTheFrontCommand) {
    EXPECT_EQ(200, At(0.0)); // nothing waiting
    Post(0.1, kSoundChannelVoice, kSoundOpVolume, 10);
    EXPECT_EQ(102, At(0.0));
    EXPECT_EQ(30, At(0.08)); // 0.02 s ahead
    At(0.1);
    EXPECT_FLOAT_EQ(10.0f, m_manager->m_fVoiceVolume);
    Post(0.6, kSoundChannelVoice, kSoundOpVolume, 20);
    EXPECT_EQ(200, At(0.1)); // 0.5 s ahead: polled
    EXPECT_EQ(200, At(0.3));
    EXPECT_NEAR(102, At(0.5), 1); // 0.1 s ahead, as far as the millisecond clock says
    EXPECT_EQ(200, At(0.6));
    EXPECT_FLOAT_EQ(20.0f, m_manager->m_fVoiceVolume);
}

TEST_F(SoundCommands, RunInTimeOrderThenCreationOrder) {
    m_controller.SetVoiceVolume(0.5f, 10);
    m_controller.SetVoiceVolume(0.2f, 20);
    m_controller.SetLoopSEVolume(0.2f, 30);
    m_controller.SetLoopSEVolume(0.2f, 40);
    At(0.0);
    EXPECT_FLOAT_EQ(100.0f, m_manager->m_fVoiceVolume);
    At(0.3);
    EXPECT_FLOAT_EQ(20.0f, m_manager->m_fVoiceVolume);
    EXPECT_FLOAT_EQ(40.0f, m_manager->m_fLoopSEVolume);
    At(0.5);
    EXPECT_FLOAT_EQ(10.0f, m_manager->m_fVoiceVolume);
    EXPECT_EQ(0u, m_controller.PendingCommandCount());
}

TEST_F(SoundCommands, FadeThenStopStepsEveryTwentiethSecondThenStops) {
    Post(0.0, kSoundChannelBGM, kSoundOpStartPlaying); // starts nothing, but sets the flag
    At(0.0);
    EXPECT_TRUE(m_controller.IsBGMPlaying());

    m_controller.StopBGM(0.0f, 0.0f, 1.0f);
    At(0.0); // schedules the steps
    const size_t scheduled = m_controller.PendingCommandCount();
    EXPECT_GE(scheduled, 21u); // twenty (or twenty-one) steps and the stop
    EXPECT_LE(scheduled, 22u);
    At(0.05);
    EXPECT_NEAR(-100.0f / 21.0f, m_manager->m_fBGMFade, 1e-3f);
    At(0.10);
    EXPECT_NEAR(-200.0f / 21.0f, m_manager->m_fBGMFade, 1e-3f);

    // A volume in the middle resets the offset; the remaining steps keep their values.
    m_controller.SetBGMVolume(0.0f, 80.0f);
    At(0.10);
    EXPECT_FLOAT_EQ(0.0f, m_manager->m_fBGMFade);
    EXPECT_FLOAT_EQ(80.0f, m_manager->m_fBGMVolume);
    At(0.15);
    EXPECT_NEAR(-300.0f / 21.0f, m_manager->m_fBGMFade, 1e-3f);
    EXPECT_TRUE(m_controller.IsBGMPlaying());

    RunUntil(1.1);
    EXPECT_FLOAT_EQ(-100.0f, m_manager->m_fBGMFade); // the last step sets the target
    EXPECT_FALSE(m_controller.IsBGMPlaying());
    EXPECT_EQ(0u, m_controller.PendingCommandCount());
}

// Late in a long run (the clock at 2^21 s, where a twentieth of a second no longer moves a
// single-precision time) a fade still schedules its steps and ends on its target.
TEST_F(SoundCommands, FadeLateInALongRunReachesItsTarget) {
    yf::test::HangGuard guard(std::chrono::seconds(30), "a fade late in a long run");
    const double late = 2097152.0;
    Post(late, kSoundChannelBGM, kSoundOpStartPlaying);
    At(late);
    m_controller.FadeBGM(0.0f, 40.0f, 2.0f);
    At(late); // schedules the steps
    EXPECT_EQ(40u, m_controller.PendingCommandCount());
    RunUntil(late + 2.1);
    EXPECT_FLOAT_EQ(-60.0f, m_manager->m_fBGMFade);
    EXPECT_EQ(0u, m_controller.PendingCommandCount());
    EXPECT_TRUE(m_controller.IsBGMPlaying());
}

// A fade time no fade could use is held: beyond an hour it lasts an hour (a script's 1e30 or an
// infinity would post steps without end, and overflow the step count), and one that is not a
// number, like one below 0, posts no step.
TEST_F(SoundCommands, FadeTimesBeyondAnHourOrNotANumberAreHeld) {
    yf::test::HangGuard guard(std::chrono::seconds(60), "fades of huge times");
    struct Case {
        float time;
        size_t least, most; // steps posted, about twenty a second
    };
    const Case cases[] = {{1e30f, 71000, 73000},
                          {std::numeric_limits<float>::infinity(), 71000, 73000},
                          {std::nanf(""), 0, 0},
                          {-5.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        YFSoundController controller(m_manager.get(), &m_time);
        controller.StartClock();
        controller.FadeBGM(0.0f, 40.0f, c.time);
        controller.RunPass(); // schedules the steps
        EXPECT_GE(controller.PendingCommandCount(), c.least);
        EXPECT_LE(controller.PendingCommandCount(), c.most);
    }
}

TEST_F(SoundCommands, FadeWithoutTimeStopsAtOnce) {
    Post(0.0, kSoundChannelBGM, kSoundOpStartPlaying);
    m_controller.StopBGM(0.0f, 0.0f, 0.0f);
    At(0.0);
    EXPECT_EQ(1u, m_controller.PendingCommandCount()); // the stop alone
    At(0.0);
    EXPECT_FALSE(m_controller.IsBGMPlaying());
    EXPECT_FLOAT_EQ(0.0f, m_manager->m_fBGMFade);
}

TEST_F(SoundCommands, BGMThatCannotOpenSchedulesNoStart) {
    SoundGameFolder folder({});
    m_controller.PlayBGM(0.0f, "bgm", "BGM01.wma", 0);
    At(0.0);
    EXPECT_EQ(0u, m_controller.PendingCommandCount());
    RunUntil(1.5);
    EXPECT_FALSE(m_controller.IsBGMPlaying());
    EXPECT_EQ(nullptr, m_manager->GetBGMSound());
}

// A second piece opened before the first one's start runs is what that start plays; its own start
// follows 1.1 s after its open.
TEST_F(SoundCommands, MusicStartsOnePointOneSecondsAfterItsOpen) {
    SoundGameFolder folder({});
    folder.Dir().Write("data/bgm/.keep", std::string());
    ASSERT_TRUE(yf::test::MakeMusic(folder.Dir().File("data/bgm/BGM01.wma"), 1.0, ""));
    ASSERT_TRUE(yf::test::MakeMusic(folder.Dir().File("data/bgm/BGM02.wma"), 1.0, ""));
    m_controller.PlayBGM(0.0f, "bgm", "BGM01.wma", 0);
    At(0.0);
    EXPECT_EQ(1u, m_controller.PendingCommandCount());
    At(1.0);
    EXPECT_FALSE(m_controller.IsBGMPlaying());
    m_controller.PlayBGM(0.0f, "bgm", "BGM02.wma", 0);
    At(1.0);
    YFStreamingSound* second = m_manager->GetBGMSound();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(2u, m_controller.PendingCommandCount());
    At(1.1);
    EXPECT_TRUE(m_controller.IsBGMPlaying());
    EXPECT_TRUE(second->IsSoundPlaying());
    EXPECT_EQ(1u, m_controller.PendingCommandCount());
    At(2.1);
    EXPECT_EQ(0u, m_controller.PendingCommandCount());
    EXPECT_EQ(second, m_manager->GetBGMSound());
    EXPECT_TRUE(m_controller.IsBGMPlaying());
}

TEST_F(SoundCommands, VoicePlayLoadsAndStarts) {
    SoundGameFolder folder({{"voice\\hero\\v1.wvc", ToneRecord(1.0)}});
    m_controller.SetVoicePosition(0.0f, 1, 2, 3, true);
    m_controller.SetVoiceVolume(0.0f, 40);
    m_controller.PlayVoice(0.0f, "hero", "v1.wvc");
    At(0.0);
    EXPECT_TRUE(m_controller.IsVoicePlaying());
    EXPECT_EQ(-6001, VolumeOf(m_manager->GetVoiceSound())); // 40 x 0.01 rounds below 0.4
    EXPECT_TRUE(m_manager->m_bVoiceHeadRelative);
    EXPECT_FLOAT_EQ(2.0f, m_manager->m_fVoicePos[1]);
    EXPECT_NEAR(1.1f, m_controller.GetVoiceLength(), 0.01f);
    EXPECT_GT(m_controller.GetVoiceLevel(0.5f), 0);

    // A voice that cannot be read stops the one playing and plays nothing; the length and
    // loudness of the voice before are gone with it, so nothing stands for a voice that never
    // plays.
    m_controller.PlayVoice(0.0f, "hero", "none.wvc");
    EXPECT_TRUE(m_controller.IsVoiceStarting()); // posted, not yet run
    At(0.1);
    EXPECT_FALSE(m_controller.IsVoiceStarting());
    EXPECT_FALSE(m_controller.IsVoicePlaying());
    EXPECT_FLOAT_EQ(0.0f, m_controller.GetVoiceLength());
    EXPECT_EQ(0, m_controller.GetVoiceLevel(0.5f));
}

TEST_F(SoundCommands, EffectPlayUsesItsVolumeAndStopAllStops) {
    SoundGameFolder folder({{"se\\boom.wvc", ToneRecord(0.3)}});
    m_controller.PlaySE(0.0f, "se", "boom.wvc", 50, 0, 0, 0, false);
    At(0.0);
    ASSERT_EQ(1, m_manager->GetSEStamp(0));
    EXPECT_EQ(-5000, VolumeOf(m_manager->GetSESound(0)));
    EXPECT_TRUE(m_manager->GetSESound(0)->IsSoundPlaying());
    m_controller.StopAllSE(0.0f);
    At(0.0);
    EXPECT_FALSE(m_manager->GetSESound(0)->IsSoundPlaying());
}

TEST_F(SoundCommands, LoopPlayFadesInFromItsStartVolume) {
    SoundGameFolder folder({{"se\\rain.wvc", ToneRecord(0.5)}});
    m_controller.HaltLoopSE(0.0f);
    m_controller.PlayLoopSE(0.0f, "se", "rain.wvc", 0, 100, 2);
    At(0.0);
    ASSERT_TRUE(m_controller.IsLoopSEPlaying());
    EXPECT_FLOAT_EQ(-100.0f, m_manager->m_fLoopSEFade);
    EXPECT_EQ(-10000, VolumeOf(m_manager->GetLoopSESound()));
    const size_t steps = m_controller.PendingCommandCount();
    EXPECT_GE(steps, 40u);
    EXPECT_LE(steps, 41u);
    At(0.05);
    EXPECT_NEAR(-100.0f + 100.0f / 41.0f, m_manager->m_fLoopSEFade, 1e-3f);
    RunUntil(2.1);
    EXPECT_GT(m_manager->m_fLoopSEFade, -5.0f);
    EXPECT_LE(m_manager->m_fLoopSEFade, 0.01f);
    EXPECT_GT(VolumeOf(m_manager->GetLoopSESound()), -500);

    m_controller.StopLoopSE(0.0f, 0.0f, 0.5f);
    RunUntil(2.8);
    EXPECT_FALSE(m_controller.IsLoopSEPlaying());
}

TEST_F(SoundCommands, GlobalChannelAndUnknownKinds) {
    Post(0.0, kSoundChannelGlobal, kSoundOpVolume, -10);
    Post(0.0, 5, kSoundOpVolume, 30);
    Post(0.0, kSoundChannelSE, kSoundOpFadeOffset, 30); // not an SE operation
    At(0.0);
    EXPECT_FLOAT_EQ(-10.0f, m_manager->m_fMasterOffset);
    EXPECT_EQ(-1000, VolumeOf(m_manager->GetVoiceSound()));
    EXPECT_FLOAT_EQ(100.0f, m_manager->m_fSEVolume);
}

TEST_F(SoundCommands, ImmediateAdjustmentsApplyAtOnce) {
    m_controller.AdjustVoiceVolume(-10);
    EXPECT_FLOAT_EQ(-10.0f, m_controller.GetVoiceVolume());
    EXPECT_EQ(-1000, VolumeOf(m_manager->GetVoiceSound()));
    m_controller.AdjustSEVolume(-4);
    EXPECT_FLOAT_EQ(-4.0f, m_controller.GetSEVolume());
    EXPECT_EQ(-400, VolumeOf(m_manager->GetSESound(3)));
    m_controller.AdjustBGMVolume(-2);
    EXPECT_FLOAT_EQ(-2.0f, m_controller.GetBGMVolume());
    m_controller.AdjustLoopSEVolume(-3);
    EXPECT_FLOAT_EQ(-3.0f, m_manager->m_fLoopSEAdjust);
}

TEST_F(SoundCommands, StopDeletesPostedCommandsUnrun) {
    m_controller.SetVoiceVolume(0.0f, 10);
    m_controller.StopThread();
    EXPECT_EQ(0u, m_controller.PendingCommandCount());
    At(0.0);
    EXPECT_FLOAT_EQ(100.0f, m_manager->m_fVoiceVolume);
}

// The real command thread: a command posted without delay is run when the thread wakes.
TEST(SoundCommandThread, PostedCommandRunsOnTheThread) {
    auto manager = NullDeviceManager();
    YFSoundController controller(manager.get());
    controller.StartThread();
    YFSoundCommand* c = controller.NewCommand(controller.ClockNow(), kSoundChannelSE, kSoundOpVolume);
    ASSERT_NE(c, nullptr);
    c->m_fValue = 30;
    controller.Post(c);
    for (int i = 0; i < 3000 && controller.PendingCommandCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    controller.StopThread();
    EXPECT_FLOAT_EQ(30.0f, manager->m_fSEVolume);
}

// Frame-driven (headless runs on the fixed-step clock): no thread, the commands and the device's
// manual clock move only with the frame steps, so a voice lasts its length in frame time.
TEST(SoundFrameDriven, VoiceLastsItsLengthInFrameTime) {
    SoundGameFolder folder({{"voice\\hero\\v1.wvc", ToneRecord(1.0)}});
    auto manager = NullDeviceManager();
    YFSoundController controller(manager.get());
    controller.Start();
    ASSERT_TRUE(controller.IsFrameDriven());
    EXPECT_TRUE(controller.IsStarted());
    // Due at once: run at once, so the caller's next query sees the voice and its length.
    controller.PlayVoice(0.0f, "hero", "v1.wvc");
    EXPECT_FALSE(controller.IsVoiceStarting());
    ASSERT_TRUE(controller.IsVoicePlaying());
    EXPECT_NEAR(1.1f, controller.GetVoiceLength(), 1e-4f); // 0.1 s of leading silence
    // Due half a second of frame time later: neither real time nor steps of no time run it.
    controller.SetVoiceVolume(0.5f, 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    controller.AdvanceWithFrame(std::nan(""));
    controller.AdvanceWithFrame(-1.0);
    EXPECT_EQ(1u, controller.PendingCommandCount());
    EXPECT_EQ(0.0, controller.ClockNow());

    // Steps of a third of 64 ms, their remainders carried: the voice plays for its 1.1 s and the
    // half second after it, and stops at the first step past 1.6 s.
    const double step = 0.064 / 3.0;
    double t = 0.0, volumeSetAt = -1.0;
    for (int i = 0; i < 200 && controller.IsVoicePlaying(); ++i) {
        controller.AdvanceWithFrame(step);
        t += step;
        if (volumeSetAt < 0.0 && manager->m_fVoiceVolume == 30.0f)
            volumeSetAt = t;
    }
    EXPECT_FALSE(controller.IsVoicePlaying());
    EXPECT_GE(t, 1.6);
    EXPECT_LT(t, 1.6 + step + 1e-3);
    EXPECT_GE(volumeSetAt, 0.5);
    EXPECT_LT(volumeSetAt, 0.5 + step);
    EXPECT_NEAR(t, controller.ClockNow(), 1e-3);

    // Stopping ends the mode: steps move nothing any more.
    controller.StopThread();
    EXPECT_FALSE(controller.IsFrameDriven());
    controller.AdvanceWithFrame(1.0);
    EXPECT_NEAR(t, controller.ClockNow(), 1e-3);
}

// A device that keeps its own time gets the command thread.
TEST(SoundFrameDriven, DeviceOnItsOwnClockGetsTheThread) {
    auto manager = std::make_unique<YFSoundManager>();
    ASSERT_EQ(1, manager->InitializeOn(yf::sound::OpenNullDevice(false), 0, false));
    YFSoundController controller(manager.get());
    controller.Start();
    EXPECT_FALSE(controller.IsFrameDriven());
    controller.Post(controller.NewCommand(controller.ClockNow(), kSoundChannelBGM, kSoundOpStartPlaying));
    EXPECT_TRUE(yf::test::WaitUntil([&] { return controller.IsBGMPlaying(); }));
    controller.StopThread();
}
