// The real window-system path on SDL's offscreen driver (no display, no X server): dialog
// windows drawn and answered by the test hook, the main window's events turned into messages,
// the menu bar drawn into a GL context and driven by clicks.
#include "platform/dialog/about_box.h"
#include "platform/dialog/device_dialog.h"
#include "platform/dialog/menu_bar.h"
#include "platform/dialog/message_box.h"
#include "platform/dialog/modal_test_hook.h"
#include "platform/input/keyboard.h"
#include "platform/text/sjis.h"
#include "platform/window/display_modes.h"
#include "platform/window/event_injector.h"
#include "platform/window/gl_surface.h"
#include "platform/window/headless.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace yf::platform {
namespace {

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SetHeadless(false);
        HeadlessMessageBoxSink().Clear();
        GetMessagePump().Clear();
        GetKeyboard().Reset();
    }
    void TearDown() override {
        // The window's going posts its quit, which the pump is cleared of below.
        m_menu.reset();
        SetModalFrameHook({});
        GetMessagePump().Clear();
        GetKeyboard().Reset();
        HeadlessMessageBoxSink().Clear();
    }

    // Pixels clearly darker than the dialog background: drawn text and frames.
    static int DarkPixels(const std::string& rgba) {
        int dark = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (static_cast<unsigned char>(rgba[i]) < 100 && static_cast<unsigned char>(rgba[i + 1]) < 100)
                ++dark;
        return dark;
    }

    static std::vector<Message> Drain() {
        std::vector<Message> out;
        Message m;
        while (GetMessagePump().Next(m))
            out.push_back(m);
        return out;
    }

    // The menu bar tests' stage: a shown 800 x 600 main window, its GL surface and a bar of the
    // menus attached to it. The bar is declared last so that it goes first, while its context is
    // still there.
    struct MenuStage {
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<GlSurface> gl;
        MenuBar bar;
        std::string pixels;           // the last frame, RGBA
        std::vector<Message> gameSaw; // what reached the game, frame by frame

        // One frame: the game's picture in a plain colour, the bar over it, read back. The
        // command chosen on the bar in it, or 0.
        int Frame(float red, float green, float blue) {
            std::vector<Message> got = Drain();
            gameSaw.insert(gameSaw.end(), got.begin(), got.end());
            gl->Clear(red, green, blue);
            const int chosen = bar.Draw();
            int w = 0;
            int h = 0;
            gl->ReadPixels(w, h, pixels);
            gl->Present();
            return chosen;
        }
        unsigned char Channel(int x, int y, int c) const {
            const size_t at =
                (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c);
            return static_cast<unsigned char>(pixels[at]);
        }
    };

    void OpenMenuStage(std::vector<Menu> menus) {
        m_menu = std::make_unique<MenuStage>();
        std::string error;
        m_menu->window = MainWindow::Create(MainWindowDesc{"menu", 800, 600, false, false}, &error);
        ASSERT_NE(m_menu->window, nullptr) << error;
        m_menu->window->Show();
        m_menu->gl = GlSurface::Create(m_menu->window->Handle(), &error);
        ASSERT_NE(m_menu->gl, nullptr) << error;
        m_menu->bar.SetMenus(std::move(menus));
        m_menu->bar.Attach(*m_menu->window);
    }

    std::unique_ptr<MenuStage> m_menu;
};

TEST_F(OffscreenTest, MessageBoxWindowIsDrawnAndAnsweredAfterOneFrame) {
    int frames = 0;
    int dark = 0;
    int width = 0;
    SetModalFrameHook([&](const ModalFrame& f) {
        ++frames;
        EXPECT_EQ(f.dialog, "message_box");
        std::string rgba;
        int h = 0;
        ReadModalFramePixels(width, h, rgba);
        dark = DarkPixels(rgba);
        return ModalHookAction::AnswerDefault;
    });
    MessageBoxResult r =
        ShowMessageBox(Sjis("Quen Moor : 3Dエンジンの初期化に失敗しました。"), Sjis("Quen Moor"),
                       MessageBoxButtons::OkCancel, MessageBoxIcon::Error, 1);
    EXPECT_EQ(r, MessageBoxResult::Cancel);
    EXPECT_EQ(frames, 1);
    EXPECT_GT(width, 200);
    EXPECT_GT(dark, 50) << "no text was drawn";
    EXPECT_TRUE(HeadlessMessageBoxSink().Records().empty()); // shown, not routed to the sink
}

