// The view's device framework on a recording device: the first paint, the start dialog's choice,
// frame steps, device loss and reset, mode switches and the failures that end the game.
#include <sys/stat.h>

#include "app/device_errors.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/texture_manager.h"
#include "game/saves/save_files.h"
#include "shell_fixture.h"

namespace {

using yf::gfx::CooperativeLevel;
using Hooks = std::vector<std::string>;

// Any failure of stat counts as absent, and a directory of that name would count as present.
bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class FrameworkTest : public ShellFixture {};

TEST_F(FrameworkTest, FirstPaintDrivesTheHooksInOrderAndStartsWindowed) {
    ASSERT_TRUE(Start());
    // OneTimeSceneInit comes last, when the device objects have been restored and the screen size
    // is known. Later device changes repeat the other hooks but not this one.
    EXPECT_EQ(m_hooks, (Hooks{"InitDeviceObjects", "RestoreDeviceObjects", "OnScreenSizeChanged",
                              "OneTimeSceneInit"}));
    EXPECT_EQ(m_dialogs, 1); // the start dialog, answered with its default: window
    EXPECT_TRUE(View()->m_bReady);
    EXPECT_TRUE(View()->m_bActive);
    EXPECT_TRUE(Engine()->m_b3DReady);
    // The engine and the view must name the same device; each recreation has to update both.
    EXPECT_EQ(Engine()->m_pDevice, View()->GetDevice());
    const yf::gfx::PresentParameters& p = Device()->GetPresentParameters();
    EXPECT_TRUE(p.windowed);
    EXPECT_EQ(p.backBufferWidth, 800u);
    EXPECT_EQ(p.backBufferHeight, 600u);
    EXPECT_EQ(p.backBufferFormat, yf::gfx::Format::X8R8G8B8); // the desktop's
    EXPECT_EQ(p.autoDepthStencilFormat, yf::gfx::Format::D16);
    EXPECT_TRUE(GetMainFrame()->IsShown());
    std::string stats;
    View()->GetDeviceStats(stats);
    EXPECT_EQ(stats, "HAL (hw vp): Recording adapter");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Device()->CountInLog(yf::gfx::Call::SetCursorProperties), 1u); // the window's arrow
    // A window writes no screen mode.
    int32_t value = 0;
    // GetSystemInt gives a negative result for a name that was never stored and a positive one for
    // a stored name, so the return value and not `value` tells the two apart.
    EXPECT_LT(YFQmFlagStore::Instance().GetSystemInt("screen_width", &value), 0);
    EXPECT_FALSE(FileExists(m_dir.File("system.dat")));
}

TEST_F(FrameworkTest, StartDialogFullScreenChoiceIsStoredAndSaved) {
    // The answer runs inside Start, while the start dialog is being asked. The mode is found by
    // its text because its index depends on how the adapter's modes are sorted.
    m_dialogAnswer = [](yf::platform::DeviceDialogModel& model) {
        model.SetWindowed(false);
        const std::vector<std::string> modes = model.ModeItems();
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i] == "1024 x 768 16bit")
                model.SelectMode(static_cast<int>(i));
        return model.PressOk();
    };
    ASSERT_TRUE(Start());
    const yf::gfx::PresentParameters& p = Device()->GetPresentParameters();
    EXPECT_FALSE(p.windowed);
    EXPECT_EQ(p.backBufferWidth, 1024u);
    EXPECT_EQ(p.backBufferFormat, yf::gfx::Format::R5G6B5);
    int32_t w = 0, h = 0, d = 0;
    EXPECT_GT(YFQmFlagStore::Instance().GetSystemInt("screen_width", &w), 0);
    EXPECT_GT(YFQmFlagStore::Instance().GetSystemInt("screen_height", &h), 0);
    EXPECT_GT(YFQmFlagStore::Instance().GetSystemInt("screen_depth", &d), 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(d, 16);
    // The file holds them: a fresh store reads them back.
    YFQmFlagStore::Instance().ClearSystemInts();
    ASSERT_EQ(LoadSystemFile(), 1);
    // `d` still holds 16 from the read before the store was cleared, so it is the positive return
    // value that proves the depth came back from the file.
    EXPECT_GT(YFQmFlagStore::Instance().GetSystemInt("screen_depth", &d), 0);
    EXPECT_EQ(d, 16);
}

