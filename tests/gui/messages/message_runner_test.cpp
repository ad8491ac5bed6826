// The message runner: typing at the window's speed, the first line at once, voiced texts that
// wait for their voice, the mouth, waits, settings, choices, skipping with the time jump.
#include "message_fixture.h"

namespace {

class MessageRunnerTest : public yf::test::MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        tam = manager->OpenMessageWindow("tam", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
        ren = manager->OpenMessageWindow("ren", 448, 128, MWK_UPPER_RIGHT_FACE, "tam_normal");
        ASSERT_NE(tam, nullptr);
        ASSERT_NE(ren, nullptr);
    }
    int32_t MouthLevel(const YFMessageWindow* w) const { return w->GetFaceWindow()->m_nMouthLevel; }

    YFMessageWindow* tam = nullptr;
    YFMessageWindow* ren = nullptr;
};

TEST_F(MessageRunnerTest, TheFirstLineShowsAtOnceAndTheOthersTypeAtHalfSpeedWithoutVoice) {
    manager->AddText(tam->m_nId, u"AB\nCDEFG\nHI");
    FrameAt(1.0f);
    EXPECT_EQ(manager->m_nRunnerState, MR_TYPING);
    EXPECT_EQ(manager->m_nCurrentWindowId, tam->m_nId);
    EXPECT_EQ(TypedText(tam), u""); // started in this frame: nothing typed yet
    FrameAt(1.0f);
    EXPECT_EQ(TypedText(tam), u"A"); // the clock has not moved since the start
    FrameAt(1.01f);
    EXPECT_TRUE(Shown(tam->m_lineParts[0]));
    EXPECT_EQ(tam->m_nLineIndex, 1);
    // 2.5 characters a second (half of 5): the second line's five take 2 seconds.
    FrameAt(1.01f + 0.85f);
    EXPECT_EQ(TypedText(tam), u"CDE");
    FrameAt(3.02f);
    EXPECT_TRUE(Shown(tam->m_lineParts[1]));
    EXPECT_EQ(tam->m_nLineIndex, 2);
    FrameAt(3.02f + 0.79f);
    EXPECT_EQ(manager->m_nRunnerState, MR_TYPING);
    FrameAt(3.02f + 0.81f);
    EXPECT_EQ(manager->m_nRunnerState, MR_IDLE);
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(manager->m_nCurrentWindowId, 0);
    // Idle: the last window is pale.
    EXPECT_EQ(Text(tam->m_lineParts[0])->m_dwColor, 0xD0E0E0F0u);
}

TEST_F(MessageRunnerTest, APausedClockShowsOneCharacterAndNeverEnds) {
    manager->AddText(tam->m_nId, u"ABC\nDEF");
    for (int i = 0; i < 10; ++i)
        FrameAt(5.0f);
    EXPECT_EQ(TypedText(tam), u"A");
    EXPECT_EQ(manager->m_nRunnerState, MR_TYPING);
    manager->AddWait(1.0f);
    EXPECT_FALSE(manager->IsIdle());
}

TEST_F(MessageRunnerTest, WaitsSettingsAndTextsRunInQueueOrder) {
    manager->AddMessageSpeed(tam->m_nId, 20.0f); // in front of its text: applies to it
    manager->AddText(tam->m_nId, u"A\nBCDE");
    manager->AddMessageSpeed(tam->m_nId, 1.0f); // behind it: only afterwards
    manager->AddVoiceVolume(tam->m_nId, 70.0f);
    manager->AddVoicePosition(tam->m_nId, 1.0f, 2.0f, 3.0f, true);
    manager->AddMessageSpeed(12345, 3.0f); // a missing window: finished all the same
    manager->AddWait(2.0f);
    manager->AddText(ren->m_nId, u"X");
    FrameAt(0.0f);
    EXPECT_FLOAT_EQ(tam->m_fMessageSpeed, 20.0f);
    FrameAt(0.01f);
    FrameAt(0.5f); // 4 characters at 10 a second
    // The text ended; the settings behind it ran in the same frame, then the wait began.
    EXPECT_EQ(manager->m_nRunnerState, MR_WAITING);
    EXPECT_FLOAT_EQ(tam->m_fMessageSpeed, 1.0f);
    EXPECT_FLOAT_EQ(tam->m_fVoiceVolume, 70.0f);
    EXPECT_FLOAT_EQ(tam->m_fVoiceZ, 3.0f);
    EXPECT_EQ(tam->m_bVoiceHeadRelative, 1);
    FrameAt(2.49f);
    EXPECT_EQ(manager->m_nRunnerState, MR_WAITING);
    FrameAt(2.5f);
    EXPECT_EQ(manager->m_nCurrentWindowId, ren->m_nId);
}

