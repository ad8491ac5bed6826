/*
 * Checks how message boxes are answered when nobody can click them. ShowMessageBox hands the box
 * to a sink, which records it and returns the answer of its default button: the caller's sink if
 * one is set, otherwise the headless one. The sinks, the observer and the headless flag are shared
 * by the whole process, so the fixture resets them around each test. The last tests cover the
 * helpers that pick the answer for a closed box and the title of its window.
 */
#include "platform/dialog/message_box.h"
#include "platform/dialog/message_box_window.h"
#include "platform/text/sjis.h"
#include "platform/window/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace yf::platform {
namespace {

class HeadlessMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHeadless(true);
        SetMessageBoxSink(nullptr);
        HeadlessMessageBoxSink().Clear();
    }
    void TearDown() override {
        SetHeadless(false);
        SetMessageBoxSink(nullptr);
        // A test's observer may hold references to its locals, so it must not outlive the test.
        SetMessageBoxObserver(nullptr);
        HeadlessMessageBoxSink().Clear();
    }
};

TEST_F(HeadlessMessageBoxTest, GoesToStderrAndTheRecordWithTheDefaultAnswer) {
    ::testing::internal::CaptureStderr();
    // Default buttons count from 0, so 1 in Yes, No, Cancel answers No.
    MessageBoxResult r =
        ShowMessageBox(Sjis("実行するタスクがありません。\nゲームを終了します。"), Sjis("Quen Moor"),
                       MessageBoxButtons::YesNoCancel, MessageBoxIcon::Question, 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, MessageBoxResult::No);
    // The text goes in as Shift-JIS and is looked for on stderr as UTF-8, after the caption in
    // brackets.
    EXPECT_NE(err.find("[Quen Moor] 実行するタスクがありません。\nゲームを終了します。"), std::string::npos)
        << err;

    const auto& records = HeadlessMessageBoxSink().Records();
    ASSERT_EQ(records.size(), 1u);
    // The record, unlike stderr, keeps the Shift-JIS bytes as they were passed.
    EXPECT_EQ(records[0].text, Sjis("実行するタスクがありません。\nゲームを終了します。"));
    EXPECT_EQ(records[0].caption, Sjis("Quen Moor"));
    EXPECT_EQ(records[0].buttons, MessageBoxButtons::YesNoCancel);
    EXPECT_EQ(records[0].icon, MessageBoxIcon::Question);
    EXPECT_EQ(records[0].defaultButton, 1);
    EXPECT_EQ(records[0].result, MessageBoxResult::No);
}

TEST_F(HeadlessMessageBoxTest, DefaultButtonOfEverySet) {
    using B = MessageBoxButtons;
    using R = MessageBoxResult;
    struct Case {
        B buttons;
        int defaultButton;
        R expected;
    };
    // The index follows the order in the set's name: 2 in AbortRetryIgnore is Ignore. An index of
    // 5 in a set of two falls back to the first button, Ok, just as -1 does.
    const Case cases[] = {
        {B::Ok, 0, R::Ok},
        {B::OkCancel, 1, R::Cancel},
        {B::YesNo, 0, R::Yes},
        {B::YesNo, 1, R::No},
        {B::YesNoCancel, 2, R::Cancel},
        {B::RetryCancel, 0, R::Retry},
        {B::AbortRetryIgnore, 2, R::Ignore},
        {B::AbortRetryIgnore, 1, R::Retry},
        {B::OkCancel, 5, R::Ok},
        {B::YesNo, -1, R::Yes}, // out of range: the first button
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases)
        EXPECT_EQ(ShowMessageBox("x", "", c.buttons, MessageBoxIcon::None, c.defaultButton), c.expected);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(HeadlessMessageBoxSink().Records().size(), std::size(cases));
    // The results have the numbers of IDYES and IDCANCEL in the Windows API.
    EXPECT_EQ(static_cast<int>(R::Yes), 6);
    EXPECT_EQ(static_cast<int>(R::Cancel), 2);
}

// A sink set by the caller wins over the headless one; the observer sees every box.
TEST_F(HeadlessMessageBoxTest, OwnSinkAndObserver) {
    RecordingMessageBoxSink mine;
    std::vector<std::string> seen;
    // The sink is passed by address and lives on the stack, so it is taken out again below before
    // the test ends.
    SetMessageBoxSink(&mine);
    SetMessageBoxObserver([&](const MessageBoxRecord& box) { seen.push_back(box.text); });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("one", "c", MessageBoxButtons::RetryCancel, MessageBoxIcon::Warning, 1),
              MessageBoxResult::Cancel);
    SetMessageBoxSink(nullptr);
    ShowMessageBox("two");
    ::testing::internal::GetCapturedStderr();
    // Only a sink set by the caller is reported here; the headless one steps in without being
    // installed.
    EXPECT_EQ(GetMessageBoxSink(), nullptr);
    ASSERT_EQ(mine.Records().size(), 1u);
    EXPECT_EQ(mine.Records()[0].text, "one");
    ASSERT_EQ(HeadlessMessageBoxSink().Records().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxSink().Records()[0].text, "two");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

// With a video driver that shows nothing and no test hook, nobody could answer a box: it is
// answered at once, as headless, instead of waiting forever.
TEST(MessageBox, InvisibleDisplayAnswersAtOnce) {
    // Headless mode is off here, so the driver's name alone has to bring about the immediate
    // answer.
    SetHeadless(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HeadlessMessageBoxSink().Clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("no one here", "", MessageBoxButtons::OkCancel, MessageBoxIcon::Error, 1),
              MessageBoxResult::Cancel);
    ::testing::internal::GetCapturedStderr();
    // The box in the headless record shows which way the answer came.
    ASSERT_EQ(HeadlessMessageBoxSink().Records().size(), 1u);
    HeadlessMessageBoxSink().Clear();
}

TEST(MessageBox, EscapeAndCloseAnswer) {
    using B = MessageBoxButtons;
    // A lone Ok is also the answer to Escape, and sets with a Cancel button give Cancel.
    EXPECT_EQ(detail::MessageBoxCancelResult(B::Ok), MessageBoxResult::Ok);
    EXPECT_EQ(detail::MessageBoxCancelResult(B::OkCancel), MessageBoxResult::Cancel);
    EXPECT_EQ(detail::MessageBoxCancelResult(B::YesNoCancel), MessageBoxResult::Cancel);
    EXPECT_EQ(detail::MessageBoxCancelResult(B::RetryCancel), MessageBoxResult::Cancel);
    // Sets without a Cancel button have no answer for Escape or closing, so the result is empty
    // and the user has to pick a button.
    EXPECT_FALSE(detail::MessageBoxCancelResult(B::YesNo).has_value());
    EXPECT_FALSE(detail::MessageBoxCancelResult(B::AbortRetryIgnore).has_value());
}

// A box's window carries its caption, or the program's title where the box has none.
TEST(MessageBox, WindowTitleIsTheCaptionOrTheProgramsTitle) {
    struct Case {
        std::string caption; // Shift-JIS
        std::string title;   // UTF-8
    };
    // The last row pins the conversion, Shift-JIS in and UTF-8 out; plain ASCII has the same bytes
    // in both.
    const Case cases[] = {
        {"", "Quen Moor"},
        {"DirectShow Error", "DirectShow Error"},
        {Sjis("確認"), "確認"},
    };
    for (const Case& c : cases) {
        MessageBoxRecord box;
        box.text = "x";
        box.caption = c.caption;
        EXPECT_EQ(detail::MessageBoxWindowTitle(box), c.title) << c.title;
    }
}

} // namespace
} // namespace yf::platform
