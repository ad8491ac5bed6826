// Message windows: frames of the five layout kinds, lines split at line feeds and drawn past and
// below the frame, typing parts, colours of the current and the other windows, and the two-way
// choice.
#include "gui/windows/picture_button.h"
#include "message_fixture.h"

namespace {

class MessageWindowTest : public yf::test::MessageTest {
protected:
    // The screen rectangle spanned by the window's image parts (the frame).
    YFGuiRect FrameRect(const YFMessageWindow* w) const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const YFPicturePart& part : w->m_parts) {
            if (part.m_nKind != YFPicturePart::kImage)
                continue;
            const YFImageSprite* s = Image(part.m_nSpriteId);
            x0 = std::min(x0, s->m_fX);
            y0 = std::min(y0, s->m_fY);
            x1 = std::max(x1, s->m_fX + s->m_fWidth);
            y1 = std::max(y1, s->m_fY + s->m_fHeight);
        }
        return YFGuiRect{x0, y0, x1 - x0, y1 - y0};
    }
    // Sets the text and lays it out as the runner does when it starts a text.
    void Show(YFMessageWindow* w, const std::string& utf8) {
        w->SetText(Codes(utf8));
        w->LayoutLines();
        w->ResetTyping();
    }
};

TEST_F(MessageWindowTest, FramesAndFacesOfTheLayoutKinds) {
    struct Case {
        int32_t kind;
        int32_t width, height;
        float frameLeft, frameTop, frameRight, frameBottom;
        float lineX, lineY;
    };
    const Case cases[] = {
        {MWK_LOWER_LEFT_FACE, 448, 128, 246, 448, 750, 576, 286, 460},
        {MWK_UPPER_RIGHT_FACE, 448, 128, 50, 24, 554, 152, 66, 36},
        {MWK_LOWER, 600, 100, 84, 448, 716, 548, 108, 464},
        {MWK_UPPER, 600, 100, 84, 52, 716, 152, 108, 68},
        {MWK_FREE, 400, 100, 184, 250, 616, 350, 208, 266},
    };
    for (const Case& c : cases) {
        manager->CloseMessageWindow(manager->FindWindowId("w"));
        YFMessageWindow* w = c.kind >= MWK_LOWER_LEFT_FACE
                                 ? manager->OpenMessageWindow("w", c.width, c.height, c.kind, "tam_normal")
                                 : manager->OpenMessageWindowAt(
                                       "w", 400, c.kind == MWK_LOWER ? 548 : (c.kind == MWK_UPPER ? 52 : 300),
                                       c.width, c.height, c.kind);
        ASSERT_NE(w, nullptr) << c.kind;
        Show(w, "A");
        FrameAt(0.0f);
        // The desktop lies half a pixel up and left, so that texels fall on pixels.
        YFGuiRect r = FrameRect(w);
        r.x += 0.5f;
        r.y += 0.5f;
        EXPECT_FLOAT_EQ(r.x, c.frameLeft) << c.kind;
        EXPECT_FLOAT_EQ(r.y, c.frameTop) << c.kind;
        EXPECT_FLOAT_EQ(r.x + r.width, c.frameRight) << c.kind;
        EXPECT_FLOAT_EQ(r.y + r.height, c.frameBottom) << c.kind;
        const YFFontText* typing = Text(w->m_nTypingPart);
        EXPECT_FLOAT_EQ(typing->m_fX + 0.5f, c.lineX) << c.kind;
        EXPECT_FLOAT_EQ(typing->m_fY + 0.5f, c.lineY) << c.kind;
        // Characters advance 16 pixels whatever the font's cell (17 here).
        EXPECT_FLOAT_EQ(typing->m_fCharWidth + typing->m_fSpacing, 16.0f);
        YFMessageFaceWindow* face = w->GetFaceWindow();
        if (c.kind == MWK_LOWER_LEFT_FACE) {
            ASSERT_NE(face, nullptr);
            EXPECT_FLOAT_EQ(face->m_fScreenX + 0.5f, 46.0f);
            EXPECT_FLOAT_EQ(face->m_fScreenY + 0.5f, 396.0f);
        } else if (c.kind == MWK_UPPER_RIGHT_FACE) {
            ASSERT_NE(face, nullptr);
            EXPECT_FLOAT_EQ(face->m_fScreenX + 0.5f, 562.0f);
            EXPECT_FLOAT_EQ(face->m_fScreenY + 0.5f, 8.0f);
        } else {
            EXPECT_EQ(face, nullptr);
        }
    }
    // Every frame piece is cut from the frame picture and drawn untinted.
    for (const YFPicturePart& part : Window("w")->m_parts) {
        if (part.m_nKind == YFPicturePart::kImage) {
            EXPECT_EQ(Image(part.m_nSpriteId)->m_dwColor, 0xFFFFFFFFu);
        }
    }
}

