/*
 * Draws a message window's frame, splits its text into lines and shows them being typed. Build
 * fixes the frame's corner and the margins, from which the text positions are derived; SetText
 * then stores the lines and LayoutLines makes one hidden part for each. A line is typed by
 * SetTypedCount with growing counts, FinishLine swaps the typing part for the line's own part, and
 * NextLine moves on. In choice mode LayoutLines and these typing steps return without doing
 * anything.
 */
#include "gui/message/message_window.h"

#include <algorithm>
#include <cmath>

#include "gui/message/face_window.h"
#include "gui/message/message_manager.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kMarkerColour = 0xFFFF0000;
constexpr char16_t kLineFeed = 10;
const std::u16string kOneSpace = u" ";

// A frame piece of "mes_win1.pic": its source rectangle.
struct Piece {
    float x, y, width, height;
};
constexpr Piece kLeftCap{0, 0, 16, 128};
constexpr Piece kMiddle{16, 0, 16, 128};
constexpr Piece kRightCapBesideTail{32, 0, 16, 128};
constexpr Piece kLeftCapBesideTail{96, 0, 16, 128};
constexpr Piece kRightCap{112, 0, 16, 128};
constexpr Piece kRightTail{48, 48, 24, 32};
constexpr Piece kLeftTail{72, 48, 24, 32};

} // namespace

YFMessageFaceWindow* YFMessageWindow::GetFaceWindow() const {
    return dynamic_cast<YFMessageFaceWindow*>(YFWindowManager::Instance().FindWindow(m_nFaceWindowId));
}

void YFMessageWindow::Build(YFMessageManager* manager, int32_t width, int32_t height, int32_t kind,
                            const std::string& faceName) {
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    m_pManager = manager;
    m_nKind = kind;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    float faceX = 0.0f, faceY = 0.0f;
    auto add = [this](const Piece& piece, float x, float y, float pw, float ph) {
        AddImagePart(yf::kGuiTextureGroup, kFramePicture, x, y, pw, ph, 0.0f, piece.x, piece.y, piece.width,
                     piece.height, 0.0f, kWhite);
    };
    // A quarter of the height starting at three eighths keeps the tail vertically centred: at h =
    // 128 it starts at 48 and is 32 high, as in the picture.
    const float tailY = 0.375f * h, tailH = 0.25f * h;
    if (kind == MWK_LOWER_LEFT_FACE) {
        m_fFrameTop = -h;
        m_fFrameLeft = -154.0f;
        m_nMarginX = 40;
        m_nMarginY = 12;
        faceX = -354.0f;
        faceY = -180.0f;
        const float L = m_fFrameLeft, T = m_fFrameTop;
        add(kLeftTail, L, T + tailY, 24.0f, tailH);
        add(kLeftCapBesideTail, L + 24.0f, T, 16.0f, h);
        add(kMiddle, L + 40.0f, T, w, h);
        add(kRightCap, L + 40.0f + w, T, 16.0f, h);
    } else if (kind == MWK_UPPER_RIGHT_FACE) {
        m_fFrameTop = 0.0f;
        // The pieces add up to w + 56, so the right edge lands at 154: for w = 400 the left is
        // -302, and -302 + 456 = 154.
        m_fFrameLeft = 154.0f - (w + 56.0f);
        m_nMarginX = 16;
        m_nMarginY = 12;
        faceX = 162.0f;
        faceY = -16.0f;
        const float L = m_fFrameLeft, T = m_fFrameTop;
        add(kLeftCap, L, T, 16.0f, h);
        add(kMiddle, L + 16.0f, T, w, h);
        add(kRightCapBesideTail, L + 16.0f + w, T, 16.0f, h);
        add(kRightTail, L + w + 32.0f, T + tailY, 24.0f, tailH);
    } else {
        // Two caps of 16 add 32 to the width; w = 400 gives -216 to 216, centred. A kind without a
        // case of its own hangs from its position like MWK_UPPER.
        m_fFrameLeft = -(w + 32.0f) / 2.0f;
        m_fFrameTop = kind == MWK_FREE ? -h / 2.0f : (kind == MWK_LOWER ? -h : 0.0f);
        m_nMarginX = 24;
        m_nMarginY = 16;
        const float L = m_fFrameLeft, T = m_fFrameTop;
        add(kLeftCap, L, T, 16.0f, h);
        add(kMiddle, L + 16.0f, T, w, h);
        add(kRightCap, L + 16.0f + w, T, 16.0f, h);
    }
    // Truncation goes toward zero and puts text on whole pixels: a left of -216.5 becomes -216,
    // while the frame pieces keep the fraction.
    m_nTextOriginX = static_cast<int32_t>(std::trunc(m_fFrameLeft));
    m_nTextOriginY = static_cast<int32_t>(std::trunc(m_fFrameTop));

    if ((kind == MWK_LOWER_LEFT_FACE || kind == MWK_UPPER_RIGHT_FACE) && manager &&
        manager->GetFaceConfig()) {
        YFWindowManager& windows = YFWindowManager::Instance();
        auto owned = std::make_unique<YFMessageFaceWindow>();
        YFMessageFaceWindow* face = owned.get();
        const int32_t id = windows.RegisterWindow(owned, "mes_face_win");
        // Id 0 means the registration failed; the window then keeps its frame and has no face.
        if (id == 0)
            return;
        face->Initialize(manager->GetFaceConfig(), faceName);
        AddChild(id, faceX, faceY);
        m_nFaceWindowId = id;
    }
}