TEST_F(MessageRunnerTest, WithoutVoiceTheMouthFollowsTheTypedCharacter) {
    // 「あん」: the bracket and ん close the mouth, あ opens it; the text ends talking.
    manager->AddText(tam->m_nId, std::u16string(u"\n") + char16_t(0x8175) + char16_t(0x82A0) +
                                     char16_t(0x82F1) + char16_t(0x82A0));
    FrameAt(0.0f);
    FrameAt(0.001f); // the empty first line
    const std::pair<float, int32_t> steps[] = {{0.1f, 0}, {0.5f, 100}, {0.9f, 0}, {1.3f, 100}};
    for (const auto& [dt, level] : steps) {
        FrameAt(0.001f + dt);
        EXPECT_EQ(MouthLevel(tam), level) << dt;
    }
    FrameAt(2.0f);
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(MouthLevel(tam), 100); // stays talking until the next text
}

TEST_F(MessageRunnerTest, AVoicedTextWaitsForItsVoiceButAtMostThirtySeconds) {
    manager->AddVoicePosition(tam->m_nId, 5.0f, 0.0f, 1.0f, false);
    manager->AddVoiceVolume(tam->m_nId, 90.0f);
    manager->AddText(tam->m_nId, u"AB");
    EXPECT_EQ(manager->AddVoice("opening", "tam_01", -5.0f), 1);
    voice.length = 40.0f;
    FrameAt(0.0f);
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"stop", "position 5 0 1", "play 85 opening/tam_01"}));
    EXPECT_EQ(tam->m_bHasVoice, 1);
    FrameAt(0.1f);
    EXPECT_EQ(MouthLevel(tam), 60); // the voice's loudness
    voice.level = -1;
    FrameAt(0.2f);
    EXPECT_EQ(MouthLevel(tam), 0); // outside its envelope
    FrameAt(29.9f);
    EXPECT_EQ(manager->m_nRunnerState, MR_TYPING);
    FrameAt(30.1f);
    EXPECT_TRUE(manager->IsIdle());

    // A voice that ends lets its text end; a voice that could not be read does not hold it.
    manager->AddText(tam->m_nId, u"C");
    manager->AddVoice("opening", "tam_02", 0.0f);
    FrameAt(31.0f);
    FrameAt(32.0f);
    EXPECT_EQ(manager->m_nRunnerState, MR_TYPING);
    voice.playing = false;
    FrameAt(32.1f);
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(MouthLevel(tam), 0);
    voice.playable = false;
    manager->AddText(tam->m_nId, u"D");
    manager->AddVoice("opening", "missing", 0.0f);
    FrameAt(33.0f);
    FrameAt(33.1f);
    EXPECT_TRUE(manager->IsIdle());
}

TEST_F(MessageRunnerTest, AVoiceGoesToTheLastQueuedText) {
    EXPECT_EQ(manager->AddVoice("opening", "none", 0.0f), -1);
    EXPECT_TRUE(manager->m_commands.empty());
    manager->AddText(tam->m_nId, u"A");
    manager->AddWait(1.0f);
    manager->AddVoice("opening", "first", 0.0f);
    EXPECT_TRUE(Boxes().empty());
    manager->AddVoice("opening", "second", 0.0f);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Warning: AddVoice() : 既にボイスが入っています <opening/second>"});
    EXPECT_EQ(manager->m_commands[0]->m_strVoiceFile, "second");
    // Given after its text started, the voice is kept but never played.
    manager->m_commands.clear();
    manager->AddText(tam->m_nId, u"\nBB");
    FrameAt(0.0f);
    manager->AddVoice("opening", "late", 0.0f);
    EXPECT_EQ(manager->m_commands[0]->m_strVoiceFile, "late");
    FrameAt(0.5f);
    EXPECT_TRUE(voice.calls.empty());
}