TEST_F(MessageWindowTest, TextSplitsAtLineFeeds) {
    YFMessageWindow* w = manager->OpenMessageWindow("w", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
    const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
        {u"A\n\nB", {u"A", u"", u"B"}},
        {u"A\n", {u"A"}},
        {u"", {}},
        {u"A\r\nB", {u"A\r", u"B"}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(w->SetText(text), 1);
        EXPECT_EQ(w->m_lines, lines);
        w->LayoutLines();
        EXPECT_EQ(w->m_lineParts.size(), lines.size());
    }
}

// Lines are split at line feeds only: a wide line runs on past the frame, and lines beyond the
// frame's height are typed and drawn below it.
TEST_F(MessageWindowTest, LinesRunPastTheFrameAndBelowIt) {
    YFMessageWindow* w = manager->OpenMessageWindow("w", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
    const std::u16string forty(40, static_cast<char16_t>(0x82A0)); // あ x 40
    w->SetText(forty + u"\n" + u"one two three four five six seven eight nine ten eleven twelve");
    ASSERT_EQ(w->m_lines.size(), 2u);
    EXPECT_EQ(w->m_lines[0], forty);
    w->LayoutLines();
    w->ResetTyping();
    w->FinishLine(0);
    FrameAt(0.0f);
    // From x 286, 40 characters of 16 pixels end 192 pixels past the middle piece (ending at 734).
    const YFFontText* wide = Text(w->m_lineParts[0]);
    EXPECT_TRUE(Shown(w->m_lineParts[0]));
    EXPECT_FLOAT_EQ(wide->m_fX + 0.5f + 40.0f * 16.0f - 734.0f, 192.0f);

    Show(w, "1\n2\n3\n4\n5\n6\n7\n8");
    ASSERT_EQ(w->GetLineCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        if (i > 0)
            w->NextLine();
        w->SetTypedCount(0);
        FrameAt(0.0f);
        // The typing part stands on the line itself, below the frame (bottom 576) for the last two.
        EXPECT_FLOAT_EQ(Text(w->m_nTypingPart)->m_fY + 0.5f, 460.0f + 20.0f * static_cast<float>(i)) << i;
        EXPECT_TRUE(Shown(w->m_nTypingPart)) << i;
        w->FinishLine(i);
    }
    FrameAt(0.0f);
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t id = w->m_lineParts[static_cast<size_t>(i)];
        EXPECT_TRUE(Shown(id)) << i;
        EXPECT_FLOAT_EQ(Text(id)->m_fY + 0.5f, 460.0f + 20.0f * static_cast<float>(i)) << i;
    }
    EXPECT_GE(Text(w->m_lineParts[6])->m_fY + 0.5f, 576.0f);
}

TEST_F(MessageWindowTest, TypingShowsThePartOfTheCurrentLine) {
    YFMessageWindow* w = manager->OpenMessageWindow("w", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
    Show(w, "ABCD\nEFG");
    FrameAt(0.0f);
    EXPECT_TRUE(TypedText(w).empty());
    EXPECT_FALSE(Shown(w->m_lineParts[0]));
    EXPECT_TRUE(Shown(w->m_nMarkerPart));
    EXPECT_EQ(Text(w->m_nMarkerPart)->m_dwColor, 0xFFFF0000u);
    w->SetTypedCount(1);
    EXPECT_EQ(TypedText(w), u"AB");
    w->FinishLine(0);
    w->NextLine();
    FrameAt(0.0f);
    EXPECT_TRUE(Shown(w->m_lineParts[0]));
    EXPECT_EQ(Text(w->m_nTypingPart)->m_fY + 0.5f, 480.0f);
    w->SetTypedCount(0);
    EXPECT_EQ(TypedText(w), u"E");
    w->FinishLine(1);
    FrameAt(0.0f);
    EXPECT_FALSE(Shown(w->m_nTypingPart));
    EXPECT_FALSE(Shown(w->m_nMarkerPart));
    EXPECT_TRUE(Shown(w->m_lineParts[1]));
}

TEST_F(MessageWindowTest, TheCurrentWindowIsBrightAndTheOthersPale) {
    YFMessageWindow* a = manager->OpenMessageWindow("a", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
    YFMessageWindow* b = manager->OpenMessageWindow("b", 448, 128, MWK_UPPER_RIGHT_FACE, "tam_normal");
    Show(a, "A");
    Show(b, "B");
    manager->m_nCurrentWindowId = a->m_nId;
    a->UpdateColours();
    b->UpdateColours();
    EXPECT_EQ(Text(a->m_lineParts[0])->m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(Text(b->m_lineParts[0])->m_dwColor, 0xD0E0E0F0u);
    EXPECT_EQ(Text(b->m_nTypingPart)->m_dwColor, 0xD0E0E0F0u);
    manager->m_nCurrentWindowId = 0;
    a->UpdateColours();
    EXPECT_EQ(Text(a->m_lineParts[0])->m_dwColor, 0xD0E0E0F0u);
}

TEST_F(MessageWindowTest, AChoiceShowsTheQuestionAndRecordsTheClickedButton) {
    YFMessageWindow* w = manager->OpenMessageWindow("w", 448, 128, MWK_LOWER_LEFT_FACE, "tam_normal");
    Show(w, "first\nsecond");
    w->FinishLine(0);
    w->NextLine();
    w->FinishLine(1);
    ASSERT_EQ(w->AddChoiceButtons(u"Q?", u"yes", u"no"), 1);
    EXPECT_EQ(w->m_nChoiceMode, 1);
    EXPECT_EQ(w->m_bChosen, 0);
    EXPECT_EQ(w->m_nChosenIndex, -1);
    FrameAt(0.0f);
    // The question stands over the first line, which is hidden; the second stays.
    EXPECT_FALSE(Shown(w->m_lineParts[0]));
    EXPECT_TRUE(Shown(w->m_lineParts[1]));
    EXPECT_EQ(Text(w->m_nQuestionPart)->m_codes, u"Q?");
    EXPECT_FLOAT_EQ(Text(w->m_nQuestionPart)->m_fX + 0.5f, 286.0f);
    EXPECT_FLOAT_EQ(Text(w->m_nQuestionPart)->m_fY + 0.5f, 460.0f);
    ASSERT_EQ(w->m_choiceButtonIds.size(), 2u);
    auto* first = dynamic_cast<YFPictureButton*>(wm.FindWindow(w->m_choiceButtonIds[0]));
    auto* second = dynamic_cast<YFPictureButton*>(wm.FindWindow(w->m_choiceButtonIds[1]));
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(first->m_fScreenX + 0.5f, 286.0f);
    EXPECT_FLOAT_EQ(first->m_fScreenY + 0.5f, 492.0f);
    EXPECT_FLOAT_EQ(second->m_fScreenY + 0.5f, 528.0f);
    EXPECT_EQ(Image(second->m_parts[0].m_nSpriteId)->m_dwColor, 0x80202080u);
    // In choice mode typing and colours leave the window alone.
    w->SetTypedCount(3);
    EXPECT_EQ(w->m_nTypedCount, 0);

    Click(400.0f, 540.0f);
    EXPECT_EQ(w->m_bChosen, 1);
    EXPECT_EQ(w->m_nChosenIndex, 1);
    // A new text leaves choice mode and removes the buttons and the question.
    const int32_t secondId = second->m_nId;
    Show(w, "next");
    EXPECT_EQ(w->m_nChoiceMode, 0);
    EXPECT_TRUE(w->m_choiceButtonIds.empty());
    EXPECT_EQ(wm.FindWindow(secondId), nullptr);
    EXPECT_EQ(w->m_nQuestionPart, 0);
}

} // namespace