void YFMessageWindow::TextCell(float* width, float* height, float* spacing) const {
    float cw = 16.0f, ch = 20.0f;
    const YFWindowManager& windows = YFWindowManager::Instance();
    if (windows.m_pSprites)
        windows.m_pSprites->GetFontCellSize(windows.m_nDefaultFontId, &cw, &ch);
    *width = cw;
    *height = ch;
    *spacing = static_cast<float>(kAdvance) - cw;
}

float YFMessageWindow::LineX() const {
    return static_cast<float>(m_nTextOriginX + m_nMarginX);
}

// Rows step by line height plus gap, whatever the font cell's height. With an origin of -128, a
// margin of 12 and the default step of 20, row 2 is at -128 + 12 + 40 = -76.
float YFMessageWindow::LineY(int32_t row) const {
    return static_cast<float>(m_nTextOriginY + m_nMarginY + row * (m_nLineHeight + m_nLineGap));
}

void YFMessageWindow::SplitLines(const std::u16string& text) {
    std::u16string current;
    for (char16_t code : text) {
        if (code == kLineFeed) {
            m_lines.push_back(current); // a line feed after a line feed: an empty line
            current.clear();
        } else {
            current.push_back(code);
        }
    }
    // Text left after the last line feed is a line, but a closing line feed adds none: "A", feed,
    // "B", feed gives two lines, and empty text gives zero.
    if (!current.empty())
        m_lines.push_back(current);
}

int32_t YFMessageWindow::SetText(const std::u16string& text) {
    if (m_nChoiceMode)
        ClearChoices();
    m_nChoiceMode = 0;
    m_lines.clear();
    // The old parts show the old text. New ones come only with LayoutLines, so it must be called
    // before typing starts.
    for (int32_t id : m_lineParts)
        RemovePart(id);
    m_lineParts.clear();
    SplitLines(text);
    return 1;
}

void YFMessageWindow::LayoutLines() {
    if (m_nChoiceMode)
        return;
    for (int32_t id : m_lineParts)
        RemovePart(id);
    m_lineParts.clear();
    RemovePart(m_nTypingPart);
    RemovePart(m_nMarkerPart);
    float cw, ch, spacing;
    TextCell(&cw, &ch, &spacing);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int32_t id = AddTextPart16(m_lines[i], LineX(), LineY(static_cast<int32_t>(i)), cw, ch, spacing,
                                         0.0f, kWhite, 0);
        // Hidden until FinishLine shows it; parts and lines share their indexes, which FinishLine
        // relies on.
        SetPartVisible(id, false);
        m_lineParts.push_back(id);
    }
    m_nTypingPart = AddTextPart16(kOneSpace, LineX(), LineY(0), cw, ch, spacing, 0.0f, kWhite, 0);
    m_nMarkerPart = AddTextPart16(kOneSpace, LineX(), LineY(0), cw, ch, spacing, 0.0f, kMarkerColour, 0);
}

