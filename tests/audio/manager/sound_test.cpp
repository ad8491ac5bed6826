#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/sound_command.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"

namespace {

// Polls a condition for at most two seconds: the command thread runs on real time.
template <typename F> bool Eventually(F condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Where no sound card opens the null device is taken, so initialisation succeeds.
TEST(SoundManagerTest, InitializeTakesADeviceAndKeepsTheSettings) {
    YFSoundManager manager;
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.Initialize(nullptr, 2, true), 1);
    EXPECT_TRUE(manager.HasDevice());
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(manager.m_b3D);
    EXPECT_EQ(manager.m_nAlgorithm, 2);
    EXPECT_TRUE(manager.m_bHardware);
    // Algorithm 0 turns 3D control off; an unknown one keeps the previous algorithm.
    EXPECT_EQ(manager.Initialize(nullptr, 0, false), 1);
    EXPECT_FALSE(manager.m_b3D);
    EXPECT_EQ(manager.Initialize(nullptr, 3, false), 1);
    EXPECT_EQ(manager.Initialize(nullptr, 7, false), 1);
    EXPECT_EQ(manager.m_nAlgorithm, 3);
    EXPECT_TRUE(manager.m_b3D);
    EXPECT_FLOAT_EQ(manager.m_fBGMVolume, 100.0f);
    EXPECT_FLOAT_EQ(manager.m_fVoiceAdjust, 0.0f);
}

TEST(SoundControllerTest, PostedCommandsRunOnTheCommandThread) {
    YFSoundController controller;
    controller.StartThread();
    EXPECT_TRUE(controller.IsStarted());
    EXPECT_FALSE(controller.IsBGMPlaying());

    controller.Post(controller.NewCommand(controller.ClockNow(), kSoundChannelBGM, kSoundOpStartPlaying));
    EXPECT_TRUE(Eventually([&] { return controller.IsBGMPlaying(); }));
    controller.StopBGM(0.0f, 0.0f, 0.0f); // a fade then stop: the stop itself comes with the fade
    controller.Post(controller.NewCommand(controller.ClockNow(), kSoundChannelBGM, kSoundOpStop));
    EXPECT_TRUE(Eventually([&] { return !controller.IsBGMPlaying(); }));
    EXPECT_TRUE(Eventually([&] { return controller.PendingCommandCount() == 0; }));

    controller.Post(nullptr); // nothing happens
    controller.StopThread();
}

TEST(SoundControllerTest, PostingOperationsFillTheirCommands) {
    YFSoundController controller; // not started: commands stay posted
    controller.PlayLoopSE(0.5f, "se", "rain", 20.0f, 80.0f, 2.0f);
    controller.StopBGM(0.0f, 30.0f, 1.0f);
    EXPECT_EQ(controller.PendingCommandCount(), 2u);

    YFSoundCommand* command = controller.NewCommand(1.5, kSoundChannelVoice, kSoundOpPlay);
    ASSERT_NE(command, nullptr);
    EXPECT_DOUBLE_EQ(command->m_dTime, 1.5);
    EXPECT_EQ(command->Controller(), &controller);
    EXPECT_EQ(command->m_nChannel, kSoundChannelVoice);
    EXPECT_EQ(command->m_nOperation, kSoundOpPlay);
    EXPECT_TRUE(command->m_strFolder.empty());
    YFSoundCommand* later = controller.NewCommand(1.5, kSoundChannelVoice, kSoundOpStop);
    EXPECT_GT(later->m_dwCreationNumber, command->m_dwCreationNumber);
    delete command;
    delete later;

    // Stopping deletes the commands still posted, none of them run.
    controller.StopThread();
    EXPECT_EQ(controller.PendingCommandCount(), 0u);
    EXPECT_FALSE(controller.IsBGMPlaying());
}

TEST(SoundControllerTest, ARestartDiscardsTheWaitingCommands) {
    YFSoundController controller;
    controller.StartThread();
    // Due in an hour: it waits in the timeline.
    controller.Post(controller.NewCommand(3600.0, kSoundChannelBGM, kSoundOpStartPlaying));
    EXPECT_TRUE(Eventually([&] { return controller.PendingCommandCount() == 1; }));
    controller.StartThread();
    EXPECT_EQ(controller.PendingCommandCount(), 0u);
    EXPECT_FALSE(controller.IsBGMPlaying());
    controller.Post(controller.NewCommand(controller.ClockNow(), kSoundChannelBGM, kSoundOpStartPlaying));
    EXPECT_TRUE(Eventually([&] { return controller.IsBGMPlaying(); }));
}

} // namespace