TEST_F(OffscreenTest, MessageBoxCloseAnswers) {
    SetModalFrameHook([](const ModalFrame& f) {
        return f.frame < 3 ? ModalHookAction::Continue : ModalHookAction::Cancel;
    });
    EXPECT_EQ(ShowMessageBox("x", "", MessageBoxButtons::YesNoCancel, MessageBoxIcon::Question, 0),
              MessageBoxResult::Cancel);
    // A box without Cancel cannot be closed: the hook's cancel gives the focused (default) button.
    EXPECT_EQ(ShowMessageBox("x", "", MessageBoxButtons::YesNo, MessageBoxIcon::None, 1),
              MessageBoxResult::No);
}

TEST_F(OffscreenTest, DeviceDialogAndAboutBoxWindows) {
    DeviceDialogDevice dev;
    dev.name = Sjis("ﾊｰﾄﾞｳｪｱ(HAL)");
    dev.canRenderWindowed = true;
    dev.modes = {DeviceDialogMode{800, 600, 32, {}}, DeviceDialogMode{1024, 768, 32, {}}};
    DeviceDialogSetup setup;
    setup.adapters = {DeviceDialogAdapter{"llvmpipe", {dev}, 0}};
    setup.commandLineFullscreen = true;

    std::vector<std::string> dialogs;
    int dark = 0;
    SetModalFrameHook([&](const ModalFrame& f) {
        dialogs.push_back(f.dialog);
        std::string rgba;
        int w = 0;
        int h = 0;
        ReadModalFramePixels(w, h, rgba);
        dark = DarkPixels(rgba);
        return ModalHookAction::AnswerDefault;
    });
    DeviceDialogModel model(setup);
    DeviceDialogOutcome out = RunDeviceDialog(model);
    // Drawn and answered as Enter: OK with the current (full-screen) choice.
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.choice.windowed);
    EXPECT_EQ(*out.fullScreenModeToStore, (ScreenMode{800, 600, 32}));
    EXPECT_GT(dark, 100);

    SetModalFrameHook([&](const ModalFrame& f) {
        dialogs.push_back(f.dialog);
        return ModalHookAction::Cancel;
    });
    DeviceDialogModel quit(setup);
    EXPECT_FALSE(RunDeviceDialog(quit).ok);

    AboutBoxContent about{Sjis("Quen Moorのﾊﾞｰｼﾞｮﾝ情報"), Sjis("Quen Moor ver 2003.2.11"), PlatformNotices()};
    ShowAboutBox(about);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"device_dialog", "device_dialog", "about_box"}));
}