TEST_F(FrameworkTest, SavedScreenModeIsTheCurrentModeNextTime) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    // The three values have to be in the store before Start, because the enumeration and the
    // choice of the current mode happen there. They differ from the 800 x 600 default, so a mode
    // that ignored them would show.
    flags.InitSystemInt("screen_width", 1024);
    flags.InitSystemInt("screen_height", 768);
    flags.InitSystemInt("screen_depth", 32);
    GetApp()->m_cmdInfo.fullscreen = true;
    // With the dialog skipped, nothing but the stored mode and the command-line flag decides the
    // outcome.
    GetApp()->m_cmdInfo.nostartdialog = true;
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_dialogs, 0);
    const yf::gfx::PresentParameters& p = Device()->GetPresentParameters();
    EXPECT_FALSE(p.windowed);
    EXPECT_EQ(p.backBufferWidth, 1024u);
    EXPECT_EQ(p.backBufferHeight, 768u);
    EXPECT_EQ(p.backBufferFormat, yf::gfx::Format::X8R8G8B8);
}

TEST_F(FrameworkTest, WindowWinsOverFullscreenOnTheCommandLine) {
    GetApp()->m_cmdInfo.fullscreen = true;
    GetApp()->m_cmdInfo.window = true;
    GetApp()->m_cmdInfo.nostartdialog = true;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Device()->GetPresentParameters().windowed);
}

TEST_F(FrameworkTest, QuitButtonOfTheStartDialogLeavesNoDeviceAndNoBox) {
    m_dialogAnswer = [](yf::platform::DeviceDialogModel& model) { return model.PressCancel(); };
    // Cancelling is the player's choice and not a failure: Start reports false, but no error box
    // appears, and no hook runs because no device was ever made.
    EXPECT_FALSE(Start());
    EXPECT_FALSE(View()->HasDirect3D());
    EXPECT_TRUE(m_hooks.empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(GetApp()->Run(), 0); // returns at once, no task runs
}

TEST_F(FrameworkTest, FirstFrameStepDrawsNothingThenEveryStepDraws) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetApp()->RenderOneFrame(), 0);
    EXPECT_EQ(Presents(), 0u); // its elapsed time is 0
    GetApp()->RenderOneFrame();
    GetApp()->RenderOneFrame();
    EXPECT_EQ(Presents(), 2u);
    // While the framework is paused its time stands still: once the step that reaches the
    // pause is drawn, no frame follows.
    View()->Pause(true);
    EXPECT_FALSE(View()->m_bReady);
    GetApp()->RenderOneFrame();
    // Counted only after one more step, because the step that reaches the pause may still be
    // drawn. The two steps that follow must leave the number alone.
    const uint64_t paused = Presents();
    GetApp()->RenderOneFrame();
    GetApp()->RenderOneFrame();
    EXPECT_EQ(Presents(), paused);
    View()->Pause(false);
    GetApp()->RenderOneFrame();
    EXPECT_EQ(Presents(), paused + 1);
    // As many scenes begun as frames presented: a step that is skipped must not open a scene
    // either.
    EXPECT_EQ(Device()->CountInLog(yf::gfx::Call::BeginScene), paused + 1);
}

