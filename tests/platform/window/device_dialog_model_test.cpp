/*
 * Tests the logic of the display device dialog without showing one. Each test builds a table of
 * adapters, devices and modes, gives it to a DeviceDialogModel, makes selections and reads the
 * resulting choice, lists and button outcomes. The model keeps its own table, and pressing OK is
 * what writes the choice into it. The last test goes through RunDeviceDialog with the headless
 * flag set, so the answer comes without a user.
 */
#include "platform/dialog/device_dialog.h"
#include "platform/dialog/device_dialog_model.h"
#include "platform/text/sjis.h"
#include "platform/window/headless.h"

#include <gtest/gtest.h>

namespace yf::platform {
namespace {

// Leaving out the last argument makes a mode that offers no multisampling.
DeviceDialogMode Mode(int w, int h, int bpp, std::vector<int> ms = {}) {
    return DeviceDialogMode{w, h, bpp, std::move(ms)};
}

// Adapter 0: a hardware device that can draw in a window (modes 640x480x16, 800x600x16,
// 800x600x32, 1024x768x32; current 800x600x32, windowed) and a reference device that cannot
// (one mode). Adapter 1: one hardware device, full screen only.
DeviceDialogSetup Table(DeviceDialogKind kind = DeviceDialogKind::Start) {
    DeviceDialogDevice hal;
    // Japanese text goes through Sjis() both here and in the expected values, so the two sides are
    // compared in the same encoding.
    hal.name = Sjis("ﾊｰﾄﾞｳｪｱ(HAL)");
    hal.canRenderWindowed = true;
    hal.modes = {Mode(640, 480, 16), Mode(800, 600, 16), Mode(800, 600, 32, {2, 4}),
                 Mode(1024, 768, 32, {4})};
    // Kept apart from the modes' own lists: in a window this list applies, whatever the selected
    // mode offers.
    hal.windowedMultisampleTypes = {2};
    // An index into the modes above, counted from 0, so 2 is 800x600x32.
    hal.currentMode = 2;
    hal.windowed = true;
    DeviceDialogDevice ref;
    ref.name = Sjis("ﾘﾌｧﾚﾝｽ ﾗｽﾀﾗｲｻﾞ(REF)");
    ref.modes = {Mode(1280, 1024, 32)};
    DeviceDialogAdapter a0{"Mesa llvmpipe", {hal, ref}, 0};
    // The first adapter already holds its own copy of the hardware device, so these changes touch
    // the second adapter alone. It keeps the same four modes but starts on index 3, 1024x768x32.
    DeviceDialogDevice hal1 = hal;
    hal1.canRenderWindowed = false;
    hal1.windowed = false;
    hal1.currentMode = 3;
    DeviceDialogAdapter a1{"Second adapter", {hal1}, 0};
    DeviceDialogSetup setup;
    setup.kind = kind;
    setup.adapters = {a0, a1};
    return setup;
}

TEST(DeviceDialogModel, OpensOnTheCurrentChoiceWithItsLists) {
    DeviceDialogModel model(Table());
    // A choice lists adapter, device, mode index, window flag and multisample type. The last is
    // the type itself, not a position in the list.
    EXPECT_EQ(model.Choice(), (DeviceDialogChoice{0, 0, 2, true, 0}));
    EXPECT_EQ(model.AdapterItems(), (std::vector<std::string>{"Mesa llvmpipe", "Second adapter"}));
    EXPECT_EQ(model.DeviceItems(),
              (std::vector<std::string>{Sjis("ﾊｰﾄﾞｳｪｱ(HAL)"), Sjis("ﾘﾌｧﾚﾝｽ ﾗｽﾀﾗｲｻﾞ(REF)")}));
    // The recommended mark goes by resolution: 800 x 600 has it in both colour depths, the other
    // sizes do not.
    EXPECT_EQ(model.ModeItems(),
              (std::vector<std::string>{"640 x 480 16bit", Sjis("800 x 600 16bit（推奨）"),
                                        Sjis("800 x 600 32bit（推奨）"), "1024 x 768 32bit"}));
    // In a window the multisample list follows the desktop format, and the mode list is off.
    EXPECT_EQ(model.MultisampleItems(), (std::vector<std::string>{Sjis("なし（標準）"), Sjis("2 ｻﾝﾌﾟﾙ")}));
    EXPECT_TRUE(model.WindowedEnabled());
    EXPECT_FALSE(model.ModeListEnabled());
    EXPECT_TRUE(model.MultisampleEnabled());
    EXPECT_EQ(model.Texts().caption, Sjis("Quen Moorの開始"));
    EXPECT_EQ(model.Texts().okButton, Sjis("QuenMoorの開始"));
    EXPECT_EQ(model.Texts().cancelButton, Sjis("終了"));
    EXPECT_EQ(DeviceDialogTexts::For(DeviceDialogKind::DeviceSelect).caption,
              Sjis("ディスプレイデバイスの選択"));
}

TEST(DeviceDialogModel, CommandLineAndEnumerationDecideTheWindowedStart) {
    struct Case {
        bool window, fullscreen, enumerationOk, expected;
    };
    // The table's device starts windowed, so the fourth case shows that a failed enumeration alone
    // forces full screen. The last shows that it also beats an explicit request for a window.
    const Case cases[] = {
        {false, true, true, false}, {true, true, true, true}, // `window` wins
        {true, false, true, true},  {false, false, false, false}, {true, false, false, false},
    };
    for (const Case& c : cases) {
        DeviceDialogSetup s = Table();
        s.commandLineWindow = c.window;
        s.commandLineFullscreen = c.fullscreen;
        s.enumerationOk = c.enumerationOk;
        EXPECT_EQ(DeviceDialogModel(s).Choice().windowed, c.expected)
            << c.window << c.fullscreen << c.enumerationOk;
    }
}

TEST(DeviceDialogModel, ChangingAdapterOrDeviceTakesItsCurrentModeAndWindowFlag) {
    DeviceDialogModel model(Table());
    model.SelectAdapter(1);
    // The mode index and window flag come from the new adapter's device and are not carried over
    // from the old selection.
    EXPECT_EQ(model.Choice(), (DeviceDialogChoice{1, 0, 3, false, 0}));
    EXPECT_FALSE(model.WindowedEnabled());
    model.SetWindowed(true); // the device cannot draw in a window: refused
    EXPECT_FALSE(model.Choice().windowed);
    EXPECT_TRUE(model.ModeListEnabled());

    model.SelectAdapter(0);
    model.SelectDevice(1);
    // Mode index 2 would be out of range here, as this device has one mode; taking the device's
    // own current mode keeps the index valid.
    EXPECT_EQ(model.Choice(), (DeviceDialogChoice{0, 1, 0, false, 0}));
    EXPECT_EQ(model.ModeItems(), (std::vector<std::string>{"1280 x 1024 32bit"}));
    EXPECT_FALSE(model.MultisampleEnabled());

    // Out-of-range picks change nothing.
    model.SelectAdapter(5);
    model.SelectDevice(-1);
    // The device has one mode and its multisample list has only the entry for none, so both 9 and
    // 3 are past the end.
    model.SelectMode(9);
    model.SelectMultisample(3);
    EXPECT_EQ(model.Choice(), (DeviceDialogChoice{0, 1, 0, false, 0}));
}

TEST(DeviceDialogModel, MultisampleFollowsWhatTheFormatOffers) {
    DeviceDialogModel model(Table());
    // Out of the window first, because only then does the list follow the selected mode.
    model.SetWindowed(false);
    model.SelectMode(2); // 800x600x32 offers 2 and 4
    EXPECT_EQ(model.MultisampleTypes(), (std::vector<int>{0, 2, 4}));
    // The argument is a position in the list: in {0, 2, 4} position 2 stands for type 4.
    model.SelectMultisample(2);
    EXPECT_EQ(model.Choice().multisampleType, 4);
    EXPECT_EQ(model.MultisampleSelection(), 2);
    // 1024x768 offers 4 too; 800x600x16 offers none: the choice falls back to none.
    model.SelectMode(3);
    // The type is kept, not its position. Here the list is {0, 4}, so type 4 has moved from
    // position 2 to position 1.
    EXPECT_EQ(model.Choice().multisampleType, 4);
    model.SelectMode(1);
    EXPECT_EQ(model.Choice().multisampleType, 0);
    EXPECT_EQ(model.MultisampleItems(), (std::vector<std::string>{Sjis("なし（標準）")}));
}

TEST(DeviceDialogModel, FullScreenOkStoresTheModeEvenUnchanged) {
    DeviceDialogSetup s = Table();
    s.commandLineFullscreen = true;
    DeviceDialogModel model(s);
    // The command line is already part of the opening choice, so full screen does not count as a
    // change even though the table says windowed. The mode is still handed back for storing.
    DeviceDialogOutcome out = model.PressOk();
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.changed);
    ASSERT_TRUE(out.fullScreenModeToStore.has_value());
    EXPECT_EQ(*out.fullScreenModeToStore, (ScreenMode{800, 600, 32}));
}

TEST(DeviceDialogModel, WindowOkStoresNothingAndAChangeGoesIntoTheTable) {
    DeviceDialogModel model(Table());
    model.SetWindowed(false);
    model.SelectMode(3);
    // For 1024x768x32 the list is {0, 4}, so position 1 picks type 4.
    model.SelectMultisample(1);
    DeviceDialogOutcome full = model.PressOk();
    EXPECT_TRUE(full.ok);
    EXPECT_TRUE(full.changed);
    EXPECT_EQ(full.choice, (DeviceDialogChoice{0, 0, 3, false, 4}));
    EXPECT_EQ(*full.fullScreenModeToStore, (ScreenMode{1024, 768, 32}));
    // Read after PressOk, which has copied mode, window flag and multisample type into the model's
    // table. Selecting alone is not what this checks.
    const DeviceDialogDevice& d = model.Adapters()[0].devices[0];
    EXPECT_EQ(d.currentMode, 3);
    EXPECT_FALSE(d.windowed);
    EXPECT_EQ(d.multisampleType, 4);

    DeviceDialogModel windowed(Table());
    DeviceDialogOutcome out = windowed.PressOk();
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.fullScreenModeToStore.has_value());
}