TEST_F(MessageRunnerTest, SkippingShowsTheTextAndJumpsOverTheRestOfTheVoice) {
    struct Case {
        float length, at, jump;
        bool playing;
    };
    const Case cases[] = {
        {10.0f, 2.0f, 8.0f, true},  // the rest of the voice
        {10.0f, 9.6f, 0.0f, true},  // 0.4 s left: no jump
        {47.0f, 2.0f, 30.0f, true}, // at most 30 s
        {10.0f, 2.0f, 0.0f, false}, // a voice that does not play has nothing to jump over
    };
    float start = 0.0f;
    for (const Case& c : cases) {
        engine->m_fTimeJump = 0.0f;
        voice.calls.clear();
        voice.length = c.length;
        voice.playable = c.playing;
        manager->AddText(tam->m_nId, u"AAAA\nBBBB\nCCCC");
        manager->AddVoice("opening", "tam_01", 0.0f);
        FrameAt(start);
        FrameAt(start + c.at);
        manager->SkipTyping();
        EXPECT_FLOAT_EQ(engine->m_fTimeJump, c.jump) << c.length << " " << c.at;
        EXPECT_EQ(voice.calls.back(), "stop");
        for (int32_t id : tam->m_lineParts)
            EXPECT_TRUE(tam->FindPart(id)->m_bVisible);
        EXPECT_EQ(tam->m_nLineIndex, 3);
        // The text ends once its voice has stopped.
        FrameAt(start + c.at + 0.01f);
        EXPECT_TRUE(manager->IsIdle());
        start += 100.0f;
    }
    // A larger jump already pending stays.
    engine->m_fTimeJump = 20.0f;
    voice.playable = true;
    voice.length = 10.0f;
    manager->AddText(tam->m_nId, u"A");
    manager->AddVoice("opening", "tam_01", 0.0f);
    FrameAt(start);
    manager->SkipTyping();
    EXPECT_FLOAT_EQ(engine->m_fTimeJump, 20.0f);
}

TEST_F(MessageRunnerTest, ClosingTheCurrentWindowEndsItsTextAndDropsItsCommands) {
    manager->AddText(tam->m_nId, u"A\nBBBBBBBB");
    manager->AddText(tam->m_nId, u"later");
    manager->AddText(ren->m_nId, u"R");
    FrameAt(0.0f);
    FrameAt(0.1f);
    const int32_t tamId = tam->m_nId;
    manager->CloseMessageWindow(tamId);
    EXPECT_EQ(manager->FindWindowId("tam"), 0);
    EXPECT_EQ(manager->m_nCurrentWindowId, 0);
    FrameAt(0.2f);
    EXPECT_EQ(manager->m_nCurrentWindowId, ren->m_nId);
    EXPECT_EQ(manager->m_commands.size(), 1u);
}

TEST_F(MessageRunnerTest, EachSelectionKeepsItsOwnAnswer) {
    manager->AddSelection(tam->m_nId, u"Q1", u"a", u"b");
    const int32_t first = manager->m_nLastSelectionSerial;
    manager->AddSelection(ren->m_nId, u"Q2", u"c", u"d");
    const int32_t second = manager->m_nLastSelectionSerial;
    FrameAt(0.0f);
    EXPECT_EQ(manager->m_nRunnerState, MR_SELECTING);
    EXPECT_EQ(manager->GetSelectionResult(first), -2); // not answered yet
    ASSERT_EQ(tam->m_choiceButtonIds.size(), 2u);
    Click(400.0f, 504.0f); // tam's first button
    FrameAt(0.1f);
    EXPECT_EQ(manager->m_nChoiceResult, 0);
    EXPECT_EQ(manager->m_nCurrentWindowId, ren->m_nId);
    Click(400.0f, 116.0f); // ren's second button: frame top 24 + 12 + 32 + 36
    FrameAt(0.2f);
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(manager->GetSelectionResult(first), 0);
    EXPECT_EQ(manager->GetSelectionResult(second), 1);
    EXPECT_EQ(manager->m_nChoiceResult, 1);

    // A selection whose window is gone has no answer, and the last one stays recorded.
    manager->AddSelection(manager->FindWindowId("nobody"), u"Q3", u"e", u"f");
    const int32_t third = manager->m_nLastSelectionSerial;
    FrameAt(0.3f);
    EXPECT_TRUE(manager->IsIdle());
    EXPECT_EQ(manager->GetSelectionResult(third), -1);
    EXPECT_EQ(manager->m_nChoiceResult, 1);
}

TEST_F(MessageRunnerTest, OpeningFailsForAnotherKindOrANameInUse) {
    EXPECT_EQ(manager->OpenMessageWindow("x", 448, 128, MWK_LOWER, "tam_normal"), nullptr);
    EXPECT_EQ(manager->OpenMessageWindowAt("x", 0, 0, 448, 128, MWK_LOWER_LEFT_FACE), nullptr);
    const int32_t windows = wm.GetWindowCount();
    EXPECT_EQ(manager->OpenMessageWindowAt("tam", 0, 0, 448, 128, MWK_FREE), nullptr);
    EXPECT_EQ(wm.GetWindowCount(), windows); // the refused window is gone again
    EXPECT_EQ(manager->FindWindowId("tam"), tam->m_nId);
    EXPECT_EQ(manager->ChangeFace(12345, "tam_normal"), -1);
    // Only windows registered as message windows are found.
    EXPECT_EQ(manager->FindMessageWindow(manager->m_nId), nullptr);
}

} // namespace