TEST_F(FrameworkTest, LostDeviceSkipsFramesThenIsResetAndRestored) {
    ASSERT_TRUE(Start());
    GetApp()->RenderOneFrame();
    GetApp()->RenderOneFrame();
    const uint64_t drawn = Presents();
    m_hooks.clear();
    // A lost device cannot be reset yet, so the steps return 0, draw nothing and leave the device
    // objects alone. Only the later NotReset level starts the recovery.
    Device()->SetCooperativeLevel(CooperativeLevel::Lost);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetApp()->RenderOneFrame(), 0);
    EXPECT_EQ(Presents(), drawn);
    EXPECT_TRUE(m_hooks.empty());

    Device()->SetCooperativeLevel(CooperativeLevel::NotReset);
    const uint32_t resets = Device()->ResetCount();
    EXPECT_EQ(GetApp()->RenderOneFrame(), 0);
    // A reset keeps the same device, so its objects are invalidated and restored but not deleted
    // and created anew as in a switch to full screen.
    EXPECT_EQ(m_hooks, (Hooks{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(Device()->ResetCount(), resets + 1);
    // One call dates from the start and one from this reset; the cursor has to be set again
    // afterwards.
    EXPECT_EQ(Device()->CountInLog(yf::gfx::Call::SetCursorProperties), 2u); // again after the reset
    EXPECT_EQ(Presents(), drawn); // no frame in the step that resets
    GetApp()->RenderOneFrame();
    EXPECT_EQ(Presents(), drawn + 1);
}

TEST_F(FrameworkTest, FailedResetIsReturnedAndTriedAgain) {
    ASSERT_TRUE(Start());
    Device()->SetCooperativeLevel(CooperativeLevel::NotReset);
    Device()->FailNextReset(yf::gfx::kDeviceLost);
    // Render3DEnvironment is called directly, so the error of the reset itself is seen. The
    // failure is armed for one reset only, and the device stays in the NotReset level, which is
    // why the next call tries again.
    EXPECT_EQ(View()->Render3DEnvironment(), yf::gfx::kDeviceLost);
    EXPECT_EQ(View()->Render3DEnvironment(), 0); // reset now succeeds
    // Nothing in the test puts the level back; the successful reset does it.
    EXPECT_EQ(Device()->GetCooperativeLevel(), CooperativeLevel::Ok);
}

TEST_F(FrameworkTest, FailingRenderSkipsThePresent) {
    ASSERT_TRUE(Start());
    // This step uses up the first one, which draws nothing because its elapsed time is 0. Without
    // it the count of 0 presents below would prove nothing about the failing render.
    GetApp()->RenderOneFrame();
    Engine()->m_failRender = true;
    EXPECT_EQ(GetApp()->RenderOneFrame(), yf::gfx::kFail);
    EXPECT_EQ(Presents(), 0u);
    Engine()->m_failRender = false;
    // The failure does not stick: the next step renders and presents as usual.
    EXPECT_EQ(GetApp()->RenderOneFrame(), 0);
    EXPECT_EQ(Presents(), 1u);
}

TEST_F(FrameworkTest, FrameRateTextOnceASecond) {
    ASSERT_TRUE(Start());
    // 120 steps of 21 ms last about 2.5 seconds, long enough for the once-a-second text to be
    // made. 1 / 0.021 s gives the 47.62 frames a second.
    for (int i = 0; i < 120; ++i)
        GetApp()->RenderOneFrame();
    std::string text;
    View()->GetFrameStats(text);
    // The frame pacing holds 5 ms a frame at least, so a fixed step of 16 ms gives 21 ms frames.
    EXPECT_EQ(text, "47.62 fps (21.00ms) (800x600x32) (D16)");
    EXPECT_NEAR(View()->GetFPS(), 47.62f, 0.01f);
}

TEST_F(FrameworkTest, ToggleFullscreenRecreatesTheDeviceAndBack) {
    ASSERT_TRUE(Start());
    m_hooks.clear();
    GetApp()->RenderOneFrame();
    yf::platform::GetMessagePump().PostCommand(kCmdToggleFullscreen);
    EXPECT_EQ(GetApp()->PumpMessages(100), 0);
    // Going between window and full screen replaces the device, so the objects go through the
    // whole cycle: invalidated and deleted on the old one, then created and restored on the new
    // one. OneTimeSceneInit is absent, as the scene itself survives.
    EXPECT_EQ(m_hooks, (Hooks{"InvalidateDeviceObjects", "DeleteDeviceObjects", "InitDeviceObjects",
                              "RestoreDeviceObjects", "OnScreenSizeChanged"}));
    EXPECT_FALSE(Device()->GetPresentParameters().windowed);
    EXPECT_EQ(Device()->GetPresentParameters().backBufferWidth, 800u); // the current mode
    // One device from the start and one from the switch.
    EXPECT_EQ(m_system->CreateDeviceCount(), 2u);
    EXPECT_TRUE(View()->m_bReady);
    // The switch must leave the motion clock running and the view ready, or the game would stand
    // still afterwards.
    EXPECT_FALSE(Engine()->m_motionClock.IsPaused());

    yf::platform::GetMessagePump().PostCommand(kCmdToggleFullscreen);
    GetApp()->PumpMessages(100);
    EXPECT_TRUE(Device()->GetPresentParameters().windowed);
    // The engine holds a plain pointer, so it has to be given the new device; the old one is gone
    // by now.
    EXPECT_EQ(Engine()->m_pDevice, View()->GetDevice());
}

TEST_F(FrameworkTest, ModelCodeGetsEachNewDeviceAndLetsGoOfTheOldOne) {
    ASSERT_TRUE(Start());
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    EXPECT_EQ(references.GetDevice(), View()->GetDevice());
    YFTextureManager* textures = references.GetTextureManager();
    ASSERT_NE(textures, nullptr);
    EXPECT_EQ(textures->GetDevice(), View()->GetDevice());
    const int32_t id = textures->CreatePixelTexture(4, 4, 0xFFFFFFFFu);
    // The reference gives the texture a resource on the current device, so the switch below has
    // something to release.
    textures->AddDeviceRef(id);
    ASSERT_NE(textures->GetD3DTexture(id), nullptr);

    // The old device is released without resources left over: no fatal box.
    View()->OnCommand(kCmdToggleFullscreen);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_system->CreateDeviceCount(), 2u);
    EXPECT_EQ(references.GetDevice(), View()->GetDevice());
    // The manager and its entry outlive the switch, but the resource made on the old device has
    // been dropped.
    EXPECT_EQ(textures->GetD3DTexture(id), nullptr);

    GetMainFrame()->Close();
    EXPECT_EQ(references.GetDevice(), nullptr);
    // The manager object is still there to be asked after the frame is closed; only its textures
    // are gone.
    EXPECT_EQ(textures->GetCount(), 0); // deleted by the final clean-up
}

TEST_F(FrameworkTest, DeviceMenuOkWithoutChangeKeepsTheDevice) {
    ASSERT_TRUE(Start());
    yf::platform::GetMessagePump().PostCommand(kCmdDeviceSelect);
    GetApp()->PumpMessages(100);
    // One dialog from the start and one from the menu. Pressing OK on the unchanged choice must
    // not cost a new device.
    EXPECT_EQ(m_dialogs, 2);
    EXPECT_EQ(m_system->CreateDeviceCount(), 1u);
    EXPECT_TRUE(View()->m_bReady);
}

TEST_F(FrameworkTest, MinimisedViewIgnoresDeviceMenuModeSwitchAndStatistics) {
    ASSERT_TRUE(Start());
    // Minimising makes the view inactive, and that state is what blocks the three commands below.
    // They go straight to OnCommand, so the outcome does not depend on the message pump.
    View()->OnSize(YFSizeKind::Minimized, 0, 0);
    EXPECT_FALSE(View()->m_bActive);
    for (int command : {kCmdDeviceSelect, kCmdToggleFullscreen, kCmdToggleStats})
        View()->OnCommand(command);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_system->CreateDeviceCount(), 1u);
    EXPECT_FALSE(View()->IsStatsVisible());
    // Once the view is active again the same command works, which shows that the minimised state
    // had blocked it.
    View()->OnSize(YFSizeKind::Restored, 800, 600);
    View()->OnCommand(kCmdToggleStats);
    EXPECT_TRUE(View()->IsStatsVisible());
}

