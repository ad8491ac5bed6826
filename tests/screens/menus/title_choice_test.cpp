// The title menu and the script's choice screen: their buttons, the words they answer with, the
// end confirmation, and presses that choose nothing.
#include "screen_fixture.h"
#include "screens/choice_state.h"
#include "screens/title_state.h"

namespace {

using yf::test::ScreenFixture;

class TitleChoiceTest : public ScreenFixture {};

// The centre of title entry i (buttons 256 x 32 at (272, 375 + 40 i)).
float EntryY(int i) {
    return 391.0f + 40.0f * static_cast<float>(i);
}

TEST_F(TitleChoiceTest, EachTitleEntryAnswersWithItsWord) {
    const char* words[] = {"newgame", "loadgame", "gallery", "option"};
    for (int i = 0; i < 4; ++i) {
        ClickAt(3, 400.0f, EntryY(i));
        Exec("w = yfGuiQmTitle()");
        EXPECT_EQ(Global("w"), words[i]);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"qmse07.wvc"}) << words[i];
    }
    auto* state = dynamic_cast<YFQmTitleState*>(YFWindowManager::Instance().m_pStateWindow);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetStateName(), "title_state");
    EXPECT_TRUE(state->IsFinished());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TitleChoiceTest, TheTitleButtonsStandInAColumn) {
    At(2, [] {
        YFGuiWindow* menu = FindNamed("title_window");
        ASSERT_NE(menu, nullptr);
        auto* window = dynamic_cast<YFQmTitleWindow*>(menu);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->m_buttonIds.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            YFGuiWindow* button =
                YFWindowManager::Instance().FindWindow(window->m_buttonIds[static_cast<size_t>(i)]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->m_fLocalX, 272.0f);
            EXPECT_EQ(button->m_fLocalY, 375.0f + 40.0f * static_cast<float>(i));
        }
    });
    ClickAt(4, 400.0f, EntryY(2));
    Exec("w = yfGuiQmTitle()");
    EXPECT_EQ(Global("w"), "gallery");
}

TEST_F(TitleChoiceTest, EndingAsksFirst) {
    // The end entry opens the question; a press on the menu behind it chooses nothing; "いいえ"
    // leaves the menu; asked again, "はい" ends with "endgame". The question's buttons sit at the
    // bottom of a 400 x 300 box centred on the screen.
    ClickAt(3, 400.0f, EntryY(4));
    At(6, [this] {
        ASSERT_NE(FindNamed("messagebox"), nullptr);
        PostClick(400.0f, EntryY(0)); // under the box's blocker
    });
    At(10, [] { ClickWindow(FindNamed("mbox_button")); });
    ClickAt(14, 400.0f, EntryY(4));
    At(18, [] { ClickWindow(AllNamed("mbox_button").front()); });
    Exec("w = yfGuiQmTitle()");
    EXPECT_EQ(Global("w"), "endgame");
    EXPECT_GE(m_engine->m_frames, 18);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"qmse07.wvc", "qmse07.wvc"}));
}

TEST_F(TitleChoiceTest, APressReleasedOutsideItsButtonChoosesNothing) {
    using namespace yf::platform;
    At(3, [] {
        GetMessagePump().Post(Message::Mouse(MessageKind::MouseButtonDown, MouseButton::Left, 400.0f,
                                             EntryY(0), ButtonLeftHeld));
        GetMessagePump().Post(
            Message::Mouse(MessageKind::MouseMove, MouseButton::None, 100.0f, 100.0f, ButtonLeftHeld));
    });
    At(5, [] {
        GetMessagePump().Post(
            Message::Mouse(MessageKind::MouseButtonUp, MouseButton::Left, 100.0f, 100.0f, 0));
    });
    ClickAt(8, 400.0f, 365.0f); // between the top of the column and nothing
    ClickAt(10, 400.0f, EntryY(1));
    Exec("w = yfGuiQmTitle()");
    EXPECT_EQ(Global("w"), "loadgame");
    EXPECT_GE(m_engine->m_frames, 10);
}

TEST_F(TitleChoiceTest, AChoiceShowsOneButtonPerPairAndAnswersWithItsWord) {
    // Buttons 200 x 28 from (300, 300), 32 apart; the fifth argument (a number counts as a string)
    // has no pair.
    At(2, [] {
        auto* window = dynamic_cast<YFQmChoiceWindow*>(FindNamed("selection_window"));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->m_buttonIds.size(), 2u);
        YFGuiRect r;
        ASSERT_GT(YFWindowManager::Instance().FindWindow(window->m_buttonIds[1])->GetScreenRect(&r), 0);
        EXPECT_EQ(r.x, 300.0f);
        EXPECT_EQ(r.y, 332.0f);
        EXPECT_EQ(r.width, 200.0f);
    });
    ClickAt(4, 400.0f, 346.0f);
    Exec("w = yfGuiSelection('Go east', 'east', 'Go west', 'west', 7)");
    EXPECT_EQ(Global("w"), "west");
    EXPECT_EQ(YFWindowManager::Instance().m_pStateWindow->m_strName.find("state_win") != std::string::npos,
              true);
    EXPECT_TRUE(TakeSounds().empty()); // the choice plays no sound
}

TEST_F(TitleChoiceTest, AnOddLastArgumentIsLeftOutWhateverItIs) {
    // Only whole pairs are read: a last argument without its pair opens the choice all the same,
    // with one button per pair.
    for (const char* odd : {"{}", "nil", "function() end", "true", "'c'"}) {
        const std::string call = std::string("w = yfGuiSelection('a', 'x', ") + odd + ")";
        m_sink.Clear();
        Exec("w = nil");
        size_t buttons = 0;
        At(2, [&buttons] {
            if (auto* window = dynamic_cast<YFQmChoiceWindow*>(FindNamed("selection_window")))
                buttons = window->m_buttonIds.size();
        });
        ClickAt(4, 400.0f, 314.0f);
        Exec(call.c_str());
        EXPECT_EQ(buttons, 1u) << call;
        EXPECT_EQ(Global("w"), "x") << call;
        EXPECT_TRUE(Boxes().empty()) << call;
    }
}

} // namespace