TEST_F(OffscreenTest, MainWindowEventsBecomeMessages) {
    std::string error;
    auto window = MainWindow::Create(MainWindowDesc{Sjis("Quen Moor"), 800, 600, true, true}, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_NE(window->Handle(), nullptr);
    EXPECT_FALSE(window->IsVisible()); // hidden until shown
    window->Show();
    EXPECT_TRUE(window->IsVisible());
    int w = 0;
    int h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    window->Hide();
    EXPECT_FALSE(window->IsVisible());
    window->Raise(); // what a second start asks for: shown and in front
    EXPECT_TRUE(window->IsVisible());
    window->ShowCursor(false);
    window->ShowCursor(true);
    Drain(); // whatever showing the window produced

    ASSERT_TRUE(InjectKey(*window, Key::Return, true));
    ASSERT_TRUE(InjectKey(*window, Key::Return, true, true));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, true, 10, 20));
    ASSERT_TRUE(InjectMouseMove(*window, 15, 25, ButtonLeftHeld));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, false, 15, 25));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Right, true, 30, 40, 2));
    ASSERT_TRUE(InjectWheel(*window, -2.0f, 50, 60));
    ASSERT_TRUE(InjectKey(*window, Key::Return, false));
    ASSERT_TRUE(InjectCloseRequest(*window));

    std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(got[0].key, Key::Return);
    EXPECT_FALSE(got[0].repeat);
    EXPECT_TRUE(got[1].repeat);
    EXPECT_EQ(got[2].kind, MessageKind::MouseButtonDown);
    EXPECT_EQ(got[2].button, MouseButton::Left);
    EXPECT_EQ(got[2].x, 10.0f);
    EXPECT_EQ(got[2].y, 20.0f);
    EXPECT_EQ(got[2].buttons, ButtonLeftHeld);
    EXPECT_EQ(got[3].kind, MessageKind::MouseMove);
    EXPECT_EQ(got[3].buttons, ButtonLeftHeld);
    EXPECT_EQ(got[4].kind, MessageKind::MouseButtonUp);
    EXPECT_EQ(got[4].buttons, 0u);
    EXPECT_EQ(got[5].kind, MessageKind::MouseDoubleClick);
    EXPECT_EQ(got[5].button, MouseButton::Right);
    EXPECT_EQ(got[5].buttons, ButtonRightHeld);
    EXPECT_EQ(got[6].kind, MessageKind::MouseWheel);
    EXPECT_EQ(got[6].wheelDelta, -240);
    EXPECT_EQ(got[6].x, 50.0f);
    EXPECT_EQ(got[6].y, 60.0f);
    EXPECT_EQ(got[7].kind, MessageKind::KeyUp);
    EXPECT_EQ(got[8].kind, MessageKind::CloseRequested);
    // The keyboard saw one press and one release of Return (the repeat is no press).
    KeyEvent e;
    int events = 0;
    while (GetKeyboard().PopEvent(e))
        ++events;
    EXPECT_EQ(events, 2);

    // Destroying the main window posts the quit.
    window.reset();
    std::vector<Message> after = Drain();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().kind, MessageKind::Quit);
}

TEST_F(OffscreenTest, HeadlessRunHasNoWindow) {
    SetHeadless(true);
    std::string error;
    EXPECT_EQ(MainWindow::Create(MainWindowDesc{}, &error), nullptr);
    EXPECT_EQ(error, "headless run: no window");
    SetHeadless(false);
    EXPECT_EQ(MainWindow::Create(MainWindowDesc{"", 0, 600, true, false}, &error), nullptr);
    EXPECT_EQ(error, "bad client size");
}