TEST_F(FrameworkTest, ResizingTheWindowResetsWithTheNewClientSize) {
    ASSERT_TRUE(Start());
    m_hooks.clear();
    View()->OnSize(YFSizeKind::Restored, 640, 400);
    EXPECT_EQ(Device()->GetPresentParameters().backBufferWidth, 640u);
    EXPECT_EQ(Device()->GetPresentParameters().backBufferHeight, 400u);
    // The device is reset, not recreated, so no init or delete hook runs. The size hook comes
    // after the restore.
    EXPECT_EQ(m_hooks, (Hooks{"InvalidateDeviceObjects", "RestoreDeviceObjects", "OnScreenSizeChanged"}));
    // The stored description of the back buffer must follow the reset, or code reading it would go
    // on using the old size.
    EXPECT_EQ(View()->GetBackBufferDesc()->width, 640u);
    // The same size again resets nothing.
    m_hooks.clear();
    View()->OnSize(YFSizeKind::Restored, 640, 400);
    // The size hook runs for each such message, even when no reset was needed.
    EXPECT_EQ(m_hooks, (Hooks{"OnScreenSizeChanged"}));
}

TEST_F(FrameworkTest, FullScreenSizeMessageResetsNothing) {
    GetApp()->m_cmdInfo.fullscreen = true;
    GetApp()->m_cmdInfo.nostartdialog = true;
    ASSERT_TRUE(Start());
    const uint32_t resets = Device()->ResetCount();
    // In full screen the back buffer follows the chosen display mode, so a new client size gives
    // no cause for a reset.
    View()->OnSize(YFSizeKind::Restored, 640, 400);
    EXPECT_EQ(Device()->ResetCount(), resets);
}