// Reads m_nLineIndex, so callers set it first.
void YFMessageWindow::PlaceTyping() {
    const float y = LineY(m_nLineIndex);
    SetPartPosition(m_nTypingPart, LineX(), y);
    SetPartPosition(m_nMarkerPart, LineX(), y);
    SetPartVisible(m_nTypingPart, true);
    SetPartText16(m_nTypingPart, std::u16string(), 0);
    SetPartVisible(m_nMarkerPart, true);
}

void YFMessageWindow::ResetTyping() {
    if (m_nChoiceMode)
        return;
    m_nTypedCount = 0;
    m_nLineIndex = 0;
    PlaceTyping();
    if (!m_lineParts.empty())
        SetPartVisible(m_lineParts[0], false);
}

void YFMessageWindow::FinishLine(int32_t line) {
    if (m_nChoiceMode)
        return;
    SetPartVisible(m_nTypingPart, false);
    SetPartVisible(m_nMarkerPart, false);
    // An index outside the lines only hides the typing part and the marker.
    if (line >= 0 && line < static_cast<int32_t>(m_lineParts.size()))
        SetPartVisible(m_lineParts[static_cast<size_t>(line)], true);
}

void YFMessageWindow::NextLine() {
    if (m_nChoiceMode)
        return;
    m_nTypedCount = 0;
    // Not checked against the line count; past the last line GetLine gives an empty text.
    ++m_nLineIndex;
    PlaceTyping();
}

void YFMessageWindow::SetTypedCount(int32_t count) {
    if (m_nChoiceMode)
        return;
    m_nTypedCount = count;
    SetPartVisible(m_nTypingPart, true);
    // The lower bound keeps a negative count at one character; 0 gives 1 and 4 gives 5.
    SetPartText16(m_nTypingPart, GetLine(m_nLineIndex), std::max(1, count + 1));
}

const std::u16string& YFMessageWindow::GetLine(int32_t index) const {
    static const std::u16string kNone;
    if (index < 0 || index >= static_cast<int32_t>(m_lines.size()))
        return kNone;
    // Refers into m_lines, so it is valid only until SetText replaces the lines.
    return m_lines[static_cast<size_t>(index)];
}

void YFMessageWindow::UpdateColours() {
    YFSpriteManager* sprites = YFWindowManager::Instance().m_pSprites;
    if (m_nChoiceMode || !sprites)
        return;
    // Without a manager the window counts as not current and is dimmed.
    const bool current = m_pManager && m_pManager->m_nCurrentWindowId == m_nId;
    const uint32_t colour = current ? kCurrentColour : kDimmedColour;
    for (int32_t id : m_lineParts)
        sprites->SetSpriteColor(id, colour);
    sprites->SetSpriteColor(m_nTypingPart, colour);
    sprites->SetSpriteColor(m_nMarkerPart, colour);
}

int32_t YFMessageWindow::ChangeFace(const std::string& faceName) {
    YFMessageFaceWindow* face = GetFaceWindow();
    return face ? face->ChangeFace(faceName) : -1;
}

void YFMessageWindow::SetFaceMouthLevel(int32_t level) {
    if (YFMessageFaceWindow* face = GetFaceWindow())
        face->SetMouthLevel(level);
}

void YFMessageWindow::SetAnimDebug(uint8_t on) {
    m_bAnimDebug = on;
    if (YFMessageFaceWindow* face = GetFaceWindow())
        face->m_bAnimDebug = on;
}