TEST_F(OffscreenTest, FullScreenSwitchRoundTrip) {
    std::string error;
    auto window = MainWindow::Create(MainWindowDesc{"fs", 800, 600, true, false}, &error);
    ASSERT_NE(window, nullptr) << error;
    std::vector<DisplayMode> modes = ListDisplayModes(0, &error);
    ASSERT_FALSE(modes.empty()) << error;
    DisplayMode desktop;
    ASSERT_TRUE(DesktopDisplayMode(0, desktop, &error)) << error;
    EXPECT_GT(desktop.width, 0);
    window->Show();
    ASSERT_TRUE(window->EnterFullscreen(modes[0].width, modes[0].height, 0, &error)) << error;
    EXPECT_TRUE(window->IsFullscreen());
    ASSERT_TRUE(window->LeaveFullscreen(&error)) << error;
    EXPECT_FALSE(window->IsFullscreen());
    int w = 0;
    int h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(OffscreenTest, MenuBarIsDrawnAndChosenByClicks) {
    ASSERT_NO_FATAL_FAILURE(OpenMenuStage(
        {{Sjis("ﾌｧｲﾙ(&F)"), {{Sjis("ﾃﾞﾊﾞｲｽの選択(D)..."), 32775}, {Sjis("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), 57665}}},
         {Sjis("ﾍﾙﾌﾟ(&H)"), {{Sjis("Quen Moor のﾊﾞｰｼﾞｮﾝ情報(&A)..."), 57664}}}}));
    auto& window = m_menu->window;
    auto& gl = m_menu->gl;
    MenuBar& bar = m_menu->bar;
    std::vector<Message>& gameSaw = m_menu->gameSaw;
    bar.SetAutoHide(false);

    // One frame: the game's picture (black), then the bar over its top strip.
    auto frame = [&] { return m_menu->Frame(0.0f, 0.0f, 0.0f); };
    auto lit = [&](int x, int y) { return m_menu->Channel(x, y, 0) > 100; };
    Drain();
    EXPECT_EQ(frame(), 0);
    const int barH = static_cast<int>(bar.Height());
    EXPECT_TRUE(lit(400, barH / 2));   // the bar
    EXPECT_FALSE(lit(400, barH + 40)); // the game's picture below it

    // Click on the first menu's title, then on its first item.
    const int itemY = barH + 14;
    ASSERT_TRUE(InjectMouseMove(*window, 20, barH / 2, 0));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, true, 20, barH / 2));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, false, 20, barH / 2));
    int chosen = 0;
    for (int i = 0; i < 4; ++i)
        chosen |= frame();
    EXPECT_TRUE(lit(30, itemY)); // the open menu covers the game's picture
    ASSERT_TRUE(InjectMouseMove(*window, 30, itemY, 0));
    chosen |= frame();
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, true, 30, itemY));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, false, 30, itemY));
    for (int i = 0; i < 4 && chosen == 0; ++i)
        chosen = frame();
    EXPECT_EQ(chosen, 32775);
    // The game saw none of the clicks on the bar or the menu.
    for (const Message& m : gameSaw)
        EXPECT_TRUE(m.kind != MessageKind::MouseButtonDown && m.kind != MessageKind::MouseButtonUp)
            << static_cast<int>(m.kind);

    // Below the bar, with the menu closed, clicks are the game's.
    frame();
    gameSaw.clear();
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, true, 400, 300));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, false, 400, 300));
    frame();
    int clicks = 0;
    for (const Message& m : gameSaw)
        if (m.kind == MessageKind::MouseButtonDown || m.kind == MessageKind::MouseButtonUp)
            ++clicks;
    EXPECT_EQ(clicks, 2);

    // A message box over the game has its own window, GL and ImGui contexts; afterwards the
    // game's context is current again and the bar still draws.
    SetModalFrameHook([](const ModalFrame&) { return ModalHookAction::AnswerDefault; });
    EXPECT_EQ(ShowMessageBox("over the game", "", MessageBoxButtons::YesNo, MessageBoxIcon::Question, 1),
              MessageBoxResult::No);
    EXPECT_EQ(frame(), 0);
    EXPECT_TRUE(lit(400, barH / 2));
    EXPECT_FALSE(lit(400, barH + 40));

    bar.ReleaseDeviceObjects();
    EXPECT_EQ(frame(), 0); // makes its GL objects again
    bar.ReleaseDeviceObjects();

    // A window destroyed before its bar leaves the bar detached, drawing nothing.
    gl.reset();
    window.reset();
    EXPECT_EQ(bar.Draw(), 0);
}