TEST_F(FrameworkTest, HardwareFailureFallsBackToTheReferenceDevice) {
    // The reference device must be added here: the default adapter has none, and the fallback
    // would then fail as in the next test.
    m_adapters[0].deviceTypes = {yf::gfx::DeviceType::Hal, yf::gfx::DeviceType::Ref};
    GetApp()->SetGraphicsSystemFactory([this](std::string*) {
        auto system = std::make_unique<yf::gfx::RecordingSystem>(m_adapters);
        // The failure has to be armed before the system is handed over, since Start creates the
        // device straight away. It hits the first attempt only, so the second one, on the
        // reference device, succeeds.
        system->FailNextCreateDevice(yf::gfx::kOutOfVideoMemory);
        // The plain pointer is taken before ownership moves out, so the fixture can still look at
        // the system.
        m_system = system.get();
        return std::unique_ptr<yf::gfx::System>(std::move(system));
    });
    ASSERT_TRUE(Start());
    EXPECT_EQ(Device()->GetDeviceType(), yf::gfx::DeviceType::Ref);
    // Only the warning appears; a fallback that works is not fatal.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              Sjis("ビデオメモリ不足です。\n\n\nリファレンスラスタライザに変更しようとしています。\n"
                   "完全なDirect3Dの機能を持ちますが、極めて遅く動作します。\n"));
    std::string stats;
    View()->GetDeviceStats(stats);
    EXPECT_EQ(stats, "REF (simulated hw vp)");
}

TEST_F(FrameworkTest, DeviceThatCannotBeMadeEndsTheGameWithAFatalBox) {
    GetApp()->SetGraphicsSystemFactory([this](std::string*) {
        auto system = std::make_unique<yf::gfx::RecordingSystem>(m_adapters);
        // With no reference device in the default adapter, this single failure is enough to end
        // the start.
        system->FailNextCreateDevice(yf::gfx::kOutOfMemory);
        m_system = system.get();
        return std::unique_ptr<yf::gfx::System>(std::move(system));
    });
    EXPECT_FALSE(Start());
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u); // the hardware warning, then the fatal box (no reference device)
    EXPECT_EQ(boxes[1], Sjis("メモリ不足です。\n\n\nゲームを終了します。"));
    EXPECT_EQ(m_sink.Records()[1].icon, yf::platform::MessageBoxIcon::Error);
    EXPECT_EQ(m_sink.Records()[1].caption, "Quen Moor");
    // The close it asked for destroys the frame; the quit follows.
    EXPECT_EQ(GetApp()->PumpMessages(100), -1);
    EXPECT_TRUE(GetMainFrame()->IsDestroyed());
    EXPECT_EQ(GetView(), nullptr);
}

TEST_F(FrameworkTest, NoGraphicsSystemIsFatal) {
    GetApp()->SetGraphicsSystemFactory([](std::string*) { return std::unique_ptr<yf::gfx::System>(); });
    EXPECT_FALSE(Start());
    ASSERT_EQ(Boxes().size(), 1u);
    // Only the beginning is compared, because the fatal box adds more text after the error's own.
    EXPECT_EQ(Boxes()[0].substr(0, DeviceErrorText(kD3DAppErrNoDirect3D).size()),
              DeviceErrorText(kD3DAppErrNoDirect3D));
}