TEST(DeviceDialogModel, DeviceDialogOkWithoutChangeIsCancel) {
    // The same press on a Start dialog succeeds without a change; for this kind an unchanged OK
    // gives the result of a cancel.
    DeviceDialogModel same(Table(DeviceDialogKind::DeviceSelect));
    DeviceDialogOutcome out = same.PressOk();
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.changed);

    DeviceDialogModel changed(Table(DeviceDialogKind::DeviceSelect));
    changed.SelectDevice(1);
    out = changed.PressOk();
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(changed.Adapters()[0].currentDevice, 1);

    // A failed enumeration always counts as a change.
    DeviceDialogSetup s = Table(DeviceDialogKind::DeviceSelect);
    s.enumerationOk = false;
    // Nothing was selected here, so it is the failed enumeration that turns OK into a success.
    EXPECT_TRUE(DeviceDialogModel(s).PressOk().ok);
}

TEST(DeviceDialogModel, CancelKeepsTheTableAndQuits) {
    DeviceDialogModel model(Table());
    model.SelectAdapter(1);
    DeviceDialogOutcome out = model.PressCancel();
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.fullScreenModeToStore.has_value());
    // The selected adapter 1 is dropped and the outcome carries the choice the dialog opened with.
    EXPECT_EQ(out.choice, model.InitialChoice());
    EXPECT_EQ(model.Adapters()[1].devices[0].currentMode, 3);
}