// The bar hides until the pointer comes onto its strip. A quick move onto the mode menu's title
// with a click in the same frame opens that menu; its item gives its command, and once checked
// the item shows its check mark.
TEST_F(OffscreenTest, HiddenMenuBarOpensTheMenuClickedWithTheFirstMove) {
    ASSERT_NO_FATAL_FAILURE(OpenMenuStage(
        {{Sjis("ﾌｧｲﾙ(&F)"), {{Sjis("ﾃﾞﾊﾞｲｽの選択(D)..."), 32775}, {Sjis("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), 57665}}},
         {Sjis("モード(&M)"), {{Sjis("非ｱｸﾃｨﾌﾞの時ゆっくり動く(&W)"), 32777}}},
         {Sjis("ﾍﾙﾌﾟ(&H)"), {{Sjis("Quen Moor のﾊﾞｰｼﾞｮﾝ情報(&A)..."), 57664}}}}));
    auto& window = m_menu->window;
    auto& gl = m_menu->gl;
    MenuBar& bar = m_menu->bar;

    // The game's picture is plain blue; the bar and its menus are light with dark letters.
    auto frame = [&] { return m_menu->Frame(0.0f, 0.0f, 0.6f); };
    auto channel = [&](int x, int y, int c) { return m_menu->Channel(x, y, c); };
    auto light = [&](int x, int y) { return channel(x, y, 0) > 150 && channel(x, y, 1) > 150; };
    auto ink = [&](int x, int y) {
        return channel(x, y, 0) < 100 && channel(x, y, 1) < 100 && channel(x, y, 2) < 100;
    };
    auto countIn = [&](int top, int bottom, auto test) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 800; ++x)
                count += test(x, y) ? 1 : 0;
        return count;
    };
    const int barH = static_cast<int>(bar.Height());

    // Where the titles stand: the runs of columns with letters on the bar, drawn for the measure.
    bar.SetAutoHide(false);
    frame();
    std::vector<std::pair<int, int>> titles;
    for (int x = 0; x < 800; ++x) {
        bool letter = false;
        for (int y = 0; y < barH && !letter; ++y)
            letter = ink(x, y);
        if (!letter)
            continue;
        if (titles.empty() || x - titles.back().second > 8)
            titles.emplace_back(x, x);
        titles.back().second = x;
    }
    ASSERT_EQ(titles.size(), 3u);
    const int modeX = (titles[1].first + titles[1].second) / 2;

    bar.SetAutoHide(true);
    ASSERT_TRUE(InjectMouseMove(*window, 400, 300, 0));
    frame();
    EXPECT_EQ(countIn(0, barH, light), 0); // hidden: the game's picture

    const int itemTop = barH + 1, itemBottom = barH + 28;
    auto openMode = [&] {
        ASSERT_TRUE(InjectMouseMove(*window, modeX, barH / 2, 0));
        ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, true, modeX, barH / 2));
        ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, false, modeX, barH / 2));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frame(), 0);
    };
    EXPECT_EQ(countIn(itemTop, itemBottom, light), 0);
    openMode();
    EXPECT_GT(countIn(0, barH, light), 400 * barH);       // the bar
    EXPECT_GT(countIn(itemTop, itemBottom, light), 3000); // its open menu over the game's picture
    const int uncheckedInk = countIn(itemTop, itemBottom, ink);
    EXPECT_GT(uncheckedInk, 50); // the item's text

    const int itemY = (itemTop + itemBottom) / 2;
    ASSERT_TRUE(InjectMouseMove(*window, modeX, itemY, 0));
    frame();
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, true, modeX, itemY));
    ASSERT_TRUE(InjectMouseButton(*window, MouseButton::Left, false, modeX, itemY));
    int chosen = 0;
    for (int i = 0; i < 3 && chosen == 0; ++i)
        chosen = frame();
    EXPECT_EQ(chosen, 32777);

    // The frame answers the command by checking the item.
    bar.SetChecked(32777, true);
    ASSERT_TRUE(InjectMouseMove(*window, 400, 300, 0));
    frame();
    frame();
    openMode();
    EXPECT_GT(countIn(itemTop, itemBottom, ink), uncheckedInk + 10); // the check mark beside the text

    // Its GL objects go before the context does, as the frame lets them go.
    bar.ReleaseDeviceObjects();
    gl.reset();
    window.reset();
    EXPECT_EQ(bar.Draw(), 0);
}

} // namespace
} // namespace yf::platform