TEST_F(FrameworkTest, ClosingTheFrameReleasesDeviceThenCleansUp) {
    ASSERT_TRUE(Start());
    m_hooks.clear();
    // The close is only queued here; nothing is torn down until the pump runs.
    GetMainFrame()->PostCloseCommand();
    EXPECT_EQ(GetApp()->PumpMessages(100), -1);
    EXPECT_TRUE(GetApp()->m_bQuit);
    // The device objects go before the final clean-up, so that FinalCleanup runs with the device's
    // resources already released.
    EXPECT_EQ(m_hooks, (Hooks{"InvalidateDeviceObjects", "DeleteDeviceObjects", "FinalCleanup"}));
    // The engine root outlives the main frame, so it can still be asked here; its device pointer
    // must be cleared, because the device is gone.
    EXPECT_EQ(Engine()->m_pDevice, nullptr);
    // From the view's destruction on, a frame step draws nothing and moves no clock.
    const double motion = Engine()->GetMotionTime();
    EXPECT_EQ(GetApp()->RenderOneFrame(), 0);
    EXPECT_EQ(Engine()->GetMotionTime(), motion);
}

TEST_F(FrameworkTest, MouseCaptureLastsWhileAnyButtonIsHeld) {
    ASSERT_TRUE(Start());
    using yf::platform::Message;
    using yf::platform::MessageKind;
    using yf::platform::MouseButton;
    // `held` is the set of buttons still down after the event, which is what decides whether the
    // capture is kept.
    auto post = [](MessageKind kind, MouseButton b, uint32_t held) {
        yf::platform::GetMessagePump().Post(Message::Mouse(kind, b, 10.0f, 20.0f, held));
    };
    post(MessageKind::MouseButtonDown, MouseButton::Left, yf::platform::ButtonLeftHeld);
    post(MessageKind::MouseButtonDown, MouseButton::Right,
         yf::platform::ButtonLeftHeld | yf::platform::ButtonRightHeld);
    // Left goes up while right is still held, so the capture stays. It ends with the right
    // button's release, where the mask is 0.
    post(MessageKind::MouseButtonUp, MouseButton::Left, yf::platform::ButtonRightHeld);
    GetApp()->PumpMessages(100);
    EXPECT_TRUE(View()->HoldsCapture());
    post(MessageKind::MouseButtonUp, MouseButton::Right, 0);
    yf::platform::GetMessagePump().Post(Message::Wheel(-240, 5.0f, 6.0f, 0));
    // The double click reports the right button as held, yet it takes no capture: the view holds
    // none afterwards.
    post(MessageKind::MouseDoubleClick, MouseButton::Right, yf::platform::ButtonRightHeld);
    GetApp()->PumpMessages(100);
    EXPECT_FALSE(View()->HoldsCapture());

    std::vector<int> kinds;
    YFInputEvent event;
    while (GetInputDevice().PopMouseEvent(event)) {
        kinds.push_back(event.kind);
        if (event.kind == YFInputEvent::kMouseWheel) {
            // One wheel notch is 120 units, so -240 arrives as -2 notches.
            EXPECT_EQ(event.wheel, -2.0f);
        }
        if (event.kind == YFInputEvent::kLButtonDown) {
            EXPECT_EQ(event.flags, 0x1F);
        }
    }
    // The events come out in the order posted: left down, right down, left up, right up, wheel,
    // right double click.
    EXPECT_EQ(kinds, (std::vector<int>{3, 7, 4, 8, 13, 12}));
}

TEST_F(FrameworkTest, SpeedCommandsSetTheMotionTimeScale) {
    ASSERT_TRUE(Start());
    // 1136 stands last so that its 1.0 is a real change from 4.0; right after the start the scale
    // could match without the command doing anything.
    const std::pair<int, float> cases[] = {
        {1134, 0.0f}, {1135, 0.5f}, {1137, 2.0f}, {1138, 4.0f}, {1136, 1.0f}};
    for (auto [command, scale] : cases) {
        yf::platform::GetMessagePump().PostCommand(command);
        GetApp()->PumpMessages(100);
        EXPECT_EQ(Engine()->m_fMotionTimeScale, scale) << command;
    }
}

TEST_F(FrameworkTest, SlowWhenInactiveCommandTogglesTheEngineFlag) {
    ASSERT_TRUE(Start());
    yf::platform::GetMessagePump().PostCommand(kCmdSlowWhenInactive);
    GetApp()->PumpMessages(100);
    // The flag starts out false, so the first command sets it and the second clears it.
    EXPECT_TRUE(Engine()->m_bSlowWhenInactive);
    yf::platform::GetMessagePump().PostCommand(kCmdSlowWhenInactive);
    GetApp()->PumpMessages(100);
    EXPECT_FALSE(Engine()->m_bSlowWhenInactive);
}

} // namespace