TEST(DeviceDialogModel, EmptyTableCanOnlyQuit) {
    DeviceDialogSetup s;
    DeviceDialogModel model(s);
    // With no adapters there is nothing for the choice to index, so the lists must be empty and
    // both the OK and the default press must fail without looking into the table.
    EXPECT_TRUE(model.AdapterItems().empty());
    EXPECT_TRUE(model.ModeItems().empty());
    EXPECT_FALSE(model.CanPressOk());
    EXPECT_FALSE(model.PressOk().ok);
    EXPECT_FALSE(model.PressDefault().ok);
}

TEST(DeviceDialogModel, HeadlessRunAnswersWindowMode) {
    SetHeadless(true);
    DeviceDialogSetup s = Table();
    // Makes the dialog open in full screen, so the windowed answer below must come from the
    // headless run and not from the opening choice.
    s.commandLineFullscreen = true;
    DeviceDialogModel model(s);
    DeviceDialogOutcome out = RunDeviceDialog(model);
    EXPECT_TRUE(out.ok);
    EXPECT_TRUE(out.choice.windowed);
    EXPECT_FALSE(out.fullScreenModeToStore.has_value());

    // A device that cannot draw in a window keeps full screen.
    DeviceDialogSetup s1 = Table();
    // The second adapter's device is full screen only, on mode index 3, so the headless answer
    // hands back 1024x768x32 for storing.
    s1.currentAdapter = 1;
    DeviceDialogModel fullOnly(s1);
    out = RunDeviceDialog(fullOnly);
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.choice.windowed);
    EXPECT_EQ(*out.fullScreenModeToStore, (ScreenMode{1024, 768, 32}));
    // The flag is global and this suite has no fixture to reset it, so it is switched off for the
    // tests that follow.
    SetHeadless(false);
}

} // namespace
} // namespace yf::platform
